/*
 * Checks conversions between timestamps, wall clock fields and texts while the process runs under
 * different time zones. ZoneScope switches the TZ variable for one block and restores it, and the
 * fixture resets the shared Globals state around each test. Receiver conversions take their offset
 * from state().BoxTimeOffset unless an argument gives one. TZ belongs to the whole process, so
 * these tests must not run in parallel threads.
 */
#include "core/GlobalsTime.h"
#include "support/QtPrinting.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace Globals;

namespace {
// Runs the body with the machine's time zone set to tz, and puts the old one back.
class ZoneScope {
public:
    // The old value is copied into a string before setenv, because the pointer from getenv may no
    // longer be valid afterwards. tzset then makes the C library read the new zone.
    explicit ZoneScope(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    // Restores the zone at the end of the block, also when a failed assertion leaves it early. A
    // variable that was not set is removed again, since an empty TZ is not the same as none.
    ~ZoneScope() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Tells an unset TZ from one that was set to empty text; old_ alone could not.
    bool had_ = false;
    std::string old_;
};
} // namespace

class GlobalsTime : public ::testing::Test {
protected:
    // An offset left by another test would shift the results of this one.
    void SetUp() override { Globals::reset(); }
    void TearDown() override { Globals::reset(); }
};

TEST_F(GlobalsTime, ReceiverTimesUseTheHourOffsetWhateverTheZone) {
    for (const char* tz : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
        ZoneScope zone(tz);
        // The stored offset is in minutes: 60 turns timestamp 0 into 01:00. The optional second
        // argument used further down is in hours.
        state().BoxTimeOffset = 60;
        const QDateTime d = UnixTimeStampToDate(0);
        EXPECT_EQ(d.date(), QDate(1970, 1, 1)) << tz;
        EXPECT_EQ(d.time(), QTime(1, 0, 0)) << tz;
        EXPECT_EQ(DateToUnixTimeStamp(d), 0) << tz;
        EXPECT_EQ(d.toSecsSinceEpoch(), 0) << tz; // the real instant stays

        state().BoxTimeOffset = 0;
        // 86400 seconds are one day, so offset 0 must show midnight of the second day in each
        // zone.
        const QDateTime e = UnixTimeStampToDate(86400);
        EXPECT_EQ(e.date(), QDate(1970, 1, 2)) << tz;
        EXPECT_EQ(e.time(), QTime(0, 0, 0)) << tz;
    }
}

TEST_F(GlobalsTime, NoDaylightSavingRuleOnTopOfTheOffset) {
    ZoneScope zone("Europe/Berlin");
    // 2024-03-31 00:30 UTC and 02:30 UTC lie on both sides of the spring change in Berlin;
    // with offset 1 the frame keeps one hour in both.
    const qint64 before = QDateTime(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC).toSecsSinceEpoch();
    const qint64 after = QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC).toSecsSinceEpoch();
    EXPECT_EQ(UnixTimeStampToDate(double(before), 1).time(), QTime(1, 30));
    EXPECT_EQ(UnixTimeStampToDate(double(after), 1).time(), QTime(3, 30));
    // 02:30 UTC plus two hours gives 04:30; the offset is simply added.
    EXPECT_EQ(UnixTimeStampToDate(double(after), 2).time(), QTime(4, 30));
    // Fields of a local date typed by the user are taken as the frame's fields.
    const QDateTime typed(QDate(2024, 3, 31), QTime(2, 30), Qt::LocalTime); // does not exist in Berlin
    // The fields 03:30 less one hour give 02:30 UTC. Taken as a real Berlin instant, already in
    // summer time, they would give 01:30 UTC, an hour too early.
    EXPECT_EQ(DateToUnixTimeStamp(QDateTime(QDate(2024, 3, 31), QTime(3, 30), Qt::LocalTime), 1), after);
    (void)typed;
    // Round trip in October across the autumn change.
    for (qint64 t = QDateTime(QDate(2024, 10, 26), QTime(22, 0), Qt::UTC).toSecsSinceEpoch();
         t < QDateTime(QDate(2024, 10, 27), QTime(4, 0), Qt::UTC).toSecsSinceEpoch(); t += 900)
        EXPECT_EQ(DateToUnixTimeStamp(UnixTimeStampToDate(double(t), 2), 2), t);
}

