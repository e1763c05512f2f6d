/*
 * Sets the plain fields of a TimerClass (start second, duration, repeat mask, status and action
 * numbers, raw log text) and checks the display texts, picture names and query parts derived from
 * them. One test instead fills the timer from an EPG entry, which also depends on the preference
 * hook and on the receiver's BoxOS. Both are global state, so the fixture resets it before and
 * after each test.
 */
#include "receiver/TimerClass.h"

#include "support/QtPrinting.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "receiver/Dreambox.h"
#include "receiver/EpgClass.h"

#include <gtest/gtest.h>

namespace {

class TimerClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::reset();
        Dreambox::reset();
    }
    // The hook outlives the test that installs it, so it is emptied here; otherwise its margins
    // could reach later tests in the same process.
    void TearDown() override {
        Globals::hooks().prefsControl = {};
        Globals::reset();
        Dreambox::reset();
    }
    // The seconds are narrowed to 32 bits, so dates must lie before 19 January 2038. Tests expect
    // the hour and minute given here back from the getters.
    static qint32 utc(int y, int mo, int d, int h, int mi) {
        return qint32(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch());
    }
};

TEST_F(TimerClassTest, FreshRecord) {
    TimerClass t;
    EXPECT_EQ(t.StartTime(), "00:00");
    EXPECT_EQ(t.EndT(), 0);
    EXPECT_EQ(t.StatusString(), "waiting");
    EXPECT_EQ(t.StatusPictureName(), "WaitingPic.png");
    EXPECT_EQ(t.EventActionString(), "Switch");
    EXPECT_EQ(t.AfterEventActionString(), "Do Nothing");
    EXPECT_TRUE(t.myLogentries.isEmpty());
}

TEST_F(TimerClassTest, RepeatDaysAsNamesAndQueryPairs) {
    TimerClass t;
    // Monday is bit 0 and Sunday bit 6: 127 is the whole week, 65 = 1 + 64 is Mo and Su, 24 = 8 +
    // 16 is Th and Fr. 128 lies outside the seven bits and names no day. Blanks are compared
    // exactly, the trailing one included.
    t.Repeat = 127;
    EXPECT_EQ(t.StartDate(), "Mo Tu We Th  Fr  Sa  Su");
    EXPECT_EQ(t.DaysString(), "&mo=on&tu=on&we=on&th=on&fr=on&sa=on&su=on");
    t.Repeat = 65;
    EXPECT_EQ(t.StartDate(), "Mo Su");
    t.Repeat = 24;
    EXPECT_EQ(t.StartDate(), "Th  Fr ");
    t.Repeat = 128;
    EXPECT_EQ(t.StartDate(), "");
    EXPECT_EQ(t.DaysString(), "");
}

TEST_F(TimerClassTest, RepeatDaysFromEnigma1Words) {
    // Case does not matter ("mO FR" is 1 + 16 = 17), but Tuesday and Wednesday need three letters,
    // so "Tu We" gives 0.
    struct Case {
        const char* words;
        qint32 mask;
    } cases[] = {{"Mo Tue Wed Thu Fr Sa Su", 127}, {"mO FR", 17}, {"Tu We", 0}, {"", 0}, {"Mo  Su", 65}};
    TimerClass t;
    for (const auto& c : cases) {
        // A non-zero start value shows that Days() replaces the mask even when no word matches.
        t.Repeat = 99;
        t.Days(c.words);
        EXPECT_EQ(t.Repeat, c.mask) << c.words;
    }
}

TEST_F(TimerClassTest, StatusTextsAndPictures) {
    // Disabled wins over the status number, and a number with no known meaning, such as 7, gives
    // empty texts.
    struct Case {
        bool disabled;
        qint32 status;
        const char* text;
        const char* picture;
    } cases[] = {
        {true, 2, "disabled", "DisabledPic.gif"},
        {false, -1, "failed", "FailedPic.gif"},
        {false, 0, "waiting", "WaitingPic.png"},
        {false, 1, "--UNKNOWN--", ""},
        {false, 2, "recording", "RecordingPic.gif"},
        {false, 3, "finished", "DonePic.png"},
        {false, 7, "", ""},
    };
    for (const auto& c : cases) {
        TimerClass t;
        t.Disabled = c.disabled;
        t.Status = c.status;
        EXPECT_EQ(t.StatusString(), c.text) << c.status;
        EXPECT_EQ(t.StatusPictureName(), c.picture) << c.status;
    }
    TimerClass t;
    t.EventAction = 3;
    t.AfterEventAction = 4;
    EXPECT_EQ(t.EventActionString(), "");
    EXPECT_EQ(t.AfterEventActionString(), "");
    t.EventAction = 2;
    EXPECT_EQ(t.EventActionString(), "nGrab");
}

