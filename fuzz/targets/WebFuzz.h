#pragma once
// What the web interface's targets share.
#include "receiver/ReceiverQueue.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace Fuzz {

// The web interface and its phone pages, with a desktop that says no to every question, a
// receiver that answers every ping and no player of its own: nothing leaves the process.
inline void installWebInterface() {
    WebIfModule::install();
    WebIfMobileModule::hooks().askDesktop = [](const QString&, std::function<void(bool)> answer) {
        answer(false);
    };
    WebIfMobileModule::install();
    WebIfModule::hooks().waitPercent = 0;
    WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
    WebIfModule::hooks().killAllStreams = [] {};
    WebIfModule::hooks().streamToNetWork = [](const QString&, const std::function<void(const QString&)>&) {};
}

// Lets the request's answers and receiver work end, then clears what it left, so that nothing
// of one request reaches the next.
inline void endWebRequests(const QDeadlineTimer& deadline) {
    while (WebIfModule::pendingRequests() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    ReceiverQueue::waitForIdle();
    QCoreApplication::processEvents();
    WebIfMobileModule::reset();
    WebIfModule::state() = WebIfModule::State();
}

} // namespace Fuzz
