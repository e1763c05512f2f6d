// What the recovery makes of the old file that a swap in one step over a file left under the new
// folder's name, as the lock file's note names it, when the disk holding it comes back under
// another device number (a stick plugged in again, a volume or subvolume numbered anew at the next
// start): the file and the name are the same, only st_dev differs.
#include "channels/FolderSwap.h"
#include "support/ByteNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
namespace caller_checks5_channels {

using ByteNames::readFile;
using ByteNames::writeFile;

// The lock file's note of an exchange, as a save in one step over a file writes it before the swap.
QByteArray exchangeNote(const QByteArray& item, quint64 device, quint64 inode) {
    return "veltrano lock note 1\nexchange " + item.toHex() + ' ' + QByteArray::number(device) + ' ' +
           QByteArray::number(inode) + "\nend\n";
}

TEST(CallerChecks5Recover, TheNotedOldFileIsKnownAfterTheDiskCameBackUnderAnotherDeviceNumber) {
    const struct {
        const char* what;
        bool newFolderStands; // the exchange finished: the new folder is under the name
        quint64 deviceShift;  // 0: the device number as noted
    } cases[] = {
        {"the swap finished, device as noted", true, 0},
        {"the swap finished, device numbered anew", true, 1},
        {"the new folder gone since, device as noted", false, 0},
        {"the new folder gone since, device numbered anew", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath("cfg");
        const QString oldFile = dir.filePath(".cfg.saving-Ab12Cd");
        const QByteArray old = "the user's own file";
        ASSERT_TRUE(writeFile(oldFile, old));
        if (c.newFolderStands) {
            ASSERT_TRUE(QDir().mkpath(target));
            ASSERT_TRUE(writeFile(target + "/lamedb", "new"));
        }
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(oldFile).constData(), &st), 0);
        ASSERT_TRUE(writeFile(
            dir.filePath(".cfg.veltrano-lock"),
            exchangeNote(".cfg.saving-Ab12Cd", quint64(st.st_dev) + c.deviceShift, quint64(st.st_ino))));

        FolderSwap::Failure unfinished;
        FolderSwap::recover(target, &unfinished);
        EXPECT_FALSE(unfinished.failed()) << unfinished.text().toStdString();
        if (c.newFolderStands) {
            EXPECT_EQ(readFile(target + "/lamedb"), "new");
            EXPECT_FALSE(QFileInfo::exists(oldFile)) << "the swap's own leftover stays hidden for good";
        } else {
            EXPECT_EQ(readFile(target), old) << "the old file was not put back";
            EXPECT_FALSE(QFileInfo::exists(oldFile));
        }
    }
}

} // namespace caller_checks5_channels
} // namespace
