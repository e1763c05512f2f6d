// Whether the program works online with the current receiver.
#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"

#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"

#include <QHash>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

namespace Dreambox {

namespace {

// The checks whose ping still runs (GUI thread only), each with the flag that drops its answer.
QHash<QThread*, std::shared_ptr<std::atomic<bool>>>& runningChecks() {
    static QHash<QThread*, std::shared_ptr<std::atomic<bool>>> checks;
    return checks;
}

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
    if (h.resumeAnswerWaitIfShown)
        h.resumeAnswerWaitIfShown();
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
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    QThread* worker = QThread::create([snapshot, ping, done, dropped]() mutable {
        bool ok = snapshot.BoxIsInternet;
        if (!ok && ping) {
            SnapshotScope scope(snapshot);
            ok = ping(snapshot.BoxIP, 5);
        }
        if (dropped->load())
            return;
        onGuiThread([ok, done, snapshot, dropped] {
            // The user picked another receiver meanwhile: that one gets its own check.
            if (dropped->load() || !sameReceiver(snapshot, state()))
                return;
            if (ok)
                passed(done);
            else
                failed(done);
        });
    });
    runningChecks().insert(worker, dropped);
    QObject::connect(worker, &QThread::finished, worker, [worker] {
        if (runningChecks().remove(worker))
            worker->deleteLater();
    });
    worker->start();
}

void EndAvailabilityChecks() {
    const auto checks = std::exchange(runningChecks(), {});
    for (auto it = checks.begin(); it != checks.end(); ++it) {
        it.value()->store(true);
        it.key()->wait();
        delete it.key();
    }
}

} // namespace Dreambox
