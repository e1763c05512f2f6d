// Uploads that go to a hidden part file renamed over their target at the end, against the
// emulator's FTP server: what the target had (its mode, a link naming it) stays, and an upload
// that is cancelled or cut halfway leaves the target as it was.
#include "platform/ftp/FTPSocket.h"
#include "support/FakeBox.h"
#include "support/FileModes.h"
#include "support/TestBytes.h"
#include "support/Wait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Named, so that its helpers meet no other test file's in a unity build.
namespace ftp_part_upload {
namespace {

using FileModes::linkTarget;
using FileModes::modeOf;

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& data, int mode = 0644) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

void makeLink(const QString& path, const QString& target) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

bool isPartName(const QString& name) {
    static const QRegularExpression part(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));
    return part.match(name).hasMatch();
}

// Part files left anywhere under a folder of the receiver.
QStringList partFilesUnder(const FakeBox& box, const QString& folder) {
    QStringList found;
    QDirIterator it(box.rootPath(folder), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (isPartName(QFileInfo(file).fileName()))
            found << file;
    }
    return found;
}

// A logged-in socket on the emulator, recording what it reports.
struct Session {
    explicit Session(const FakeBox& box, int timeoutSeconds = 600, int connectTimeoutSeconds = 0) {
        if (connectTimeoutSeconds > 0)
            socket.ConnectTimeoutSeconds = connectTimeoutSeconds;
        QObject::connect(&socket, &FTPSocket::LoggedIn, [this] { loggedIn = true; });
        QObject::connect(&socket, &FTPSocket::QueueCompleted, [this](const FTPQueuePtr& q) { completed = q; });
        QObject::connect(&socket, &FTPSocket::ListReceived, [this](const FTPListing&, bool) { ++listings; });
        QObject::connect(&socket, &FTPSocket::ProtocolError, [this](const FTPResponse& r) { errors << r.Text; });
        QObject::connect(&socket, &FTPSocket::TCPError, [this](qint32 code) { errors << QString::number(code); });
        // A held transfer is quiet for as long as the test looks at it.
        socket.TimeoutSeconds = timeoutSeconds;
        socket.Login("127.0.0.1", box.ftpPort(), box.options().user, box.options().password);
    }
    bool ready() { return waitUntil([&] { return loggedIn; }); }
    bool perform(const FTPQueuePtr& queue) {
        completed.reset();
        return socket.Perform(queue) && waitUntil([&] { return completed != nullptr; });
    }

    FTPSocket socket;
    bool loggedIn = false;
    FTPQueuePtr completed;
    int listings = 0;
    QStringList errors;
};

FakeBox::Options withArgs(const QStringList& args) {
    FakeBox::Options o;
    o.extraArgs = args;
    return o;
}

// The emulator's options for holding every transfer into /tmp/held/ for good (the release file,
// in gate, never comes) and cutting every upload into /tmp/cut/ halfway.
FakeBox::Options holdingAndCutting(const QTemporaryDir& gate) {
    return withArgs({"--ftp-hold", "/tmp/held/*", "--ftp-release", gate.filePath("never"), "--ftp-cut-stor",
                     "/tmp/cut/*"});
}

} // namespace

