#pragma once
#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

// Calls from a worker thread to an object of another thread (the GUI), as queued calls.
namespace QueuedCall {

namespace detail {
std::mutex& handoff();
}

// Runs f later on the thread of context; dropped when context is deleted first. Callable from
// any thread while context surely lives (its owner joins the posting thread before deleting it).
//
// The post is made under a lock that the call takes before it touches what it carries. Qt's
// event queue orders the call after the post with a lock of its own, which ThreadSanitizer
// cannot see in a Qt that is not built for it; this one it sees, so the hand-over of f and of
// what it captured is checked like any other.
template <class F> void post(QObject* context, F f) {
    const std::lock_guard lock(detail::handoff());
    QMetaObject::invokeMethod(
        context,
        [f = std::move(f)]() mutable {
            { const std::lock_guard seen(detail::handoff()); }
            f();
        },
        Qt::QueuedConnection);
}

// Runs f on the thread of context and waits until it has run, or has been dropped with context.
// Never from context's own thread. Unlike a blocking queued connection, the wait is a lock that
// ThreadSanitizer sees, so what f hands back is checked too.
template <class F> void blocking(QObject* context, F f) {
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Tells the waiting thread once the call is over: it goes when the call does, run or not.
    struct Signal {
        explicit Signal(std::shared_ptr<Done> d) : done(std::move(d)) {}
        Signal(const Signal&) = delete;
        Signal& operator=(const Signal&) = delete;
        ~Signal() {
            {
                const std::lock_guard lock(done->mutex);
                done->done = true;
            }
            done->cv.notify_all();
        }
        std::shared_ptr<Done> done;
    };
    const auto done = std::make_shared<Done>();
    post(context, [f = std::move(f), signal = std::make_shared<Signal>(done)]() mutable { f(); });
    std::unique_lock lock(done->mutex);
    done->cv.wait(lock, [&] { return done->done; });
}

} // namespace QueuedCall
