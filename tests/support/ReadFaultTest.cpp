// The traced child of ReadFault is forked from a test process that may have run thread pools: it
// gets the work it hands a pool done, and the faulted file's reads fail on the threads it starts.
#include "support/ReadFault.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>

#include <gtest/gtest.h>

namespace read_fault {
namespace {

// The global pool keeps an idle thread from the work before the fork: in a child forked beside
// it, the pool would hand the child's work to that thread, which the child does not have.
TEST(ReadFaultChild, WorkItHandsAPoolIsDoneWithTheFaultOnThePoolsThread) {
    SKIP_WITHOUT_READ_FAULTS();
    QTemporaryDir dir;
    const QString faulted = dir.filePath("faulted");
    const QString plain = dir.filePath("plain");
    for (const QString& path : {faulted, plain}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("bytes"), 5);
    }
    std::atomic_bool before{false};
    QThreadPool::globalInstance()->start([&before] { before = true; });
    ASSERT_TRUE(waitUntil([&before] { return before.load(); }));

    const int result = ReadFault::run(faulted, false, [&] {
        std::atomic_int outcome{-1};
        QThreadPool::globalInstance()->start([&] {
            QFile bad(faulted);
            QFile good(plain);
            const bool badFailed = bad.open(QIODevice::ReadOnly) && bad.readAll().isEmpty() &&
                                   bad.error() != QFileDevice::NoError;
            const bool goodRead = good.open(QIODevice::ReadOnly) && good.readAll() == "bytes";
            outcome = badFailed && goodRead ? 0 : 2;
        });
        // Bounded, so that work that never runs ends the child instead of holding the test.
        if (!QThreadPool::globalInstance()->waitForDone(kEventWaitMs)) {
            std::fprintf(stderr, "the work handed to the pool never ran\n");
            return 1;
        }
        if (outcome != 0)
            std::fprintf(stderr, "the faulted file read or the other did not\n");
        return outcome.load();
    });
    EXPECT_RAN_WITH_READ_FAULT(result);
}

} // namespace
} // namespace read_fault
