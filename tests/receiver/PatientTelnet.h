#pragma once
// A telnet session a window starts must log in within its limit (5 s for most), or it ends in a
// time-out; a loaded machine can take longer. This gives every session of the open windows, and
// the login under way, a limit that no load reaches, and so the receiver path check's waits.
// Call it once the window is made (its sessions' limits) and after the step that starts a login
// made inside that step.
#include <QApplication>
#include <QList>
#include <QWidget>

#include "receiver/GlobalsPrograms.h"
#include "receiver/TelnetSocketQNL.h"

inline constexpr qint32 kPatientTelnetLoginSec = 600;

// One session's limit, and that of its login if one is under way.
inline void patientTelnetLogin(TelnetSocketQNL* s) {
    s->TimeoutSec = kPatientTelnetLoginSec;
    if (s->myTimeoutTimer && s->myTimeoutTimer->isActive())
        s->myTimeoutTimer->start(kPatientTelnetLoginSec * 1000);
}

inline void patientTelnetLogins() {
    // The receiver path check's own dialogue, too.
    Globals::pathCheckLimits() = Globals::PathCheckLimits{kPatientTelnetLoginSec, kPatientTelnetLoginSec};
    QList<TelnetSocketQNL*> sockets =
        QCoreApplication::instance()->findChildren<TelnetSocketQNL*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : QApplication::topLevelWidgets())
        sockets += w->findChildren<TelnetSocketQNL*>();
    for (TelnetSocketQNL* s : sockets)
        patientTelnetLogin(s);
}