TEST(FtpPartFileUpload, ReplacesTheFileInPlaceKeepingItsModeAndTheLinksThatNameIt) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    const QString r = box.rootPath("/tmp/r");
    ASSERT_NO_FATAL_FAILURE(writeBytes(r + "/script.sh", "old script\n", 0755));
    ASSERT_NO_FATAL_FAILURE(writeBytes(r + "/setuid-tool", "old tool\n", 04755));
    ASSERT_NO_FATAL_FAILURE(writeBytes(r + "/bin/real.sh", "old real\n", 0750));
    ASSERT_NO_FATAL_FAILURE(makeLink(r + "/run", "bin/real.sh"));
    // A link to a link into another folder, through "..".
    ASSERT_NO_FATAL_FAILURE(writeBytes(box.rootPath("/tmp/r-other/file.conf"), "old other\n", 0640));
    ASSERT_NO_FATAL_FAILURE(makeLink(r + "/once", "../r-other/file.conf"));
    ASSERT_NO_FATAL_FAILURE(makeLink(r + "/twice", "once"));
    QDir().mkpath(r + "/folder/inside");
    ASSERT_NO_FATAL_FAILURE(writeBytes(r + "/tree/a.sh", "old a\n", 0700));

    QTemporaryDir local;
    const struct {
        const char* remote;  // where the upload goes
        const char* landing; // the file that holds the new bytes afterwards
        int mode;            // its mode afterwards; -1: the server's default for a new file
        const char* link;    // a link that must still name what it named, or nullptr
    } cases[] = {
        {"/tmp/r/script.sh", "/tmp/r/script.sh", 0755, nullptr},
        {"/tmp/r/setuid-tool", "/tmp/r/setuid-tool", 04755, nullptr},
        {"/tmp/r/run", "/tmp/r/bin/real.sh", 0750, "/tmp/r/run"},
        {"/tmp/r/twice", "/tmp/r-other/file.conf", 0640, "/tmp/r/twice"},
        {"/tmp/r/new.txt", "/tmp/r/new.txt", -1, nullptr},
    };
    auto queue = std::make_shared<FTPQueue>();
    queue->UploadsViaPartFile = true;
    queue->StopOnError = false;
    QHash<QString, QByteArray> sent;
    QHash<QString, QString> linksBefore;
    char seed = 'a';
    for (const auto& c : cases) {
        const QByteArray data = TestBytes::pattern(70000 + seed, seed);
        const QString file = local.filePath(QString::number(seed++));
        ASSERT_NO_FATAL_FAILURE(writeBytes(file, data));
        sent[c.landing] = data;
        if (c.link)
            linksBefore[c.link] = linkTarget(box.rootPath(c.link));
        queue->UploadFile(file, c.remote);
    }
    ASSERT_NO_FATAL_FAILURE(writeBytes(local.filePath("folder"), "no folder\n"));
    queue->UploadFile(local.filePath("folder"), "/tmp/r/folder");
    // A folder upload replaces what the folder holds the same way.
    ASSERT_NO_FATAL_FAILURE(writeBytes(local.filePath("tree/a.sh"), "new a\n"));
    ASSERT_NO_FATAL_FAILURE(writeBytes(local.filePath("tree/b.txt"), "new b\n"));
    queue->UploadFolder(local.filePath("tree"), "/tmp/r/tree");

    Session s(box);
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.perform(queue));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        EXPECT_EQ(readBytes(box.rootPath(c.landing)), sent[c.landing]);
        if (c.mode >= 0) {
            EXPECT_EQ(modeOf(box.rootPath(c.landing)), c.mode);
        }
        if (c.link) {
            EXPECT_TRUE(QFileInfo(box.rootPath(c.link)).isSymLink());
            EXPECT_EQ(linkTarget(box.rootPath(c.link)), linksBefore[c.link]);
        }
    }
    EXPECT_TRUE(QFileInfo(box.rootPath("/tmp/r/once")).isSymLink());
    EXPECT_EQ(readBytes(r + "/tree/a.sh"), "new a\n");
    EXPECT_EQ(modeOf(r + "/tree/a.sh"), 0700);
    EXPECT_EQ(readBytes(r + "/tree/b.txt"), "new b\n");

    // A folder is not replaced by a file; only that upload failed.
    EXPECT_TRUE(QFileInfo(r + "/folder/inside").isDir());
    ASSERT_EQ(queue->Errors().size(), 1);
    EXPECT_EQ(queue->Errors().first().RemotePath, "/tmp/r/folder");
    EXPECT_TRUE(queue->Errors().first().Response.Text.contains("folder")) << queue->Errors().first().Response.Text.toStdString();

    // Every byte went to a hidden part file, and none is left.
    const QStringList stored = box.ftpArguments("STOR");
    ASSERT_FALSE(stored.isEmpty());
    for (const QString& path : stored) {
        EXPECT_TRUE(isPartName(QFileInfo(path).fileName())) << path.toStdString();
    }
    EXPECT_EQ(partFilesUnder(box, "/tmp"), QStringList());
    // A new file gets the server's own mode.
    for (const QString& chmod : box.ftpArguments("SITE")) {
        EXPECT_FALSE(chmod.contains("new.txt")) << chmod.toStdString();
    }
}

