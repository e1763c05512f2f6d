// Part files of uploads whose removal did not reach the receiver are remembered by the process and
// removed at its next login there, where they still hold no more than was sent (StoppedReceiverTest
// has the stopped server). Here, the faults around that removal: a full disk, another run of the
// program uploading into the same folder, names of any bytes, a part file replaced since, and a
// server that stalls or cuts during the removal. Nothing of the user's goes, and of the part files
// only this process's own.
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/PathBytes.h"
#include "support/ByteNames.h"
#include "support/FakeBox.h"
#include "support/FtpGate.h"
#include "support/TestBytes.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <unistd.h>

namespace remembered_parts {
namespace {

// Set in the other run of the program: the emulator's FTP port and the file it uploads.
constexpr char kOtherPort[] = "VELTRANO_TEST_OTHER_RUN_PORT";
constexpr char kOtherFile[] = "VELTRANO_TEST_OTHER_RUN_FILE";
const QString kShared = QStringLiteral("/tmp/shared/run.sh");

// A login of this process to the box.
struct Session {
    explicit Session(const FakeBox& box, int timeoutSeconds = 30) : socket(std::make_unique<FTPSocket>()) {
        QObject::connect(socket.get(), &FTPSocket::LoggedIn, [this] { loggedIn = true; });
        QObject::connect(socket.get(), &FTPSocket::QueueCompleted,
                         [this](const FTPQueuePtr& q) { completed = q; });
        socket->TimeoutSeconds = timeoutSeconds;
        socket->Login("127.0.0.1", box.ftpPort(), box.options().user, box.options().password);
    }
    bool ready() {
        return waitUntil([&] { return loggedIn; });
    }
    // Starts an upload of local to remote through a part file.
    FTPQueuePtr upload(const QString& local, const QString& remote) {
        auto queue = std::make_shared<FTPQueue>();
        queue->UploadsViaPartFile = true;
        queue->UploadFile(local, remote);
        EXPECT_TRUE(socket->Perform(queue));
        return queue;
    }
    bool completes(int ms = kEventWaitMs) {
        return waitUntil([&] { return completed != nullptr; }, ms);
    }
    std::unique_ptr<FTPSocket> socket;
    bool loggedIn = false;
    FTPQueuePtr completed;
};

// The options of a box whose FTP server cuts every upload to a path of the pattern after its first
// 64 KiB, and every deletion there until the file until exists: such an upload leaves its part file
// behind, and the removal that follows does not reach the box either, so this process remembers it.
QStringList cutUploadsAndDeletions(const QString& pattern, const QString& until) {
    return {"--ftp-cut-stor", pattern, "--ftp-cut-dele", pattern, "--ftp-cut-dele-until", until};
}

// A box started with the options, its folder made, and a local file of size bytes (fill) to send:
// the files a test arms the box with (until, armed) are in a folder of the test's own.
struct CutBox {
    void start(const QString& folder, const QStringList& options, int size, char fill) {
        FakeBox::Options o;
        o.extraArgs = options;
        box = std::make_unique<FakeBox>(o);
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        ASSERT_TRUE(QDir().mkpath(box->rootPath(folder)));
        ASSERT_TRUE(ByteNames::writeFile(QFile::encodeName(local), TestBytes::pattern(size, fill)));
    }
    QTemporaryDir dir;
    const QString until = dir.filePath("until");
    const QString armed = dir.filePath("armed");
    const QString local = dir.filePath("big");
    std::unique_ptr<FakeBox> box;
};

// The hidden part files in folder (on the box) of the name (bytes), as this program names them.
QList<QByteArray> partsOf(const FakeBox& box, const QString& folder, const QByteArray& name) {
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}\\.part$"));
    QList<QByteArray> parts;
    const QByteArray stem = '.' + name + '.';
    for (const QByteArray& item : ByteNames::sortedNames(box.rootPath(folder)))
        if (item.startsWith(stem) && form.match(QString::fromLatin1(item.mid(stem.size()))).hasMatch())
            parts << item;
    return parts;
}

// An upload of local to folder/name (bytes) that the box cuts, in a session of its own, with its
// removal cut too: answers the part file it left, which this process then remembers.
QByteArray leavePart(const FakeBox& box, const QString& local, const QString& folder,
                     const QByteArray& name) {
    const QList<QByteArray> before = partsOf(box, folder, name);
    Session session(box);
    EXPECT_TRUE(session.ready());
    const FTPQueuePtr queue = session.upload(local, folder + '/' + PathBytes::decode(name));
    EXPECT_TRUE(session.completes());
    EXPECT_TRUE(queue->HasErrors());
    for (const QByteArray& part : partsOf(box, folder, name))
        if (!before.contains(part))
            return part;
    return {};
}

QByteArray onBox(const FakeBox& box, const QString& folder, const QByteArray& name) {
    return QFile::encodeName(box.rootPath(folder)) + '/' + name;
}

bool letDeletionsPass(const QString& until) {
    QFile f(until);
    return f.open(QIODevice::WriteOnly);
}

// The arguments of the DELE commands the box has had, as bytes.
QList<QByteArray> deletions(const FakeBox& box) {
    QList<QByteArray> out;
    for (const QString& arg : box.ftpArguments("DELE"))
        out << PathBytes::encode(arg);
    return out;
}

// The number of commands cmd the box has had (not its notes of what it did to them).
int commands(const FakeBox& box, const QString& cmd) {
    int n = 0;
    for (const QJsonObject& e : box.requests("ftp"))
        n += e.value("cmd").toString() == cmd && !e.contains("event") ? 1 : 0;
    return n;
}

// Remembered part files of names that are no UTF-8, or hold spaces, quotes, control characters
// other than line ends, or what a text template would take for its own: each one sent is named
// after its file, and the next login removes it, and nothing else (the user's file of that name, and
// someone else's hidden file of the same form, stay as they were).
TEST(RememberedPartFiles, OfNamesOfAnyBytesGoAndNothingBesideThem) {
    const QString folder = QStringLiteral("/tmp/names");
    CutBox cut;
    ASSERT_NO_FATAL_FAILURE(
        cut.start(folder, cutUploadsAndDeletions(folder + "/*", cut.until), 200 * 1024, 'b'));
    const FakeBox& box = *cut.box;
    const QString& local = cut.local;

    const QList<QByteArray> names = {
        "caf\xe9.conf",           // Latin-1
        "\xff\xfe half.bin",      // no UTF-8 at all
        "with  two spaces.conf",  // spaces
        "it's \"quoted\".conf",   // quotes
        "tab\there\x01\x1b.conf", // control characters
        "100%1 of %2.conf",       // what QString::arg takes for its own
    };
    QList<QByteArray> expected;
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(ByteNames::writeFile(onBox(box, folder, name), "the user's " + name));
        const QByteArray decoy = '.' + name + ".0badc0de.part";
        ASSERT_TRUE(ByteNames::writeFile(onBox(box, folder, decoy), "someone else's"));
        const QByteArray part = leavePart(box, local, folder, name);
        // libcurl sends no path with a control character in it: no transfer starts then.
        if (!name.contains('\t')) {
            EXPECT_FALSE(part.isEmpty());
        }
        expected << name << decoy;
    }
    std::sort(expected.begin(), expected.end());

