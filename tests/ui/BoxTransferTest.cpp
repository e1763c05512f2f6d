/*
 * Checks how files and folders reach a receiver over FTP: the remote path each one gets, what the
 * receiver holds afterwards and what the user is told. upload() runs one transfer through the
 * sheet and turns its callback into a plain result, while the tests of folder targets ask
 * BoxTransfer::targets() directly, without a connection. Most transfers go to a fake receiver
 * whose files lie below rootPath() on the local disk; a throttled FTP server takes its place where
 * an upload must be caught half way. Address and login are taken from the shared Dreambox state,
 * which has to be set before a transfer starts and is reset after each test.
 */
#include "ui/wBoxTransfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "channels/SettingsUpload.h"
#include "core/GlobalsState.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "support/FakeBox.h"
#include "support/FtpServer.h"
#include "support/QtPrinting.h"
#include "support/ReadFault.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives "<missing>" and not empty bytes, so a failed comparison tells
// an absent file from an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces the file if it exists; its folder must be there already. A failed ASSERT leaves only
// this helper, so the test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs one upload through the sheet; the outcome and the message it showed.
struct Upload {
    // Neither Done nor Failed, the two results the callers of upload() expect, so a callback that
    // never came cannot pass for either.
    BoxTransfer::Outcome outcome = BoxTransfer::Outcome::Cancelled;
    QString message;
    QStringList shown;
    bool ended = false;
};

// Sends one file or folder and waits for the end. The hook collects the texts the user would have
// seen in r.shown, while r.message is the text handed to the callback. Both lambdas write into the
// local r, so the wait must come before the return, and the hook is cleared because it refers to
// r.
Upload upload(const QString& item, const QString& directory) {
    Upload r;
    wBoxTransfer::hooks().showMessage = [&r](QWidget*, const QString& text) { r.shown << text; };
    wBoxTransfer::run(item, directory, QString(), nullptr, [&r](BoxTransfer::Outcome o, const QString& m) {
        r.outcome = o;
        r.message = m;
        r.ended = true;
    });
    EXPECT_TRUE(waitUntil([&r] { return r.ended; }));
    wBoxTransfer::hooks() = {};
    return r;
}

class BoxTransferTest : public ::testing::Test {
protected:
    // Also runs when an ASSERT has ended a test early, so neither the receiver's data nor a hook
    // reaches the next test.
    void TearDown() override {
        Dreambox::reset();
        wBoxTransfer::hooks() = {};
    }
    // Made anew for each test, since each has its own fixture object, and deleted with its
    // contents afterwards.
    QTemporaryDir local;
};

