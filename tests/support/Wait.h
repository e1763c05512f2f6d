#pragma once
// Waiting in tests for something that happens through events: the events keep flowing, and
// the bound only keeps a broken test from hanging. It is far above what any run needs, also
// on a slow shared machine; tests assert what happened, never how fast.
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

inline constexpr int kEventWaitMs = 60000;

inline bool waitUntil(const std::function<bool()>& done, int ms = kEventWaitMs) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}
