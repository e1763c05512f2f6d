// Whether the program works online with the current receiver.
#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"

#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"

#include <QThread>

namespace Dreambox {

namespace {

void finish(const std::function<void(bool)>& done, bool result) {
    if (done)
        done(result);
}

void passed(const std::function<void(bool)>& done) {
    State& s = state();
    Hooks& h = hooks();
    if (s.SearchForBoxAgain && h.closeInfo)
        h.closeInfo();
    if (h.startStreamRefreshIfShown)
        h.startStreamRefreshIfShown();
    s.SearchForBoxAgain = false;
    s.OFFLINE = false;
    if (h.setMainWindowTitle)
        h.setMainWindowTitle(s.BoxName);
    finish(done, true);
}

void failed(const std::function<void(bool)>& done) {
    State& s = state();
    Hooks& h = hooks();
    if (h.closeInfo)
        h.closeInfo();
    if (h.stopAllTimers)
        h.stopAllTimers();
    const QString who = "\"" + s.BoxName + "\" (" + BoxIpHtml() + ")  ";
    const int answer = h.askNotResponding ? h.askNotResponding(who + LanguageConstants::kIsNotResponding(),
                                                               LanguageConstants::kPleaseConnectBox())
                                          : 1;
    if (answer == 0) {
        if (h.showInfo)
            h.showInfo(LanguageConstants::kSearchingFor() + " \"" + s.BoxName + "\" (" + BoxIpHtml() +
                       ")  . . .");
        s.SearchForBoxAgain = true;
        CheckBoxAvailable(done);
        return;
    }
    if (answer == 2) {
        if (h.quit)
            h.quit();
        finish(done, false);
        return;
    }
    s.OFFLINE = true;
    if (h.setMainWindowTitle)
        h.setMainWindowTitle(QStringLiteral("OFFLINE"));
    s.SearchForBoxAgain = false;
    if (h.showMessage)
        h.showMessage(LanguageConstants::kUseBoxesMenuToReconnect());
    finish(done, false);
}

} // namespace

void CheckBoxAvailable(std::function<void(bool)> done) {
    // The ping waits up to 5 seconds, so it runs beside the GUI; its answer comes back here.
    State snapshot = state();
    const auto ping = hooks().ping;
    QThread* worker = QThread::create([snapshot, ping, done]() mutable {
        bool ok = snapshot.BoxIsInternet;
        if (!ok && ping) {
            SnapshotScope scope(snapshot);
            ok = ping(snapshot.BoxIP, 5);
        }
        onGuiThread([ok, done, snapshot] {
            // The user picked another receiver meanwhile: that one gets its own check.
            if (!sameReceiver(snapshot, state()))
                return;
            if (ok)
                passed(done);
            else
                failed(done);
        });
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace Dreambox