// Where the server refuses SITE CHMOD the new file keeps the server's mode and is in place; each
// file whose mode went is named with its mode before and now, one whose mode matches is not.
TEST(FtpPartFileUpload, AServerThatRefusesChmodStillGetsTheFile) {
    FakeBox box(withArgs({"--ftp-refuse-chmod"}));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    QTemporaryDir local;
    ASSERT_NO_FATAL_FAILURE(writeBytes(local.filePath("new"), "new\n"));
    // What a new file gets on this server.
    auto probe = std::make_shared<FTPQueue>();
    probe->UploadsViaPartFile = true;
    probe->UploadFile(local.filePath("new"), "/tmp/probe");
    Session s(box);
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.perform(probe));
    const int serverMode = modeOf(box.rootPath("/tmp/probe"));
    ASSERT_NE(serverMode, 0755);
    EXPECT_TRUE(probe->ModesNotKept().isEmpty());

    ASSERT_NO_FATAL_FAILURE(writeBytes(box.rootPath("/tmp/script.sh"), "old\n", 0755));
    ASSERT_NO_FATAL_FAILURE(writeBytes(box.rootPath("/tmp/bin/real.sh"), "old\n", 04750));
    ASSERT_NO_FATAL_FAILURE(makeLink(box.rootPath("/tmp/run"), "bin/real.sh"));
    ASSERT_NO_FATAL_FAILURE(writeBytes(box.rootPath("/tmp/same.conf"), "old\n", serverMode));
    auto queue = std::make_shared<FTPQueue>();
    queue->UploadsViaPartFile = true;
    queue->StopOnError = false;
    for (const char* name : {"script.sh", "run", "same.conf"})
        queue->UploadFile(local.filePath("new"), QStringLiteral("/tmp/") + name);
    ASSERT_TRUE(s.perform(queue));
    EXPECT_FALSE(queue->HasErrors());
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(" | ").toStdString();
    for (const char* file : {"/tmp/script.sh", "/tmp/bin/real.sh", "/tmp/same.conf"}) {
        EXPECT_EQ(readBytes(box.rootPath(file)), "new\n") << file;
        EXPECT_EQ(modeOf(box.rootPath(file)), serverMode) << file;
    }
    EXPECT_EQ(linkTarget(box.rootPath("/tmp/run")), "bin/real.sh");
    const QString now = QString::number(serverMode, 8).rightJustified(4, '0');
    EXPECT_EQ(queue->ModesNotKept(), (QStringList{"/tmp/script.sh: 0755 before, now " + now,
                                                  "/tmp/bin/real.sh: 4750 before, now " + now}));
    EXPECT_EQ(queue->Item(0).ModesNotKept, QStringList{"/tmp/script.sh: 0755 before, now " + now});
    ASSERT_EQ(box.ftpArguments("SITE").size(), 3) << "the mode was asked for";
    EXPECT_TRUE(box.ftpArguments("SITE").first().startsWith("CHMOD 755 /tmp/.script.sh."));
    EXPECT_EQ(partFilesUnder(box, "/tmp"), QStringList());
}

// An upload whose data connection is cut, or that the server stops taking until the time-out,
// says so (not the server's last good reply), and, where a file was there, that it is kept.
TEST(FtpPartFileUpload, ACutOrStalledUploadSaysWhatHappened) {
    QTemporaryDir gate;
    FakeBox box(holdingAndCutting(gate));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    QTemporaryDir local;
    // More than loopback's socket buffers take, so a server that reads no more stalls the upload.
    ASSERT_NO_FATAL_FAILURE(writeBytes(local.filePath("big"), TestBytes::pattern(24 * 1024 * 1024, 's')));
    const struct {
        const char* remote;
        bool old; // a file is there before
        const char* said;
    } cases[] = {
        {"/tmp/cut/run.sh", true, "the connection to the receiver was cut; the old file is kept"},
        {"/tmp/cut/new.sh", false, "the connection to the receiver was cut"},
        {"/tmp/held/run.sh", true,
         "nothing came through for 2 seconds, so it was stopped; the old file is kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        if (c.old) {
            ASSERT_NO_FATAL_FAILURE(writeBytes(box.rootPath(c.remote), "#!/bin/sh\necho old\n", 0755));
        }
        Session s(box, 2);
        ASSERT_TRUE(s.ready());
        auto queue = std::make_shared<FTPQueue>();
        queue->UploadsViaPartFile = true;
        queue->UploadFile(local.filePath("big"), c.remote);
        ASSERT_TRUE(s.perform(queue));
        ASSERT_EQ(queue->Errors().size(), 1);
        EXPECT_EQ(queue->Errors().first().Response.Text, c.said);
        EXPECT_EQ(queue->Errors().first().Reasons().value(0), c.said);
        // The code is still the server's last reply, which refused nothing: callers tell a cut
        // from a refusal, and a server's failure from a local one, by it.
        const int code = queue->Errors().first().Response.Code;
        EXPECT_GT(code, 0);
        EXPECT_LT(code, 400);
        if (c.old) {
            EXPECT_EQ(readBytes(box.rootPath(c.remote)), "#!/bin/sh\necho old\n");
            EXPECT_EQ(modeOf(box.rootPath(c.remote)), 0755);
        } else {
            EXPECT_FALSE(QFileInfo::exists(box.rootPath(c.remote)));
        }
    }
}

