// Caller checks of the journal of two-rename folder swaps: a start's recovery of the journal meets
// the swaps of another copy of the program that is still running.
#include "control/LogoTools.h"
#include "support/SwapJournalCases.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace swap_journal_beside_another_copy {

using namespace SwapJournalCases;

// Runs save in a child (the running copy) on a file system that cannot swap in one step, stops it
// between the two renames, runs a start's recovery of the journal (another copy starting) meanwhile
// and lets the child go on. What the start told; *code: the child's exit code (-1: it did not end).
QStringList startDuringSwap(const std::function<bool()>& save, int* code) {
    HeldChild running = HeldChild::savingAside(save);
    QStringList told;
    if (running.stopped())
        told = FolderSwap::recoverNotedSwaps();
    else
        told << "the running copy never reached its first rename";
    *code = running.end();
    return told;
}

class SwapJournalBesideAnotherCopy : public ConfigFolderTest {};

// A settings folder's save holds the folder's lock through its swap: a start meanwhile leaves that
// swap and its entry alone.
TEST_F(SwapJournalBesideAnotherCopy, AStartLeavesALockedSwapUnderWayInAnotherCopyAlone) {
    const QString place = dir.filePath("media/Settings");
    ASSERT_TRUE(folderWith(place, "lamedb", "old set"));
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
    ASSERT_TRUE(folderWith(work, "frame.png", "old frame"));
    ASSERT_TRUE(folderWith(frames, "frame.png", "new frame"));
    int code = 0;
    const QStringList told =
        startDuringSwap([&] { return LogoTools::putFolderInPlace(frames, work); }, &code);
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(code, 0) << "the running copy's swap failed";
    EXPECT_EQ(readBytes(work + "/frame.png"), "new frame");
}

} // namespace swap_journal_beside_another_copy
} // namespace
