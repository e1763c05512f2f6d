/*
 * Checks the rules behind the timer editor's input: packing ticked weekdays into a mask and back,
 * turning typed date and time fields into receiver seconds, and choosing the refusal text for OK.
 * The results feed each other: the mask and the two optional moments are the values the refusal
 * check takes, so -1 and an empty optional must keep their meaning across all three. The
 * conversion also reads the shared global state, which is reset around each test.
 */
#include "epg/TimerEditing.h"

#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "support/QtPrinting.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using namespace TimerEditing;

class TimerEditingTest : public ::testing::Test {
protected:
    void SetUp() override { Globals::reset(); }
    void TearDown() override { Globals::reset(); }
};

TEST_F(TimerEditingTest, RepeatMasks) {
    const auto days = [](std::initializer_list<int> on) {
        QList<bool> d(7, false);
        for (int i : on)
            d[i] = true;
        return d;
    };
    // Day i sets bit i, so days 0, 2 and 4 give 1 + 4 + 16 = 21. Repeating with no day ticked
    // gives -1, distinct from the 0 of a timer that does not repeat.
    struct Case {
        bool repeat;
        QList<bool> days;
        qint32 mask;
    } cases[] = {
        {true, days({0, 2, 4}), 21},
        {true, days({0, 1, 2, 3, 4, 5, 6}), 127},
        {true, days({0, 6}), 65},
        {true, days({}), -1},
        // Ticked days count for nothing while the timer does not repeat.
        {false, days({0, 2}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repeatMask(c.repeat, c.days), c.mask) << c.mask;
    EXPECT_EQ(daysOf(65), days({0, 6}));
    EXPECT_EQ(daysOf(0), days({}));
}

TEST_F(TimerEditingTest, TypedMomentsAreCalendarMomentsOrNothing) {
    // The offset is in minutes and is subtracted: 21:15 typed becomes 20:15 UTC.
    Globals::state().BoxTimeOffset = 60;
    const std::optional<qint32> ok = receiverSeconds({"2024", "12", "10", "21", "15"});
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, QDateTime(QDate(2024, 12, 10), QTime(20, 15), Qt::UTC).toSecsSinceEpoch());
    // Besides impossible dates and times and an empty field, moments outside the range are
    // refused: 1969 lies before second 0, and 2039 exceeds what a qint32 holds.
    for (const TypedMoment& bad : {TypedMoment{"2024", "4", "31", "20", "0"}, TypedMoment{"2024", "2", "30", "0", "0"},
                                   TypedMoment{"2024", "12", "10", "25", "0"}, TypedMoment{"2024", "12", "10", "20", "60"},
                                   TypedMoment{"2024", "0", "10", "20", "0"}, TypedMoment{"2024", "", "10", "20", "0"},
                                   TypedMoment{"1969", "12", "31", "23", "0"}, TypedMoment{"2039", "1", "1", "0", "0"}})
        EXPECT_FALSE(receiverSeconds(bad))
            << QStringList({bad.year, bad.month, bad.day, bad.hour, bad.minute}).join(' ').toStdString();
    EXPECT_TRUE(receiverSeconds({"2024", "2", "29", "0", "0"}));
}

TEST_F(TimerEditingTest, WhatOkRefusesAndInWhichOrder) {
    namespace L = LanguageConstants;
    const std::optional<qint32> at = 1700000000;
    const std::optional<qint32> later = 1700003600;
    const std::optional<qint32> none;
    const QString head = L::kIllegalTimer();
    // Complaints come in the order channel, day, time. A missing day (-1) silences the time
    // complaint, a missing channel does not. A switch timer needs a start, but its end is ignored,
    // even when earlier; other timers need an end after the start.
    struct Case {
        bool channel;
        qint32 mask;
        bool isSwitch;
        std::optional<qint32> start, end;
        QString refusal;
    } cases[] = {
        {true, 0, false, at, later, ""},
        {true, 0, false, at, at, head + "\n" + L::kWrongStartOrEndTime()},
        {true, 0, true, at, at, ""},
        {true, 0, true, later, at, ""},
        {true, 0, true, none, at, head + "\n" + L::kWrongStartOrEndTime()},
        {true, 21, false, at, none, head + "\n" + L::kWrongStartOrEndTime()},
        {true, -1, false, at, at, head + "\n" + L::kNoDaySelected()},
        {false, 0, false, at, later, head + "\n" + L::kNoChannelSelected()},
        {false, -1, false, at, later, head + "\n" + L::kNoChannelSelected() + "\n" + L::kNoDaySelected()},
        {false, 0, false, at, at, head + "\n" + L::kNoChannelSelected() + "\n" + L::kWrongStartOrEndTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(c.channel, c.mask, c.isSwitch, c.start, c.end), c.refusal)
            << c.channel << " " << c.mask << " " << c.isSwitch;
}

} // namespace
