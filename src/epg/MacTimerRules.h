#pragma once
#include "epg/MacTimerStore.h"

// What decides about computer-side timers without a window: overlaps and missed windows.
namespace MacTimerRules {

// Whether candidate may join timers (CheckMacTimerIsValid). Enigma2 receivers record several
// channels at once, so their timers may overlap. Other receivers (told apart by name,
// ignoring case) may not: a timer that starts inside, ends inside, covers or equals another
// is refused; timers that only touch pass. `self` (the timer being edited) is not compared
// with itself.
bool CheckMacTimerIsValid(const MacTimerClass& candidate, const MacTimerList& timers,
                          const MacTimerClass* self = nullptr);

// The timers whose whole recording window (start - 15 s to end) lay after `lastPass` and has
// ended before `now`: nothing could have recorded them (the program did not run, or the
// computer slept). In list order.
MacTimerList missed(const MacTimerList& timers, qint64 lastPass, qint64 now);

// The message naming them, one line each ("date start-end channel: description").
QString missedMessage(const MacTimerList& timers);

} // namespace MacTimerRules
