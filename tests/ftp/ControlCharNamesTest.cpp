// Names with a control character in them, uploaded by the FTP browser and by the movie pane: a
// name the transfer cannot carry is refused before anything is sent, in words that name it and
// say why; a name it carries arrives under its own name.
#include "ftp/FtpPaneFixture.h"
#include "platform/ftp/FTPSocket.h"
#include "support/FileBytes.h"
#include "support/Wait.h"

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

namespace ftp_control_char_names {
namespace {

struct Name {
    const char* what;
    QString name;
    // The words after "Refused a name with ", or empty where the name arrives.
    const char* refusedFor;
};

// A local file may hold any byte but "/" and NUL in its name.
const Name kNames[] = {
    {"CR", QStringLiteral("a\rb.ts"), "a line break"},
    {"LF", QStringLiteral("a\nb.ts"), "a line break"},
    {"TAB", QStringLiteral("a\tb.ts"), "a tab"},
    {"SOH",
     QStringLiteral("a\x01"
                    "b.ts"),
     "a control character"},
    {"US",
     QStringLiteral("a\x1f"
                    "b.ts"),
     "a control character"},
    {"DEL",
     QStringLiteral("a\x7f"
                    "b.ts"),
     ""},
};

// The receiver's name as the refusal shows it: its control characters as spaces.
QString shown(const QString& remote) {
    QString s = remote;
    for (QChar& c : s)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return s;
}

int stores(const FakeBox& box) {
    return int(box.ftpArguments("STOR").size());
}

using ControlCharNamesPane = FtpPaneTest;

TEST_F(ControlCharNamesPane, AnUploadOfANameTheTransferCannotCarryIsRefusedInWords) {
    QDir().mkpath(box.rootPath("/tmp/up"));
    QTemporaryDir local;
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.what);
        messages.clear();
        ASSERT_TRUE(writeFile(local.filePath(n.name), "x"));
        const int before = stores(box);
        QSignalSpy finished(pane, &wFTP::queueFinished);
        pane->uploadInto({local.filePath(n.name)}, "/tmp/up");
        ASSERT_TRUE(waitFor(finished));
        const QString remote = "/tmp/up/" + n.name;
        if (*n.refusedFor) {
            EXPECT_EQ(messages, QStringList{"Error: Upload " + remote + ": Refused a name with " +
                                            n.refusedFor + ": " + shown(remote)});
            EXPECT_EQ(stores(box), before) << "sent";
            EXPECT_FALSE(QFileInfo::exists(box.rootPath(remote)));
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            EXPECT_EQ(readAll(box.rootPath(remote)), "x");
        }
    }
}

using ControlCharNamesMovies = MoviePaneTest;

// The movie upload sends through a hidden part file named after the recording: refused before it too.
TEST_F(ControlCharNamesMovies, AMovieUploadOfANameTheTransferCannotCarryIsRefusedInWords) {
    load();
    QTemporaryDir local;
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.what);
        messages.clear();
        ASSERT_TRUE(writeFile(local.filePath(n.name), "m"));
        const int before = stores(box);
        QSignalSpy ended(pane, &wMovie::ftpJobEnded);
        pane->doUploadMoviesToCureentLocation({local.filePath(n.name)}, QString());
        ASSERT_TRUE(waitFor(ended));
        const QString remote = "/media/hdd/movie/" + n.name;
        if (*n.refusedFor) {
            EXPECT_EQ(messages, QStringList{"These FTP transfers failed:\nUpload " + n.name +
                                            ": Refused a name with " + n.refusedFor + ": " + shown(remote)});
            EXPECT_EQ(stores(box), before) << "sent";
            EXPECT_FALSE(QFileInfo::exists(box.rootPath(remote)));
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            EXPECT_EQ(readAll(box.rootPath(remote)), "m");
        }
    }
}

} // namespace
} // namespace ftp_control_char_names

namespace ftp_control_char_names {
namespace {

class ControlCharNamesCommands : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
    }
    FakeBox box;
    FTPSocket socket;
    FtpJobRunner runner{&socket};
};

// A folder make and a rename go as commands of their own, which carry any character but a line
// break: those names are made; a line break is refused in words, nothing made.
TEST_F(ControlCharNamesCommands, AFolderMakeAndARenameRefuseOnlyALineBreak) {
    QDir().mkpath(box.rootPath("/tmp/mk"));
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.what);
        ASSERT_TRUE(writeFile(box.rootPath("/tmp/mk/from.txt"), "r"));
        const QString folder = "/tmp/mk/d" + n.name, renamed = "/tmp/mk/r" + n.name;
        const qsizetype renames = box.ftpArguments("RNFR").size();
        auto queue = std::make_shared<FTPQueue>();
        queue->StopOnError = false;
        queue->CreateDirectory(folder);
        queue->Rename("/tmp/mk/from.txt", renamed);
        QSignalSpy done(&runner, &FtpJobRunner::QueueCompleted);
        runner.start(queue);
        ASSERT_TRUE(waitFor(done));
        QStringList errors;
        for (const FTPAction& a : queue->Errors())
            errors << a.Response.Text;
        const bool lineBreak = n.name.contains('\r') || n.name.contains('\n');
        if (lineBreak) {
            EXPECT_EQ(errors, QStringList({"Refused a name with a line break: MKD " + shown(folder),
                                           "Refused a name with a line break: RNTO " + shown(renamed)}));
            EXPECT_EQ(box.ftpArguments("RNFR").size(), renames) << "sent";
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
            EXPECT_TRUE(QFileInfo(box.rootPath(folder)).isDir());
            EXPECT_EQ(readAll(box.rootPath(renamed)), "r");
            QFile::remove(box.rootPath(renamed));
        }
    }
}

