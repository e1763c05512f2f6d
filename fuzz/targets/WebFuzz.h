#pragma once
// What the web interface's targets share.
#include "receiver/ReceiverQueue.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace Fuzz {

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
