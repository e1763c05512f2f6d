// The NFS mount sheet against the emulated receiver: opening reads the map, the movie
// locations and the exports file; OK replaces the exports (a scratch file here, never
// /etc/exports), sends the map by FTP, restarts the network over telnet and adds locations.
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

#include "core/LanguageConstants.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/NfsExports.h"
#include "support/FakeBox.h"
#include "support/FileModes.h"
#include "support/WindowMouse.h"
#include "tools/wNFSMount.h"
#include "ui/DropOnRowListbox.h"

namespace {

void writeText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

QString script(const QTemporaryDir& dir, const QString& name, const QString& body) {
    const QString path = dir.filePath(name);
    writeText(path, "#!/bin/sh\n" + body + "\n");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A sheet wired to scratch files and recorded dialogs.
struct Sheet {
    QPointer<wNFSMount> w;
    QStringList messages;
    QStringList questions;
    bool allow = true;

    Sheet(const QTemporaryDir& dir, const QString& exportsFile) {
        w = new wNFSMount;
        w->ExportsFilePath = exportsFile;
        w->LocalIP = [] { return QString("192.168.1.2"); };
        w->askUser = [this](const QString& m, const QString&) {
            questions << m;
            return allow;
        };
        w->showMessage = [this](const QString& m) { messages << m; };
        w->showProgress = [](const QString&) {};
        w->closeProgress = [] {};
        // The sheet's own login limit (5 s) made one that no load reaches.
        w->myTelnetSocket->TimeoutSec = 600;
        auto& c = w->myExportsWriter->config;
        c.target = dir.filePath("target-exports");
        c.autoElevate = false;
        c.exportfsProgram = script(dir, "exportfs", "echo \"$@\" > " + dir.filePath("exportfs.args"));
        c.showmountProgram = script(dir, "showmount", "echo 'Export list for 127.0.0.1:'");
    }
    ~Sheet() { delete w.data(); }
    bool open() {
        w->show();
        return waitUntil([&] { return !w->isLoading(); });
    }
};

QStringList webPaths(const FakeBox& box, const QString& prefix) {
    return box.httpPaths().filter(prefix);
}

} // namespace

class NfsMountTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        ASSERT_TRUE(dir.isValid());
        pointAtFakeBox(box);
        writeText(box.rootPath("/etc/auto.network"),
                  "NAS -fstype=cifs,rw ://192.168.1.20/x\r\n"
                  "Mac_Old -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/home/u/Old\r\n");
        exportsFile = dir.filePath("exports");
        writeText(exportsFile, "/srv/shared 192.168.1.50(ro)\n# kept comment\n/home/u/Old 127.0.0.1(rw)\n");
        // The old mount is a movie location of the receiver.
        QDir().mkpath(box.rootPath("/media/net/Mac_Old"));
        Dreambox::AddMovieLocation("/media/net/Mac_Old/");
    }
    void TearDown() override { Dreambox::reset(); }

    FakeBox box;
    QTemporaryDir dir;
    QString exportsFile;
};

TEST_F(NfsMountTest, OpeningListsExportsWithMountNamesAndLocations) {
    Sheet s(dir, exportsFile);
    ASSERT_TRUE(s.open());
    DropOnRowListbox* lb = s.w->lbMounts;
    ASSERT_EQ(lb->ListCount(), 3);
    EXPECT_EQ(lb->Cell(0, 0), "/srv/shared");
    EXPECT_EQ(lb->Cell(0, 1), "");
    EXPECT_FALSE(lb->CellCheck(0, 2));
    EXPECT_EQ(lb->Cell(1, 0), "# kept comment");
    EXPECT_EQ(lb->Cell(2, 0), "/home/u/Old");
    EXPECT_EQ(lb->Cell(2, 1), "Mac_Old");
    EXPECT_TRUE(lb->CellCheck(2, 2));
    EXPECT_FALSE(s.w->FirstMounting);
    EXPECT_EQ(s.w->MapState, AutoNetworkClass::MapAnswer::Text);
    EXPECT_EQ(lb->Heading(0), "Path");
    EXPECT_FALSE(s.w->bbRemoveFolder->isEnabled());
    lb->setListIndex(0);
    EXPECT_TRUE(s.w->bbRemoveFolder->isEnabled());
}