TEST_F(BoxTransferTest, FileGoesBehindTheDirectoryTextAndReplacesTheReceiversCopy) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAtFakeBox(box, "Living room", "enigma2");
    const QString file = local.filePath("satellites.xml");
    writeFile(file, "<satellites>\r\n\t<sat name=\"x\"/>\r\n</satellites>\r\n");
    // The directory text is put in front of the file name as it is: "/etc/tuxbox/" and
    // "satellites.xml" give "/etc/tuxbox/satellites.xml".
    const Upload r = upload(file, "/etc/tuxbox/");
    EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Done) << r.message.toStdString();
    EXPECT_TRUE(r.shown.isEmpty());
    // Binary: the line ends arrive as they were.
    EXPECT_EQ(readAll(box.rootPath("/etc/tuxbox/satellites.xml")), "<satellites>\r\n\t<sat name=\"x\"/>\r\n</satellites>\r\n");
    // No temporary copy may stay behind. QDir::Hidden is needed to see one whose name begins with
    // a dot.
    EXPECT_TRUE(QDir(box.rootPath("/etc/tuxbox")).entryList({"*.part"}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST_F(BoxTransferTest, EntityInAFileNameIsSentAsItsCharacter) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAtFakeBox(box, "Box", "enigma2");
    // The name on the local disk really contains "&amp;"; only the remote name has the plain "&".
    const QString file = local.filePath("News &amp; Sport.meta");
    writeFile(file, "meta");
    EXPECT_EQ(upload(file, "/etc/enigma2/").outcome, BoxTransfer::Outcome::Done);
    EXPECT_EQ(readAll(box.rootPath("/etc/enigma2/News & Sport.meta")), "meta");
}

TEST_F(BoxTransferTest, FolderTargetsWithTheEnigma1CableRule) {
    const QString folder = local.filePath("set");
    QDir().mkpath(folder + "/sub");
    for (const char* name : {"Services", "services.locked", "bouquets", "userbouquet.1.tv"})
        writeFile(folder + "/" + name, name);
    // Lists the remote paths in the order targets() gives them. The comparisons below are for that
    // order too: capitals sort before small letters, so "Services" comes ahead of "bouquets".
    const auto remotes = [&](const QString& dir, bool cable) {
        QStringList out;
        for (const auto& t : BoxTransfer::targets(folder, dir, cable))
            out << t.remote;
        return out;
    };
    // Either form of the directory gives the same paths; the sub-folder is not sent.
    const QStringList plain{"/etc/enigma2/Services", "/etc/enigma2/bouquets", "/etc/enigma2/services.locked",
                            "/etc/enigma2/userbouquet.1.tv"};
    EXPECT_EQ(remotes("/etc/enigma2", false), plain);
    EXPECT_EQ(remotes("/etc/enigma2/", false), plain);
    // With the cable flag the folder is split: "bouquets" and "userbouquet.1.tv" go into the cable
    // sub-folder, while "Services" and "services.locked" stay directly in the directory.
    EXPECT_EQ(remotes("/var/tuxbox/config/enigma", true),
              QStringList({"/var/tuxbox/config/enigma/Services", "/var/tuxbox/config/enigma/cable/bouquets",
                           "/var/tuxbox/config/enigma/services.locked",
                           "/var/tuxbox/config/enigma/cable/userbouquet.1.tv"}));
    // A single file never goes under cable.
    EXPECT_EQ(BoxTransfer::targets(folder + "/bouquets", "/var/tuxbox/config/enigma/", true).first().remote,
              "/var/tuxbox/config/enigma/bouquets");
    // An item that does not exist gives an empty list, the same as an empty folder would, so the
    // list alone does not tell the two apart.
    EXPECT_TRUE(BoxTransfer::targets(local.filePath("nothing"), "/etc/enigma2", false).isEmpty());
}

// A folder whose listing fails, or one of whose files cannot be looked at, sends nothing: a file
// left out would not be sent, with nothing said.
TEST_F(BoxTransferTest, AFolderThatCannotBeListedWholeGivesNoTargets) {
    SKIP_WITHOUT_READ_FAULTS();
    const QString folder = local.filePath("unlisted");
    QDir().mkpath(folder);
    for (const char* name : {"lamedb", "bouquets.tv", "userbouquet.1.tv"})
        writeFile(folder + "/" + name, name);
    // Each case names the path and the system calls that are to fail on it. getdents64 reads the
    // entries of a folder; newfstatat and statx both fetch a file's attributes, and either may be
    // the one used.
    const struct {
        const char* what;
        QString path;
        const char* syscalls;
    } cases[] = {{"the listing fails", folder, "getdents64"},
                 {"a look at a file fails", folder + "/bouquets.tv", "newfstatat,statx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The check answers with its return value, 0 when all is as expected, and prints what it
        // saw to stderr when it is not.
        const int result = ReadFault::runFailingWhen({c.path}, c.syscalls, "EIO", "", [&]() -> int {
            QString why;
            const auto targets = BoxTransfer::targets(folder, "/etc/enigma2", false, &why);
            // Three things are needed: no targets at all, not just one file fewer; a reason that
            // names the folder; and the system's own text for EIO in it. In the second case the
            // failing path begins with the folder, so naming that file satisfies the check as
            // well.
            if (!targets.isEmpty() || !why.contains(folder) ||
                !why.contains(QString::fromLocal8Bit(strerror(EIO)))) {
                std::fprintf(stderr, "%d targets; said \"%s\"\n", int(targets.size()), qPrintable(why));
                return 1;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
    }
    // The same folder without a fault gives its three files and no reason, which shows that the
    // empty lists above came from the fault.
    QString why;
    EXPECT_EQ(BoxTransfer::targets(folder, "/etc/enigma2", false, &why).size(), 3);
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
}

TEST_F(BoxTransferTest, Enigma1CableReceiverGetsTheFolderSplit) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAtFakeBox(box, "E1", "enigma1");
    // upload() passes only the item and the directory, so the sheet has to take the cable setting
    // from the shared state. It must be set before the transfer starts.
    Dreambox::state().CableBoxChecked = true;
    const QString folder = local.filePath("set");
    QDir().mkpath(folder);
    writeFile(folder + "/services", "new services");
    writeFile(folder + "/bouquets", "new bouquets");
    const Upload r = upload(folder, "/var/tuxbox/config/enigma");
    EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Done) << r.message.toStdString();
    EXPECT_EQ(readAll(box.rootPath("/var/tuxbox/config/enigma/services")), "new services");
    // The split has to reach the receiver's disk and not just the list of targets.
    EXPECT_EQ(readAll(box.rootPath("/var/tuxbox/config/enigma/cable/bouquets")), "new bouquets");
}

// Files of the folder named in Latin-1 bytes (two that Qt would spell alike) arrive each under
// its own bytes, with its own content.
TEST_F(BoxTransferTest, FolderFilesNamedInBytesArriveUnderTheirBytes) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAtFakeBox(box, "Box", "enigma2");
    const QString folder = local.filePath("set");
    QDir().mkpath(folder);
    // The bytes e9 and e8 before a dot are not valid UTF-8, so a plain decode makes the same
    // replacement character of both, and two files would become one name.
    const QList<QByteArray> names{"userbouquet.caf\xe9.tv", "userbouquet.caf\xe8.tv", "plain.tv"};
    for (const QByteArray& name : names) {
        const QByteArray path = QFile::encodeName(folder) + "/" + name;
        // Created with open() on raw bytes, because a QString path could not hold these names.
        // O_EXCL makes the call fail if a name exists already, so the files are sure to be
        // separate.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // Each file holds its own name, so two files that were swapped or sent twice show up in
        // the comparison below.
        ASSERT_EQ(::write(fd, name.constData(), size_t(name.size())), ssize_t(name.size()));
        ::close(fd);
    }
    const Upload r = upload(folder, "/etc/enigma2/");
    EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Done) << r.message.toStdString();
    EXPECT_TRUE(r.shown.isEmpty()) << r.shown.join(" | ").toStdString();
    const QByteArray remote = QFile::encodeName(box.rootPath("/etc/enigma2"));
    for (const QByteArray& name : names) {
        QFile f;
        // PathBytes::decode() keeps the bytes of the name through the QString, so the file opened
        // is the one with exactly this name.
        ASSERT_TRUE(PathBytes::openForReading(f, PathBytes::decode(remote + "/" + name)))
            << name.toStdString();
        EXPECT_EQ(f.readAll(), name);
    }
}

TEST_F(BoxTransferTest, FailuresEndWithAMessageAndLeaveTheReceiversFiles) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    const QString file = local.filePath("lamedb");
    writeFile(file, "new");
    // Kept from before the first attempt and compared after the last, so it covers all three
    // failures.
    const QByteArray before = readAll(box.rootPath("/etc/enigma2/lamedb"));

    aimAtFakeBox(box, "Box", "enigma2");
    // aimAtFakeBox() has just set a login that works; only the password is spoiled. Aiming again
    // below puts the right one back for the next case.
    Dreambox::state().BoxPassword = "wrong";
    Upload r = upload(file, "/etc/enigma2/");
    EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Failed);
    EXPECT_EQ(r.shown, QStringList{"Login failed !"});

    aimAtFakeBox(box, "Box", "enigma2");
    r = upload(file, "/etc/nowhere/");
    EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Failed);
    ASSERT_EQ(r.shown.size(), 1);
    // The text has to name the directory that is not there, so the user can tell which path to
    // correct.
    EXPECT_TRUE(r.shown[0].contains("/etc/nowhere/")) << r.shown[0].toStdString();

    // A folder where the file should go: the rename is refused, the temporary copy removed.
    QDir().mkpath(box.rootPath("/etc/enigma2/lamedb.d/lamedb"));
    r = upload(file, "/etc/enigma2/lamedb.d/");
    EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Failed);
    ASSERT_EQ(r.shown.size(), 1);
    // This time the message names the full target, directory and file name, since the directory
    // exists and the name in it is taken.
    EXPECT_TRUE(r.shown[0].contains("/etc/enigma2/lamedb.d/lamedb")) << r.shown[0].toStdString();
    EXPECT_TRUE(QDir(box.rootPath("/etc/enigma2/lamedb.d")).entryList({"*.part"}, QDir::Hidden | QDir::Files).isEmpty());

    EXPECT_EQ(readAll(box.rootPath("/etc/enigma2/lamedb")), before);
}

