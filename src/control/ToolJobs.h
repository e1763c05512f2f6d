#pragma once
#include <QObject>
#include <QPointer>

#include "receiver/ReceiverQueue.h"

#include <functional>

// Work of the boot-logo and spinner editors that waits for outside programs or the network
// (conversions, a GIF fetched from a dropped address): it runs on a thread of its own, one job
// after the other, and its result reaches done() on the GUI thread while the context lives.
//
//   ToolJobs::run(this, [=] { return LogoTools::pictureToMvi(...); },
//                 [this](const QString& error) { ... });
namespace ToolJobs {

namespace detail {
void enqueue(QObject* context, std::function<std::function<void()>()> job);
}

template <class Work, class Done> void run(QObject* context, Work work, Done done) {
    detail::enqueue(context, ReceiverQueue::detail::wrap(std::move(work), std::move(done)));
}

// Jobs started and not yet delivered or dropped.
int pending();
// Tests: runs the GUI event loop until every job has been delivered, at most timeoutMs.
bool waitForIdle(int timeoutMs = 120000);

} // namespace ToolJobs