TEST_F(NfsMountTest, AddingFoldersRefusesBlanksAndDuplicates) {
    Sheet s(dir, exportsFile);
    ASSERT_TRUE(s.open());
    QDir(dir.path()).mkpath("My Movies");
    QDir(dir.path()).mkpath("Movies");
    s.w->AddFolderToListBox(dir.filePath("My Movies"));
    EXPECT_EQ(s.messages, QStringList({LanguageConstants::kYouCantMountFolderWithSPACES()}));
    EXPECT_EQ(s.w->lbMounts->ListCount(), 3);

    s.w->AddFolderToListBox(dir.filePath("Movies"));
    ASSERT_EQ(s.w->lbMounts->ListCount(), 4);
    EXPECT_EQ(s.w->lbMounts->Cell(3, 1), "Mac_Movies");
    EXPECT_TRUE(s.w->lbMounts->CellCheck(3, 2));
    s.w->AddFolderToListBox(dir.filePath("Movies").toUpper() == dir.filePath("Movies")
                                ? dir.filePath("Movies")
                                : dir.filePath("Movies"));
    EXPECT_EQ(s.w->lbMounts->ListCount(), 4);
    EXPECT_EQ(s.messages.size(), 1);
}

TEST_F(NfsMountTest, OkExportsSendsTheMapRestartsTheNetworkAndAddsLocations) {
    Sheet s(dir, exportsFile);
    ASSERT_TRUE(s.open());
    QDir(dir.path()).mkpath("Movies");
    const QString movies = QDir::cleanPath(dir.filePath("Movies"));
    s.w->AddFolderToListBox(movies);
    s.w->lbMounts->setListIndex(0);
    s.w->lbMounts->setSelected(0, true);
    s.w->bbRemoveFolder_Action(); // "/srv/shared" goes

    QString answer = "<none>";
    QObject::connect(s.w, &wNFSMount::sheetClosed, [&](const QString& t) { answer = t; });
    WindowMouse::click(s.w->pbOk);
    EXPECT_EQ(s.w->InputText, "OK");
    ASSERT_TRUE(waitUntil([&] { return s.w.isNull(); })) << s.messages.join(" | ").toStdString();
    EXPECT_EQ(s.questions.size(), 1);
    EXPECT_EQ(answer, "OK");

    // Exports: lines read are kept as they were; the new folder goes to this receiver only.
    EXPECT_EQ(readText(dir.filePath("target-exports")),
              "# kept comment\n/home/u/Old 127.0.0.1(rw)\n" +
                  NfsExports::ExportLine(movies, "127.0.0.1", ::getuid(), ::getgid()) + "\n");
    EXPECT_EQ(readText(dir.filePath("exportfs.args")).trimmed(), "-ra");

    // The map: foreign lines first, then this computer's lines in row order, LF ends.
    EXPECT_EQ(readText(box.rootPath("/etc/auto.network")),
              "NAS -fstype=cifs,rw ://192.168.1.20/x\n"
              "Mac_Old -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/home/u/Old\n"
              "Mac_Movies -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:" +
                  movies);

    EXPECT_TRUE(box.telnetLines().contains("/etc/init.d/networking restart"));

    const QStringList removed = webPaths(box, "/web/removelocation");
    EXPECT_EQ(removed.size(), 2);
    EXPECT_TRUE(removed[0].contains("/media/net/Mac_Old/"));
    EXPECT_TRUE(removed[1].contains("/media/net/autofs/Mac_Old/"));
    const QStringList added = webPaths(box, "/web/addlocation");
    ASSERT_EQ(added.size(), 5); // the one of SetUp, then two per ticked row
    EXPECT_TRUE(added[1].contains("/media/net/Mac_Old/"));
    EXPECT_TRUE(added[4].contains("/media/net/autofs/Mac_Movies/"));
    // The requests in their order: locations out, map sent, network, locations in.
    EXPECT_TRUE(s.messages.filter("This is the very first time").isEmpty());
}

