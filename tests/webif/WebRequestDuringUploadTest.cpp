// A phone's or browser's request to the web interface while the FTP browser uploads a big file
// to the receiver, all real: the main window with the FTP pane, the web server on loopback, the
// emulator's FTP server, which holds the upload after its first 64 KiB until the test lets it go.
#include "MainWindowWebServer.h"

#include "app/AppFtp.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "ftp/wFTP.h"
#include "mainwindow/wMain.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/FakeBoxRow.h"
#include "support/Focus.h"
#include "support/FtpGate.h"
#include "support/FtpListing.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebServer.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

// Named, so that its helpers meet no other test file's in a unity build.
namespace web_request_during_upload {
namespace {

constexpr int kWebInterfacePage = 7;

class WebRequestDuringUpload : public MainWindowWebServerTest {
protected:
    void SetUp() override {
        MainWindowWebServerTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        ASSERT_TRUE(local.isValid());
        Globals::state().App_Name = "Veltrano";
        Globals::state().FtpTabCount = 1;
        QDir().mkpath(box.rootPath("/tmp/gated"));
        BoxesTable::reset();
        resetMainWindow();
        AppFtp::install();
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
        // The receiver, as the program has it: a row of its list, chosen.
        BoxesTable::instance().AddRow(fakeBoxRow("Test box", box));
        BoxesTable::instance().setListIndex(0);
        ftp = dynamic_cast<wFTP*>(main->wFTP1());
        ASSERT_TRUE(ftp);
        ftp->dialogs.showInfo = [this](const QString& m) { messages << m; };
        ftp->dialogs.askYesNo = [this](const QString& q) {
            messages << q;
            return true;
        };
        // Held for as long as the test looks at it.
        ftp->myFTPSocket->TimeoutSeconds = 600;
        ASSERT_NO_FATAL_FAILURE(startServer());
    }
    void TearDown() override {
        gate.letGo();
        stopServer();
        closeMainWindow();
        BoxesTable::reset();
        MainWindowWebServerTest::TearDown();
    }

    static bool waitFor(QSignalSpy& spy, int count = 1) {
        return waitUntil([&] { return spy.count() >= count; });
    }
    bool held() const { return FtpGate::held(box) > 0; }
    int logins() const { return box.ftpArguments("USER").size(); }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FtpGate gate;
    FakeBox box{gate.options()};
    QTemporaryDir local;
    wFTP* ftp = nullptr;
    QStringList messages;
};

// The request shows the web interface's settings; the upload goes on over the connection it
// has, arrives whole once let go, and its connection closes behind the other tab. Back on the
// FTP tab the folder shows the file.
TEST_F(WebRequestDuringUpload, TheUploadArrivesWholeAndTheFolderShowsItBackOnTheTab) {
    QByteArray big(3 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 31 + i / 4093) & 0xff);
    {
        QFile f(local.filePath("big.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(big), big.size());
    }
    QSignalSpy shown(ftp, &wFTP::listingShown);
    main->ToolsPanel->setValue(wMain::FTP);
    ASSERT_TRUE(waitFor(shown));
    ftp->doListFiles("/tmp/gated", true);
    ASSERT_TRUE(FtpListing::waitForListing(shown, "/tmp/gated"));
    ASSERT_LT(ftp->rowOfName("big.bin"), 0);
    const int loggedIn = logins();

    QSignalSpy finished(ftp, &wFTP::queueFinished);
    ftp->uploadInto({local.filePath("big.bin")}, "/tmp/gated");
    ASSERT_TRUE(waitUntil([&] { return held(); }));

    EXPECT_TRUE(logIn().contains("Set-Cookie: VeltranoSession="));
    EXPECT_TRUE(body(page("WebMovies.html")).contains("<h1>Movies</h1>"));
    EXPECT_EQ(main->ToolsPanel->Value(), int(wMain::Preferences));
    EXPECT_EQ(main->wPreferences1()->subTab(), kWebInterfacePage);
    ASSERT_TRUE(ftp->myFTPSocket->IsBusy()) << "the switch cut the upload";

    const qsizetype listingsBefore = shown.count();
    ASSERT_TRUE(gate.letGo());
    ASSERT_TRUE(waitFor(finished));
    EXPECT_EQ(readAll(box.rootPath("/tmp/gated/big.bin")), big);
    EXPECT_EQ(logins(), loggedIn) << "a second login during the transfer";
    EXPECT_TRUE(waitUntil([&] { return ftp->myFTPSocket->ConnectionThreads() == 0; }));
    EXPECT_FALSE(ftp->myFTPSocket->IsConnected());
    EXPECT_EQ(shown.count(), listingsBefore) << "listed behind the other tab";

    QSignalSpy shownAgain(ftp, &wFTP::listingShown);
    main->ToolsPanel->setValue(wMain::FTP);
    ASSERT_TRUE(FtpListing::waitForListing(shownAgain, "/tmp/gated"));
    EXPECT_GE(ftp->rowOfName("big.bin"), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

} // namespace
} // namespace web_request_during_upload