// A data connection that cannot be opened (its passive port refuses, or never answers) is told as
// that, with the connect time-out's seconds where it waited, not as a cut or a long silence.
TEST(FtpPartFileUpload, ADataConnectionThatCannotBeOpenedIsToldAsThat) {
    QTemporaryDir local;
    ASSERT_NO_FATAL_FAILURE(writeBytes(local.filePath("new"), "#!/bin/sh\necho new\n"));
    const struct {
        const char* mode;
        const char* from; // the first passive request that fails: 1 the folder's listing, 2 the upload
        const char* remote;
        bool old; // a file is there before
        const char* said;
    } cases[] = {
        {"refuse", "2", "/tmp/run.sh", true,
         "the receiver's data connection could not be opened; the old file is kept"},
        {"refuse", "2", "/tmp/fresh.sh", false, "the receiver's data connection could not be opened"},
        {"silent", "2", "/tmp/run.sh", true,
         "the receiver's data connection could not be opened in 2 seconds; the old file is kept"},
        // The folder could not be listed: nothing is said of a file not seen.
        {"refuse", "1", "/tmp/run.sh", true, "the receiver's data connection could not be opened"},
        {"silent", "1", "/tmp/run.sh", true,
         "the receiver's data connection could not be opened in 2 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " from " + c.from + " " + c.remote);
        FakeBox box(withArgs({"--ftp-dead-pasv", c.mode, "--ftp-dead-pasv-from", c.from}));
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        if (c.old) {
            ASSERT_NO_FATAL_FAILURE(writeBytes(box.rootPath(c.remote), "#!/bin/sh\necho old\n", 0755));
        }
        Session s(box, 600, 2);
        ASSERT_TRUE(s.ready());
        auto queue = std::make_shared<FTPQueue>();
        queue->UploadsViaPartFile = true;
        queue->UploadFile(local.filePath("new"), c.remote);
        ASSERT_TRUE(s.perform(queue));
        ASSERT_EQ(queue->Errors().size(), 1);
        EXPECT_EQ(queue->Errors().first().Response.Text.toStdString(), c.said);
        if (c.old)
            EXPECT_EQ(readBytes(box.rootPath(c.remote)), "#!/bin/sh\necho old\n");
        else
            EXPECT_FALSE(QFileInfo::exists(box.rootPath(c.remote)));
        EXPECT_EQ(partFilesUnder(box, "/tmp"), QStringList());

        if (QByteArray(c.from) != "1")
            continue;
        // A download over such a connection says the same.
        ASSERT_NO_FATAL_FAILURE(writeBytes(box.rootPath("/tmp/get.txt"), "text\n"));
        Session d(box, 600, 2);
        ASSERT_TRUE(d.ready());
        auto down = std::make_shared<FTPQueue>();
        down->DownloadFile("/tmp/get.txt", local.filePath("get.txt"));
        ASSERT_TRUE(d.perform(down));
        ASSERT_EQ(down->Errors().size(), 1);
        EXPECT_EQ(down->Errors().first().Response.Text.toStdString(), c.said);
    }
}

// Cancelled while the server holds it, or cut by the server halfway: the file a link names keeps
// its bytes and mode, the link stays, and the part file is removed over a new connection.
TEST(FtpPartFileUpload, ACancelledOrCutUploadLeavesTheTargetAsItWas) {
    QTemporaryDir gate;
    FakeBox box(holdingAndCutting(gate));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    QTemporaryDir local;
    ASSERT_NO_FATAL_FAILURE(writeBytes(local.filePath("run"), TestBytes::pattern(512 * 1024, 'u')));
    const struct {
        const char* folder;
        bool cancel; // else the server cuts the session
    } cases[] = {{"/tmp/held", true}, {"/tmp/cut", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = box.rootPath(c.folder);
        ASSERT_NO_FATAL_FAILURE(writeBytes(folder + "/real.sh", "#!/bin/sh\necho old\n", 0755));
        ASSERT_NO_FATAL_FAILURE(makeLink(folder + "/run", "real.sh"));
        Session s(box);
        ASSERT_TRUE(s.ready());
        auto queue = std::make_shared<FTPQueue>();
        queue->UploadsViaPartFile = true;
        queue->UploadFile(local.filePath("run"), QString(c.folder) + "/run");
        ASSERT_TRUE(s.socket.Perform(queue));
        if (c.cancel) {
            ASSERT_TRUE(waitUntil([&] {
                for (const QJsonObject& e : box.requests("ftp"))
                    if (e.value("event").toString() == "held")
                        return true;
                return false;
            }));
            s.socket.Abort(true);
            // The socket's next request runs once the stopped upload has cleared up.
            ASSERT_TRUE(s.socket.ListFiles(c.folder, true));
            ASSERT_TRUE(waitUntil([&] { return s.listings > 0; }));
            EXPECT_FALSE(s.completed);
        } else {
            ASSERT_TRUE(waitUntil([&] { return s.completed != nullptr; }));
            EXPECT_TRUE(s.completed->HasErrors());
            EXPECT_FALSE(s.errors.isEmpty());
        }
        EXPECT_EQ(readBytes(folder + "/real.sh"), "#!/bin/sh\necho old\n");
        EXPECT_EQ(modeOf(folder + "/real.sh"), 0755);
        EXPECT_EQ(linkTarget(folder + "/run"), "real.sh");
        EXPECT_EQ(partFilesUnder(box, c.folder), QStringList());
    }
}

} // namespace ftp_part_upload
