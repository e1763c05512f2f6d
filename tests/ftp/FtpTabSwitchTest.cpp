// The FTP browser in the real main window while its transfers are under way: a switch to another
// tab and back lets them end whole over the same connection, a connection kept for a transfer
// closes when it ends behind another tab, a Cancel leaves the receiver's file as it was, and a
// quit in the middle ends the connection's thread. The emulator holds each transfer after its
// first 64 KiB until the test lets it go on.
#include "FtpMainWindowFixture.h"

#include "ftp/wFtpEdit.h"
#include "ui/EditFieldQNL.h"

#include "platform/ftp/FTPSocket.h"
#include "support/FileModes.h"
#include "support/FtpGate.h"
#include "support/FtpListing.h"
#include "support/TestBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

// Named, so that its helpers meet no other test file's in a unity build.
namespace ftp_tab_switch {
namespace {

using FileModes::linkTarget;
using FileModes::modeOf;

class FtpTabSwitchTest : public FtpMainWindowTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openMainWindowAt(box));
        ftp->dialogs.chooseDownloadFolder = [this] { return downloads.path(); };
        // A held transfer is quiet for as long as the test looks at it.
        ftp->myFTPSocket->TimeoutSeconds = 600;
        QDir().mkpath(box.rootPath("/tmp/gated"));
    }
    int held() const { return FtpGate::held(box); }
    // Waits until the emulator holds one more transfer than before.
    bool waitForHeld(int before) const {
        return waitUntil([&] { return held() > before; });
    }
    int logins() const { return box.ftpArguments("USER").size(); }
    QStringList partFiles() const { return FtpMainWindowTest::partFiles(box, "/tmp/gated"); }

    FtpGate gate;
    FakeBox box{gate.options()};
    QTemporaryDir local, downloads;
};

