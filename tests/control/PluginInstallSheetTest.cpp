// The package sheet when its FTP connection fails, and the order in which it closes: the sheet
// goes first, the caller's follow-up (the list read again, the restart question) comes after.
#include "ControlFixture.h"

#include "control/wPluginInstall.h"
#include "control/wPluginInstallDialog.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextArea.h"
#include "support/FtpServer.h"
#include "support/RefusingPort.h"
#include "support/TestMenuBar.h"
#include "ui/DropOnRowListbox.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

namespace {

class PluginInstallSheetTest : public ControlPaneTest {
protected:
    void SetUp() override {
        ControlPaneTest::SetUp();
        answerYes = false; // no restart of the receiver's GUI
        savedAsk = wPluginInstall::askYesNo();
        savedShow = wPluginInstall::showMessage();
        wPluginInstall::askYesNo() = [this](const QString& message, QWidget*) {
            stopQuestions << message;
            return stop;
        };
        wPluginInstall::showMessage() = [this](const QString& message, QWidget* window) {
            told << message;
            toldOn = window;
        };
        wPluginInstallDialog::answerHook() =
            [](const QString&, const QString&, const wPluginInstallDialog::Answer& a) { a(true, QString()); };
        // The restart question, and whether the sheet still showed when it came.
        wControl::hooks().askYesNo = [this](const QString& message, QWidget*) {
            questions << message;
            sheetShownAtQuestion << (wPluginInstall::current() && wPluginInstall::current()->isVisible());
            return false;
        };
    }
    void TearDown() override {
        if (wPluginInstall* w = wPluginInstall::current()) {
            w->job()->cancel();
            w->close();
        }
        wPluginInstall::askYesNo() = savedAsk;
        wPluginInstall::showMessage() = savedShow;
        wPluginInstallDialog::answerHook() = nullptr;
        ControlPaneTest::TearDown();
    }
    QString packageFile() {
        const QString to = files.filePath("enigma2-plugin-extensions-basesetup_0.1.4_all.ipk");
        QFile::copy(QStringLiteral(FIXTURES_DIR) + "/opkg/enigma2-plugin-extensions-basesetup_0.1.4_all.ipk",
                    to);
        return to;
    }
    // The receiver's FTP server at port, reached as over the internet (its forwarded port).
    static void writeText(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static void ftpAt(quint16 port) {
        Dreambox::State& box = Dreambox::state();
        box.BoxIP = QStringLiteral("127.0.0.1");
        box.BoxIsInternet = true;
        box.BoxServerFtpPort = QString::number(port);
        box.BoxUserName = QStringLiteral("root");
        box.BoxPassword = QStringLiteral("dreambox");
    }

    QTemporaryDir files;
    std::function<bool(const QString&, QWidget*)> savedAsk;
    std::function<void(const QString&, QWidget*)> savedShow;
    QStringList stopQuestions, told;
    QList<bool> sheetShownAtQuestion;
    QWidget* toldOn = nullptr;
    bool stop = false;
};

// A connection refused, and a server that never answers (the FTP client's time-out): "FTP - TCP
// Error!" is told and nothing else happens. The job stays unended with the indicator blinking;
// Cancel and Escape still ask, No keeps the sheet, Yes closes it, and nothing of the job is left.
TEST_F(PluginInstallSheetTest, AFailedFtpConnectionIsToldAndTheJobStaysUnended) {
    makePane();
    TestMenuBar menus;
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "no answer" : "refused");
        told.clear();
        stopQuestions.clear();
        stop = false;
        RefusingPort refusing;
        ASSERT_NE(refusing.port(), 0);
        std::unique_ptr<FtpServer> server;
        if (silent) {
            server = std::make_unique<FtpServer>();
            ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
            server->setStalled(true);
        }
        ftpAt(silent ? server->port() : refusing.port());
        int closings = 0;
        bool shownAtClosing = true;
        QPointer<wPluginInstall> sheet;
        sheet = wPluginInstall::run(PackageJob::Kind::Files, {packageFile()}, QString(), window.get(),
                                    QString(), [&](bool) {
                                        ++closings;
                                        shownAtClosing = sheet && sheet->isVisible();
                                    });
        // However long the client waits for an answer.
        ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }, 180000));
        EXPECT_EQ(told, QStringList{"FTP - TCP Error!"});
        EXPECT_EQ(toldOn, sheet.data());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->taPluginInstallOut->Text(), "") << "no upload line, no banner";
        EXPECT_FALSE(sheet->completed());
        EXPECT_TRUE(sheet->job()->running());
        EXPECT_EQ(sheet->pbClose->Caption(), LanguageConstants::kCancel());
        EXPECT_FALSE(sheet->pbClose->isDefault());
        MenuCommands::runUpdatePass(sheet->taPluginInstallOut);
        QAction* saveAs = MenuCommands::item(QStringLiteral("FileSaveAs"));
        ASSERT_NE(saveAs, nullptr);
        EXPECT_FALSE(saveAs->isEnabled());
        const bool shown = sheet->labPleaseWait->isVisible();
        EXPECT_TRUE(waitUntil([&] { return sheet->labPleaseWait->isVisible() != shown; }))
            << "the indicator goes on blinking";

        sheet->pbClose->click();
        EXPECT_EQ(stopQuestions, QStringList{"Really stop progress?"});
        ASSERT_TRUE(sheet && sheet->isVisible());
        EXPECT_TRUE(sheet->job()->running());
        stop = true;
        QTest::keyClick(sheet.data(), Qt::Key_Escape);
        EXPECT_EQ(stopQuestions.size(), 2);
        ASSERT_TRUE(waitUntil([&] { return closings > 0; }));
        EXPECT_EQ(closings, 1);
        EXPECT_FALSE(shownAtClosing) << "the caller heard of it with the sheet still in front";
        // The sheet goes, and its connection's thread with it.
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
        EXPECT_EQ(told.size(), 1);
        if (server) {
            EXPECT_TRUE(server->commands().filter("STOR").isEmpty());
        }
    }
}