TEST_F(GlobalsTime, UtcOffsetFollowsTheZoneAndItsDaylightSaving) {
    {
        ZoneScope zone("UTC");
        EXPECT_EQ(getUTCOffset(), 0);
    }
    {
        // A POSIX rule: five hours behind UTC, with summer time from the second Sunday in March to
        // the first in November. The result depends on the day the test runs, so both offsets are
        // accepted.
        ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
        const int o = getUTCOffset();
        EXPECT_TRUE(o == -300 || o == -240) << o;
    }
    {
        // The sign in a POSIX zone is reversed: "JST-9" is nine hours ahead of UTC, 540 minutes.
        ZoneScope zone("JST-9");
        EXPECT_EQ(getUTCOffset(), 540);
    }
}

TEST_F(GlobalsTime, UtcOffsetKeepsTheMinutesOfEveryZone) {
    // Holds the offset in minutes east of UTC and its text, which leaves out the minutes when they
    // are zero.
    struct Row {
        const char* zone;
        QDate day;
        int minutes;
        const char* text;
    };
    const Row rows[] = {
        {"Europe/Berlin", QDate(2024, 1, 15), 60, "1"},     {"Europe/Berlin", QDate(2024, 7, 15), 120, "2"},
        {"Asia/Kolkata", QDate(2024, 1, 15), 330, "5:30"},  {"Asia/Kathmandu", QDate(2024, 7, 15), 345, "5:45"},
        {"America/St_Johns", QDate(2024, 1, 15), -210, "-3:30"},
        {"America/St_Johns", QDate(2024, 7, 15), -150, "-2:30"},
        {"America/New_York", QDate(2024, 1, 15), -300, "-5"}, {"UTC", QDate(2024, 1, 15), 0, "0"},
    };
    for (const Row& r : rows) {
        ZoneScope zone(r.zone);
        // Noon UTC on these mid-month days is far from any clock change, so the offset is
        // unambiguous.
        const qint64 noon = QDateTime(r.day, QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
        EXPECT_EQ(getUTCOffsetAt(noon), r.minutes) << r.zone << " " << r.day.toString().toStdString();
        EXPECT_EQ(UTCOffsetText(r.minutes), r.text) << r.zone;
        // The sign applies to hours and minutes alike: "-3:30" is -(3 * 60 + 30) = -210.
        EXPECT_EQ(UTCOffsetFromText(r.text), r.minutes) << r.zone;
    }
    // Berlin's spring change, one hour apart.
    ZoneScope zone("Europe/Berlin");
    // Berlin changes at 01:00 UTC, so the two probes lie half an hour before and after it.
    EXPECT_EQ(getUTCOffsetAt(QDateTime(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC).toSecsSinceEpoch()), 60);
    EXPECT_EQ(getUTCOffsetAt(QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC).toSecsSinceEpoch()), 120);
    // What a user may type.
    for (const auto& [text, minutes] : {std::pair<const char*, int>{"", 0}, {"-", 0}, {" 3 ", 180},
                                        {"-0:30", -30}, {"5:3", 303}}) {
        // "-0:30" must keep its minus although the hour is zero, and "5:3" means three minutes,
        // not thirty.
        EXPECT_EQ(UTCOffsetFromText(text), minutes) << text;
    }
}

