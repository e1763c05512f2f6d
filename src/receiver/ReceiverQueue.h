#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <type_traits>

#include "receiver/Dreambox.h"

// The program's receiver work queue: receiver requests run one after the other on one
// thread of their own, so the GUI never waits for a receiver and requests keep their order.
// Jobs are posted from the GUI thread.
//
// A job runs with a snapshot of the current receiver taken when it was posted (inside the
// job Dreambox::state() is that snapshot, so every Dreambox request works unchanged). Its
// result is handed to done() on the GUI thread, unless the user has switched to another
// receiver in the meantime or the context object is gone; such results are dropped.
//
//   ReceiverQueue::post(this,
//       [] { return Dreambox::getTimerList(); },              // receiver thread
//       [this](const QList<std::shared_ptr<TimerClass>>& timers) { showTimers(timers); });  // GUI
//
// Work that changes the module state (setCurrentValues, getUserTvBouquets, ...) changes the
// snapshot; return the snapshot and adopt what you need on the GUI thread:
//
//   ReceiverQueue::post(this, [] { Dreambox::setCurrentValues(); return Dreambox::state(); },
//       [](const Dreambox::State& s) { Dreambox::adopt(s, Dreambox::Adopt::RunningService); });
namespace ReceiverQueue {

namespace detail {
// What a job hands back, type-erased; only the GUI thread looks inside.
using Result = std::shared_ptr<void>;
// Posts a type-erased job: work runs on the queue's thread; deliver runs on the GUI thread when
// the result still counts. deliver (with what it captured) never leaves the posting thread.
void enqueue(QObject* context, std::function<Result()> work, std::function<void(const Result&)> deliver,
             bool keepAfterSwitch = false);

template <class Work, class Done> void postJob(QObject* context, Work work, Done done, bool keepAfterSwitch) {
    using R = std::invoke_result_t<Work>;
    if constexpr (std::is_void_v<R>) {
        enqueue(
            context,
            [work = std::move(work)]() mutable -> Result {
                work();
                return {};
            },
            [done = std::move(done)](const Result&) mutable { done(); }, keepAfterSwitch);
    } else {
        enqueue(
            context, [work = std::move(work)]() mutable -> Result { return std::make_shared<R>(work()); },
            [done = std::move(done)](const Result& r) mutable { done(*static_cast<R*>(r.get())); },
            keepAfterSwitch);
    }
}

// The job and its delivery in one (ToolJobs' form): done travels with the work.
template <class Work, class Done> std::function<std::function<void()>()> wrap(Work work, Done done) {
    using R = std::invoke_result_t<Work>;
    return [work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
        if constexpr (std::is_void_v<R>) {
            work();
            return [done = std::move(done)]() mutable { done(); };
        } else {
            auto result = std::make_shared<R>(work());
            return [done = std::move(done), result]() mutable { done(*result); };
        }
    };
}
} // namespace detail

// Work with a result: done(result) on the GUI thread.
template <class Work, class Done> void post(QObject* context, Work work, Done done) {
    detail::postJob(context, std::move(work), std::move(done), false);
}

// The same for work that belongs to a receiver of its own rather than the current one (a
// computer-side timer): its result counts after a receiver switch too.
template <class Work, class Done> void postKeepingResult(QObject* context, Work work, Done done) {
    detail::postJob(context, std::move(work), std::move(done), true);
}

// Work without anything to hand back (commands: keys, zap, power, ...).
template <class Work> void post(QObject* context, Work work) {
    post(context, std::move(work), [] {});
}

// Jobs posted and not yet delivered or dropped.
int pending();

// Tests and quit: runs the GUI event loop until every posted job has been delivered or
// dropped, at most timeoutMs. True when the queue is idle.
bool waitForIdle(int timeoutMs = 60000);

// Stops the queue's thread and waits for it (at quit): the running job's receiver requests
// give up at once, its result and the jobs still waiting are dropped. A job posted later starts
// the thread again, until the application object goes: then the queue stops for good.
void shutdown();

} // namespace ReceiverQueue
