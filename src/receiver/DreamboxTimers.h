#pragma once
#include <QString>

#include "receiver/Dreambox.h"
#include "receiver/TimerClass.h"

// The receiver's timers: list, add, change, delete and clean up. Every text value of a
// timer is encoded here as one query value.
namespace Dreambox {

// What the receiver said to a new or changed timer: whether it took it, and its text
// (Enigma2 the state text, Enigma1 the whole page).
struct TimerAnswer {
    bool accepted = false;
    QString text;
};

TimerList getTimerList();
TimerList getTimerListE1();
TimerList getTimerListE2();
// The receiver's answer to a new timer: Enigma2 its state text ("not!found" without one),
// Enigma1 the whole page; empty for neither generation.
QString AddTimerEvent(const TimerClass& timer);
// Replaces the timer described by the record's Old values with its current values.
void ChangeTimerEvent(const TimerClass& timer);
// Adds (isChange false) or changes a timer. Enigma2 tells by its state whether it took the
// timer; an Enigma1 page counts as taken when it says "successfully" or "added".
TimerAnswer SendTimerEvent(const TimerClass& timer, bool isChange);
bool acceptedByText(const QString& answer);
QString AddTimerEventE1(const TimerClass& timer, bool isChange);
QString AddTimerEventE2(const TimerClass& timer, bool isChange);
void DeleteTimerEvent(const TimerClass& timer);
// Asks the receiver to remove its finished timers.
void CleanupTimerlist();
void CleanupTimerlistE1();
void CleanupTimerlistE2();

} // namespace Dreambox
