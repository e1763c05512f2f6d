// Caller checks of the journal of two-rename folder swaps: a start's recovery of the journal meets
// the swaps of another copy of the program that is still running.
#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "control/LogoTools.h"
#include "platform/sys/PathBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace swap_journal_beside_another_copy {

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}

class SwapJournalBesideAnotherCopy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedConfig = qgetenv("VELTRANO_CONFIG_DIR");
        qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));
    }
    void TearDown() override { qputenv("VELTRANO_CONFIG_DIR", savedConfig); }

    QTemporaryDir dir;
    QByteArray savedConfig;
};

// Runs save in a child (the running copy) on a file system that cannot swap in one step, stops it
// between the two renames, runs a start's recovery of the journal (another copy starting) meanwhile
// and lets the child go on. What the start told; *code: the child's exit code (-1: it did not end).
QStringList startDuringSwap(const std::function<bool()>& save, int* code) {
    *code = -1;
    int atAside[2], goOn[2];
    if (::pipe(atAside) != 0 || ::pipe(goOn) != 0)
        return {"no pipe"};
    std::fflush(nullptr);
    QThreadPool::globalInstance()->waitForDone();
    const pid_t pid = ::fork();
    if (pid < 0)
        return {"no child"};
    if (pid == 0) {
        ::close(atAside[0]);
        ::close(goOn[1]);
        FolderSwap::setStepHook([&](FolderSwap::Step s) {
            if (s == FolderSwap::Step::OldAside) {
                char c = 1;
                if (::write(atAside[1], &c, 1) != 1 || ::read(goOn[0], &c, 1) != 1)
                    ::_exit(4);
            }
            return s != FolderSwap::Step::Exchange;
        });
        const bool placed = save();
        std::fflush(nullptr);
        ::_exit(placed ? 0 : 3);
    }
    ::close(atAside[1]);
    ::close(goOn[0]);
    char c = 0;
    QStringList told;
    if (::read(atAside[0], &c, 1) == 1)
        told = FolderSwap::recoverNotedSwaps();
    else
        told << "the running copy never reached its first rename";
    [[maybe_unused]] const ssize_t sent = ::write(goOn[1], &c, 1);
    ::close(atAside[0]);
    ::close(goOn[1]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        *code = WEXITSTATUS(status);
    return told;
}

// A settings folder's save holds the folder's lock through its swap: a start meanwhile leaves that
// swap and its entry alone.
TEST_F(SwapJournalBesideAnotherCopy, AStartLeavesALockedSwapUnderWayInAnotherCopyAlone) {
    const QString place = dir.filePath("media/Settings");
    ASSERT_TRUE(QDir().mkpath(place));
    ASSERT_TRUE(writeBytes(place + "/lamedb", "old set"));
    int code = 0;
    const QStringList told = startDuringSwap(
        [&] {
            FolderBuild build;
            QString why;
            return build.begin(place, &why) && writeBytes(build.built() + "/lamedb", "new set") &&
                   build.finish(&why);
        },
        &code);
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(code, 0) << "the running copy's save failed";
    EXPECT_EQ(readBytes(place + "/lamedb"), "new set");
    EXPECT_EQ(PathBytes::list(FolderSwap::swapJournalFolder()), QStringList());
}

// The spinner's work folder is swapped in without a lock of the caller's (LogoTools::putFolderInPlace),
// so swapIn must hold the folder's lock itself through both renames: else a start between them
// would take the running copy's entry for a killed swap's, put the old folder back and remove the
// new one under it, and that copy's save would fail.
TEST_F(SwapJournalBesideAnotherCopy, AStartLeavesAnUnlockedSwapUnderWayInAnotherCopyAlone) {
    const QString work = dir.filePath("run/spinner");
    const QString frames = dir.filePath("run/frames");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(frames));
    ASSERT_TRUE(writeBytes(work + "/frame.png", "old frame"));
    ASSERT_TRUE(writeBytes(frames + "/frame.png", "new frame"));
    int code = 0;
    const QStringList told =
        startDuringSwap([&] { return LogoTools::putFolderInPlace(frames, work); }, &code);
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(code, 0) << "the running copy's swap failed";
    EXPECT_EQ(readBytes(work + "/frame.png"), "new frame");
}

} // namespace swap_journal_beside_another_copy
} // namespace