// A connection that breaks during the upload is told the same way; the upload then ends as failed
// (no opkg runs), and the sheet ends the job.
TEST_F(PluginInstallSheetTest, AConnectionLostDuringTheUploadIsToldAndTheUploadFails) {
    makePane();
    FtpServer::Options slow;
    slow.throttleBytesPerSecond = 2000;
    FtpServer server(slow);
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    server.makeFolder("tmp");
    ftpAt(server.port());
    const QString big = files.filePath("big_1.0_all.ipk");
    writeText(big, QByteArray(400000, 'x'));
    QPointer<wPluginInstall> sheet =
        wPluginInstall::run(PackageJob::Kind::Files, {big}, QString(), window.get(), QString(), [](bool) {});
    ASSERT_TRUE(waitUntil([&] { return sheet->taPluginInstallOut->Text().contains("Transferring"); }));
    const bool whileUploading = !sheet->completed();
    server.kill();
    ASSERT_TRUE(waitUntil([&] { return sheet->completed(); }));
    ASSERT_TRUE(whileUploading) << sheet->taPluginInstallOut->Text().toStdString();
    EXPECT_EQ(told, QStringList{"FTP - TCP Error!"}) << sheet->taPluginInstallOut->Text().toStdString();
    EXPECT_FALSE(sheet->succeeded());
    EXPECT_TRUE(sheet->taPluginInstallOut->Text().contains("Upload failed"))
        << sheet->taPluginInstallOut->Text().toStdString();
    EXPECT_FALSE(sheet->taPluginInstallOut->Text().contains("Start File Installation"));
    EXPECT_EQ(sheet->pbClose->Caption(), LanguageConstants::kClose());
}

// Closing an ended job, and stopping one that cannot go on: in both the sheet has gone before
// the Plugins page reads its list again and asks about the restart.
TEST_F(PluginInstallSheetTest, TheCallersFollowUpComesAfterTheSheetHasClosed) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    // The pane reopens on the page it showed last; a page already in front reads nothing.
    if (pane->tpControl->Value() == wControl::PagePlugins)
        pane->DoReadPlugins();
    else
        pane->tpControl->setValue(wControl::PagePlugins);
    ASSERT_TRUE(waitUntil([&] { return pane->lbPluginType->ListCount() > 0; }));
    RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    for (const bool ended : {true, false}) {
        SCOPED_TRACE(ended ? "ended, closed" : "unended, stopped");
        questions.clear();
        sheetShownAtQuestion.clear();
        told.clear();
        const Dreambox::State kept = Dreambox::state();
        if (!ended)
            ftpAt(refusing.port());
        pane->e2PluginInstall({packageFile()});
        QPointer<wPluginInstall> sheet = wPluginInstall::current();
        ASSERT_TRUE(sheet);
        if (ended) {
            ASSERT_TRUE(waitUntil([&] { return sheet->completed(); }));
            EXPECT_TRUE(sheet->succeeded()) << sheet->taPluginInstallOut->Text().toStdString();
        } else {
            ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
            Dreambox::state() = kept; // the list is read again from the receiver
            stop = true;
        }
        sheet->pbClose->click();
        EXPECT_EQ(stopQuestions.size(), ended ? 0 : 1);
        ASSERT_TRUE(waitUntil([&] { return questions.contains("Really Restart enigma2 ?"); }));
        EXPECT_EQ(sheetShownAtQuestion, QList<bool>{false});
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
        stopQuestions.clear();
        ReceiverQueue::waitForIdle();
    }
}

} // namespace