    ASSERT_TRUE(letDeletionsPass(cut.until));
    Session after(box);
    ASSERT_TRUE(after.ready());
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ByteNames::readFile(onBox(box, folder, name)), "the user's " + name);
        const QByteArray decoy = '.' + name + ".0badc0de.part";
        EXPECT_EQ(ByteNames::readFile(onBox(box, folder, decoy)), "someone else's");
        EXPECT_EQ(partsOf(box, folder, name), QList<QByteArray>{decoy});
    }
    EXPECT_EQ(ByteNames::sortedNames(box.rootPath(folder)), expected);
    for (const QByteArray& gone : deletions(box))
        EXPECT_FALSE(gone.contains(".0badc0de.")) << gone.toStdString();
}

// A remembered part file that was replaced since by one that holds more than was sent, by a
// folder, or by a link to a file of the user's, is not this program's part file any more: what
// the user put there stays, and only the part file left as it was goes.
TEST(RememberedPartFiles, OneReplacedSinceIsKept) {
    const QString folder = QStringLiteral("/tmp/replaced");
    const qint64 size = 200 * 1024;
    CutBox cut;
    ASSERT_NO_FATAL_FAILURE(
        cut.start(folder, cutUploadsAndDeletions(folder + "/*", cut.until), int(size), 'r'));
    const FakeBox& box = *cut.box;
    const QString& local = cut.local;
    const QByteArray usersFile = QFile::encodeName(box.rootPath("/home/root/notes.txt"));
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/home/root")));
    ASSERT_TRUE(ByteNames::writeFile(usersFile, "the user's notes"));

    struct Case {
        QByteArray name;
        std::function<bool(const QByteArray& part)> replace; // empty: left as it was
        std::function<bool(const QByteArray& part)> kept;
    };
    const QByteArray bigger = TestBytes::pattern(int(size) + 1, 'u');
    const std::vector<Case> cases = {
        {"bigger.conf",
         [&](const QByteArray& part) {
             return ::unlink(part.constData()) == 0 && ByteNames::writeFile(part, bigger);
         },
         [&](const QByteArray& part) { return ByteNames::readFile(part) == bigger; }},
        {"folder.conf",
         [&](const QByteArray& part) {
             return ::unlink(part.constData()) == 0 && QDir().mkpath(QFile::decodeName(part)) &&
                    ByteNames::writeFile(part + "/inside", "inside");
         },
         [&](const QByteArray& part) { return ByteNames::readFile(part + "/inside") == "inside"; }},
        {"link.conf",
         [&](const QByteArray& part) {
             return ::unlink(part.constData()) == 0 &&
                    ::symlink(usersFile.constData(), part.constData()) == 0;
         },
         [&](const QByteArray&) { return ByteNames::readFile(usersFile) == "the user's notes"; }},
        {"as-left.conf", nullptr,
         [&](const QByteArray& part) { return !PathBytes::exists(PathBytes::decode(part)); }},
    };
    std::vector<QByteArray> parts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(ByteNames::writeFile(onBox(box, folder, c.name), "old " + c.name));
        const QByteArray part = leavePart(box, local, folder, c.name);
        ASSERT_FALSE(part.isEmpty());
        parts.push_back(onBox(box, folder, part));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].replace) {
            ASSERT_TRUE(cases[i].replace(parts[i])) << cases[i].name.toStdString();
        }
    }

    ASSERT_TRUE(letDeletionsPass(cut.until));
    Session after(box);
    ASSERT_TRUE(after.ready());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        EXPECT_TRUE(cases[i].kept(parts[i]));
        EXPECT_EQ(ByteNames::readFile(onBox(box, folder, cases[i].name)), "old " + cases[i].name);
    }
}