TEST_F(BoxTransferTest, NothingToSendOrNoWayToSendIt) {
    Dreambox::State& s = Dreambox::state();
    // For a receiver over the internet the port comes from BoxServerFtpPort. This test starts no
    // server, so an upload that ends with Done cannot have sent anything to one.
    s.BoxIP = "127.0.0.1";
    s.BoxIsInternet = true;
    s.BoxServerFtpPort = "2121";
    // An empty folder is done at once, without a connection.
    QDir().mkpath(local.filePath("empty"));
    Upload r = upload(local.filePath("empty"), "/etc/enigma2");
    EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Done);
    // A receiver over the internet without a forwarded FTP port is not tried on port 0.
    Dreambox::state().BoxServerFtpPort.clear();
    writeFile(local.filePath("f"), "x");
    r = upload(local.filePath("f"), "/tmp/");
    EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Failed);
    ASSERT_EQ(r.shown.size(), 1);
    EXPECT_TRUE(r.shown[0].contains("FTP port")) << r.shown[0].toStdString();
    // A file that is not there.
    r = upload(local.filePath("missing"), "/tmp/");
    EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Failed);
}

TEST_F(BoxTransferTest, EscapeCancels) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAtFakeBox(box, "Box", "enigma2");
    writeFile(local.filePath("f"), "x");
    bool ended = false;
    // Starts as Done so that Cancelled can only have come from the callback.
    BoxTransfer::Outcome outcome = BoxTransfer::Outcome::Done;
    // Called directly, since upload() returns only after the end and would leave no moment to
    // press a key.
    wBoxTransfer::run(local.filePath("f"), "/tmp/", "Update .eit file...", nullptr,
                      [&](BoxTransfer::Outcome o, const QString&) {
                          outcome = o;
                          ended = true;
                      });
    // Gives the sheet that run() has just opened. The key goes to it before the test begins to
    // wait for the end.
    wBoxTransfer* w = wBoxTransfer::instance(nullptr);
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(outcome, BoxTransfer::Outcome::Cancelled);
}

