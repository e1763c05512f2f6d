// Another receiver chosen while the FTP browser's transfers with the current one are under way
// (on its tab, or behind another tab): the user is told that the transfer with the old receiver
// was stopped and what was not transferred; the old receiver keeps its files as they were, with
// no part file left; nothing of the old receiver's work reaches the new one. The emulator holds
// each transfer with the old receiver after its first 64 KiB.
#include "FtpMainWindowFixture.h"

#include "ftp/wFtpEdit.h"
#include "platform/ftp/FTPSocket.h"
#include "ui/EditFieldQNL.h"
#include "platform/ui/Label.h"
#include "support/FakeBoxRow.h"
#include "support/FtpGate.h"
#include "support/TestBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

// Named, so that its helpers meet no other test file's in a unity build.
namespace ftp_receiver_switch {
namespace {

class FtpReceiverSwitchTest : public FtpMainWindowTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(oldBox.started()) << oldBox.errorString().toStdString();
        ASSERT_TRUE(newBox.started()) << newBox.errorString().toStdString();
        resetMainWindow();
        wMain::hooks().checkBoxAvailable = [](std::function<void(bool)> done) { done(true); };
        AppFtp::install();
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
        ftp->dialogs.chooseDownloadFolder = [this] { return downloads.path(); };
        BoxesTable& boxes = BoxesTable::instance();
        boxes.AddRow(fakeBoxRow("Living room", oldBox));
        boxes.AddRow(fakeBoxRow("Attic", newBox));
        boxes.setListIndex(0);
        // A held transfer is quiet for as long as the test looks at it.
        ftp->myFTPSocket->TimeoutSeconds = 600;
        QDir().mkpath(oldBox.rootPath("/tmp/gated"));
    }
    void TearDown() override {
        gate.letGo();
        FtpMainWindowTest::TearDown();
    }
    int held() const { return FtpGate::held(oldBox); }
    QStringList partFiles() const { return FtpMainWindowTest::partFiles(oldBox, "/tmp/gated"); }

    FtpGate gate;
    FakeBox oldBox{gate.options()};
    FakeBox newBox;
    QTemporaryDir local, downloads;
};

