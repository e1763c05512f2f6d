// File › Save and File › Save As, pressed as the user presses them in the running program, onto a
// medium that is read-only (a stick remounted so: a tmpfs in a mount namespace of a child run of
// this binary): the user reads once, with the system's reason, that nothing in the folder was
// changed; the medium is as it was and the edit is still unsaved.
#include "OwnTmpfsRun.h"
#include "SavesByKey.h"
#include "core/LanguageConstants.h"
#include "support/CutSaveRecord.h"
#include "support/Focus.h"
#include "ui/DropOnRowListbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <algorithm>

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The medium's mount point, set in the child run.
const char kReadOnlyMedium[] = "VELTRANO_READ_ONLY_MEDIUM";

bool remountMedium(const QString& medium, bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount(nullptr, QFile::encodeName(medium).constData(), nullptr, flags, nullptr) == 0;
}

TEST(SaveByKeyOnAReadOnlyMedium, SaysOnceWhyAndLeavesTheMediumAsItWas) {
    if (qEnvironmentVariableIsSet(kReadOnlyMedium))
        return;
    QTemporaryDir tmp;
    const QString medium = tmp.filePath("medium");
    QDir().mkpath(medium);
    expectPassedOnOwnTmpfs(medium, kReadOnlyMedium, "SaveByKeyOnAReadOnlyMediumInChild.*", 3);
}

class SaveByKeyOnAReadOnlyMediumInChild : public AppWithReceiver {
protected:
    // The set opened from the medium's root with the Open button, its last TV bouquet removed
    // with the button, and the medium then made read-only: the window in front, the bouquet
    // list focused.
    void openEditAndLock() {
        ASSERT_NO_FATAL_FAILURE(putSetOnMedium());
        main = wMain::instance();
        bouquets = bouquetEditorShown(main);
        ASSERT_TRUE(bouquets);
        ASSERT_TRUE(openedWithTheButton(bouquets, medium));
        DropOnRowListbox* list = bouquets->lbUserBouquet;
        list->setListIndex(list->ListCount() - 1);
        QTest::mouseClick(bouquets->bbRemoveUserBouquet, Qt::LeftButton);
        settle();
        ASSERT_TRUE(main->isWindowModified());
        ASSERT_TRUE(remountMedium(medium, true));
        before = everythingIn(medium);
        ASSERT_FALSE(before.isEmpty());
        ASSERT_TRUE(activateWithFocus(main, list));
        messages.clear();
    }

    // The medium writable again, holding the e2-3360 set and nothing else.
    void putSetOnMedium() {
        medium = qEnvironmentVariable(kReadOnlyMedium);
        ASSERT_TRUE(remountMedium(medium, false));
        for (const QString& name :
             QDir(medium).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFileInfo(medium + "/" + name).isDir() ? QDir(medium + "/" + name).removeRecursively()
                                                               : QFile::remove(medium + "/" + name));
        const QString from = QStringLiteral(FIXTURES_DIR) + "/settings/e2-3360";
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + "/" + name, medium + "/" + name));
    }

    // The key pressed, and the boxes it brought each answered as it came (AppWithReceiver's
    // guard) until the save's word that it failed came and no box is left: a box that waits for
    // the one before is shown by a queued call once that one is answered, which a busy machine
    // may run only rounds of events later.
    void pressAndSettle(Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(main->windowHandle(), Qt::Key_S, modifiers);
        // The keys are up again for what comes next (the next start looks at Shift), as the
        // pointer's next move tells the program: a move to where it is not already.
        QTest::mouseMove(main->windowHandle(), QPoint(3, 3));
        QTest::mouseMove(main->windowHandle(), QPoint(5, 5));
        ASSERT_TRUE(waitUntil([this] {
            settle();
            settle();
            return messages.contains(LanguageConstants::kErrorSavingSettings()) && !messageBoxShowing();
        })) << messages.join("\n---\n").toStdString();
        settle();
    }

    // One box says why, with the system's reason (and, where a folder was there, that it was
    // left as it was); the main window's word that the save failed follows it, as after any
    // failed save.
    void expectToldOnceAndNothingChanged(bool folderWasThere) {
        ASSERT_EQ(messages.size(), 2) << messages.join("\n---\n").toStdString();
        const QString& why = messages.first();
        EXPECT_TRUE(why.contains("Read-only file system")) << why.toStdString();
        if (folderWasThere) {
            EXPECT_TRUE(why.contains("Nothing in the folder was changed.")) << why.toStdString();
        }
        EXPECT_EQ(messages.last(), LanguageConstants::kErrorSavingSettings());
        EXPECT_EQ(everythingIn(medium), before) << "the medium changed";
        EXPECT_TRUE(main->isWindowModified()) << "the edit is still unsaved";
    }

    QString medium;
    wMain* main = nullptr;
    wBouquets* bouquets = nullptr;
    QMap<QString, QByteArray> before;
};

