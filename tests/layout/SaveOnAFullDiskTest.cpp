// File › Save, pressed as the user presses it in the running program, of a settings folder that is
// a mount point on a full disk: the save goes file by file, runs out of room, and the user reads
// once why and that nothing in the folder was changed; the folder is as it was and the edit is
// still unsaved. The disk is a small tmpfs in a mount namespace of a child run of this binary.
#include "AppWithReceiver.h"
#include "OwnTmpfsRun.h"
#include "bouquets/wBouquets.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/LanguageConstants.h"
#include "support/Focus.h"
#include "support/FullDisk.h"
#include "ui/DropOnRowListbox.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The folder on the full disk, set in the child run.
const char kDisk[] = "VELTRANO_FULL_DISK";

// Each file of a folder (hidden ones too) with a hash of its bytes.
QMap<QString, QByteArray> hashesOf(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(folder + "/" + name);
        if (f.open(QIODevice::ReadOnly))
            out.insert(name, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return out;
}

TEST(SaveByKeyOnAFullDisk, SaysOnceWhyAndLeavesTheFolderAsItWas) {
    if (qEnvironmentVariableIsSet(kDisk))
        return;
    QTemporaryDir tmp;
    const QString disk = tmp.filePath("set");
    QDir().mkpath(disk);
    expectPassedOnOwnTmpfs(disk, kDisk, "SaveByKeyOnAFullDiskInChild.*", 1);
}

class SaveByKeyOnAFullDiskInChild : public AppWithReceiver {};

TEST_F(SaveByKeyOnAFullDiskInChild, PressesSaveAndReadsWhatIsShown) {
    const QString disk = qEnvironmentVariable(kDisk);
    // Only in the child run of SaveByKeyOnAFullDisk.
    if (disk.isEmpty())
        return;
    const QString from = QStringLiteral(FIXTURES_DIR) + "/settings/e2-3360";
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, disk + "/" + name));

    wMain* main = wMain::instance();
    AppMainWindow::setToolsPanelValue(wMain::Bouquets);
    ASSERT_TRUE(waitUntil([] {
        settle();
        return !ServiceModul::state().myServices.isEmpty() && !QApplication::activeModalWidget();
    }));
    auto* bouquets = pane<wBouquets>(main, wMain::Bouquets);
    wBouquets::hooks().chooseFolder = [disk](const QString&) { return disk; };
    wBouquets::hooks().askYesNo = [](const QString&, const QString&) { return true; };
    QTest::mouseClick(bouquets->bbOpenSettingsFolder, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return BouquetsModule::state().mySettingsFolder == disk;
    }));
    // The last TV bouquet removed, as the user removes it.
    DropOnRowListbox* list = bouquets->lbUserBouquet;
    list->setListIndex(list->ListCount() - 1);
    QTest::mouseClick(bouquets->bbRemoveUserBouquet, Qt::LeftButton);
    settle();
    ASSERT_TRUE(main->isWindowModified());
    const auto before = hashesOf(disk);
    ASSERT_TRUE(FullDisk::fill(disk));

    ASSERT_TRUE(activateWithFocus(main, list));
    QTest::keyClick(main->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    settle();
    // The message boxes shown, each answered as it comes (AppWithReceiver's guard).
    ASSERT_TRUE(waitUntil([this] {
        settle();
        return messages.size() >= 2;
    }));
    settle();
    EXPECT_EQ(messages,
              (QStringList{"Error Writing: bouquets.tv\nNo space left on device\nNothing in the folder was "
                           "changed.",
                           LanguageConstants::kErrorSavingSettings()}));
    auto after = hashesOf(disk);
    after.remove(".filler");
    auto old = before;
    old.remove(".filler");
    EXPECT_EQ(after, old) << "the folder changed";
    EXPECT_TRUE(main->isWindowModified()) << "the edit is still unsaved";
}

} // namespace