// The receiver's disk is full: the removal of remembered part files still goes through, and an
// upload that the full disk stops leaves the old file as it was and removes its own part file, and
// no one else's.
TEST(RememberedPartFiles, AFullDiskLosesNothingAndKeepsNoPartFileOfOurs) {
    const QString folder = QStringLiteral("/tmp/full");
    CutBox cut;
    // Room for the first part file's 64 KiB and a little more.
    ASSERT_NO_FATAL_FAILURE(cut.start(folder,
                                      QStringList{"--ftp-disk-free", "98304"} +
                                          cutUploadsAndDeletions(folder + "/.left.conf.*", cut.until),
                                      200 * 1024, 'f'));
    const FakeBox& box = *cut.box;
    const QString& local = cut.local;
    const QByteArray old = "the user's settings\n";
    ASSERT_TRUE(ByteNames::writeFile(onBox(box, folder, "settings.conf"), old));
    const QByteArray decoy = ".settings.conf.0badc0de.part";
    ASSERT_TRUE(ByteNames::writeFile(onBox(box, folder, decoy), "someone else's"));
    const QByteArray left = leavePart(box, local, folder, "left.conf");
    ASSERT_FALSE(left.isEmpty());

    ASSERT_TRUE(letDeletionsPass(cut.until));
    Session after(box);
    ASSERT_TRUE(after.ready());
    EXPECT_TRUE(partsOf(box, folder, "left.conf").isEmpty());
    const FTPQueuePtr queue = after.upload(local, folder + "/settings.conf");
    ASSERT_TRUE(after.completes());
    ASSERT_EQ(queue->Errors().size(), 1);
    bool full = false;
    for (const QJsonObject& e : box.requests("ftp"))
        full = full || e.value("event").toString() == "full";
    EXPECT_TRUE(full) << "the disk never filled";
    EXPECT_EQ(ByteNames::readFile(onBox(box, folder, "settings.conf")), old);
    EXPECT_EQ(ByteNames::readFile(onBox(box, folder, decoy)), "someone else's");
    EXPECT_EQ(ByteNames::sortedNames(box.rootPath(folder)), (QList<QByteArray>{decoy, "settings.conf"}));
    for (const QByteArray& gone : deletions(box))
        EXPECT_FALSE(gone.contains(".0badc0de.")) << gone.toStdString();
}

