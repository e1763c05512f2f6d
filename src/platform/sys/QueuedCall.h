#pragma once
#include <QObject>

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

} // namespace QueuedCall