// The map sent is refused, or its connection cut half-way: the receiver keeps its old map whole
// (with the user's other shares), the network restarts all the same, and the message says what
// was done: the old locations removed, the map not changed.
TEST_F(NfsMountTest, ACutOrRefusedMapUploadLeavesTheOldMapWhole) {
    // Over 64 KiB of other shares, so that a cut comes half-way through the map.
    QString old;
    for (int i = 0; i < 2000; ++i)
        old += QString("Share%1 -fstype=cifs,rw,user=u ://192.168.1.20/share%1\n").arg(i);
    old += "Mac_Old -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/home/u/Old\n";
    ASSERT_GT(old.size(), 64 * 1024);
    for (const char* option : {"--ftp-refuse-stor", "--ftp-cut-stor"}) {
        SCOPED_TRACE(option);
        FakeBox::Options o;
        o.extraArgs = {option, "/etc/*auto.network*"};
        FakeBox faulty(o);
        ASSERT_TRUE(faulty.started());
        pointAtFakeBox(faulty);
        writeText(faulty.rootPath("/etc/auto.network"), old);
        Sheet s(dir, exportsFile);
        ASSERT_TRUE(s.open());
        ASSERT_EQ(s.w->lbMounts->ListCount(), 3);
        WindowMouse::click(s.w->pbOk);
        ASSERT_TRUE(waitUntil([&] { return s.w.isNull(); })) << s.messages.join(" | ").toStdString();
        EXPECT_EQ(readText(faulty.rootPath("/etc/auto.network")), old);
        EXPECT_EQ(faulty.ftpArguments("STOR").size(), 1);
        EXPECT_FALSE(faulty.ftpArguments("STOR").contains("/etc/auto.network")) << "never under its own name";
        const QStringList told = s.messages.filter("auto.network");
        ASSERT_EQ(told.size(), 1) << s.messages.join(" | ").toStdString();
        EXPECT_TRUE(told[0].startsWith("Error: uploading: auto.network: ")) << told[0].toStdString();
        EXPECT_TRUE(told[0].endsWith(
            "The movie locations of this computer's old mounts were removed from the receiver. Its "
            "/etc/auto.network was not changed: the old map is there whole."))
            << told[0].toStdString();
        EXPECT_TRUE(faulty.telnetLines().contains("/etc/init.d/networking restart"));
        EXPECT_EQ(webPaths(faulty, "/web/removelocation").size(), 2);
    }
}

// A map kept private on a receiver whose FTP server refuses SITE CHMOD: the new map is in place,
// the mode it lost is told, and the network restarts as ever.
TEST_F(NfsMountTest, AMapThatLostItsModeIsTold) {
    FakeBox::Options o;
    o.extraArgs = {"--ftp-refuse-chmod"};
    FakeBox refusing(o);
    ASSERT_TRUE(refusing.started());
    pointAtFakeBox(refusing);
    const QString map = refusing.rootPath("/etc/auto.network");
    writeText(map, "NAS -fstype=cifs,rw ://192.168.1.20/x\n"
                   "Mac_Old -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/home/u/Old\n");
    ASSERT_EQ(::chmod(QFile::encodeName(map).constData(), 0600), 0);
    Sheet s(dir, exportsFile);
    ASSERT_TRUE(s.open());
    WindowMouse::click(s.w->pbOk);
    ASSERT_TRUE(waitUntil([&] { return s.w.isNull(); })) << s.messages.join(" | ").toStdString();
    EXPECT_TRUE(readText(map).startsWith("NAS -fstype=cifs,rw ://192.168.1.20/x\n")) << readText(map).toStdString();
    EXPECT_TRUE(readText(map).contains("Mac_Old")) << readText(map).toStdString();
    const int now = FileModes::modeOf(map);
    ASSERT_NE(now, 0600) << "the server kept the mode after all";
    const QStringList told = s.messages.filter("auto.network");
    ASSERT_EQ(told.size(), 1) << s.messages.join(" | ").toStdString();
    EXPECT_EQ(told.first(),
              "The receiver's FTP server did not take the mode of these files (SITE CHMOD); each is in place "
              "with another mode:\n/etc/auto.network: 0600 before, now " +
                  QString::number(now, 8).rightJustified(4, '0'));
    EXPECT_TRUE(refusing.telnetLines().contains("/etc/init.d/networking restart"));
}