// A settings upload shows through the sheet; its Cancel, its close key and Escape stop it
// while the files still travel under their temporary names: what arrived is removed and the
// receiver keeps its settings.
TEST_F(BoxTransferTest, ASettingsUploadStopsBeforeItsFilesGoInPlace) {
    FtpServer::Options slow;
    // At 32 KiB a second the 2 MiB lamedb written below needs 2048 / 32 = 64 seconds, which leaves
    // ample time to stop the upload while that file is on its way.
    slow.throttleBytesPerSecond = 32 * 1024;
    FtpServer server(slow);
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    server.makeFolder("etc/enigma2");
    server.writeFile("etc/enigma2/lamedb", "old lamedb");
    server.writeFile("etc/enigma2/bouquets.tv", "old bouquets");
    Dreambox::State& box = Dreambox::state();
    box.BoxName = "Slow box";
    box.BoxIP = "127.0.0.1";
    // Marked as an internet receiver so that the transfer uses BoxServerFtpPort, the port this
    // server happens to listen on.
    box.BoxIsInternet = true;
    box.BoxServerFtpPort = QString::number(server.port());
    box.BoxUserName = server.user();
    box.BoxPassword = server.password();
    box.BoxOS = "enigma2";
    const QString folder = local.filePath("set");
    QDir().mkpath(folder);
    writeFile(folder + "/lamedb", QByteArray(2 * 1024 * 1024, 'n'));
    writeFile(folder + "/bouquets.tv", "new bouquets");

    enum Way { CancelButton, CloseKey, EscapeKey };
    // The three ways share one server and its files, so each round also relies on the one before
    // having left the old settings in place.
    for (const Way way : {CancelButton, CloseKey, EscapeKey}) {
        SCOPED_TRACE(int(way));
        // A STOR left in the log from the round before would end the wait for this round's STOR at
        // once.
        server.clearCommands();
        auto* upload = new SettingsUpload;
        // Empty until the upload ends, which keeps "not ended yet" apart from "ended without
        // success".
        std::optional<bool> finished;
        // The upload has no parent and deletes itself after its end. deleteLater() is used because
        // the object is still sending its signal here. The lambda refers to a local of this round,
        // so the round must not be left before the signal has come.
        QObject::connect(upload, &SettingsUpload::finished, upload, [&finished, upload](bool ok, const QString&) {
            finished = ok;
            upload->deleteLater();
        });
        ASSERT_TRUE(upload->start(folder));
        // The sheet attaches to an upload that is already running. It may delete itself after the
        // end, hence the QPointer.
        QPointer<wBoxTransfer> sheet = wBoxTransfer::showSettingsUpload(upload, nullptr);
        ASSERT_TRUE(sheet && sheet->isVisible());
        // Stopping before the first STOR would prove nothing about removing files that have begun
        // to arrive.
        ASSERT_TRUE(waitUntil([&] { return !server.commands().filter("STOR ").isEmpty(); }));
        EXPECT_TRUE(sheet->stInfo->text().contains("Slow box")) << sheet->stInfo->text().toStdString();
        EXPECT_TRUE(sheet->stProgress->text().startsWith("Uploading")) << sheet->stProgress->text().toStdString();
        // Brings the sheet to the front before the key or click. The result of the wait is
        // dropped, so a window that does not become active in time does not fail the test by
        // itself.
        sheet->activateWindow();
        (void)QTest::qWaitForWindowActive(sheet);
        if (way == CancelButton)
            QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
        else if (way == CloseKey)
            sheet->close(); // File > Close and the close box end here
        else
            QTest::keyClick(sheet, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return finished.has_value(); }));
        // The upload must report an end without success; a stop that brought no signal would
        // already have failed the wait above.
        EXPECT_EQ(finished, std::optional<bool>(false));
        // Hidden or deleted both count as closed, and isNull() is asked first so that a deleted
        // sheet is not touched.
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
        EXPECT_EQ(server.readFile("etc/enigma2/lamedb"), "old lamedb");
        EXPECT_EQ(server.readFile("etc/enigma2/bouquets.tv"), "old bouquets");
        // Lists hidden files too, so a leftover under a temporary name would be a third entry.
        // Sorting makes the order match the expected list.
        QStringList left = QDir(server.path("etc/enigma2")).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        EXPECT_EQ(left, (QStringList{"bouquets.tv", "lamedb"})) << "what arrived is gone again";
    }
}

} // namespace

