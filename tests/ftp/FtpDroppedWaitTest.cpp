// An upload asked for while the FTP browser's keep-alive or a listing runs waits behind it; the
// receiver then drops that connection. The waiting upload still goes, over a new login, and
// arrives whole: on the FTP tab the folder is listed after it, behind another tab the connection
// closes once nothing is left.
#include "FtpMainWindowFixture.h"

#include "platform/ftp/FTPSocket.h"
#include "support/TestBytes.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

// Named, so that its helpers meet no other test file's in a unity build.
namespace ftp_dropped_wait {
namespace {

class FtpDroppedWaitTest : public FtpMainWindowTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openMainWindowAt(box));
        for (const char* folder : {"/tmp/free", "/tmp/listcut0", "/tmp/listcut1"})
            QDir().mkpath(box.rootPath(folder));
    }
    // The keep-alive's PWD is cut while armed; a listing of /tmp/listcut0 and of /tmp/listcut1
    // are cut once each.
    static FakeBox::Options cutting(const QString& armed) {
        FakeBox::Options o;
        o.extraArgs = {"--ftp-cut-armed",  "PWD:" + armed,           "--ftp-cut-before",
                       "LIST:/tmp/listcut0", "--ftp-cut-before", "LIST:/tmp/listcut1"};
        return o;
    }
    int logins() const { return box.ftpArguments("USER").size(); }
    int cuts() const {
        int n = 0;
        for (const QJsonObject& e : box.requests("ftp"))
            n += e.value("event").toString() == "cut" ? 1 : 0;
        return n;
    }

    QTemporaryDir scratch;
    const QString armed = scratch.filePath("armed");
    FakeBox box{cutting(armed)};
    QTemporaryDir local;
};

TEST_F(FtpDroppedWaitTest, AnUploadWaitingBehindADroppedKeepAliveOrListingStillArrives) {
    const struct {
        const char* what;
        bool keepAlive; // else a listing
        wMain::Tab tab;
    } cases[] = {
        {"behind a keep-alive, on the FTP tab", true, wMain::FTP},
        {"behind a keep-alive, behind another tab", true, wMain::Preferences},
        {"behind a listing, on the FTP tab", false, wMain::FTP},
        {"behind a listing, behind another tab", false, wMain::Preferences},
    };
    const int interval = ftp->KeepBusyTimer->interval();
    int round = 0, listings = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("up%1.bin").arg(round);
        const QByteArray bytes = TestBytes::pattern(300 * 1024 + round, char('a' + round));
        ++round;
        ASSERT_TRUE(writeFile(local.filePath(name), bytes));
        if (w->ToolsPanel->Value() == wMain::FTP) {
            QSignalSpy listed(ftp, &wFTP::listingShown);
            ftp->doListFiles("/tmp/free", true);
            ASSERT_TRUE(FtpListing::waitForListing(listed, "/tmp/free"));
        } else {
            ASSERT_NO_FATAL_FAILURE(showFtpFolder("/tmp/free"));
        }
        ftp->KeepBusyTimer->stop();
        // A login lists its folder as well: nothing but what the round starts may run.
        ASSERT_TRUE(waitUntil([&] { return !ftp->myFTPSocket->IsBusy(); }));
        const int loggedIn = logins(), cutBefore = cuts();
        QSignalSpy finished(ftp, &wFTP::queueFinished);
        QSignalSpy shown(ftp, &wFTP::listingShown);
        bool asked = false;
        const auto askForUpload = [&] {
            ASSERT_TRUE(ftp->myFTPSocket->IsBusy()) << "nothing ran to wait for";
            ftp->uploadInto({local.filePath(name)}, "/tmp/free");
            asked = true;
            w->ToolsPanel->setValue(c.tab);
        };
        if (c.keepAlive) {
            QFile arm(armed);
            ASSERT_TRUE(arm.open(QIODevice::WriteOnly));
            arm.close();
            // Asked for in the keep-alive's own round, once its PWD is under way.
            const QMetaObject::Connection after = QObject::connect(ftp->KeepBusyTimer, &QTimer::timeout, ftp, [&] {
                ftp->KeepBusyTimer->stop();
                askForUpload();
            });
            ftp->KeepBusyTimer->setInterval(10);
            ftp->KeepBusyTimer->start();
            ASSERT_TRUE(waitUntil([&] { return asked; }));
            QObject::disconnect(after);
        } else {
            ftp->doListFiles(QStringLiteral("/tmp/listcut%1").arg(listings++), true);
            askForUpload();
            ASSERT_TRUE(asked);
        }

        ASSERT_TRUE(waitFor(finished)) << "the waiting upload never ran";
        EXPECT_EQ(cuts(), cutBefore + 1) << "the receiver did not drop the connection";
        EXPECT_EQ(readAll(box.rootPath("/tmp/free/" + name)), bytes);
        EXPECT_GT(logins(), loggedIn) << "the waiting upload went over a new login";
        if (c.tab == wMain::FTP) {
            ASSERT_TRUE(FtpListing::waitForListing(shown, "/tmp/free"));
            EXPECT_TRUE(ftp->myFTPSocket->IsLoggedIn());
            EXPECT_GE(ftp->rowOfName(name), 0);
        } else {
            EXPECT_TRUE(waitUntil([&] { return !ftp->myFTPSocket->IsConnected(); }));
            EXPECT_TRUE(waitUntil([&] { return ftp->myFTPSocket->ConnectionThreads() == 0; }));
        }
        EXPECT_FALSE(QFile::exists(armed));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        ftp->KeepBusyTimer->setInterval(interval);
        ftp->KeepBusyTimer->start();
    }
}

} // namespace
} // namespace ftp_dropped_wait