TEST_F(NfsMountTest, DeclinedRightsChangeNothing) {
    Sheet s(dir, exportsFile);
    s.allow = false;
    ASSERT_TRUE(s.open());
    WindowMouse::click(s.w->pbOk);
    ASSERT_TRUE(waitUntil([&] { return s.questions.size() == 1; }));
    // A run under way takes no OK: being asked again shows that the refusal began none.
    WindowMouse::click(s.w->pbOk);
    ASSERT_TRUE(waitUntil([&] { return s.questions.size() == 2; }));
    ASSERT_FALSE(s.w.isNull()); // the sheet stays
    EXPECT_FALSE(QFile::exists(dir.filePath("target-exports")));
    EXPECT_TRUE(box.requests("ftp").isEmpty());
    EXPECT_TRUE(webPaths(box, "/web/removelocation").isEmpty());
    EXPECT_EQ(s.w->InputText, "OK");
    QString answer = "<none>";
    QObject::connect(s.w, &wNFSMount::sheetClosed, [&](const QString& t) { answer = t; });
    WindowMouse::click(s.w->pbCancel);
    EXPECT_TRUE(waitUntil([&] { return s.w.isNull(); }));
    EXPECT_EQ(answer, ""); // Cancel after a failed OK: nothing to reload
}

TEST_F(NfsMountTest, UnreadMapIsNeverSentAndFirstMountingIsSeen) {
    Dreambox::state().BoxServerHttpPort = "1"; // the web interface does not answer
    Sheet s(dir, dir.filePath("no-exports-yet"));
    ASSERT_TRUE(s.open());
    EXPECT_TRUE(s.w->FirstMounting);
    EXPECT_EQ(s.w->lbMounts->ListCount(), 0);
    EXPECT_EQ(s.w->MapState, AutoNetworkClass::MapAnswer::Failed);
    WindowMouse::click(s.w->pbOk);
    ASSERT_TRUE(waitUntil([&] { return !s.messages.isEmpty(); }));
    // A run under way takes no OK: being told again shows that the first OK began none.
    WindowMouse::click(s.w->pbOk);
    ASSERT_TRUE(waitUntil([&] { return s.messages.size() >= 2; }));
    ASSERT_FALSE(s.w.isNull());
    ASSERT_EQ(s.messages.size(), 2) << s.messages.join(" | ").toStdString();
    EXPECT_TRUE(s.messages[0].contains("auto.network"));
    EXPECT_EQ(s.messages[1], s.messages[0]);
    EXPECT_TRUE(s.questions.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("target-exports")));
    EXPECT_TRUE(box.requests("ftp").isEmpty());
}

TEST_F(NfsMountTest, ListKeysDropsAndMenuCommands) {
    Sheet s(dir, exportsFile);
    ASSERT_TRUE(s.open());
    DropOnRowListbox* lb = s.w->lbMounts;
    ASSERT_EQ(lb->ListCount(), 3);
    lb->setSelected(0, true);
    lb->setSelected(2, true);
    EXPECT_FALSE(s.w->lbMounts_KeyDown(QString(QChar(8)))); // the list's own handling goes on
    ASSERT_EQ(lb->ListCount(), 1);
    EXPECT_EQ(lb->Cell(0, 0), "# kept comment");

    // A dropped file is refused with a beep; a dropped folder is added.
    Beep::resetCount();
    QMimeData file;
    DragItem::setFolderItems(file, {exportsFile});
    s.w->lbMounts_DropObject(&file);
    EXPECT_EQ(Beep::count(), 1);
    QDir(dir.path()).mkpath("Dropped");
    QMimeData folder;
    DragItem::setFolderItems(folder, {dir.filePath("Dropped")});
    s.w->lbMounts_DropObject(&folder);
    ASSERT_EQ(lb->ListCount(), 2);
    EXPECT_EQ(lb->Cell(1, 1), "Mac_Dropped");

    // File > New asks for a folder; File > Close is Cancel.
    QDir(dir.path()).mkpath("Chosen");
    s.w->chooseFolder = [&] { return dir.filePath("Chosen"); };
    EXPECT_TRUE(MenuCommands::invoke(s.w, "FileNew"));
    EXPECT_EQ(lb->ListCount(), 3);
    EXPECT_TRUE(MenuCommands::invoke(s.w, "FileClose"));
    EXPECT_TRUE(waitUntil([&] { return s.w.isNull(); }));
    EXPECT_TRUE(box.requests("ftp").isEmpty());
}