TEST_F(SaveByKeyOnAReadOnlyMediumInChild, SaveInPlace) {
    // Only in the child run of SaveByKeyOnAReadOnlyMedium.
    if (!qEnvironmentVariableIsSet(kReadOnlyMedium))
        return;
    ASSERT_NO_FATAL_FAILURE(openEditAndLock());
    ASSERT_NO_FATAL_FAILURE(pressAndSettle(Qt::ControlModifier));
    expectToldOnceAndNothingChanged(true);
}

TEST_F(SaveByKeyOnAReadOnlyMediumInChild, SaveAsIntoANewFolder) {
    if (!qEnvironmentVariableIsSet(kReadOnlyMedium))
        return;
    ASSERT_NO_FATAL_FAILURE(openEditAndLock());
    const QString target = medium + "/new";
    QStringList asked;
    wBouquets::hooks().chooseSaveFile = [target, &asked](const QString& prompt, const QString&) {
        asked << prompt;
        return target;
    };
    ASSERT_NO_FATAL_FAILURE(pressAndSettle(Qt::ControlModifier | Qt::ShiftModifier));
    wBouquets::hooks().chooseSaveFile = nullptr;
    EXPECT_EQ(asked.size(), 1) << "the folder was not asked for once";
    expectToldOnceAndNothingChanged(false);
    EXPECT_EQ(BouquetsModule::state().mySettingsFolder, medium) << "the open folder changed";
    // The next start opens the folder opened last, not one that could not be made.
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), QString()), medium);
}

// A save of the stick cut short among its renames (its new index, without the bouquet "Last
// Scanned", still a temporary; the bouquet's file still to be removed), and the stick then locked:
// the Open button reads the set that save leaves, never the old index with the new files, and one
// box says why the save is not finished; Ctrl+S then says only what any save there says, and the
// stick stays as it was.
TEST_F(SaveByKeyOnAReadOnlyMediumInChild, ACutSaveIsOpenedAsItWouldEnd) {
    if (!qEnvironmentVariableIsSet(kReadOnlyMedium))
        return;
    ASSERT_NO_FATAL_FAILURE(putSetOnMedium());
    const QByteArray raw = QFile::encodeName(medium) + "/";
    QFile indexFile(medium + "/bouquets.tv");
    ASSERT_TRUE(indexFile.open(QIODevice::ReadOnly));
    const QByteArray index = indexFile.readAll();
    indexFile.close();
    QByteArray newIndex = index;
    newIndex.replace(
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.LastScanned.tv\" ORDER BY bouquet\n", "");
    ASSERT_NE(newIndex, index);
    QFile lastScanned(medium + "/userbouquet.LastScanned.tv");
    ASSERT_TRUE(lastScanned.open(QIODevice::ReadOnly));
    const QByteArray gone = lastScanned.readAll();
    lastScanned.close();
    QFile temp(medium + "/.bouquets.tv.saving-abc123");
    QFile record(medium + "/.veltrano-renames.saving-abc123");
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly) && temp.write(newIndex) == newIndex.size());
    temp.close();
    const QByteArray recorded = recordBytes(
        {RecordedRename(".bouquets.tv.saving-abc123", "bouquets.tv", QByteArray(), newIndex, index)},
        {{"userbouquet.LastScanned.tv", gone}});
    ASSERT_TRUE(record.open(QIODevice::WriteOnly) && record.write(recorded) == recorded.size());
    record.close();
    ASSERT_TRUE(remountMedium(medium, true));
    before = everythingIn(medium);

    main = wMain::instance();
    bouquets = bouquetEditorShown(main);
    ASSERT_TRUE(bouquets);
    messages.clear();
    ASSERT_TRUE(openedWithTheButton(bouquets, medium));
    ASSERT_TRUE(waitUntil([this] {
        settle();
        return !messages.isEmpty() && !messageBoxShowing();
    }));
    ASSERT_EQ(messages.size(), 1) << messages.join("\n---\n").toStdString();
    EXPECT_TRUE(messages.first().contains("could not be finished")) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains("Read-only file system")) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains("What was read is the set that save leaves."))
        << messages.first().toStdString();
    const BouquetList& tv = Dreambox::state().UserTvBouquet;
    EXPECT_EQ(tv.size(), 5);
    EXPECT_TRUE(std::none_of(tv.begin(), tv.end(), [](const auto& b) { return b->Name == "Last Scanned"; }));
    EXPECT_EQ(bouquets->lbUserBouquet->ListCount(), 5);

    // Edited and saved by the keys: only the save's own word that the medium is read-only.
    DropOnRowListbox* list = bouquets->lbUserBouquet;
    list->setListIndex(list->ListCount() - 1);
    QTest::mouseClick(bouquets->bbRemoveUserBouquet, Qt::LeftButton);
    settle();
    ASSERT_TRUE(activateWithFocus(main, list));
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(pressAndSettle(Qt::ControlModifier));
    for (const QString& m : messages)
        EXPECT_FALSE(m.contains("cut short")) << m.toStdString();
    expectToldOnceAndNothingChanged(true);
}

} // namespace
