#include "platform/sys/OwnedThreads.h"

#include "support/Wait.h"

#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The end of the program sets the stop flag of work still running, waits for it and lets the
// thread go; work kept elsewhere (a pool) is ended first.
TEST(OwnedThreads, TheEndStopsAndWaitsForWorkStillRunning) {
    auto stop = std::make_shared<std::atomic_bool>(false);
    auto ended = std::make_shared<std::atomic_bool>(false);
    QSemaphore running;
    QThread* thread = QThread::create([stop, ended, &running] {
        running.release();
        while (!stop->load())
            QThread::msleep(1);
        ended->store(true);
    });
    const QPointer<QThread> watched(thread);
    OwnedThreads::start(thread, stop);
    running.acquire();
    auto enderRan = std::make_shared<bool>(false);
    OwnedThreads::atEnd([enderRan] { *enderRan = true; });

    OwnedThreads::endAll();
    EXPECT_TRUE(*enderRan);
    EXPECT_TRUE(stop->load());
    EXPECT_TRUE(ended->load()) << "the thread was waited for";
    EXPECT_TRUE(watched.isNull()) << "and deleted";
}

// Work that ends by itself lets its thread go, and the end then has nothing left to wait for.
TEST(OwnedThreads, WorkThatEndsByItselfLetsItsThreadGo) {
    auto done = std::make_shared<std::atomic_bool>(false);
    QThread* thread = QThread::create([done] { done->store(true); });
    const QPointer<QThread> watched(thread);
    OwnedThreads::start(thread);
    ASSERT_TRUE(waitUntil([&] { return watched.isNull(); }));
    EXPECT_TRUE(done->load());
    OwnedThreads::endAll();
}

} // namespace