TEST_F(GlobalsTime, DurationTexts) {
    EXPECT_EQ(TimeStringToSeconds("01:02:03"), 3723);
    // The first part is hours even when parts are missing at the end, so "1:30" is 5400 seconds
    // and "2" is 7200.
    EXPECT_EQ(TimeStringToSeconds("1:30"), 5400);
    EXPECT_EQ(TimeStringToSeconds(""), 0);
    EXPECT_EQ(TimeStringToSeconds("2"), 7200);
    EXPECT_EQ(TimeStringToSeconds("0:0:1.5"), 1.5);
    // The unreadable hour counts as 0 and the fourth part is ignored: 1 * 60 + 2 = 62.
    EXPECT_EQ(TimeStringToSeconds("x:1:2:9"), 62);

    // Without plain, seconds are rounded before they are split, so 59.6 carries into a full minute
    // instead of showing 60 seconds. With plain the fraction stays and the seconds get no leading
    // zero. Hours may take more than two digits.
    struct {
        double seconds;
        bool plain;
        const char* text;
    } cases[] = {{3723, false, "01:02:03"},         {59.6, false, "00:01:00"},  {3599.7, false, "01:00:00"},
                 {90.25, true, "00:01:30.25"},      {7.25, true, "00:00:7.25"}, {7, false, "00:00:07"},
                 {123 * 3600.0, false, "123:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(SecondsToTimeString(c.seconds, c.plain), c.text) << c.seconds;
}

TEST_F(GlobalsTime, RoundingAndSizes) {
    // 1.005 has no exact binary form and lies slightly below the half; the small addition lifts it
    // clearly above.
    EXPECT_DOUBLE_EQ(Round2(1.005 + 1e-9), 1.01);
    EXPECT_DOUBLE_EQ(Round3(2.0004), 2.0);
    EXPECT_DOUBLE_EQ(Round2(50e6), 50e6); // beyond what a 32-bit intermediate holds
    // The unit changes only beyond 1024: exactly 1073741824 bytes still show as 1024.00 MB, one
    // byte more as 1.000 GB.
    struct {
        double bytes;
        const char* text;
    } cases[] = {{0, "0.00 MB"},
                 {1048576, "1.00 MB"},
                 {1073741824.0, "1024.00 MB"},
                 {1073741825.0, "1.000 GB"},
                 {1099511627776.0, "1024.000 GB"},
                 {1099511627776.0 * 2.5, "2.500 TB"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatBytesQNL(c.bytes), c.text) << c.bytes;
    // (4000 + 192) kbit/s * 3600 s / 8 / 1024 = 1842.19, shown without its fraction.
    EXPECT_EQ(FileSizeFromBitrate(4000, 192, 3600), "1842 MB");
    // 3 hours at 200 Mbit/s overflow 32 bits; the size stays right.
    EXPECT_EQ(FileSizeFromBitrate(200000, 0, 3 * 3600), "263671 MB");
}

TEST_F(GlobalsTime, RemainingTime) {
    // Times are in ticks, 60 to a second. 900 ticks are exactly 15 seconds, which is still too
    // early for an estimate.
    EXPECT_EQ(TimeRemainingStr(0, 50, 100, 900), ""); // not 15 seconds yet
    // With nothing done there is no rate to project from, however long it has run.
    EXPECT_EQ(TimeRemainingStr(0, 0, 100, 5000), "");
    EXPECT_EQ(TimeRemainingStr(0, 100, 100, 1000), "0 seconds remaining...");
    // half done after 45 s: 45 s to go
    EXPECT_EQ(TimeRemainingStr(0, 50, 100, 2700), "45 seconds remaining...");
    // 1 s to go
    EXPECT_EQ(TimeRemainingStr(0, 60, 61, 3600), "1 second remaining...");
    // 61 s to go: 61 / 60 + 1 = 2 minutes
    EXPECT_EQ(TimeRemainingStr(0, 60, 121, 3600), "2 minutes remaining...");
}

TEST_F(GlobalsTime, TimerMarginsComeFromTheFields) {
    EXPECT_EQ(BoxTimerStartOffset(), 0);
    // Stands in for the preference fields, which deliver text. A name it does not know yields an
    // invalid QVariant.
    Globals::hooks().prefsControl = [](const QString& name) -> QVariant {
        if (name == "efBoxTimerStartOffset")
            return QString("-5");
        if (name == "efMacTimerEndOffset")
            return QString("2.5");
        if (name == "efBoxTimerEndOffset")
            return QString("abc");
        return {};
    };
    // The fields hold minutes and the result is in seconds: -5 * 60 = -300, and 2.5 * 60 = 150
    // below.
    EXPECT_EQ(BoxTimerStartOffset(), -300);
    EXPECT_EQ(MacTimerEndOffset(), 150);
    // Text without a number gives 0, and so does a field without a value.
    EXPECT_EQ(BoxTimerEndOffset(), 0);
    EXPECT_EQ(MacTimerStartOffset(), 0);
    // Otherwise these field values would still be served to whatever runs next.
    Globals::hooks().prefsControl = nullptr;
}
