// Caller checks of the journal of two-rename folder swaps: a start's recovery of the journal meets
// the swaps of another copy of the program that is still running.
#include "channels/FolderSwap.h"
#include "control/LogoTools.h"
#include "platform/sys/PathBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdio>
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

// The spinner's work folder is swapped in without a lock of the caller's (LogoTools::putFolderInPlace).
// Another copy of the program that starts while that swap stands between its two renames reads the
// running copy's entry: it must leave a swap under way alone, as it does for a settings save, which
// holds its folder's lock. Taken for a killed one, the old folder is put back and the new one removed
// under the running copy, whose save then fails.
TEST_F(SwapJournalBesideAnotherCopy, AStartLeavesAnUnlockedSwapUnderWayInAnotherCopyAlone) {
    const QString work = dir.filePath("run/spinner");
    const QString frames = dir.filePath("run/frames");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(frames));
    ASSERT_TRUE(writeBytes(work + "/frame.png", "old frame"));
    ASSERT_TRUE(writeBytes(frames + "/frame.png", "new frame"));

    int atAside[2], goOn[2];
    ASSERT_EQ(::pipe(atAside), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    std::fflush(nullptr);
    QThreadPool::globalInstance()->waitForDone();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The running copy: the file system cannot swap in one step; it waits between the renames.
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
        const bool placed = LogoTools::putFolderInPlace(frames, work);
        std::fflush(nullptr);
        ::_exit(placed ? 0 : 3);
    }
    ::close(atAside[1]);
    ::close(goOn[0]);
    char c = 0;
    ASSERT_EQ(::read(atAside[0], &c, 1), 1) << "the running copy never reached its first rename";

    // Another copy starts now.
    const QStringList told = FolderSwap::recoverNotedSwaps();

    ASSERT_EQ(::write(goOn[1], &c, 1), 1);
    ::close(atAside[0]);
    ::close(goOn[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the running copy's swap failed";
    EXPECT_EQ(readBytes(work + "/frame.png"), "new frame");
}

} // namespace swap_journal_beside_another_copy
} // namespace
