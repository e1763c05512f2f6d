#pragma once
// What the receiver-answer targets share: every request answered by the input, a receiver of
// the given generation that is online, and windows that stay shut.
#include "../FuzzTarget.h"

#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/EpgClass.h"
#include "receiver/TimerClass.h"

namespace Fuzz {

inline void answerEverythingWith(const QByteArray& answer, const char* generation) {
    Dreambox::reset();
    auto& s = Dreambox::state();
    s.BoxOS = QString::fromLatin1(generation);
    s.OFFLINE = false;
    auto& h = Dreambox::hooks();
    h.showInfo = [](const QString&) {};
    h.closeInfo = [] {};
    h.showMessage = [](const QString&) {};
    h.beep = [] {};
    h.openUrl = [](const QString&) {};
    Dreambox::setAnswerSource([answer](const QString&) { return answer; });
}

// What the panes take from read events and timers must come out of any values.
inline void touch(const EpgList& events) {
    for (const auto& e : events) {
        e->EndT();
        e->RemaingTime(1797448914);
        e->EndDate();
        e->isMarker();
        e->RenamedServiseReverence();
    }
}

inline void touch(const TimerList& timers) {
    for (const auto& t : timers) {
        t->StartDate();
        t->End_Date();
        t->EndTime();
        t->DaysString();
    }
}

} // namespace Fuzz
