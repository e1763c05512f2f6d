#pragma once
// The recordings pane as the movie tests of the floating info window use it: shown offscreen, its
// messages dropped, and every text the info window shows kept in a list ("(closed)" for a close).
#include "core/GlobalsHooks.h"
#include "movies/wMovie.h"
#include "receiver/PatientTelnet.h"

#include <QStringList>

namespace MovieInfoWindow {

// Keeps the info window's texts in info from now on; the caller restores the hooks.
inline void record(QStringList& info) {
    Globals::hooks().showInfoWindow = [&info](const Globals::InfoRequest& r) { info << r.text; };
    Globals::hooks().closeInfoWindow = [&info] { info << "(closed)"; };
}

// A new pane, logged in patiently and shown; where answerYes, its questions are answered yes.
// The caller sets it up for its receiver and deletes it.
inline wMovie* shownPane(bool answerYes) {
    auto* pane = new wMovie;
    patientTelnetLogin(pane->myTelnetSocket);
    pane->resize(648, 480);
    pane->dialogs.showInfo = [](const QString&, const QString&) {};
    if (answerYes)
        pane->dialogs.askYesNo = [](const QString&) { return true; };
    pane->show();
    return pane;
}

} // namespace MovieInfoWindow