// The other run of the program (a child run of this binary): uploads its file to the shared path
// through a part file and ends once the upload has gone through.
TEST(RememberedPartFilesOtherRun, UploadsBesideUntilLetGo) {
    const QByteArray port = qgetenv(kOtherPort);
    if (port.isEmpty())
        return; // only as the other run
    FTPSocket socket;
    bool loggedIn = false;
    FTPQueuePtr completed;
    QObject::connect(&socket, &FTPSocket::LoggedIn, [&] { loggedIn = true; });
    QObject::connect(&socket, &FTPSocket::QueueCompleted, [&](const FTPQueuePtr& q) { completed = q; });
    socket.Login("127.0.0.1", port.toInt(), "root", "dreambox");
    ASSERT_TRUE(waitUntil([&] { return loggedIn; }));
    auto queue = std::make_shared<FTPQueue>();
    queue->UploadsViaPartFile = true;
    queue->UploadFile(QString::fromLocal8Bit(qgetenv(kOtherFile)), kShared);
    ASSERT_TRUE(socket.Perform(queue));
    ASSERT_TRUE(waitUntil([&] { return completed != nullptr; }, 600000));
    EXPECT_FALSE(queue->HasErrors());
}

// Another run of the program uploads to the same file while this one logs in with a part file of
// that name remembered: the other run's part file, of the same form and no bigger than what this
// one sent, is never taken for this one's, and its upload goes through; this one's goes.
TEST(RememberedPartFiles, AnotherRunsPartFileBesideIsNeverTakenForOurs) {
    const FtpGate gate("/tmp/shared/*");
    QTemporaryDir dir;
    const QString until = dir.filePath("until");
    FakeBox::Options o = gate.options();
    o.extraArgs << "--ftp-cut-dele"
                << "/tmp/shared/*"
                << "--ftp-cut-dele-until" << until;
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/tmp/shared")));
    ASSERT_TRUE(ByteNames::writeFile(QFile::encodeName(box.rootPath(kShared)), "#!/bin/sh\necho old\n"));
    const QString mine = dir.filePath("mine");
    const QString theirs = dir.filePath("theirs");
    ASSERT_TRUE(ByteNames::writeFile(QFile::encodeName(mine), TestBytes::pattern(300 * 1024, 'm')));
    const QByteArray theirBytes = TestBytes::pattern(200 * 1024, 't');
    ASSERT_TRUE(ByteNames::writeFile(QFile::encodeName(theirs), theirBytes));

    // This run's upload, held by the box, ends with the program (its session goes at once): the
    // part file stays, and its removal, if one is sent, is cut.
    QByteArray ours;
    {
        Session session(box);
        ASSERT_TRUE(session.ready());
        session.upload(mine, kShared);
        ASSERT_TRUE(waitUntil([&] { return FtpGate::held(box) == 1; }));
        ASSERT_TRUE(waitUntil([&] { return partsOf(box, "/tmp/shared", "run.sh").size() == 1; }));
        ours = partsOf(box, "/tmp/shared", "run.sh").first();
    }
    // The other run's upload of the same file, held there too.
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOtherPort, QString::number(box.ftpPort()));
    env.insert(kOtherFile, theirs);
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=RememberedPartFilesOtherRun.UploadsBesideUntilLetGo"});
    ASSERT_TRUE(other.waitForStarted(-1));
    const auto stopOther = qScopeGuard([&] {
        gate.letGo();
        if (!other.waitForFinished(120000))
            other.kill();
        other.waitForFinished(-1);
    });
    ASSERT_TRUE(waitUntil([&] { return FtpGate::held(box) == 2; }, 120000)) << other.readAll().toStdString();
    QByteArray theirsPart;
    ASSERT_TRUE(waitUntil([&] {
        for (const QByteArray& part : partsOf(box, "/tmp/shared", "run.sh"))
            if (part != ours)
                theirsPart = part;
        return !theirsPart.isEmpty();
    }));

    ASSERT_TRUE(letDeletionsPass(until));
    const int deletionsBefore = int(deletions(box).size());
    Session after(box);
    ASSERT_TRUE(after.ready());
    EXPECT_EQ(partsOf(box, "/tmp/shared", "run.sh"), QList<QByteArray>{theirsPart});
    const QList<QByteArray> sent = deletions(box).mid(deletionsBefore);
    EXPECT_EQ(sent, QList<QByteArray>{"/tmp/shared/" + ours});

    ASSERT_TRUE(gate.letGo());
    ASSERT_TRUE(other.waitForFinished(120000));
    const QByteArray output = other.readAll();
    EXPECT_EQ(other.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    EXPECT_EQ(ByteNames::readFile(QFile::encodeName(box.rootPath(kShared))), theirBytes);
    EXPECT_TRUE(partsOf(box, "/tmp/shared", "run.sh").isEmpty());
}

