#include "receiver/EpgClass.h"

#include "support/QtPrinting.h"
#include "core/GlobalsState.h"
#include "core/GlobalsTime.h"

#include <gtest/gtest.h>

namespace {

class EpgClassTest : public ::testing::Test {
protected:
    void SetUp() override { Globals::state().BoxTimeOffset = 0; }
    void TearDown() override { Globals::reset(); }
    static EpgClass event(qint32 start, qint32 duration) {
        EpgClass e;
        e.Start = start;
        e.Duration = duration;
        return e;
    }
};

TEST_F(EpgClassTest, NewRecordHasNoTimes) {
    EpgClass e;
    EXPECT_EQ(e.EndT(), 0);
    EXPECT_EQ(e.ProzentRunningTime(), "         ");
    EXPECT_EQ(e.RemaingTime(), "(0 min)");
    EXPECT_EQ(e.EventEndDate(), e.EndDate());
    EXPECT_EQ(e.EventStartDate().toSecsSinceEpoch(), 0);
}

TEST_F(EpgClassTest, RunningPercentageAndRemainingMinutes) {
    const qint32 now = 1'700'000'000;
    struct Case {
        qint32 startOffset, duration;
        const char* percent;
        const char* remaining;
    } cases[] = {
        {-1800, 3600, "(50%) ", "(+30min)"},     {-10, 5400, "(00%) ", "(+89min)"},
        {-3660, 3600, "         ", "(0 min)"},   // ended a minute ago
        {-3600 + 59, 3600, "(98%) ", "(0 min)"}, // 59 s left
        {-3600 + 61, 3600, "(98%) ", "(+1min)"}, {-3600 + 10, 3600, "         ", "(0 min)"}, // rounds to 100
        {180, 3600, "(-05%) ", "(+63min)"},     // begins in three minutes
        {7200, 3600, "         ", "(+180min)"}, // begins in two hours
        {-2520, 3600, "(70%) ", "(+18min)"},
    };
    for (const auto& c : cases) {
        const EpgClass e = event(now + c.startOffset, c.duration);
        EXPECT_EQ(e.ProzentRunningTime(now), c.percent) << c.startOffset;
        EXPECT_EQ(e.RemaingTime(now), c.remaining) << c.startOffset;
    }
    // Live clock: an hour-long event that began half an hour ago.
    const EpgClass live = event(EpgClass::nowUnix() - 1800, 3600);
    EXPECT_EQ(live.ProzentRunningTime(), "(50%) ");
}

TEST_F(EpgClassTest, ShortStartDateIgnoresLocale) {
    const EpgClass e = event(QDateTime(QDate(2013, 3, 5), QTime(20, 15), Qt::UTC).toSecsSinceEpoch(), 60);
    EXPECT_EQ(e.ShortStartDate(), "05.03");
    Globals::state().BoxTimeOffset = 300; // 01:15 on the next day
    EXPECT_EQ(e.ShortStartDate(), "06.03");
    EXPECT_EQ(e.EventStartDate().time(), QTime(1, 15));
}

TEST_F(EpgClassTest, ClockTextGivesStartWithinTheLastDay) {
    EpgClass e;
    const QDateTime evening(QDate(2024, 5, 10), QTime(21, 0, 27));
    e.CreateStartAndDurationFromString("20:15 (90)", evening);
    EXPECT_EQ(e.Duration, 5400);
    EXPECT_EQ(Globals::UnixTimeStampToDate(e.Start).date(), QDate(2024, 5, 10));
    EXPECT_EQ(Globals::UnixTimeStampToDate(e.Start).time(), QTime(20, 15, 27));

    const QDateTime before(QDate(2024, 5, 10), QTime(19, 0, 27));
    e.CreateStartAndDurationFromString("20:15 (90)", before);
    EXPECT_EQ(Globals::UnixTimeStampToDate(e.Start).date(), QDate(2024, 5, 9));
    EXPECT_EQ(Globals::UnixTimeStampToDate(e.Start).time(), QTime(20, 15, 27));

    // Across a month end, and a text without digits.
    e.CreateStartAndDurationFromString("23:50 (40)", QDateTime(QDate(2024, 3, 1), QTime(0, 10, 5)));
    EXPECT_EQ(Globals::UnixTimeStampToDate(e.Start).date(), QDate(2024, 2, 29));
    e.CreateStartAndDurationFromString("no time", QDateTime(QDate(2024, 3, 1), QTime(12, 0, 7)));
    EXPECT_EQ(e.Duration, 0);
    EXPECT_EQ(Globals::UnixTimeStampToDate(e.Start).time(), QTime(0, 0, 7));
}

TEST_F(EpgClassTest, MarkerAndRenamedReference) {
    EpgClass e;
    e.Service = "1:64:0:0:0:0:0:0:0:0::--- Sport ---";
    EXPECT_TRUE(e.isMarker());
    EXPECT_EQ(e.RenamedServiseReverence(), "1:64:0:0:0:0:0:0:0:0:");
    e.Service = "1:0:19:2B66:3F3:1:C00000:0:0:0:";
    EXPECT_FALSE(e.isMarker());
    EXPECT_EQ(e.RenamedServiseReverence(), e.Service);
}

TEST_F(EpgClassTest, NextEventDates) {
    EpgClass e;
    e.NextStart = 1000;
    e.NextDuration = 600;
    EXPECT_EQ(e.NextStartDate().toSecsSinceEpoch(), 1000);
    EXPECT_EQ(e.NextEndDate().toSecsSinceEpoch(), 1600);
}

} // namespace
