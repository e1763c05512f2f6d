#pragma once
// What the receiver-answer targets share: every request answered by the input, a receiver of
// the given generation that is online, and windows that stay shut.
#include "../FuzzTarget.h"

#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"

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

} // namespace Fuzz
