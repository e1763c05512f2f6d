// Fetching a folder of the emulated receiver over FTP: everything that arrives is counted,
// everything that does not is named, and every failure ends the transfer once.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "bouquets/ReceiverFolderDownload.h"
#include "support/FakeBox.h"
#include "support/QtPrinting.h"

namespace {

// Runs one folder download at a time against an emulated receiver and hands back its single
// outcome. A test describes the request, with the remote folder, an optional filter and further
// files, and run fills in the connection, starts the download and waits for finished. The test
// then compares the outcome's counts, missing names and reason with the files on both sides. The
// local side is a temporary folder that goes away with the fixture, so no test sees another's
// files.
class FolderDownloadTest : public ::testing::Test {
protected:
    QTemporaryDir local;

    // The request is taken by value: what is filled in here stays out of the caller's copy, which
    // can be changed and run again.
    ReceiverFolderDownload::Outcome run(const FakeBox& box, ReceiverFolderDownload::Request r,
                                        QStringList* listed = nullptr) {
        ReceiverFolderDownload download;
        QSignalSpy finished(&download, &ReceiverFolderDownload::finished);
        if (listed)
            QObject::connect(&download, &ReceiverFolderDownload::listed,
                             [listed](const QStringList& names) { *listed = names; });
        r.host = "127.0.0.1";
        // Port 21 counts as not chosen and becomes the emulator's own port; another value, such as
        // 1, is used as it is.
        if (r.port == 21)
            r.port = box.ftpPort();
        if (r.user.isEmpty())
            r.user = box.options().user;
        // Only a null password is replaced. One that was set, even to an empty text, goes to the
        // receiver unchanged.
        if (r.password.isNull())
            r.password = box.options().password;
        if (r.localFolder.isEmpty())
            r.localFolder = local.filePath("got");
        download.start(r);
        // The wait sees only signals that come after it begins, so finished has to arrive through
        // the event loop and not from within start. The limit is two minutes.
        EXPECT_TRUE(finished.wait(120000));
        EXPECT_EQ(finished.count(), 1);
        // One more turn of the event loop brings out a second finished that may already be queued.
        QTest::qWait(0);
        EXPECT_EQ(finished.count(), 1) << "one outcome only";
        // After a timeout there is no signal to read, so a default outcome is returned in place of
        // taking the first of an empty list.
        return finished.isEmpty() ? ReceiverFolderDownload::Outcome{}
                                  : finished.first().first().value<ReceiverFolderDownload::Outcome>();
    }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

TEST_F(FolderDownloadTest, TheWholeFolderArrivesAndAFurtherFileStandsBackForTheListingsOwn) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    ReceiverFolderDownload::Request r;
    r.remoteFolder = "/etc/enigma2/";
    // The first pair competes with a file of the same name in the folder itself; the second names
    // a file the receiver does not have. Neither may spoil the outcome: a further file that is
    // absent is not listed as missing.
    r.optional = {{"/etc/tuxbox/satellites.xml", "satellites.xml"}, {"/etc/tuxbox/nothing.xml", "nothing.xml"}};
    QStringList listed;
    const auto o = run(box, r, &listed);
    EXPECT_TRUE(o.ok) << o.reason.toStdString();
    EXPECT_TRUE(o.missing.isEmpty());
    const QStringList there = QDir(box.rootPath("/etc/enigma2")).entryList(QDir::Files);
    // Only the folder's own files count as fetched, so the number equals the listing's whatever
    // the further files do.
    EXPECT_EQ(o.fetched, there.size());
    EXPECT_TRUE(listed.contains("lamedb"));
    EXPECT_TRUE(listed.contains("alternatives.das_erste_hd.tv"));
    for (const QString& name : there)
        EXPECT_EQ(bytes(local.filePath("got/" + name)), bytes(box.rootPath("/etc/enigma2/" + name)))
            << name.toStdString();
    EXPECT_FALSE(QFile::exists(local.filePath("got/nothing.xml")));
    // The folder's own satellites.xml, not the one of /etc/tuxbox.
    EXPECT_EQ(bytes(local.filePath("got/satellites.xml")), bytes(box.rootPath("/etc/enigma2/satellites.xml")));
}

TEST_F(FolderDownloadTest, ChosenEntriesOnlyAndAFurtherFileWhenTheListingHasNone) {
    FakeBox::Options opts;
    opts.settings = "e2-4253-crlf";
    FakeBox box(opts);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    ReceiverFolderDownload::Request r;
    r.remoteFolder = "/etc/enigma2";
    // The filter is asked about the entries of the listing. The further file does not pass through
    // it: satellites.xml arrives although its name does not match.
    r.take = [](const FTPListItemOriginal& e) { return e.Name().startsWith("userbouquet.", Qt::CaseInsensitive); };
    r.optional = {{"/etc/tuxbox/satellites.xml", "satellites.xml"}};
    const auto o = run(box, r);
    EXPECT_TRUE(o.ok) << o.reason.toStdString();
    QStringList got = QDir(local.filePath("got")).entryList(QDir::Files);
    // This shows that the further file arrived and also takes it out, so that the rest can be
    // compared with the receiver's bouquets and with the fetched count.
    EXPECT_TRUE(got.removeOne("satellites.xml"));
    EXPECT_EQ(got, QDir(box.rootPath("/etc/enigma2")).entryList({"userbouquet.*"}, QDir::Files));
    EXPECT_EQ(o.fetched, got.size());
}

TEST_F(FolderDownloadTest, RefusedFilesAreNamedAndTheOthersStillArrive) {
    FakeBox::Options opts;
    opts.extraArgs = {"--ftp-refuse", "lamedb", "--ftp-refuse", "bouquets.tv"};
    FakeBox box(opts);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    ReceiverFolderDownload::Request r;
    r.remoteFolder = "/etc/enigma2/";
    const auto o = run(box, r);
    EXPECT_FALSE(o.ok);
    // The missing names come in alphabetical order, not in the order the refusals were given
    // above.
    EXPECT_EQ(o.missing, QStringList({"bouquets.tv", "lamedb"}));
    // 550 is the FTP reply for a file that cannot be had; the reason starts with the server's own
    // words.
    EXPECT_TRUE(o.reason.startsWith("550")) << o.reason.toStdString();
    EXPECT_TRUE(QFile::exists(local.filePath("got/userbouquet.favourites.tv")));
    EXPECT_FALSE(QFile::exists(local.filePath("got/lamedb")));
}

// A file inside a sub-folder that the receiver refuses: the rest of the folder arrives, and the
// reason names that file and the refusal, not the success that ended the folder's transfer.
TEST_F(FolderDownloadTest, AFileLeftOutOfASubFolderIsNamedWithItsRefusal) {
    FakeBox::Options opts;
    opts.extraArgs = {"--ftp-refuse", "denied.conf"};
    FakeBox box(opts);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    for (const QString name : {"extra/denied.conf", "extra/kept.conf"}) {
        QFile f(box.rootPath("/etc/enigma2/" + name));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f).path()));
        // Each file contains its own relative path, which is what the check of kept.conf compares.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(name.toUtf8()) > 0);
    }
    ReceiverFolderDownload::Request r;
    r.remoteFolder = "/etc/enigma2/";
    // The filter accepts the folder extra but would turn down kept.conf by name; that file still
    // arrives, so the contents of a chosen folder are not filtered.
    r.take = [](const FTPListItemOriginal& e) { return e.Name() == "extra" || e.Name() == "lamedb"; };
    const auto o = run(box, r);
    EXPECT_FALSE(o.ok);
    // The missing list names the entry of the listing, here the whole folder, although part of it
    // arrived. The exact path stands in the reason.
    EXPECT_EQ(o.missing, QStringList{"extra"});
    EXPECT_TRUE(o.reason.contains("/etc/enigma2/extra/denied.conf: 550 denied.conf: Permission denied"))
        << o.reason.toStdString();
    // 226 is the FTP reply that ends a transfer successfully, so it cannot explain a missing file.
    EXPECT_FALSE(o.reason.contains("226")) << o.reason.toStdString();
    EXPECT_EQ(bytes(local.filePath("got/extra/kept.conf")), "extra/kept.conf");
    EXPECT_FALSE(QFile::exists(local.filePath("got/extra/denied.conf")));
    EXPECT_TRUE(QFile::exists(local.filePath("got/lamedb")));
}

