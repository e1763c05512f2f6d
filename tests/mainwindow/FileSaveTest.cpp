/*
 * Runs the window's File Save command on a private copy of a settings set and judges it by the
 * files left on disk and by the shared log of pane commands and messages. Except where no folder
 * is open, a test opens the copy through BouquetsModule, changes the bouquets in the Dreambox
 * state or the pane shown, clears the log and then saves. The command returns true in all these
 * cases, a failed save included, so its result does not tell whether anything was written.
 */
#include "MainWindowFixture.h"

#include "receiver/Bouquet.h"
#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "channels/ServiceModul.h"

#include "channels/ChannelsHost.h"
#include "support/OtherProgramLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class FileSaveTest : public MainWindowTest {
protected:
    void SetUp() override {
        // The base comes first because it resets the Dreambox state; a BoxOS set before it would
        // be lost.
        MainWindowTest::SetUp();
        ServiceModul::reset();
        BouquetsModule::reset();
        ChannelContext::resetOverrides();
        // Text asked of the receiver comes back empty, so opening a set does not depend on a box.
        ChannelContext::overrides().urlTextFromBox = [](const QString&, int) { return QString(); };
        Dreambox::state().BoxOS = "enigma2";
        folder = tmp.filePath("set");
        const QString from = QStringLiteral(FIXTURES_DIR) + "/settings/e2-3360";
        QDir().mkpath(folder);
        for (const QString& name : QDir(from).entryList(QDir::Files)) {
            QFile::copy(from + "/" + name, folder + "/" + name);
            // QFile::copy() carries the permissions over, so a read-only fixture would give files
            // the tests could not rewrite.
            QFile::setPermissions(folder + "/" + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    // Module state is cleared while the window still exists; the base then destroys the window.
    void TearDown() override {
        ChannelContext::resetOverrides();
        ServiceModul::reset();
        BouquetsModule::reset();
        MainWindowTest::TearDown();
    }
    QTemporaryDir tmp;
    QString folder;
};

TEST_F(FileSaveTest, WithoutAnOpenFolderSaveIsSaveAs) {
    log.clear();
    EXPECT_TRUE(w->_FileSave_Action());
    EXPECT_EQ(log, QStringList({"0: command FileSaveAs"}));
}

TEST_F(FileSaveTest, OnOtherPanesSaveDoesNothing) {
    BouquetsModule::OpenSettingsFolder(folder, false);
    w->ToolsPanel->setValue(wMain::Movies);
    // Switching panes writes its own stop, hide and show entries, so the log is emptied after the
    // switch.
    log.clear();
    EXPECT_TRUE(w->_FileSave_Action());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(FileSaveTest, SaveRewritesTheOpenFolderAndClearsTheChangedMark) {
    BouquetsModule::OpenSettingsFolder(folder, false);
    ASSERT_EQ(BouquetsModule::state().mySettingsFolder, folder);
    ASSERT_TRUE(QFile::exists(folder + "/userbouquet.LastScanned.tv"));
    // The last TV bouquet is the one stored in userbouquet.LastScanned.tv; once it is gone from
    // memory, the save has to remove its file as well.
    Dreambox::state().UserTvBouquet.removeLast();
    log.clear();
    EXPECT_TRUE(w->_FileSave_Action());
    // The whole log is compared: clearing the changed mark is the only thing asked of a pane, and
    // no message is shown.
    EXPECT_EQ(log, QStringList({"0: command SetHasChanged(false)"}));
    EXPECT_FALSE(QFile::exists(folder + "/userbouquet.LastScanned.tv"));
    EXPECT_TRUE(QFile::exists(folder + "/lamedb"));
    // Hidden entries are listed too, so a working copy left beside the folder would be found.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"set"});
}

TEST_F(FileSaveTest, AFailedSaveKeepsTheOpenFolderAndTheChangedMark) {
    BouquetsModule::OpenSettingsFolder(folder, false);
    const QStringList before = QDir(folder).entryList(QDir::Files);
    auto evil = std::make_shared<Bouquet>();
    // The bouquet's file name is taken from this reference and holds slashes and a ".." part. The
    // save refuses it, and the other files must then stay in place as well.
    evil->Service = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.../../evil.tv\" ORDER BY bouquet";
    evil->Name = "Evil";
    Dreambox::state().UserTvBouquet.append(evil);
    log.clear();
    EXPECT_TRUE(w->_FileSave_Action());
    EXPECT_TRUE(log.contains("info: Error saving settings"));
    EXPECT_FALSE(log.contains("0: command SetHasChanged(false)"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
}

// Another program holds the folder, and the user ends the save's wait for it: the save says it
// was not made because the wait was cancelled, nothing of an error on disk, and the settings
// stay marked as changed.
TEST_F(FileSaveTest, ASaveWhoseWaitTheUserEndsSaysSoAndNothingOfADisk) {
    BouquetsModule::OpenSettingsFolder(folder, false);
    Dreambox::state().UserTvBouquet.removeLast();
    // Stands in for the user: it collects the sheets shown and ends the wait the moment it is
    // announced, so the test does not have to sit through it.
    struct EndingWaits : ChannelsHost {
        QStringList sheets;
        void showInfo(const QString& text, bool asSheet) override {
            if (asSheet)
                sheets << text;
        }
        void showWait(const QString&, const std::function<void()>& endWait) override { endWait(); }
    } host;
    BouquetsModule::setHost(&host);
    // Declared after host and therefore destroyed before it, so BouquetsModule does not keep a
    // pointer to a dead host, even when an ASSERT leaves the test early.
    struct Unset {
        ~Unset() { BouquetsModule::setHost(nullptr); }
    } unset;
    // Taken only after the folder has been opened, so it is the save that meets the lock.
    const OtherProgramLock other(folder);
    ASSERT_TRUE(other.holding());
    log.clear();
    EXPECT_TRUE(w->_FileSave_Action());
    EXPECT_EQ(host.sheets,
              QStringList{"\"set\" was not saved: the wait for the other program was cancelled."});
    EXPECT_FALSE(log.contains("info: Error saving settings")) << log.join("; ").toStdString();
    EXPECT_FALSE(log.contains("0: command SetHasChanged(false)"));
    EXPECT_TRUE(QFile::exists(folder + "/userbouquet.LastScanned.tv")) << "nothing was saved";
}

} // namespace
