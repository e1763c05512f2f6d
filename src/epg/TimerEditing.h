#pragma once
#include <QList>
#include <QString>
#include <optional>

// The timer editor's arithmetic: repeat masks from the week-day boxes, typed dates as
// receiver seconds, and the checks before a timer is sent.
namespace TimerEditing {

// Week-day boxes, 0 Monday ... 6 Sunday; the box of day i stands for bit 2^i.
// 0 when repeat is off; -1 when it is on and no day is ticked.
qint32 repeatMask(bool repeat, const QList<bool>& days);
QList<bool> daysOf(qint32 mask);

// A moment as the user typed it, field by field.
struct TypedMoment {
    QString year, month, day, hour, minute;
};
// The receiver seconds of a typed moment (with the receiver's hour offset); none when the
// fields name no moment of the calendar a receiver counts (31 April, hour 25, year 1969).
std::optional<qint32> receiverSeconds(const TypedMoment& m);

// What OK refuses: "Illegal Timer!" and one line per reason (no channel; no day, or else
// wrong times); empty when the timer may be sent. A Switch timer may last 0 seconds.
QString refusal(bool hasChannel, qint32 mask, bool isSwitch, std::optional<qint32> start,
                std::optional<qint32> end);

} // namespace TimerEditing