// A server that stops answering during the removal (or cuts the connection there) holds the login
// up once, not once for each remembered part file: the login goes on, and the part files wait for
// the next login, which removes them; nothing else goes.
TEST(RememberedPartFiles, AStallOrACutDuringTheRemovalHoldsTheLoginOnceAndLosesNothing) {
    struct Case {
        const char* what;
        QString option;  // the emulator's option that arms the fault with the file
        QString command; // the command the fault hits
    };
    const Case cases[] = {
        {"stall at the size", "--ftp-mute-armed", "SIZE"},
        {"stall at the deletion", "--ftp-mute-armed", "DELE"},
        {"cut at the size", "--ftp-cut-armed", "SIZE"},
        {"cut at the deletion", "--ftp-cut-armed", "DELE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QStringLiteral("/tmp/faults");
        CutBox cut;
        const QString& armed = cut.armed;
        ASSERT_NO_FATAL_FAILURE(cut.start(
            folder, cutUploadsAndDeletions(folder + "/*", cut.until) << c.option << c.command + ':' + armed,
            100 * 1024, 's'));
        const FakeBox& box = *cut.box;
        const QString& local = cut.local;
        const QList<QByteArray> names = {"one.conf", "two.conf", "three.conf"};
        for (const QByteArray& name : names) {
            ASSERT_TRUE(ByteNames::writeFile(onBox(box, folder, name), "old " + name));
            ASSERT_FALSE(leavePart(box, local, folder, name).isEmpty());
        }

        ASSERT_TRUE(letDeletionsPass(cut.until));
        {
            QFile arm(armed);
            ASSERT_TRUE(arm.open(QIODevice::WriteOnly));
        }
        const int before = commands(box, c.command);
        {
            Session faulty(box, 3);
            ASSERT_TRUE(faulty.ready());
        }
        EXPECT_EQ(commands(box, c.command), before + 1);

        QFile::remove(armed);

        Session after(box);
        ASSERT_TRUE(after.ready());
        for (const QByteArray& name : names) {
            EXPECT_TRUE(partsOf(box, folder, name).isEmpty()) << name.toStdString();
            EXPECT_EQ(ByteNames::readFile(onBox(box, folder, name)), "old " + name);
        }
    }
}

// A passing refusal of a removal ("450", the command may be tried again), right after the failed
// upload or at a login, keeps the part file remembered: a later login removes it.
TEST(RememberedPartFiles, APassingRefusalOfTheRemovalLeavesItForALaterLogin) {
    struct Case {
        const char* what;
        QString command;
        bool atUpload; // the removal right after the upload; else the one at the login
    };
    const Case cases[] = {
        {"busy at the removal after the upload", "DELE", true},
        {"busy at the size at the login", "SIZE", false},
        {"busy at the deletion at the login", "DELE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QStringLiteral("/tmp/busy");
        CutBox cut;
        const QString& armed = cut.armed;
        const QStringList cuts = c.atUpload ? QStringList{"--ftp-cut-stor", folder + "/*"}
                                            : cutUploadsAndDeletions(folder + "/*", cut.until);
        ASSERT_NO_FATAL_FAILURE(cut.start(
            folder, cuts + QStringList{"--ftp-busy-armed", c.command + ':' + armed}, 100 * 1024, 'p'));
        const FakeBox& box = *cut.box;
        const QString& local = cut.local;
        ASSERT_TRUE(ByteNames::writeFile(onBox(box, folder, "busy.conf"), "old"));
        const auto arm = [&] {
            QFile f(armed);
            return f.open(QIODevice::WriteOnly);
        };
        if (c.atUpload) {
            ASSERT_TRUE(arm());
        }
        const QByteArray part = leavePart(box, local, folder, "busy.conf");
        ASSERT_FALSE(part.isEmpty());
        if (!c.atUpload) {
            ASSERT_TRUE(letDeletionsPass(cut.until));
            ASSERT_TRUE(arm());
            Session first(box);
            ASSERT_TRUE(first.ready());
            EXPECT_EQ(partsOf(box, folder, "busy.conf"), QList<QByteArray>{part});
        }
        EXPECT_FALSE(QFile::exists(armed)) << "the refusal was never given";

        Session after(box);
        ASSERT_TRUE(after.ready());
        EXPECT_TRUE(partsOf(box, folder, "busy.conf").isEmpty());
        EXPECT_EQ(ByteNames::readFile(onBox(box, folder, "busy.conf")), "old");
    }
}

} // namespace
} // namespace remembered_parts