TEST_F(FtpTabSwitchTest, TransfersUnderWayGoOnAcrossATabSwitchAndBackAndEndWhole) {
    const QByteArray up = TestBytes::pattern(600 * 1024, 'u'), down = TestBytes::pattern(700 * 1024, 'd');
    ASSERT_TRUE(writeFile(box.rootPath("/tmp/gated/up.bin"), "the old one"));
    ASSERT_TRUE(writeFile(box.rootPath("/tmp/gated/down.bin"), down));
    ASSERT_TRUE(writeFile(local.filePath("up.bin"), up));
    ASSERT_NO_FATAL_FAILURE(showFtpFolder("/tmp/gated"));
    ftp->dialogs.chooseUploadItems = [this] { return QStringList{local.filePath("up.bin")}; };
    const struct {
        const char* what;
        std::function<void()> start;
        QString result; // the file that holds the bytes at the end
        QByteArray expected;
    } cases[] = {
        {"upload", [this] { ftp->UploadAction(); }, box.rootPath("/tmp/gated/up.bin"), up},
        {"download",
         [this] {
             ftp->FtpList->setListIndex(ftp->rowOfName("down.bin"));
             ftp->doDownload();
         },
         downloads.filePath("down.bin"), down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gate.holdAgain();
        const int before = held(), loggedIn = logins();
        QSignalSpy finished(ftp, &wFTP::queueFinished);
        QSignalSpy shown(ftp, &wFTP::listingShown);
        c.start();
        ASSERT_TRUE(waitForHeld(before));

        // A web request or the user's click shows the preferences.
        w->ToolsPanel->setValue(wMain::Preferences);
        ASSERT_TRUE(ftp->myFTPSocket->IsLoggedIn());
        ASSERT_TRUE(ftp->myFTPSocket->IsBusy()) << "the switch left the transfer running";
        EXPECT_TRUE(transferSheet());
        w->ToolsPanel->setValue(wMain::FTP);
        ASSERT_TRUE(ftp->myFTPSocket->IsBusy()) << "showing the tab again made no new login";
        EXPECT_TRUE(ftp->TransferWindowIsOpen);
        EXPECT_EQ(ftp->myPath, "/tmp/gated");

        ASSERT_TRUE(gate.letGo());
        ASSERT_TRUE(waitFor(finished));
        ASSERT_TRUE(FtpListing::waitForListing(shown, "/tmp/gated"));
        EXPECT_EQ(readAll(c.result), c.expected);
        EXPECT_EQ(logins(), loggedIn);
        EXPECT_FALSE(transferSheet());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    }
    EXPECT_TRUE(partFiles().isEmpty()) << partFiles().join(" ").toStdString();
}

TEST_F(FtpTabSwitchTest, AConnectionKeptForATransferClosesWhenItEndsBehindAnotherTab) {
    const QByteArray up = TestBytes::pattern(600 * 1024, 'k');
    ASSERT_TRUE(writeFile(local.filePath("kept.bin"), up));
    ASSERT_NO_FATAL_FAILURE(showFtpFolder("/tmp/gated"));
    const int loggedIn = logins();
    QSignalSpy finished(ftp, &wFTP::queueFinished);
    ftp->uploadInto({local.filePath("kept.bin")}, "/tmp/gated");
    ASSERT_TRUE(waitForHeld(0));
    w->ToolsPanel->setValue(wMain::Movies);
    ASSERT_TRUE(ftp->myFTPSocket->IsBusy()) << "the switch left the transfer running";
    ASSERT_TRUE(gate.letGo());
    ASSERT_TRUE(waitFor(finished));
    EXPECT_EQ(readAll(box.rootPath("/tmp/gated/kept.bin")), up);
    EXPECT_FALSE(ftp->myFTPSocket->IsConnected());
    EXPECT_TRUE(waitUntil([&] { return ftp->myFTPSocket->ConnectionThreads() == 0; }));
    // Nothing was listed behind the tab.
    QStringList commands;
    for (const QJsonObject& e : box.requests("ftp"))
        if (e.contains("cmd"))
            commands << e.value("cmd").toString();
    EXPECT_NE(commands.lastIndexOf("RNTO"), -1);
    EXPECT_EQ(commands.lastIndexOf("LIST"), commands.lastIndexOf("LIST", commands.lastIndexOf("RNTO")))
        << commands.join(" ").toStdString();

    // Back on the tab: a new login, and the folder shows what arrived.
    QSignalSpy shown(ftp, &wFTP::listingShown);
    w->ToolsPanel->setValue(wMain::FTP);
    ASSERT_TRUE(FtpListing::waitForListing(shown, "/tmp/gated"));
    EXPECT_EQ(logins(), loggedIn + 1);
    EXPECT_GE(ftp->rowOfName("kept.bin"), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// Files dropped on the list, one of them through a link to a script: cancelled behind another tab,
// the script keeps its bytes and its mode, and the link stays.
TEST_F(FtpTabSwitchTest, ACancelBehindAnotherTabLeavesTheOldFileWithItsModeAndItsLink) {
    const QByteArray script = "#!/bin/sh\necho old\n";
    ASSERT_TRUE(writeFile(box.rootPath("/tmp/gated/real.sh"), script));
    ASSERT_EQ(::chmod(QFile::encodeName(box.rootPath("/tmp/gated/real.sh")).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link("real.sh", box.rootPath("/tmp/gated/run")));
    ASSERT_TRUE(writeFile(local.filePath("run"), TestBytes::pattern(600 * 1024, 'c')));
    ASSERT_NO_FATAL_FAILURE(showFtpFolder("/tmp/gated"));
    ftp->doDropAction({local.filePath("run")});
    ASSERT_TRUE(waitForHeld(0));
    w->ToolsPanel->setValue(wMain::Preferences);
    wFtpTransfer* sheet = transferSheet();
    ASSERT_TRUE(sheet);
    // Nothing but the Cancel itself closes the connection kept for it (no keep-alive round).
    ftp->KeepBusyTimer->stop();
    sheet->close(); // Cancel, and Yes to "Really stop progress?"
    EXPECT_FALSE(transferSheet());
    ASSERT_TRUE(waitUntil([&] { return !ftp->myFTPSocket->IsConnected(); }));

    QSignalSpy shown(ftp, &wFTP::listingShown);
    w->ToolsPanel->setValue(wMain::FTP);
    ASSERT_TRUE(FtpListing::waitForListing(shown, "/tmp/gated"));
    // The stopped connection has removed its part file once its thread is gone.
    ASSERT_TRUE(waitUntil([&] { return ftp->myFTPSocket->ConnectionThreads() == 1; }));
    EXPECT_EQ(readAll(box.rootPath("/tmp/gated/real.sh")), script);
    EXPECT_EQ(modeOf(box.rootPath("/tmp/gated/real.sh")), 0755);
    EXPECT_TRUE(QFileInfo(box.rootPath("/tmp/gated/run")).isSymLink());
    EXPECT_EQ(linkTarget(box.rootPath("/tmp/gated/run")), "real.sh");
    EXPECT_TRUE(partFiles().isEmpty()) << partFiles().join(" ").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// Two uploads queued, the first cancelled on its transfer sheet: the second starts at once and
// arrives whole, behind another tab (the connection then closes by itself) or on the FTP tab
// (the connection stays, and the folder is listed).
TEST_F(FtpTabSwitchTest, ACancelStartsTheWaitingUploadAtOnceOnAnyTab) {
    QDir().mkpath(box.rootPath("/tmp/free"));
    const struct {
        const char* what;
        wMain::Tab tab;
    } cases[] = {{"behind another tab", wMain::Preferences}, {"on the FTP tab", wMain::FTP}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = QStringLiteral("first%1.bin").arg(round),
                      second = QStringLiteral("second%1.bin").arg(round);
        const QByteArray waiting = TestBytes::pattern(300 * 1024 + round, char('w' + round));
        ++round;
        ASSERT_TRUE(writeFile(box.rootPath("/tmp/gated/" + first), "the old one"));
        ASSERT_TRUE(writeFile(local.filePath(first), TestBytes::pattern(600 * 1024, 'f')));
        ASSERT_TRUE(writeFile(local.filePath(second), waiting));
        gate.holdAgain();
        ASSERT_NO_FATAL_FAILURE(showFtpFolder("/tmp/gated"));
        const int before = held();
        QSignalSpy finished(ftp, &wFTP::queueFinished);
        ftp->uploadInto({local.filePath(first)}, "/tmp/gated");
        ASSERT_TRUE(waitForHeld(before));
        ftp->uploadInto({local.filePath(second)}, "/tmp/free");
        w->ToolsPanel->setValue(c.tab);
        ASSERT_TRUE(ftp->myFTPSocket->IsBusy());
        // Neither a keep-alive round nor a listing may be what starts or closes anything.
        ftp->KeepBusyTimer->stop();
        wFtpTransfer* sheet = transferSheet();
        ASSERT_TRUE(sheet);
        QSignalSpy shown(ftp, &wFTP::listingShown);
        sheet->close(); // Cancel, and Yes to "Really stop progress?"

        ASSERT_TRUE(waitFor(finished)) << "the waiting upload never ran";
        EXPECT_EQ(readAll(box.rootPath("/tmp/free/" + second)), waiting);
        EXPECT_EQ(readAll(box.rootPath("/tmp/gated/" + first)), "the old one");
        if (c.tab == wMain::FTP) {
            ASSERT_TRUE(FtpListing::waitForListing(shown, "/tmp/gated"));
            EXPECT_TRUE(ftp->myFTPSocket->IsLoggedIn());
        } else {
            EXPECT_TRUE(waitUntil([&] { return !ftp->myFTPSocket->IsConnected(); }));
            EXPECT_TRUE(waitUntil([&] { return ftp->myFTPSocket->ConnectionThreads() == 0; }));
        }
        EXPECT_TRUE(waitUntil([&] { return partFiles().isEmpty(); })) << partFiles().join(" ").toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        ftp->KeepBusyTimer->start();
    }
}

// An edit whose download ends behind another tab: the editor's Put in Box still reaches the
// receiver over the kept connection, and the connection closes when the editor does.
TEST_F(FtpTabSwitchTest, AnEditorOpenedBehindAnotherTabKeepsTheConnectionUntilItCloses) {
    QByteArray text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "line " + QByteArray::number(i) + " of a long configuration\n";
    const struct {
        const char* what;
        bool putInBox; // else the editor is cancelled
    } cases[] = {{"Put in Box", true}, {"Cancel", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(box.rootPath("/tmp/gated/edit.conf"), text));
        gate.holdAgain();
        ASSERT_NO_FATAL_FAILURE(showFtpFolder("/tmp/gated"));
        ftp->FtpList->setListIndex(ftp->rowOfName("edit.conf"));
        ftp->TemporaryEditApplication = "Veltrano";
        const int before = held();
        QSignalSpy finished(ftp, &wFTP::queueFinished);
        ASSERT_TRUE(ftp->doEdit());
        ASSERT_TRUE(waitForHeld(before));
        w->ToolsPanel->setValue(wMain::Preferences);
        ASSERT_TRUE(gate.letGo());
        ASSERT_TRUE(waitFor(finished));
        ASSERT_TRUE(ftp->m_editor && ftp->m_editor->isVisible());
        // The editor is open for as long as the user likes: the keep-alive keeps the connection.
        ftp->KeepBusyTimer->setInterval(10);
        QSignalSpy rounds(ftp->KeepBusyTimer, &QTimer::timeout);
        ASSERT_TRUE(waitFor(rounds, 3));
        ftp->KeepBusyTimer->stop();
        ASSERT_TRUE(ftp->myFTPSocket->IsLoggedIn());

        QPointer<wFtpEdit> editor = ftp->m_editor;
        if (c.putInBox) {
            editor->efEditText->setText("edited behind another tab\n");
            QSignalSpy done(editor.data(), &wFtpEdit::putInBoxDone);
            clickOk(editor->ccOkCancel1);
            ASSERT_TRUE(waitFor(done));
            EXPECT_TRUE(done.first().first().toBool());
            EXPECT_EQ(readAll(box.rootPath("/tmp/gated/edit.conf")), "edited behind another tab\n");
        } else {
            editor->ccOkCancel1_CancelAction();
            EXPECT_EQ(readAll(box.rootPath("/tmp/gated/edit.conf")), text);
        }
        EXPECT_TRUE(waitUntil([&] { return !editor || !editor->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return !ftp->myFTPSocket->IsConnected(); }));
        EXPECT_TRUE(waitUntil([&] { return ftp->myFTPSocket->ConnectionThreads() == 0; }));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        ftp->KeepBusyTimer->setInterval(30000);
        ftp->KeepBusyTimer->start();
    }
}

TEST_F(FtpTabSwitchTest, QuittingInTheMiddleOfATransferEndsItsThreadAndKeepsTheOldFile) {
    ASSERT_TRUE(writeFile(box.rootPath("/tmp/gated/up.bin"), "the old one"));
    ASSERT_TRUE(writeFile(local.filePath("up.bin"), TestBytes::pattern(600 * 1024, 'q')));
    ASSERT_NO_FATAL_FAILURE(showFtpFolder("/tmp/gated"));
    ftp->uploadInto({local.filePath("up.bin")}, "/tmp/gated");
    ASSERT_TRUE(waitForHeld(0));
    w->ToolsPanel->setValue(wMain::Preferences);
    int quits = 0;
    wMain::hooks().quitApplication = [&] { ++quits; };
    ASSERT_TRUE(w->requestQuit());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(waitUntil([&] { return ftp->myFTPSocket->ConnectionThreads() == 0; }));
    EXPECT_EQ(readAll(box.rootPath("/tmp/gated/up.bin")), "the old one");
    EXPECT_TRUE(partFiles().isEmpty()) << partFiles().join(" ").toStdString();
}

} // namespace
} // namespace ftp_tab_switch
