// The receiver's programs stopped (SIGSTOP) in the middle of a transfer, and let go on
// (SIGCONT) after the program gave up: the program tells the stall after its time, and nothing it
// said turns false once the receiver goes on.
#include "platform/ftp/FTPSocket.h"
#include "support/FakeBox.h"
#include "support/FtpGate.h"
#include "support/Wait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

namespace stopped_receiver {
namespace {

// The emulator this test started: the one child of this process that runs it.
pid_t emulatorOf(const FakeBox& box) {
    pid_t found = 0;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const pid_t pid = pid_t(name.toLong(&ok));
        if (!ok)
            continue;
        QFile stat("/proc/" + name + "/stat");
        QFile cmdline("/proc/" + name + "/cmdline");
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
        if (fields.size() > 1 && fields.at(1).toLong() == ::getpid() &&
            cmdline.readAll().contains(QFile::encodeName(QFileInfo(FakeBox::emulatorScript()).fileName())))
            found = pid;
    }
    Q_UNUSED(box)
    return found;
}

// Stops a process until the end of its scope.
class Stopped {
public:
    explicit Stopped(pid_t pid) : m_pid(pid) { m_ok = pid > 0 && ::kill(pid, SIGSTOP) == 0; }
    ~Stopped() { goOn(); }
    bool ok() const { return m_ok; }
    void goOn() {
        if (std::exchange(m_ok, false))
            ::kill(m_pid, SIGCONT);
    }

private:
    pid_t m_pid;
    bool m_ok = false;
};

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

struct Session {
    explicit Session(const FakeBox& box, int timeoutSeconds) {
        QObject::connect(&socket, &FTPSocket::LoggedIn, [this] { loggedIn = true; });
        QObject::connect(&socket, &FTPSocket::LoginFailed,
                         [this](const FTPResponse& r) { failed = "login failed: " + r.Text; });
        QObject::connect(&socket, &FTPSocket::TCPError,
                         [this](qint32 code) { failed = QString("connection error %1").arg(code); });
        QObject::connect(&socket, &FTPSocket::TimedOut, [this](const FTPCommand& c, const FTPResponse& r) {
            failed = "timed out after \"" + c.Text + "\": " + r.Text;
        });
        QObject::connect(&socket, &FTPSocket::QueueCompleted,
                         [this](const FTPQueuePtr& q) { completed = q; });
        socket.TimeoutSeconds = timeoutSeconds;
        socket.Login("127.0.0.1", box.ftpPort(), box.options().user, box.options().password);
    }
    // Logged in; a login that ended otherwise is told with the session's transcript. The login
    // ends by itself, within the socket's own time-outs (connecting, then each reply, also those
    // of the clearing up at login), which may add up to more than a minute: the wait is for that
    // end, and its bound only keeps a broken socket from holding the test for ever.
    ::testing::AssertionResult ready() {
        if (!waitUntil([&] { return loggedIn || !failed.isEmpty(); }, 600000))
            return ::testing::AssertionFailure() << "no end of the login in sight\n" << transcript();
        if (!loggedIn)
            return ::testing::AssertionFailure() << failed.toStdString() << "\n" << transcript();
        return ::testing::AssertionSuccess();
    }
    std::string transcript() const { return socket.Transcript().join("\n").toStdString(); }
    FTPSocket socket;
    bool loggedIn = false;
    QString failed;
    FTPQueuePtr completed;
};

// An upload of local over /tmp/held/run.sh through a part file that the server holds, the server
// then stopped and the hold let go: the upload is given up as stalled, with one error, while the
// server stays stopped until goOn() or the end of scope (before the session goes).
class StalledUpload {
public:
    StalledUpload(const FakeBox& box, const FtpGate& gate) : m_box(box), m_gate(gate), session(box, 2) {}
    void run(const QString& local, pid_t emulator) {
        ASSERT_TRUE(session.ready());
        queue->UploadsViaPartFile = true;
        queue->UploadFile(local, "/tmp/held/run.sh");
        ASSERT_TRUE(session.socket.Perform(queue));
        ASSERT_TRUE(waitUntil([&] { return FtpGate::held(m_box) > 0; }));
        stopped.emplace(emulator);
        ASSERT_TRUE(stopped->ok());
        // Let go as soon as it runs again.
        ASSERT_TRUE(m_gate.letGo());
        ASSERT_TRUE(waitUntil([&] { return session.completed != nullptr; }, 600000));
        ASSERT_EQ(queue->Errors().size(), 1);
    }
    void goOn() {
        if (stopped)
            stopped->goOn();
    }

private:
    const FakeBox& m_box;
    const FtpGate& m_gate;

public:
    Session session;
    FTPQueuePtr queue = std::make_shared<FTPQueue>();
    std::optional<Stopped> stopped;
};

const QByteArray kOld = "#!/bin/sh\necho old\n";

// The FTP server stopped in the middle of an upload over a file: the upload is told as stalled
// after the time-out with the old file kept, and once the server goes on the old file is still
// there whole and nothing stands under another real name. (The removal of the part file went to the
// stopped server, so the part file the server then finishes may stay.)
TEST(StoppedReceiver, AnUploadThatTheStoppedServerHoldsIsToldAndLeavesTheOldFileOnceItGoesOn) {
    const FtpGate gate("/tmp/held/*");
    FakeBox box(gate.options());
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    ASSERT_TRUE(writeBytes(box.rootPath("/tmp/held/run.sh"), kOld));
    QTemporaryDir local;
    ASSERT_TRUE(writeBytes(local.filePath("big"), QByteArray(24 * 1024 * 1024, 'n')));

    StalledUpload upload(box, gate);
    ASSERT_NO_FATAL_FAILURE(upload.run(local.filePath("big"), emulatorOf(box)));
    EXPECT_EQ(upload.queue->Errors().first().Response.Text,
              "nothing came through for 2 seconds, so it was stopped; the old file is kept");

    upload.goOn();
    // Once the server answers a new session, it has taken what was waiting for it.
    Session after(box, 30);
    ASSERT_TRUE(after.ready());
    auto look = std::make_shared<FTPQueue>();
    look->ChangeDirectory("/tmp/held");
    ASSERT_TRUE(after.socket.Perform(look));
    ASSERT_TRUE(waitUntil([&] { return after.completed != nullptr; }));
    EXPECT_EQ(readBytes(box.rootPath("/tmp/held/run.sh")), kOld);
    for (const QString& name : filesIn(box.rootPath("/tmp/held")))
        EXPECT_TRUE(name == "run.sh" || (name.startsWith(".run.sh.") && name.endsWith(".part")))
            << name.toStdString();
}

// Whether a process holds a file open.
bool holdsOpen(pid_t pid, const QString& path) {
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QString fds = QString("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System))
        if (QFileInfo(fds + "/" + fd).symLinkTarget() == wanted)
            return true;
    return false;
}

// The part file of an upload that the stopped server held stays behind, since its removal went to
// the stopped server. The next login to that server removes it, if it is still as the upload left
// it (no bigger than what was sent), and only that name; one that grew since is someone's and stays.
TEST(StoppedReceiver, APartFileLeftOnAStoppedServerIsRemovedAtTheNextLogin) {
    for (const bool grown : {false, true}) {
        SCOPED_TRACE(grown ? "grown since" : "as left");
        const FtpGate gate("/tmp/held/*");
        FakeBox box(gate.options());
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        ASSERT_TRUE(writeBytes(box.rootPath("/tmp/held/run.sh"), kOld));
        // Someone else's hidden file of the same form, never sent by this program.
        const QByteArray other = "kept";
        ASSERT_TRUE(writeBytes(box.rootPath("/tmp/held/.run.sh.0badc0de.part"), other));
        QTemporaryDir local;
        const qint64 size = 24 * 1024 * 1024;
        ASSERT_TRUE(writeBytes(local.filePath("big"), QByteArray(size, 'n')));

        const pid_t emulator = emulatorOf(box);
        ASSERT_GT(emulator, 0);
        {
            StalledUpload upload(box, gate);
            ASSERT_NO_FATAL_FAILURE(upload.run(local.filePath("big"), emulator));
        }
        // Once going on, the server finishes the part file and lets it go.
        QString part;
        ASSERT_TRUE(waitUntil(
            [&] {
                part.clear();
                for (const QString& name : filesIn(box.rootPath("/tmp/held")))
                    if (name.startsWith(".run.sh.") && name.endsWith(".part") &&
                        name != ".run.sh.0badc0de.part")
                        part = box.rootPath("/tmp/held/" + name);
                return !part.isEmpty() && !holdsOpen(emulator, part);
            },
            600000));
        ASSERT_LE(QFileInfo(part).size(), size);
        if (grown) {
            QFile f(part);
            ASSERT_TRUE(f.open(QIODevice::Append));
            ASSERT_EQ(f.write(QByteArray(size + 1, 'x')), size + 1);
        }

        Session after(box, 30);
        ASSERT_TRUE(after.ready());
        EXPECT_EQ(QFileInfo::exists(part), grown);
        EXPECT_EQ(readBytes(box.rootPath("/tmp/held/run.sh")), kOld);
        EXPECT_EQ(readBytes(box.rootPath("/tmp/held/.run.sh.0badc0de.part")), other);
        EXPECT_FALSE(box.ftpArguments("DELE").join(" ").contains("0badc0de"));
    }
}

} // namespace
} // namespace stopped_receiver