TEST_F(FtpReceiverSwitchTest, TransfersCutByTheSwitchAreToldAndLeaveTheOldReceiverAsItWas) {
    const QByteArray up = TestBytes::pattern(600 * 1024, 'u'), second = TestBytes::pattern(300 * 1024, 's');
    const QByteArray down = TestBytes::pattern(700 * 1024, 'd');
    ASSERT_TRUE(writeFile(oldBox.rootPath("/tmp/gated/up.bin"), "the old one"));
    ASSERT_TRUE(writeFile(oldBox.rootPath("/tmp/gated/down.bin"), down));
    ASSERT_TRUE(writeFile(local.filePath("up.bin"), up));
    ASSERT_TRUE(writeFile(local.filePath("second.bin"), second));
    ASSERT_TRUE(writeFile(local.filePath("small.bin"), "a few bytes"));
    const struct {
        const char* what;
        std::function<void()> start;
        bool behindAnotherTab;
        QStringList notTransferred;
    } cases[] = {
        {"an upload, and one waiting behind it",
         [this] {
             ftp->uploadInto({local.filePath("up.bin")}, "/tmp/gated");
             ftp->uploadInto({local.filePath("second.bin")}, "/tmp/gated");
         },
         false,
         {"Upload /tmp/gated/up.bin", "Upload /tmp/gated/second.bin"}},
        {"two files in one upload, the first arrived",
         [this] {
             ftp->uploadInto({local.filePath("small.bin"), local.filePath("up.bin")}, "/tmp/gated");
         },
         false,
         {"Upload /tmp/gated/up.bin"}},
        {"an upload behind another tab",
         [this] { ftp->uploadInto({local.filePath("up.bin")}, "/tmp/gated"); },
         true,
         {"Upload /tmp/gated/up.bin"}},
        {"a download",
         [this] {
             ftp->FtpList->setListIndex(ftp->rowOfName("down.bin"));
             ftp->doDownload();
         },
         false,
         {"Download /tmp/gated/down.bin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoxesTable::instance().setListIndex(0);
        ASSERT_NO_FATAL_FAILURE(showFtpFolder("/tmp/gated"));
        messages.clear();
        const int before = held();
        c.start();
        // Held, and the pane has heard of every file before the held one.
        const QString heldName = c.notTransferred.first().section('/', -1);
        ASSERT_TRUE(waitUntil([&] { return held() > before && ftp->stProgress->Text().contains(heldName); }));
        if (c.behindAnotherTab) {
            w->ToolsPanel->setValue(wMain::Movies);
            ASSERT_TRUE(ftp->myFTPSocket->IsBusy()) << "the tab switch cut the transfer";
        } else {
            ASSERT_TRUE(transferSheet());
        }
        const bool upload = c.notTransferred.first().startsWith("Upload");
        if (upload) {
            ASSERT_FALSE(partFiles().isEmpty());
        }
        const QStringList toNewBefore = ftpCommands(newBox);

        BoxesTable::instance().setListIndex(1);
        ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
        const QStringList lines = messages.first().split('\n');
        EXPECT_TRUE(lines.first().contains("'Living room'")) << lines.first().toStdString();
        EXPECT_EQ(lines.mid(1), c.notTransferred) << messages.first().toStdString();
        EXPECT_FALSE(transferSheet());
        EXPECT_FALSE(ftp->TransferWindowIsOpen);

        // The old receiver's files stay as they were, and the cut upload's part file goes, once
        // the old connection has ended.
        EXPECT_TRUE(waitUntil([&] { return partFiles().isEmpty(); })) << partFiles().join(" ").toStdString();
        EXPECT_TRUE(waitUntil([&] { return ftp->myFTPSocket->ConnectionThreads() <= 1; }));
        EXPECT_EQ(readAll(oldBox.rootPath("/tmp/gated/up.bin")), "the old one");
        EXPECT_FALSE(QFileInfo::exists(oldBox.rootPath("/tmp/gated/second.bin")));
        QFile::remove(oldBox.rootPath("/tmp/gated/small.bin")); // the one that arrived
        EXPECT_FALSE(QFileInfo::exists(downloads.filePath("down.bin")));
        EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // The new receiver is logged in to where its tab is shown, and gets none of the old work.
        if (!c.behindAnotherTab) {
            EXPECT_TRUE(waitUntil([&] { return ftp->myFTPSocket->IsLoggedIn(); }));
            EXPECT_EQ(ftp->myFTPSocket->Port(), newBox.ftpPort());
        } else {
            EXPECT_EQ(ftpCommands(newBox), toNewBefore);
        }
        for (const char* cmd : {"STOR", "RETR", "RNFR", "RNTO", "DELE"})
            EXPECT_TRUE(newBox.ftpArguments(cmd).isEmpty()) << cmd;
    }
}

// The built-in editor open on a file of the old receiver when another receiver is chosen (by a
// click, a web request or a timer: nothing in the editor sees it), idle or while its Put in Box
// runs: its text never goes to the new receiver; the user is told, the text stays, and back on
// the old receiver Put in Box puts it there.
TEST_F(FtpReceiverSwitchTest, AnEditorLeftOpenAcrossASwitchNeverWritesOntoTheNewReceiver) {
    QByteArray text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "option" + QByteArray::number(i) + "=on\n";
    QDir().mkpath(oldBox.rootPath("/tmp/edit"));
    const struct {
        const char* what;
        QString folder;
        bool whileSending;
    } cases[] = {{"an idle editor", "/tmp/edit", false}, {"while Put in Box runs", "/tmp/gated", true}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.folder + "/edit.conf";
        // Long enough for the gate to hold its upload.
        const QString edited = QString::fromUtf8(text) + QStringLiteral("edited %1\n").arg(round++);
        ASSERT_TRUE(writeFile(oldBox.rootPath(path), text));
        QDir().mkpath(newBox.rootPath(c.folder));
        ASSERT_TRUE(writeFile(newBox.rootPath(path), "the new receiver's own\n"));
        BoxesTable::instance().setListIndex(0);
        gate.letGo();
        ASSERT_NO_FATAL_FAILURE(showFtpFolder(c.folder));
        ftp->FtpList->setListIndex(ftp->rowOfName("edit.conf"));
        ftp->TemporaryEditApplication = "Veltrano";
        QSignalSpy finished(ftp, &wFTP::queueFinished);
        ASSERT_TRUE(ftp->doEdit());
        ASSERT_TRUE(waitFor(finished));
        QPointer<wFtpEdit> editor = ftp->m_editor;
        ASSERT_TRUE(editor && editor->isVisible());
        editor->efEditText->setText(edited);
        QSignalSpy done(editor.data(), &wFtpEdit::putInBoxDone);
        messages.clear();
        if (c.whileSending) {
            gate.holdAgain();
            const int before = held();
            clickOk(editor->ccOkCancel1);
            ASSERT_TRUE(waitUntil([&] { return held() > before; }));
        }

        BoxesTable::instance().setListIndex(1);
        if (c.whileSending) {
            ASSERT_EQ(done.size(), 1) << "the stopped Put in Box left the editor waiting";
            EXPECT_FALSE(done.first().first().toBool());
            ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
            EXPECT_TRUE(messages.first().endsWith("\nUpload " + path)) << messages.first().toStdString();
            EXPECT_TRUE(waitUntil([&] { return partFiles().isEmpty(); })) << partFiles().join(" ").toStdString();
        }
        ASSERT_TRUE(editor && editor->isVisible());
        EXPECT_TRUE(editor->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return ftp->myFTPSocket->IsLoggedIn(); }));
        ASSERT_EQ(ftp->myFTPSocket->Port(), newBox.ftpPort());
        messages.clear();
        clickOk(editor->ccOkCancel1);
        ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
        EXPECT_EQ(messages.first(), "The text was not sent: it came from the receiver 'Living room', and the "
                                    "receiver now is 'Attic'. The text stays here; switch back to 'Living room' "
                                    "to put it in the box.");
        ASSERT_TRUE(editor && editor->isVisible());
        EXPECT_TRUE(editor->isEnabled());
        EXPECT_EQ(editor->efEditText->Text(), edited);
        EXPECT_EQ(readAll(newBox.rootPath(path)), "the new receiver's own\n");
        EXPECT_EQ(readAll(oldBox.rootPath(path)), text);
        EXPECT_TRUE(newBox.ftpArguments("STOR").isEmpty());

        // Back on the receiver the text came from, it goes where it belongs.
        gate.letGo();
        BoxesTable::instance().setListIndex(0);
        ASSERT_TRUE(waitUntil([&] { return ftp->myFTPSocket->IsLoggedIn(); }));
        ASSERT_EQ(ftp->myFTPSocket->Port(), oldBox.ftpPort());
        messages.clear();
        clickOk(editor->ccOkCancel1);
        ASSERT_TRUE(waitUntil([&] { return done.size() == (c.whileSending ? 2 : 1); }));
        EXPECT_TRUE(done.last().first().toBool());
        EXPECT_EQ(readAll(oldBox.rootPath(path)), edited.toUtf8());
        EXPECT_TRUE(waitUntil([&] { return !editor || !editor->isVisible(); }));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        EXPECT_TRUE(newBox.ftpArguments("STOR").isEmpty());
    }
}

} // namespace
} // namespace ftp_receiver_switch