TEST_F(NfsMountTest, GrowingTheSheetMovesAndStretchesItsControls) {
    Sheet s(dir, exportsFile);
    ASSERT_TRUE(s.open());
    const QRect list = s.w->lbMounts->geometry();
    const QRect plus = s.w->bbAddFolder->geometry();
    const QRect buttons = s.w->ccOkCancel2->geometry();
    s.w->resize(s.w->width() + 100, s.w->height() + 50);
    EXPECT_EQ(s.w->lbMounts->geometry().size(), list.size() + QSize(100, 50));
    EXPECT_EQ(s.w->bbAddFolder->geometry().topLeft(), plus.topLeft() + QPoint(0, 50));
    EXPECT_EQ(s.w->ccOkCancel2->geometry().topLeft(), buttons.topLeft() + QPoint(100, 50));
    EXPECT_EQ(s.w->StaticText2->width(), 561 + 100);
    s.w->resize(300, 100);
    EXPECT_GE(s.w->width(), 601);
    EXPECT_GE(s.w->height(), 266);
    EXPECT_EQ(s.w->GroupBox1->Caption(), "Mounted Computer Folders:");
    EXPECT_EQ(s.w->StaticText2->Text(), "Mount Computer Folder On Box");
}

// The sheet at an emulator started with options, aimed at: its map holds another computer's share,
// this computer exported one folder to it.
class NfsMountFtp : public ::testing::Test {
protected:
    void start(const FakeBox::Options& options) {
        box = std::make_unique<FakeBox>(options);
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        ASSERT_TRUE(dir.isValid());
        pointAtFakeBox(*box);
        writeText(box->rootPath("/etc/auto.network"), "NAS -fstype=cifs ://192.168.1.20/x\n");
        exports = dir.filePath("exports");
        writeText(exports, "/srv/a 127.0.0.1(rw)\n");
    }
    void TearDown() override { Dreambox::reset(); }

    std::unique_ptr<FakeBox> box;
    QTemporaryDir dir;
    QString exports;
};

TEST_F(NfsMountFtp, RefusedFtpLoginIsToldAndNothingFollows) {
    FakeBox::Options o;
    o.noAuth = true; // the web interface answers; FTP and telnet refuse the wrong password
    ASSERT_NO_FATAL_FAILURE(start(o));
    Dreambox::state().BoxPassword = "wrong";
    Sheet s(dir, exports);
    ASSERT_TRUE(s.open());
    ASSERT_EQ(s.w->MapState, AutoNetworkClass::MapAnswer::Text);
    WindowMouse::click(s.w->pbOk);
    ASSERT_TRUE(waitUntil([&] { return !s.messages.filter("FTP").isEmpty(); }))
        << s.messages.join(" | ").toStdString();
    EXPECT_TRUE(s.messages.last().contains("FTP login failed"));
    EXPECT_FALSE(s.w.isNull()); // the sheet stays for Cancel
    EXPECT_EQ(readText(box->rootPath("/etc/auto.network")), "NAS -fstype=cifs ://192.168.1.20/x\n");
    EXPECT_TRUE(box->requests("telnet").isEmpty());
}