TEST_F(TimerClassTest, DatePartsCrossMidnightAndYearEnd) {
    TimerClass t;
    // 23:30 plus 3600 seconds ends at 00:30 on 1 January 2014, so day, month and year all roll
    // over. The clock texts are zero-padded, the single parts are not.
    t.Start = utc(2013, 12, 31, 23, 30);
    t.Duration = 3600;
    EXPECT_EQ(t.StartTime(), "23:30");
    EXPECT_EQ(t.EndTime(), "00:30");
    EXPECT_EQ(t.sDay() + "." + t.sMonth() + "." + t.sYear() + " " + t.sHour() + ":" + t.sMinute(),
              "31.12.2013 23:30");
    EXPECT_EQ(t.eDay() + "." + t.eMonth() + "." + t.eYear() + " " + t.eHour() + ":" + t.eMinute(),
              "1.1.2014 0:30");
    t.Start = utc(2013, 3, 7, 7, 5);
    EXPECT_EQ(t.StartTime(), "07:05");
    EXPECT_EQ(t.sDay() + "|" + t.sMonth() + "|" + t.sHour() + "|" + t.sMinute(), "7|3|7|5");
}

TEST_F(TimerClassTest, ValuesFromEpgWithMargins) {
    // Margins arrive as text in minutes: 20:00 - 5 gives 19:55, 21:00 + 10 gives 21:10, and the
    // duration grows to 3600 + 300 + 600 = 4500 seconds.
    Globals::hooks().prefsControl = [](const QString& name) -> QVariant {
        if (name == "efBoxTimerStartOffset")
            return QString("-5");
        if (name == "efBoxTimerEndOffset")
            return QString("10");
        return {};
    };
    EpgClass e;
    e.Start = utc(2024, 1, 1, 20, 0);
    e.Duration = 3600;
    e.Title = "News";
    e.Service = "1:0:1:2:3:4:5:0:0:0:";
    e.ServiceName = "ARD";
    e.Description = "short";
    e.DescriptionExtended = "long";

    TimerClass t;
    t.Status = 2;
    t.AfterEventAction = 2;
    t.GetValuesFromEPG(e); // neither generation: after-event action stays
    EXPECT_EQ(t.StartTime(), "19:55");
    EXPECT_EQ(t.EndTime(), "21:10");
    EXPECT_EQ(t.Duration, 4500);
    EXPECT_EQ(t.NameOfTvShow, "News");
    EXPECT_EQ(t.ServiceRef, e.Service);
    EXPECT_EQ(t.ServiceName, "ARD");
    EXPECT_EQ(t.Description, "short");
    EXPECT_EQ(t.DescriptionExtended, "long");
    EXPECT_EQ(t.EventAction, 1);
    EXPECT_EQ(t.RecordPath, "/hdd/movie/");
    EXPECT_EQ(t.AfterEventAction, 2);
    EXPECT_EQ(t.Status, 2);

    // The same timer is refilled, and the expected action changes each time (2, 3, 0), so a value
    // left over from the previous fill would fail.
    Dreambox::state().BoxOS = "enigma2";
    t.GetValuesFromEPG(e);
    EXPECT_EQ(t.AfterEventAction, 3);
    Dreambox::state().BoxOS = "enigma1";
    t.GetValuesFromEPG(e);
    EXPECT_EQ(t.AfterEventAction, 0);
}

TEST_F(TimerClassTest, LogEntries) {
    TimerClass t;
    // The first message contains a comma and is cut there, which keeps each entry at three
    // comma-separated parts.
    t.Logentries = "[(1700000000, 15, 'record time changed, start prepare is now: x'), (1700000100, 5, "
                   "'activate'), (1700003700, 12, 'stop recording')]";
    t.CreateMyLogentries();
    ASSERT_EQ(t.myLogentries.size(), 3);
    EXPECT_TRUE(t.myLogentries[0].endsWith(",15,'record time changed")) << t.myLogentries[0].toStdString();
    EXPECT_TRUE(t.myLogentries[1].endsWith(",5,'activate'"));
    EXPECT_TRUE(t.myLogentries[2].endsWith(",12,'stop recording'"));
    EXPECT_EQ(t.myLogentries[0].split(',').size(), 3);

    // Each call rebuilds the list from the current text: three entries, then one, then none.
    t.Logentries = "[(1700000000, 1, 'one')]";
    t.CreateMyLogentries();
    ASSERT_EQ(t.myLogentries.size(), 1);
    EXPECT_TRUE(t.myLogentries[0].endsWith(",1,'one'"));
    t.Logentries.clear();
    t.CreateMyLogentries();
    EXPECT_TRUE(t.myLogentries.isEmpty());
}

} // namespace