TEST_F(FolderDownloadTest, ADroppedConnectionFailsWithTheFilesNotReceived) {
    FakeBox::Options opts;
    opts.extraArgs = {"--ftp-drop", "userbouquet.dbe00.tv"};
    FakeBox box(opts);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    ReceiverFolderDownload::Request r;
    r.remoteFolder = "/etc/enigma2/";
    const auto o = run(box, r);
    EXPECT_FALSE(o.ok);
    // Checked with contains because the lost connection may cost other files as well.
    EXPECT_TRUE(o.missing.contains("userbouquet.dbe00.tv"));
    EXPECT_FALSE(o.reason.isEmpty());
    EXPECT_FALSE(QFile::exists(local.filePath("got/userbouquet.dbe00.tv"))) << "no half file left";
}

TEST_F(FolderDownloadTest, RefusedLoginAndNoServerEndWithAReason) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    ReceiverFolderDownload::Request r;
    r.remoteFolder = "/etc/enigma2/";
    r.password = "wrong";
    auto o = run(box, r);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.reason.startsWith("Login failed!")) << o.reason.toStdString();
    // The reason may be shown to the user, so the password tried must not appear in it.
    EXPECT_FALSE(o.reason.contains("wrong"));

    // A null password brings back the emulator's right one, which leaves the port, where no server
    // answers, as the only cause of failure.
    r.password = QString();
    r.port = 1;
    o = run(box, r);
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.reason.isEmpty());
}

} // namespace
