// Another receiver chosen while the FTP browser's transfers with the current one are under way
// (on its tab, or behind another tab): the user is told that the transfer with the old receiver
// was stopped and what was not transferred; the old receiver keeps its files as they were, with
// no part file left; nothing of the old receiver's work reaches the new one. The emulator holds
// each transfer with the old receiver after its first 64 KiB.
#include "movies/MoviesTestUtil.h"

#include "app/AppFtp.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "ftp/wFTP.h"
#include "ftp/wFtpTransfer.h"
#include "mainwindow/wMain.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

// Named, so that its helpers meet no other test file's in a unity build.
namespace ftp_receiver_switch {
namespace {

QByteArray payload(int size, char seed) {
    QByteArray d(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        d[i] = char((i * 7 + seed + i / 509) & 0xff);
    return d;
}

QStringList row(const QString& name, const FakeBox& b) {
    QStringList cells(BoxesPrefs::kCellCount);
    cells[BoxesPrefs::Name] = name;
    cells[BoxesPrefs::Address] = "127.0.0.1";
    cells[BoxesPrefs::Port] = QString::number(b.httpPort());
    cells[BoxesPrefs::User] = b.options().user;
    cells[BoxesPrefs::Password] = b.options().password;
    cells[BoxesPrefs::Model] = "dm7080";
    cells[BoxesPrefs::OS] = "enigma2";
    cells[BoxesPrefs::Internet] = "1";
    cells[BoxesPrefs::ServerHttpPort] = QString::number(b.httpPort());
    cells[BoxesPrefs::ServerFtpPort] = QString::number(b.ftpPort());
    cells[BoxesPrefs::ServerTelnetPort] = QString::number(b.telnetPort());
    return cells;
}

// Commands the emulator's FTP server got.
QStringList ftpCommands(const FakeBox& b) {
    QStringList out;
    for (const QJsonObject& e : b.requests("ftp"))
        if (e.contains("cmd"))
            out << e.value("cmd").toString();
    return out;
}

class FtpReceiverSwitchTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(oldBox.started()) << oldBox.errorString().toStdString();
        ASSERT_TRUE(newBox.started()) << newBox.errorString().toStdString();
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        wMain::hooks().checkBoxAvailable = [](std::function<void(bool)> done) { done(true); };
        BoxesTable::reset();
        QuarnPrefs::reset();
        Globals::state().App_Name = "Veltrano";
        Globals::state().FtpTabCount = 1;
        AppFtp::install();
        w = wMain::instance();
        ftp = dynamic_cast<wFTP*>(w->wFTP1());
        ASSERT_TRUE(ftp);
        ftp->dialogs.showInfo = [this](const QString& m) { messages << m; };
        ftp->dialogs.askYesNo = [](const QString&) { return true; };
        ftp->dialogs.chooseDownloadFolder = [this] { return downloads.path(); };
        BoxesTable& boxes = BoxesTable::instance();
        boxes.AddRow(row("Living room", oldBox));
        boxes.AddRow(row("Attic", newBox));
        boxes.setListIndex(0);
        // A held transfer is quiet for as long as the test looks at it.
        ftp->myFTPSocket->TimeoutSeconds = 600;
        QDir().mkpath(oldBox.rootPath("/tmp/gated"));
    }
    void TearDown() override {
        QFile(release).open(QIODevice::WriteOnly);
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        BoxesTable::reset();
        MoviesTest::TearDown();
    }
    static FakeBox::Options gated(const QString& release) {
        FakeBox::Options o;
        o.extraArgs = {"--ftp-hold", "/tmp/gated/*", "--ftp-release", release};
        return o;
    }
    // The FTP tab at the front, showing the old receiver's /tmp/gated.
    void showFtpFolder() {
        QSignalSpy shown(ftp, &wFTP::listingShown);
        w->ToolsPanel->setValue(wMain::FTP);
        ASSERT_TRUE(waitFor(shown));
        ftp->doListFiles("/tmp/gated", true);
        ASSERT_TRUE(waitForListing(shown, "/tmp/gated"));
    }
    bool waitForListing(QSignalSpy& shown, const QString& path) {
        for (qsizetype seen = 0;; ++seen) {
            if (!waitFor(shown, int(seen + 1)))
                return false;
            if (shown.at(seen).at(0).toString() == path)
                return true;
        }
    }
    int held() const {
        int n = 0;
        for (const QJsonObject& e : oldBox.requests("ftp"))
            n += e.value("event").toString() == "held" ? 1 : 0;
        return n;
    }
    QStringList partFiles() const {
        QStringList found;
        QDirIterator it(oldBox.rootPath("/tmp/gated"), QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.endsWith(".part"))
                found << name;
        }
        return found;
    }
    static wFtpTransfer* transferSheet() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<wFtpTransfer*>(top); s && s->isVisible())
                return s;
        return nullptr;
    }

    QTemporaryDir gate;
    const QString release = gate.filePath("release");
    FakeBox oldBox{gated(release)};
    FakeBox newBox;
    QTemporaryDir local, downloads;
    wMain* w = nullptr;
    wFTP* ftp = nullptr;
    QStringList messages;
};

TEST_F(FtpReceiverSwitchTest, TransfersCutByTheSwitchAreToldAndLeaveTheOldReceiverAsItWas) {
    const QByteArray up = payload(600 * 1024, 'u'), second = payload(300 * 1024, 's');
    const QByteArray down = payload(700 * 1024, 'd');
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
        ASSERT_NO_FATAL_FAILURE(showFtpFolder());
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

} // namespace
} // namespace ftp_receiver_switch