// A download of such a name: libcurl refuses the same characters in its address, so it is refused
// first, in the same words, in the queue's errors and in the FTP browser's message.
TEST_F(ControlCharNamesCommands, ADownloadOfANameTheTransferCannotCarryIsRefusedInWords) {
    const Name names[] = {
        {"TAB", QStringLiteral("a\tb.ts"), "a tab"},
        {"SOH",
         QStringLiteral("a\x01"
                        "b.ts"),
         "a control character"},
    };
    QDir().mkpath(box.rootPath("/tmp/dl"));
    QTemporaryDir local;
    for (const Name& n : names) {
        SCOPED_TRACE(n.what);
        const QString remote = "/tmp/dl/" + n.name;
        ASSERT_TRUE(writeFile(box.rootPath(remote), "d"));
        auto queue = std::make_shared<FTPQueue>();
        queue->StopOnError = false;
        queue->DownloadFile(remote, local.filePath(QStringLiteral("got.ts")));
        QSignalSpy done(&runner, &FtpJobRunner::QueueCompleted);
        runner.start(queue);
        ASSERT_TRUE(waitFor(done));
        QStringList errors;
        for (const FTPAction& a : queue->Errors())
            errors << a.Response.Text;
        EXPECT_EQ(errors,
                  QStringList{QStringLiteral("Refused a name with ") + n.refusedFor + ": " + shown(remote)});
        EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("got.ts"))));
    }
}

// The same download chosen in the FTP browser: the message names the file and says why.
TEST_F(ControlCharNamesPane, ADownloadOfANameWithATabIsRefusedInWordsInTheBrowser) {
    QDir().mkpath(box.rootPath("/tmp/dl"));
    const QString remote = QStringLiteral("/tmp/dl/a\tb.ts");
    ASSERT_TRUE(writeFile(box.rootPath(remote), "d"));
    list("/tmp/dl");
    select({QStringLiteral("a\tb.ts")});
    messages.clear();
    pane->doDownload();
    waitForQueueAndListing();
    EXPECT_EQ(messages,
              QStringList{"Error: Download " + remote + ": Refused a name with a tab: /tmp/dl/a b.ts"});
}

} // namespace
} // namespace ftp_control_char_names

namespace ftp_control_char_names {

// An upload in place through a link of the receiver lands in the file the link names: a name there
// that the transfer cannot carry is refused in words, before anything is sent.
TEST(ControlCharNamesLinked, AnUploadThroughALinkToANameTheTransferCannotCarryIsRefusedInWords) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    const struct {
        const char* what;
        QString target; // the name the link on the receiver names
        const char* refusedFor;
    } cases[] = {
        {"TAB", QStringLiteral("real\t.sh"), "a tab"},
        {"SOH",
         QStringLiteral("real\x01"
                        ".sh"),
         "a control character"},
    };
    QTemporaryDir local;
    ASSERT_NO_FATAL_FAILURE(FileBytes::writeFile(local.filePath("new"), "new bytes\n"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QStringLiteral("/tmp/linked%1").arg(n++);
        const QString link = folder + "/run";
        ASSERT_NO_FATAL_FAILURE(FileBytes::writeFile(box.rootPath(folder + "/" + c.target), "old bytes\n"));
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(),
                            QFile::encodeName(box.rootPath(link)).constData()),
                  0);

        auto queue = std::make_shared<FTPQueue>();
        queue->UploadsViaPartFile = true;
        queue->UploadFile(local.filePath("new"), link);
        FTPSocket socket;
        bool loggedIn = false;
        FTPQueuePtr completed;
        QStringList errors;
        QObject::connect(&socket, &FTPSocket::LoggedIn, [&] { loggedIn = true; });
        QObject::connect(&socket, &FTPSocket::QueueCompleted, [&](const FTPQueuePtr& q) { completed = q; });
        QObject::connect(&socket, &FTPSocket::ProtocolError, [&](const FTPResponse& r) { errors << r.Text; });
        socket.Login("127.0.0.1", box.ftpPort(), box.options().user, box.options().password);
        ASSERT_TRUE(waitUntil([&] { return loggedIn; }));
        const qsizetype storesBefore = box.ftpArguments("STOR").size();
        ASSERT_TRUE(socket.Perform(queue));
        ASSERT_TRUE(waitUntil([&] { return completed != nullptr; }));

        // The file the link names stays as it was, and the link with it.
        EXPECT_EQ(FileBytes::contentOf(box.rootPath(folder + "/" + c.target)), "old bytes\n");
        EXPECT_TRUE(QFileInfo(box.rootPath(link)).isSymLink());
        EXPECT_EQ(box.ftpArguments("STOR").size(), storesBefore) << "sent";
        ASSERT_EQ(queue->Errors().size(), 1);
        const QString said = queue->Errors().first().Response.Text;
        EXPECT_TRUE(said.startsWith(QStringLiteral("Refused a name with ") + c.refusedFor))
            << said.toStdString();
        EXPECT_TRUE(said.contains(folder + "/real")) << said.toStdString();
        socket.Close();
    }
}

} // namespace ftp_control_char_names
