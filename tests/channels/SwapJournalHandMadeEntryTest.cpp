// An entry of the swap journal names a folder; it is no proof that what lies beside that folder was
// left by a swap of this program. A start that finds an entry it did not write (made by hand, or by
// another program) must not rename or remove folders of the user's that only look like a swap's.
#include "support/SwapJournalCases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace swap_journal_hand_made_entry {

using namespace SwapJournalCases;

TEST(SwapJournalHandMadeEntry, AStartLeavesFoldersItsSwapDidNotMakeAlone) {
    for (const bool presentForm : {false, true}) {
        SCOPED_TRACE(presentForm ? "present form" : "earlier form");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        struct ConfigDir {
            QByteArray saved = qgetenv("VELTRANO_CONFIG_DIR");
            ~ConfigDir() { qputenv("VELTRANO_CONFIG_DIR", saved); }
        } restore;
        qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));

        // The user's own folders, named like a swap's halves, beside a name that holds nothing.
        const QString place = dir.filePath("notes/victim");
        const QString old = dir.filePath("notes/.victim.old-abc123");
        const QString saving = dir.filePath("notes/.victim.saving-abc123");
        ASSERT_TRUE(folderWith(old, "notes.txt", "user's own"));
        ASSERT_TRUE(folderWith(saving, "notes.txt", "user's other"));
        ASSERT_TRUE(QDir().mkpath(FolderSwap::swapJournalFolder()));
        // Written as a hand would write it: no swap of this program took place. The earlier form
        // names the folder only; the present one also names the old folder's place aside, here one
        // that the user's folders above do not have.
        ASSERT_TRUE(writeBytes(FolderSwap::swapJournalFolder() + "/swap-victim",
                               handMadeEntry(QFile::encodeName(place), presentForm ? 2 : 1, "zzzzzz")));

        FolderSwap::recoverNotedSwaps();

        EXPECT_FALSE(PathBytes::exists(place)) << "a folder of the user's was renamed";
        EXPECT_EQ(readBytes(old + "/notes.txt"), QByteArray("user's own"));
        EXPECT_EQ(readBytes(saving + "/notes.txt"), QByteArray("user's other"))
            << "a folder of the user's was removed";
    }
}

} // namespace swap_journal_hand_made_entry
} // namespace
