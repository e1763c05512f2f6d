// A config folder copied while a swap of its program runs (a backup put back, a second config made
// from the first): the copy's journal holds that swap's entry, but not its lock. A start with the
// copy must still leave the running swap alone, held off by the folder's own lock, and drop the copied
// entry once that swap has ended.
#include "control/LogoTools.h"
#include "support/SwapJournalCases.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace swap_journal_copied_config {

using namespace SwapJournalCases;

class SwapJournalCopiedConfig : public ConfigFolderTest {
protected:
    void TearDown() override {
        FolderSwap::setStepHook(nullptr);
        ConfigFolderTest::TearDown();
    }
};

// Both ways a folder is swapped in: a build that holds the folder's lock from its start (the spinner
// and picon saves), and the spinner's work folder, whose swap takes the lock itself.
TEST_F(SwapJournalCopiedConfig, AStartWithACopyLeavesTheRunningSwapAloneAndDropsTheEntryAfterIt) {
    struct Caller {
        const char* name;
        std::function<bool(const QString& place, const QString& scratch)> save;
    };
    const Caller callers[] = {
        {"a folder build",
         [](const QString& place, const QString&) {
             FolderBuild build;
             QString why;
             return build.begin(place, &why) && writeBytes(build.built() + "/wait1.png", "new frame") &&
                    build.finish(&why);
         }},
        {"the spinner's work folder",
         [](const QString& place, const QString& scratch) {
             const QString frames = scratch + "/frames";
             return QDir().mkpath(frames) && writeBytes(frames + "/wait1.png", "new frame") &&
                    LogoTools::putFolderInPlace(frames, place);
         }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        const QString media = dir.filePath(QStringLiteral("media-%1").arg(&caller - callers));
        const QString place = media + "/Spinner";
        const QString copy = dir.filePath(QStringLiteral("config-copy-%1").arg(&caller - callers));
        ASSERT_TRUE(folderWith(place, "wait1.png", "old frame"));
        useConfig(dir.filePath("config"));
        const QString journal = FolderSwap::swapJournalFolder();

        // A save in a child (the running copy) on a disk without the one-step swap, stopped once its
        // old folder is aside.
        HeldChild running =
            HeldChild::savingAside([&] { return caller.save(place, dir.filePath("scratch")); });
        ASSERT_TRUE(running.stopped());
        const QStringList entries = PathBytes::list(journal);
        ASSERT_EQ(entries.size(), 1);
        // The copy of the config folder, made as the swap stands between its renames.
        ASSERT_TRUE(QDir().mkpath(copy + "/folder-swaps"));
        ASSERT_TRUE(QFile::copy(journal + "/" + entries.first(), copy + "/folder-swaps/" + entries.first()));
        const Tree beside = treeOf(media);

        useConfig(copy);
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(treeOf(media), beside) << "the running swap's folders were touched";
        EXPECT_EQ(PathBytes::list(copy + "/folder-swaps"), entries);

        EXPECT_EQ(running.end(), 0) << "the running copy's save failed";
        EXPECT_EQ(treeOf(place), (Tree{{"wait1.png", "new frame"}}));
        // The swap ended: the copy's entry leads to nothing now, and goes without a word.
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(treeOf(place), (Tree{{"wait1.png", "new frame"}}));
        EXPECT_EQ(PathBytes::list(copy + "/folder-swaps"), QStringList());
        useConfig(dir.filePath("config"));
        EXPECT_EQ(PathBytes::list(journal), QStringList());
    }
}

} // namespace swap_journal_copied_config
} // namespace
