/*
 * Pins the exact texts the timer list shows: state pictures, row cells with their sort key, tool
 * tips, and the questions and reports around adding and deleting. Most tests start from one sample
 * timer and change only the fields under test, so an expected text can be traced back to that
 * sample. Wording that comes from the language constants is partly spelled out here, so changing
 * those constants can break these tests too.
 */
#include "epg/TimerTexts.h"

#include "core/LanguageConstants.h"
#include "GermanLocaleTest.h"
#include "support/QtPrinting.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class TimerTextsTest : public GermanLocaleTest {
protected:
    // The start is 20:15 UTC and the rows expect that same 20:15, so the texts must not shift it;
    // 5400 seconds later gives the end, 21:45. The ampersands must come through unescaped.
    static TimerClass timer() {
        TimerClass t;
        t.Start = qint32(QDateTime(QDate(2024, 12, 10), QTime(20, 15), Qt::UTC).toSecsSinceEpoch());
        t.Duration = 5400;
        t.ServiceName = "Arte & Co";
        t.NameOfTvShow = "Tom & Jerry";
        t.EventAction = 1;
        t.RecordPath = "/media/hdd/movie/";
        return t;
    }
};

TEST_F(TimerTextsTest, StatePictures) {
    // Disabled wins over the status, here over a finished 3. Status 2 depends on the receiver
    // kind: waiting on Enigma1, recording otherwise. Statuses without a picture, such as 1 and 7,
    // give an empty name.
    struct Case {
        bool disabled;
        qint32 status;
        bool enigma1;
        const char* picture;
    } cases[] = {
        {true, 3, false, "DisabledPic.gif"}, {false, 3, false, "DonePic.png"},     {false, -1, true, "FailedPic.gif"},
        {false, 0, false, "WaitingPic.png"}, {false, 2, true, "WaitingPic.png"},   {false, 2, false, "RecordingPic.gif"},
        {false, 1, false, ""},               {false, 7, true, ""},
    };
    for (const Case& c : cases) {
        TimerClass t = timer();
        t.Disabled = c.disabled;
        t.Status = c.status;
        EXPECT_EQ(TimerTexts::pictureName(t, c.enigma1), c.picture) << c.status << " " << c.enigma1;
    }
}

TEST_F(TimerTextsTest, RowsAndTheHiddenStartKey) {
    TimerClass t = timer();
    EXPECT_EQ(TimerTexts::rowCells(t).mid(0, 5), QStringList({"10.12.24", "20:15", "21:45", "Arte & Co", "Tom & Jerry"}));
    // Bits 0 and 2 are Monday and Wednesday; for a repeating timer the day names replace the date
    // in the first cell.
    t.Repeat = 1 + 4;
    EXPECT_EQ(TimerTexts::rowCells(t).first(), "Mo We");
    // The key orders by the start instant, also across the sign and the digit count.
    const QList<qint32> starts = {-5, 0, 9, 10, 1700000000, 2000000000};
    // Neighbours are compared pairwise, which proves the whole order. Keys of unpadded decimal
    // text would fail at 9 and 10, since "10" sorts before "9".
    for (int i = 1; i < starts.size(); ++i) {
        TimerClass a, b;
        a.Start = starts[i - 1];
        b.Start = starts[i];
        EXPECT_LT(TimerTexts::sortKey(a), TimerTexts::sortKey(b)) << starts[i];
    }
}

TEST_F(TimerTextsTest, ToolTips) {
    namespace L = LanguageConstants;
    // Plus signs between tags become commas, and blank tags drop their line. Action 1 adds the
    // record path, 0 the word Switch, 2 no line at all. Minutes keep a fraction when needed: 5430
    // / 60 = 90.5, with a point.
    struct Case {
        const char* tags;
        qint32 action;
        qint32 duration;
        QStringList lines;
    } cases[] = {
        {"Film+Kinder",
         1,
         5400,
         {"Tom & Jerry", "Arte & Co", "Tags: Film,Kinder",
          QString::fromUtf8("10.12.24 \u00B7 20:15 (90 min)"), "Record: /media/hdd/movie/",
          L::kAfterEvent() + ": " + L::kDoNothing()}},
        {"   ",
         0,
         5430,
         {"Tom & Jerry", "Arte & Co", QString::fromUtf8("10.12.24 \u00B7 20:15 (90.5 min)"), "Switch",
          L::kAfterEvent() + ": " + L::kDoNothing()}},
        {"",
         2,
         5400,
         {"Tom & Jerry", "Arte & Co", QString::fromUtf8("10.12.24 \u00B7 20:15 (90 min)"),
          L::kAfterEvent() + ": " + L::kDoNothing()}},
    };
    for (const Case& c : cases) {
        TimerClass t = timer();
        t.MovieTags = c.tags;
        t.EventAction = c.action;
        t.Duration = c.duration;
        EXPECT_EQ(TimerTexts::toolTipText(t).split('\n'), c.lines) << c.tags;
    }
}

TEST_F(TimerTextsTest, QuestionsAndReports) {
    namespace L = LanguageConstants;
    EXPECT_EQ(TimerTexts::deleteQuestion(timer()),
              L::kReallyDeleteTimerEvent() + "\n\"10.12.24 20:15 Tom & Jerry\" ?");
    // The overload taking a number asks about a count of timers instead of naming one.
    EXPECT_EQ(TimerTexts::deleteQuestion(3), "Really delete Timer-Event: 3 ?");
    EXPECT_EQ(TimerTexts::manyProgress(L::kDeleting(), 3), "Deleting 3 Timer...");
    // Quotes inside a name are kept as they are, within the added pair.
    EXPECT_EQ(TimerTexts::oneProgress(L::kAdding(), "Say \"hi\""), "Adding: \"Say \"hi\"\"");
    // The line counting failures appears only when there are some.
    EXPECT_EQ(TimerTexts::addReport(2, 0), "2 Box Timer successfully created!");
    EXPECT_EQ(TimerTexts::addReport(1, 2), "1 Box Timer successfully created!\n(2 failed)");
}

} // namespace