// The file editor's and the .eit editor's put: a script keeps its mode, a link stays a link, and a
// user's file that happens to carry a hidden name beside the target is left alone. Where the server
// refuses SITE CHMOD, the file still goes in and the end names the mode it lost.
TEST_F(BoxTransferTest, APutKeepsTheModeAndTheLinkOrSaysWhichModeWasLost) {
    // Each round has a new receiver, so the second does not start from files or modes the first
    // has changed.
    for (const bool refuseChmod : {false, true}) {
        SCOPED_TRACE(refuseChmod);
        FakeBox::Options o;
        if (refuseChmod)
            o.extraArgs = {"--ftp-refuse-chmod"};
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAtFakeBox(box, "Box", "enigma2");
        const QString dir = box.rootPath("/home/root");
        QDir().mkpath(dir + "/real");
        writeFile(dir + "/run.sh", "#!/bin/sh\necho old\n");
        ASSERT_EQ(::chmod(QFile::encodeName(dir + "/run.sh").constData(), 0755), 0);
        writeFile(dir + "/real/conf", "old conf");
        // The target is relative to the folder of the link, so it leads to real/conf inside the
        // fake receiver's own tree.
        ASSERT_EQ(::symlink("real/conf", QFile::encodeName(dir + "/conf").constData()), 0);
        writeFile(dir + "/.run.sh.veltrano-upload", "the user's own");

        writeFile(local.filePath("run.sh"), "#!/bin/sh\necho new\n");
        Upload r = upload(local.filePath("run.sh"), "/home/root/");
        EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Done) << r.message.toStdString();
        EXPECT_EQ(readAll(dir + "/run.sh"), "#!/bin/sh\necho new\n");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(dir + "/run.sh").constData(), &st), 0);
        // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file
        // type that st_mode also carries.
        const int now = int(st.st_mode & 07777);
        if (refuseChmod) {
            // Makes sure the mode really was lost; if the new file had 0755 anyway, there would be
            // nothing to report and the next checks would mean little.
            ASSERT_NE(now, 0755);
            ASSERT_EQ(r.shown.size(), 1);
            // The mode the file ends up with is not fixed here, so the expected text is built from
            // it. A mode of 0644 gives "644" in octal, is padded to four digits, and the message
            // ends with "/home/root/run.sh: 0755 before, now 0644". The upload still counts as
            // Done.
            EXPECT_TRUE(r.shown[0].endsWith("\n/home/root/run.sh: 0755 before, now " +
                                            QString::number(now, 8).rightJustified(4, '0')))
                << r.shown[0].toStdString();
        } else {
            EXPECT_EQ(now, 0755);
            EXPECT_TRUE(r.shown.isEmpty()) << r.shown.join('|').toStdString();
        }
        EXPECT_EQ(readAll(dir + "/.run.sh.veltrano-upload"), "the user's own");

        writeFile(local.filePath("conf"), "new conf");
        r = upload(local.filePath("conf"), "/home/root/");
        EXPECT_EQ(r.outcome, BoxTransfer::Outcome::Done) << r.message.toStdString();
        // A file renamed over the link would replace it and leave real/conf with its old content.
        // So both are checked: conf is still a link, and the new content is in the file it points
        // to.
        EXPECT_TRUE(QFileInfo(dir + "/conf").isSymLink());
        EXPECT_EQ(readAll(dir + "/real/conf"), "new conf");
        EXPECT_TRUE(QDir(dir).entryList({"*.part"}, QDir::Hidden | QDir::Files).isEmpty());
    }
}