// Each OK is told its own outcome only. The first run sends the map, and then the receiver's telnet
// never offers a login for the network restart; a second OK, its question declined, says nothing; a
// third, whose FTP connection the receiver cuts at the login, tells that and what it did itself (the
// old locations removed, the map not sent), not that the map was changed.
TEST_F(NfsMountFtp, ASecondOkIsNotToldTheFirstRunsOutcome) {
    QTemporaryDir armedDir;
    const QString armed = armedDir.filePath("cut the next login");
    FakeBox::Options o;
    o.extraArgs = {"--telnet-mute", "login", "--ftp-cut-armed", "USER:" + armed};
    ASSERT_NO_FATAL_FAILURE(start(o));
    Sheet s(dir, exports);
    s.w->myTelnetSocket->TimeoutSec = 1; // the login that never comes ends in its time-out
    ASSERT_TRUE(s.open());
    const QString removed = "The movie locations of this computer's old mounts were removed";
    const QString changed = "Its /etc/auto.network was changed.";
    WindowMouse::click(s.w->pbOk);
    ASSERT_TRUE(waitUntil([&] { return !s.messages.filter(removed).isEmpty() || s.w.isNull(); }))
        << s.messages.join(" | ").toStdString();
    ASSERT_FALSE(s.w.isNull()) << "the restart's failed login keeps the sheet up";
    EXPECT_TRUE(s.messages.last().endsWith(removed + " from the receiver. " + changed))
        << s.messages.last().toStdString();
    ASSERT_EQ(box->ftpArguments("STOR").size(), 1);

    s.messages.clear();
    s.allow = false;
    WindowMouse::click(s.w->pbOk);
    EXPECT_EQ(s.questions.size(), 2);
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(" | ").toStdString();

    s.allow = true;
    writeText(armed, "");
    WindowMouse::click(s.w->pbOk);
    ASSERT_TRUE(waitUntil([&] { return !s.messages.filter("FTP").isEmpty(); }))
        << s.messages.join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(armed)) << "the login was cut";
    // Besides the exports' own notice (the stand-in showmount lists nothing), one message.
    ASSERT_EQ(s.messages.filter(removed).size(), 1) << s.messages.join(" | ").toStdString();
    const QString told = s.messages.filter(removed).first();
    EXPECT_TRUE(told.startsWith(LanguageConstants::kNfsFtpConnectionFailed().arg(""))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(removed + " from the receiver. Its /etc/auto.network was not sent yet: the old map "
                                        "is there whole."))
        << told.toStdString();
    EXPECT_FALSE(told.contains(changed)) << told.toStdString();
    EXPECT_EQ(box->ftpArguments("STOR").size(), 1) << "nothing sent after the cut";
    EXPECT_FALSE(s.w.isNull());
}

// OK with every row removed, on a computer that exported nothing before: this computer's old
// line leaves the map, the network restarts, no location is added, and the first-mount
// notice comes before the sheet closes.
TEST_F(NfsMountTest, OkWithAnEmptyListOnAFirstMount) {
    Sheet s(dir, dir.filePath("no-exports-yet"));
    ASSERT_TRUE(s.open());
    EXPECT_TRUE(s.w->FirstMounting);
    ASSERT_EQ(s.w->lbMounts->ListCount(), 0);
    const int addedBefore = int(webPaths(box, "/web/addlocation").size());
    WindowMouse::click(s.w->pbOk);
    ASSERT_TRUE(waitUntil([&] { return s.w.isNull(); })) << s.messages.join(" | ").toStdString();
    EXPECT_EQ(readText(box.rootPath("/etc/auto.network")), "NAS -fstype=cifs,rw ://192.168.1.20/x");
    EXPECT_TRUE(box.telnetLines().contains("/etc/init.d/networking restart"));
    EXPECT_EQ(webPaths(box, "/web/removelocation").size(), 2); // the old mount's two forms
    EXPECT_EQ(webPaths(box, "/web/addlocation").size(), addedBefore);
    ASSERT_FALSE(s.messages.isEmpty());
    EXPECT_EQ(s.messages.last(), LanguageConstants::kFirstMacMountInfo());
}

// Once closed, the accessor makes a new sheet even before the old one is gone.
TEST_F(NfsMountTest, AClosedSheetIsNeverHandedOutAgain) {
    QPointer<wNFSMount> first = wNFSMount::instance();
    EXPECT_EQ(wNFSMount::instance(), first.data());
    first->close();
    ASSERT_FALSE(first.isNull());
    QPointer<wNFSMount> second = wNFSMount::instance();
    EXPECT_NE(second.data(), first.data());
    second->close();
    EXPECT_TRUE(waitUntil([&] { return first.isNull() && second.isNull(); }));
}
