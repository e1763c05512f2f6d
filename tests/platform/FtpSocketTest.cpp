/*
 * Drives an FTPSocket against an FTP server on the local machine and checks three things: the
 * signals the socket raises, the state it reports, and what changed in the server's folder or the
 * local one. Requests return before they are done, so a test starts one, waits until a Recorder
 * has noted the signal that ends it, and then compares. The Recorder keeps everything since its
 * lists were last cleared, so a test clears them before it waits for the same signal again. The
 * fixture serves the ordinary cases; the plain tests after it set up servers that throttle, drop
 * idle connections or fall silent.
 */
#include "platform/ftp/FTPSocket.h"
#include "support/FtpServer.h"
#include "support/ReadFault.h"
#include "support/RefusingPort.h"
#include "support/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Records the socket's signals in order, as short texts.
class Recorder {
public:
    // Signals whose order matters become one line of text in events, which a test compares as a
    // whole list, so a signal too many fails it as surely as a missing one. Their arguments go
    // into fields beside it, where the latest value replaces the one before.
    explicit Recorder(FTPSocket& s) {
        QObject::connect(&s, &FTPSocket::LoggedIn, [this] { add("LoggedIn"); });
        QObject::connect(&s, &FTPSocket::LoginFailed, [this](const FTPResponse& r) {
            response = r;
            add("LoginFailed");
        });
        // Progress texts have a list of their own, so that the exact comparisons of events need
        // not name them.
        QObject::connect(&s, &FTPSocket::ProgressChange, [this](const QString& task, const QString& status) {
            progress.append(task + " | " + status);
        });
        // How many reports a transfer makes depends on its size and speed, so they are counted
        // here and stay out of events; the last pair of values is kept to compare with the file's
        // size.
        QObject::connect(&s, &FTPSocket::TransferProgress, [this](double done, double total, double) {
            lastDone = done;
            lastTotal = total;
            ++transfers;
        });
        QObject::connect(&s, &FTPSocket::FileComplete,
                         [this](const QString& remote, const QString& local, bool, bool, bool upload, bool) {
                             // The local path is cut to its file name because the temporary folder
                             // is named differently on each run. The three values go in by a
                             // single arg call, which fills the places in one pass, so a "%1"
                             // within a name would stay as it is.
                             add(QString("FileComplete %1 %2 %3")
                                     .arg(remote, QFileInfo(local).fileName(), upload ? "up" : "down"));
                         });
        QObject::connect(&s, &FTPSocket::DirectoryComplete,
                         [this](const QString& remote, const QString&, bool, bool, bool upload) {
                             add(QString("DirectoryComplete %1 %2").arg(remote, upload ? "up" : "down"));
                         });
        QObject::connect(&s, &FTPSocket::DirectoryCreated,
                         [this](const QString& p) { add("DirectoryCreated " + p); });
        QObject::connect(&s, &FTPSocket::DeleteSuccess, [this](const QString& p, bool folder) {
            // A folder's removal ends in " folder", as in "DeleteSuccess /old folder"; a file's
            // has the path alone.
            add(QString("DeleteSuccess %1%2").arg(p, folder ? " folder" : ""));
        });
        QObject::connect(&s, &FTPSocket::RenameSuccess,
                         [this](const QString& a, const QString& b) { add("RenameSuccess " + a + " " + b); });
        QObject::connect(&s, &FTPSocket::ChangedDirectory,
                         [this](const QString& p) { add("ChangedDirectory " + p); });
        QObject::connect(&s, &FTPSocket::ListReceived, [this](const FTPListing& l, bool all) {
            listing = l;
            add(QString("ListReceived %1%2").arg(l.Path(), all ? " all" : ""));
        });
        QObject::connect(&s, &FTPSocket::QueueCompleted, [this, &s](const FTPQueuePtr& q) {
            queue = q;
            // Asked inside the handler, since the rule under test is that the socket is already
            // free when it announces the completion, so that a handler could start the next
            // request.
            busyInCompletion = s.IsBusy();
            add("QueueCompleted");
        });
        // Shares response with LoginFailed. A code of 0 marks a failure found before any server
        // reply, such as a local file that cannot be read.
        QObject::connect(&s, &FTPSocket::ProtocolError, [this](const FTPResponse& r) {
            response = r;
            add(QString("ProtocolError %1").arg(r.Code));
        });
        QObject::connect(&s, &FTPSocket::TCPError, [this, &s](qint32 code) {
            // Read while the signal is being handled: for a connection that was lost the socket
            // still counts as connected here and no longer does afterwards, so asking later would
            // give another answer.
            connectedInTcpError = s.IsConnected();
            add(QString("TCPError %1").arg(code));
        });
        QObject::connect(&s, &FTPSocket::TimedOut, [this](const FTPCommand& c, const FTPResponse&) {
            timedOutCommand = c.Text;
            add("TimedOut");
        });
    }

    void add(const QString& e) { events.append(e); }
    // Compares beginnings, so "TCPError" finds "TCPError 102" whatever the code, and
    // "ListReceived" finds a listing of any folder.
    bool has(const QString& prefix) const {
        for (const QString& e : events)
            if (e.startsWith(prefix))
                return true;
        return false;
    }
    // Looks at what is already noted first, so it returns at once if an earlier request left a
    // matching line. Clear events before waiting for a second signal of the same kind.
    bool waitFor(const QString& prefix) {
        return waitUntil([&] { return has(prefix); });
    }

    QStringList events;
    QStringList progress;
    FTPListing listing;
    FTPQueuePtr queue;
    FTPResponse response;
    QString timedOutCommand;
    // No transfer reports -1, so these values show that no report has come yet.
    double lastDone = -1, lastTotal = -1;
    int transfers = 0;
    // Starts as the opposite of what the queue test expects, so that test cannot pass without the
    // handler having run. The flag below does the same for the unreachable server.
    bool busyInCompletion = true;
    bool connectedInTcpError = true;
};

// Bytes that follow a rule but do not simply repeat: i * 7 alone would come round every 256 bytes,
// and i / 251 shifts it by one every 251. Byte 10 is 70, and byte 266, one round later, is 71. A
// block lost, doubled or moved in a transfer therefore shows in the comparison. The size must be
// at least 6 for the start written over it.
QByteArray binaryData(int size) {
    QByteArray d;
    d.reserve(size);
    for (int i = 0; i < size; ++i)
        d.append(char((i * 7 + i / 251) & 0xff));
    // The length has to be given: without it the array would end at the first NUL, after two
    // bytes. Six takes in the five characters written and the literal's closing NUL, and as six
    // bytes replace six, the size stays as asked.
    d.replace(0, 6, QByteArray("\r\n\0\n\r", 6)); // line ends and NULs must survive untouched
    return d;
}

// A file that cannot be opened reads as empty, so a test that wants a file to be absent asks
// QFileInfo::exists instead.
QByteArray readLocal(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the folders above the file first, so callers can name a path in a tree that does not exist
// yet. An existing file is emptied before the write, and the data is on disk once f closes at the
// return.
void writeLocal(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Each test gets a server and a local folder of its own, so what one test deletes or renames is
// there again for the next. Sockets are locals of the test body and are gone before either member
// is.
class FtpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        // Six bytes, which the listing test expects as the size.
        server.writeFile("a.txt", "hello\n");
        server.makeFolder("sub");
        server.writeFile("sub/inner.txt", "inner");
        server.makeLink("link", "a.txt");
        server.writeFile(".hidden", "secret");
    }

    // Leaves the recorder empty, so a test's expected lists begin with its own first request and
    // need not name the login. The server's record of commands is not cleared; a test that checks
    // for absent commands does that itself.
    void login(FTPSocket& s, Recorder& rec) {
        s.Login("127.0.0.1", server.port(), server.user(), server.password());
        ASSERT_TRUE(rec.waitFor("LoggedIn")) << rec.events.join(", ").toStdString();
        rec.events.clear();
        rec.progress.clear();
    }

    // QueueCompleted also ends a queue that failed, so this returns for both and the caller looks
    // at rec.queue for the outcome. With a recorder used before, events must be cleared first, or
    // the earlier queue's completion ends the wait at once.
    void perform(FTPSocket& s, Recorder& rec, const FTPQueuePtr& q) {
        ASSERT_TRUE(s.Perform(q));
        ASSERT_TRUE(rec.waitFor("QueueCompleted")) << rec.events.join(", ").toStdString();
    }

    FtpServer server;
    QTemporaryDir local;
};

} // namespace

TEST_F(FtpSocketTest, LogsInKeepsThePasswordOutOfTheTranscriptAndRefusesBadLogins) {
    FTPSocket s;
    Recorder rec(s);
    s.Login("127.0.0.1", server.port(), server.user(), server.password());
    // No events have been processed since the call, so this shows that Login itself marks the
    // socket busy and not a later signal.
    EXPECT_TRUE(s.IsBusy());
    ASSERT_TRUE(rec.waitFor("LoggedIn"));
    EXPECT_TRUE(s.IsLoggedIn());
    EXPECT_TRUE(s.IsConnected());
    EXPECT_FALSE(s.IsBusy());
    EXPECT_EQ(s.CurrentDirectory(), "/");
    EXPECT_TRUE(rec.progress.contains("Logging In... | Connecting"));
    EXPECT_TRUE(s.Transcript().contains("> PASS ****"));
    // Joined into one text so that the password is found anywhere within a line, not just as a
    // line by itself.
    EXPECT_FALSE(s.Transcript().join('\n').contains(server.password()));

    FTPSocket bad;
    Recorder badRec(bad);
    bad.Login("127.0.0.1", server.port(), server.user(), "wrong");
    ASSERT_TRUE(badRec.waitFor("LoginFailed"));
    EXPECT_EQ(badRec.response.Code, 530);
    EXPECT_TRUE(badRec.response.Text.startsWith("530 ")) << badRec.response.Text.toStdString();
    EXPECT_FALSE(bad.IsLoggedIn());
    EXPECT_FALSE(bad.IsConnected());
    EXPECT_FALSE(bad.ListFiles("/", true)); // nothing runs on a socket that is not logged in
}

TEST_F(FtpSocketTest, UnreachableServerIsATcpErrorOfAConnectionNeverMade) {
    RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    FTPSocket s;
    Recorder rec(s);
    s.Login("127.0.0.1", refusing.port(), "root", "x");
    ASSERT_TRUE(rec.waitFor("TCPError"));
    // The whole list is compared, which also rules out a LoginFailed beside it: no server was
    // reached that could have refused the login.
    EXPECT_EQ(rec.events, QStringList{"TCPError 102"});
    // The same error code comes when an established connection is lost, and there this flag is
    // true; the flag is what tells the two cases apart.
    EXPECT_FALSE(rec.connectedInTcpError);
    EXPECT_FALSE(s.IsBusy());
}

TEST_F(FtpSocketTest, ListsFilesFoldersLinksAndHiddenEntries) {
    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    ASSERT_TRUE(s.ListFiles("/", true));
    EXPECT_FALSE(s.ListFiles("/sub", true)) << "a second request while busy is dropped";
    ASSERT_TRUE(rec.waitFor("ListReceived"));
    EXPECT_EQ(rec.events, QStringList{"ListReceived / all"});
    // The dropped second request adds no line here either: both lines belong to the listing of the
    // root.
    EXPECT_EQ(rec.progress,
              (QStringList{"Listing... | Changing Directories", "Listing... | Transferring List"}));
    // Sorted by name because the test does not rely on the order in which the server lists its
    // entries.
    QMap<QString, FTPListItemPtr> byName;
    for (const auto& item : rec.listing.Items())
        byName.insert(item->Name(), item);
    // Has to come before the lookups below: operator[] of a QMap inserts an empty pointer for a
    // name it lacks, and using that would crash the test instead of failing it.
    ASSERT_TRUE(byName.contains("a.txt") && byName.contains("sub") && byName.contains("link") &&
                byName.contains(".hidden"));
    EXPECT_EQ(byName["a.txt"]->Type(), "File");
    EXPECT_EQ(byName["a.txt"]->Size(), 6);
    EXPECT_EQ(byName["a.txt"]->Path(), "/a.txt");
    EXPECT_EQ(byName["sub"]->Type(), "Directory");
    EXPECT_EQ(byName["link"]->Type(), "Link");
    EXPECT_EQ(byName["link"]->LinksTo(), "a.txt");
    EXPECT_FALSE(byName[".hidden"]->Visible());
    // Exactly one entry is not visible, and the line above has shown that it is .hidden.
    EXPECT_EQ(rec.listing.VisibleFiles().Count(), rec.listing.Count() - 1);
    EXPECT_TRUE(server.commands().contains("LIST -a"));

    // A relative folder is taken in the folder listed last; without all files a plain LIST.
    rec.events.clear();
    // Takes the first listing's commands out. The checks below compare whole commands, so a "LIST
    // -a" would not pass for the plain "LIST".
    server.clearCommands();
    ASSERT_TRUE(s.ListFiles("sub", false));
    ASSERT_TRUE(rec.waitFor("ListReceived"));
    EXPECT_EQ(rec.events, QStringList{"ListReceived /sub"});
    EXPECT_EQ(s.CurrentDirectory(), "/sub");
    EXPECT_TRUE(server.commands().contains("CWD /sub"));
    EXPECT_TRUE(server.commands().contains("LIST"));

    // A folder that is not there: the server's refusal, and the socket is free again.
    rec.events.clear();
    // True says that the request was started, not that the folder exists; the refusal arrives
    // later as a signal.
    ASSERT_TRUE(s.ListFiles("/nowhere", true));
    ASSERT_TRUE(rec.waitFor("ProtocolError"));
    EXPECT_EQ(rec.events, QStringList{"ProtocolError 550"});
    EXPECT_FALSE(s.IsBusy());
    // The refused folder does not become the current one, so relative names still refer to the
    // last folder that was really listed.
    EXPECT_EQ(s.CurrentDirectory(), "/sub");
}

TEST_F(FtpSocketTest, DownloadsAndUploadsFilesByteForByte) {
    const QByteArray data = binaryData(300000);
    server.writeFile("bin/data.bin", data);
    writeLocal(local.filePath("up.bin"), data);
    server.writeFile("bin/replace.bin", "old content that is longer");
    writeLocal(local.filePath("existing.bin"), "old local");

    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    auto q = std::make_shared<FTPQueue>();
    q->DownloadFile("/bin/data.bin", local.filePath("data.bin"));
    // The same source again, now onto a local file with other content: its old bytes must be gone
    // afterwards, not merely overwritten at the front.
    q->DownloadFile("/bin/data.bin", local.filePath("existing.bin"));
    q->UploadFile(local.filePath("up.bin"), "/bin", "replace.bin", true, false);
    perform(s, rec, q);
    // Actions finish in the order they were added, and the upload, given as folder and name apart,
    // is reported with its full remote path.
    EXPECT_EQ(rec.events, (QStringList{"FileComplete /bin/data.bin data.bin down",
                                       "FileComplete /bin/data.bin existing.bin down",
                                       "FileComplete /bin/replace.bin up.bin up", "QueueCompleted"}));
    EXPECT_FALSE(rec.queue->HasErrors());
    EXPECT_FALSE(rec.queue->Failed());
    EXPECT_EQ(readLocal(local.filePath("data.bin")), data);
    EXPECT_EQ(readLocal(local.filePath("existing.bin")), data);
    EXPECT_EQ(server.readFile("bin/replace.bin"), data);
    // The values come from the last report of the last transfer, the upload: 300000 of 300000, so
    // progress ends at the full size and not at the last step before it.
    EXPECT_EQ(rec.lastDone, double(data.size()));
    EXPECT_EQ(rec.lastTotal, double(data.size()));
    EXPECT_TRUE(rec.progress.contains("Downloading File... | Transferring \"data.bin\""));
    EXPECT_TRUE(rec.progress.contains("Uploading File... | Transferring \"replace.bin\""));
    // Binary type matters here, since in text mode FTP may convert line ends, and the data starts
    // with some on purpose.
    EXPECT_TRUE(server.commands().contains("TYPE I"));
}

TEST_F(FtpSocketTest, TransfersFolderTreesWithoutHiddenEntriesOrLinks) {
    server.writeFile("tree/top.txt", "top");
    server.writeFile("tree/deeper/leaf.txt", "leaf");
    server.writeFile("tree/.secret", "hidden");
    server.writeFile("outside/elsewhere.txt", "must not come along");
    // Resolves to the folder outside, next to tree. Following it would bring elsewhere.txt along
    // under jump, which the check for jump below would notice.
    server.makeLink("tree/jump", "../outside");

    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    auto q = std::make_shared<FTPQueue>();
    const QString into = local.filePath("copy");
    // The path ends in a slash, yet the completion below names "/tree" without it.
    q->DownloadDirectory("/tree/", into, true, false);
    perform(s, rec, q);
    EXPECT_FALSE(rec.queue->HasErrors()) << rec.events.join(", ").toStdString();
    EXPECT_EQ(readLocal(into + "/top.txt"), "top");
    EXPECT_EQ(readLocal(into + "/deeper/leaf.txt"), "leaf");
    EXPECT_FALSE(QFileInfo::exists(into + "/.secret"));
    EXPECT_FALSE(QFileInfo::exists(into + "/jump"));
    EXPECT_EQ(rec.events.last(), "QueueCompleted");
    // The folder's own completion comes after everything inside it and just before the queue's.
    // The order of the files within is left open.
    EXPECT_EQ(rec.events[rec.events.size() - 2], "DirectoryComplete /tree down");

    // Upload: visible files and folders; a local link and a hidden file stay behind.
    const QString from = local.filePath("spinner");
    writeLocal(from + "/wait1.png", "1");
    writeLocal(from + "/frames/wait2.png", "2");
    writeLocal(from + "/.DS_Store", "x");
    writeLocal(local.filePath("private/key"), "k");
    // A link to a folder beside the uploaded one. An upload that followed it would send the key
    // file.
    QFile::link(local.filePath("private"), from + "/private");
    // Just the parent: /usr/spinner has to be created by the upload itself.
    server.makeFolder("usr");
    // Needed before perform, which would otherwise find the download's QueueCompleted and return
    // before the upload was done.
    rec.events.clear();
    auto up = std::make_shared<FTPQueue>();
    up->UploadFolder(from, "/usr/spinner");
    perform(s, rec, up);
    EXPECT_FALSE(rec.queue->HasErrors()) << rec.events.join(", ").toStdString();
    EXPECT_EQ(server.readFile("usr/spinner/wait1.png"), "1");
    EXPECT_EQ(server.readFile("usr/spinner/frames/wait2.png"), "2");
    EXPECT_FALSE(server.exists("usr/spinner/.DS_Store"));
    EXPECT_FALSE(server.exists("usr/spinner/private"));
    EXPECT_EQ(rec.events[rec.events.size() - 2], "DirectoryComplete /usr/spinner up");
}

TEST_F(FtpSocketTest, RaisesTheEventsOfAQueueInOrder) {
    server.writeFile("etc/enigma2/userbouquet.a.tv", "a");
    server.writeFile("etc/enigma2/userbouquet.b.tv", "b");
    server.writeFile("etc/enigma2/bouquets.radio", "r");
    server.writeFile("etc/enigma2/lamedb", "l");
    // A folder whose name fits the pattern of the deletion below, to show that a pattern selects
    // files alone.
    server.makeFolder("etc/enigma2/old.tv");
    server.writeFile("old/x/y.txt", "y");
    server.writeFile("rename.me", "r");
    server.writeFile("perm.sh", "#!/bin/sh\n");

    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    // Makes /etc the folder listed last, which is what turns the relative "new" below into
    // /etc/new.
    ASSERT_TRUE(s.ListFiles("/etc", false));
    ASSERT_TRUE(rec.waitFor("ListReceived"));
    rec.events.clear();
    rec.progress.clear();
    server.clearCommands();

    auto q = std::make_shared<FTPQueue>();
    q->Name = "Work";
    q->DeleteMatching("/etc/enigma2/*.tv");
    q->Delete("/old", true);
    q->Rename("/rename.me", "/renamed");
    q->CreateDirectory("new"); // relative: in the folder listed last
    q->ChangePermissions("/perm.sh", "755");
    q->Command("NOOP");
    perform(s, rec, q);
    // The pattern gives one event per file it matched, while the recursive deletion gives a single
    // one for /old and none for x or y.txt inside. The permission change and the raw command raise
    // no event, so they are checked through the server's record of commands.
    EXPECT_EQ(rec.events, (QStringList{"DeleteSuccess /etc/enigma2/userbouquet.a.tv",
                                       "DeleteSuccess /etc/enigma2/userbouquet.b.tv",
                                       "DeleteSuccess /old folder", "RenameSuccess /rename.me /renamed",
                                       "DirectoryCreated /etc/new", "QueueCompleted"}));
    EXPECT_FALSE(rec.busyInCompletion);
    EXPECT_EQ(rec.queue->Name, "Work");
    EXPECT_FALSE(rec.queue->HasErrors());
    EXPECT_TRUE(rec.queue->Completed());
    EXPECT_EQ(rec.queue->LastAction().Response.Code, 200); // the NOOP's reply
    EXPECT_FALSE(server.exists("etc/enigma2/userbouquet.a.tv"));
    EXPECT_TRUE(server.exists("etc/enigma2/bouquets.radio"));
    EXPECT_TRUE(server.exists("etc/enigma2/old.tv")) << "folders are not matched";
    EXPECT_FALSE(server.exists("old"));
    EXPECT_TRUE(server.exists("renamed"));
    EXPECT_TRUE(QFileInfo(server.path("etc/new")).isDir());
    EXPECT_EQ(QFileInfo(server.path("perm.sh")).permissions() & QFile::ExeOwner, QFile::ExeOwner);
    EXPECT_TRUE(server.commands().contains("SITE CHMOD 755 /perm.sh"));
    EXPECT_TRUE(server.commands().contains("NOOP"));
    EXPECT_TRUE(rec.progress.contains("Deleting File... | Deleting \"userbouquet.a.tv\""));
    EXPECT_TRUE(rec.progress.contains("Creating New Directory... | Creating \"new\""));
}

TEST_F(FtpSocketTest, RecursiveDeleteRemovesLinksButNotWhatTheyPointTo) {
    server.writeFile("keep/precious.txt", "p");
    server.makeFolder("victim/inner");
    // Climbs from victim/inner to the server's root and into keep. A recursive deletion that
    // entered the link would remove precious.txt there.
    server.makeLink("victim/inner/out", "../../keep");
    server.makeLink("dirlink", "keep");
    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    auto q = std::make_shared<FTPQueue>();
    q->Delete("/victim", true);
    q->Delete("/dirlink", true); // a link to a folder: the link goes, the folder stays
    perform(s, rec, q);
    EXPECT_FALSE(rec.queue->HasErrors()) << rec.events.join(", ").toStdString();
    EXPECT_FALSE(server.exists("victim"));
    EXPECT_FALSE(server.exists("dirlink"));
    EXPECT_EQ(server.readFile("keep/precious.txt"), "p");
}

TEST_F(FtpSocketTest, AFailedActionStopsTheQueueAndIsReported) {
    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    auto q = std::make_shared<FTPQueue>();
    q->Delete("/missing.txt", false);
    q->CreateDirectory("/after");
    perform(s, rec, q);
    // No DirectoryCreated in between: the second action was not run, yet the completion is still
    // announced, so a waiting caller learns of the end.
    EXPECT_EQ(rec.events, (QStringList{"ProtocolError 550", "QueueCompleted"}));
    EXPECT_TRUE(rec.queue->HasErrors());
    EXPECT_TRUE(rec.queue->Failed());
    // The last action is the one reached last, here the deletion, not the last one in the queue.
    EXPECT_EQ(rec.queue->LastAction().Name, "Delete /missing.txt");
    EXPECT_EQ(rec.queue->LastAction().Response.Code, 550);
    EXPECT_FALSE(rec.queue->Item(1).Done);
    EXPECT_FALSE(server.exists("after"));

    // A raw command the server refuses fails the same way.
    rec.events.clear();
    auto bogus = std::make_shared<FTPQueue>();
    bogus->Command("XYZZY now");
    perform(s, rec, bogus);
    EXPECT_EQ(rec.events, (QStringList{"ProtocolError 500", "QueueCompleted"}));
    EXPECT_TRUE(rec.queue->Failed());

    // Where the caller wants the rest done anyway.
    rec.events.clear();
    auto goOn = std::make_shared<FTPQueue>();
    goOn->StopOnError = false;
    goOn->Delete("/missing.txt", false);
    goOn->CreateDirectory("/after");
    perform(s, rec, goOn);
    EXPECT_EQ(rec.events, (QStringList{"ProtocolError 550", "DirectoryCreated /after", "QueueCompleted"}));
    EXPECT_TRUE(rec.queue->HasErrors());
    // HasErrors tells that some action failed, Failed that the failure ended the queue. With
    // StopOnError off the first is true and the second is not.
    EXPECT_FALSE(rec.queue->Failed());
    EXPECT_TRUE(server.exists("after"));

    // A local file that cannot be read is a failed upload too; nothing is sent.
    rec.events.clear();
    auto missing = std::make_shared<FTPQueue>();
    missing->UploadFile(local.filePath("nothing.bin"), "/nothing.bin");
    perform(s, rec, missing);
    // Code 0, as there was no server reply to take a code from.
    EXPECT_EQ(rec.events, (QStringList{"ProtocolError 0", "QueueCompleted"}));
    EXPECT_FALSE(server.exists("nothing.bin"));
}

TEST_F(FtpSocketTest, KeepsTheWholeReplyOfARawCommand) {
    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    auto q = std::make_shared<FTPQueue>();
    q->Command("HELP");
    perform(s, rec, q);
    const FTPResponse& r = rec.queue->LastAction().Response;
    EXPECT_EQ(r.Code, 214);
    // A reply of several lines opens with the code and a hyphen and closes with the code and a
    // space. Lines keeps all of them, Text the closing one alone, so both ends are checked.
    EXPECT_GT(r.Lines.size(), 2);
    EXPECT_TRUE(r.Lines.first().startsWith("214-"));
    EXPECT_TRUE(r.Text.startsWith("214 "));
    EXPECT_EQ(r.Text, r.Lines.last());
}

TEST_F(FtpSocketTest, RefusesNamesThatWouldSmuggleInACommand) {
    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    server.clearCommands();
    // Sent as it stands, the line end would finish the rename's command and the server would take
    // "DELE /a.txt" for one of its own. The call still returns true; the refusal comes as a
    // signal.
    ASSERT_TRUE(s.Rename("/a.txt", "/b.txt\r\nDELE /a.txt"));
    ASSERT_TRUE(rec.waitFor("ProtocolError"));
    EXPECT_EQ(rec.response.Code, 0);
    EXPECT_TRUE(server.exists("a.txt"));
    // Searched as one text, because RNFR would stand there with its argument and a search of the
    // list matches whole commands.
    EXPECT_FALSE(server.commands().join('\n').contains("RNFR"));
}

TEST_F(FtpSocketTest, SingleCommandsOfTheSocket) {
    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    server.clearCommands();
    ASSERT_TRUE(s.GetDirectory());
    // A successful GetDirectory raises none of the recorded events, so the end of the busy state
    // is the thing to wait for.
    ASSERT_TRUE(waitUntil([&] { return !s.IsBusy(); }));
    EXPECT_TRUE(rec.events.isEmpty());
    EXPECT_EQ(rec.progress, QStringList{"Getting Current Directory... | Requesting"});
    EXPECT_TRUE(server.commands().contains("PWD"));

    ASSERT_TRUE(s.ChangeDirectory("sub"));
    ASSERT_TRUE(rec.waitFor("ChangedDirectory"));
    EXPECT_EQ(rec.events, QStringList{"ChangedDirectory /sub"});
    EXPECT_EQ(s.CurrentDirectory(), "/sub");

    rec.events.clear();
    // The old name is taken in /sub, the folder changed to above, while the new one is absolute
    // and moves the file out of it. The signal names both in full.
    ASSERT_TRUE(s.Rename("inner.txt", "/moved.txt"));
    ASSERT_TRUE(rec.waitFor("RenameSuccess"));
    EXPECT_EQ(rec.events, QStringList{"RenameSuccess /sub/inner.txt /moved.txt"});
    EXPECT_EQ(server.readFile("moved.txt"), "inner");

    rec.events.clear();
    ASSERT_TRUE(s.Rename("/nothing", "/other"));
    ASSERT_TRUE(rec.waitFor("ProtocolError"));
    EXPECT_EQ(rec.events, QStringList{"ProtocolError 550"});
}

TEST_F(FtpSocketTest, DisconnectSaysGoodbyeAndCloseDoesNot) {
    FTPSocket s;
    Recorder rec(s);
    login(s, rec);
    s.Disconnect();
    // The state changes with the call itself. The QUIT travels on its own, which is why the
    // server's side of it is waited for below.
    EXPECT_FALSE(s.IsConnected());
    EXPECT_FALSE(s.IsLoggedIn());
    ASSERT_TRUE(waitUntil([&] { return server.commands().contains("QUIT"); }));

    login(s, rec);
    server.clearCommands();
    s.Close();
    EXPECT_FALSE(s.IsConnected());
    // A goodbye said before the connection's thread ended reaches the server before the next
    // login does.
    s.WaitForClosedConnections(kEventWaitMs);
    login(s, rec);
    EXPECT_FALSE(server.commands().contains("QUIT"));
}

TEST(FtpSocket, NoticesAServerThatDroppedAnIdleConnection) {
    FtpServer::Options o;
    // Long enough that the login's own commands, on a loaded machine, come within it.
    o.idleTimeoutSeconds = 3;
    FtpServer server(o);
    ASSERT_TRUE(server.isRunning());
    FTPSocket s;
    Recorder rec(s);
    s.Login("127.0.0.1", server.port(), server.user(), server.password());
    ASSERT_TRUE(rec.waitFor("LoggedIn"));
    EXPECT_TRUE(s.IsConnected());
    // No request is made here, so the socket has to notice the closed connection by itself.
    ASSERT_TRUE(waitUntil([&] { return !s.IsConnected(); }));
    EXPECT_FALSE(s.IsLoggedIn());
    // A request all the same connects and logs in again.
    ASSERT_TRUE(s.ListFiles("/", true));
    ASSERT_TRUE(rec.waitFor("ListReceived")) << rec.events.join(", ").toStdString() << "\n"
                                             << s.Transcript().join("\n").toStdString();
    EXPECT_TRUE(s.IsConnected());
    // Two logins in all: the first, and the one the listing made for itself after the drop.
    EXPECT_EQ(server.commands().count("PASS"), 2);
}

// A throttled server holding a 2 MiB file, and a logged-in socket in the middle of
// downloading it; the queue makes the folder /afterwards once the file is done.
struct SlowDownload {
    // At 64 KiB a second the 2 MiB file takes about 32 seconds, so a test that acts after the
    // first progress report is still in the middle of the transfer.
    static FtpServer::Options throttled() {
        FtpServer::Options o;
        o.throttleBytesPerSecond = 64 * 1024;
        return o;
    }

    // Its checks leave just this function when they fail, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well. LoggedIn stays in the recorder's events, unlike
    // after the fixture's login.
    void start() {
        ASSERT_TRUE(server.isRunning());
        server.writeFile("big.ts", QByteArray(2 * 1024 * 1024, 'x'));
        s.Login("127.0.0.1", server.port(), server.user(), server.password());
        ASSERT_TRUE(rec.waitFor("LoggedIn"));
        auto q = std::make_shared<FTPQueue>();
        q->DownloadFile("/big.ts", local.filePath("big.ts"));
        q->CreateDirectory("/afterwards");
        ASSERT_TRUE(s.Perform(q));
        ASSERT_TRUE(waitUntil([&] { return rec.transfers > 0; }));
    }

    // The order of the members matters: rec is built on s, and on the way out the recorder goes
    // first, then the socket, and the local folder and the server last, so the socket still has
    // both while it ends its transfer.
    FtpServer server{throttled()};
    QTemporaryDir local;
    FTPSocket s;
    Recorder rec{s};
};

TEST(FtpSocket, AbortStopsALargeTransferAndDropsTheQueue) {
    SlowDownload d;
    ASSERT_NO_FATAL_FAILURE(d.start());
    // Drops the running download and the actions after it. The two checks that follow run before
    // any event is processed, so the socket must be free, and still logged in, as soon as the call
    // returns.
    d.s.Abort(true);
    EXPECT_FALSE(d.s.IsBusy());
    EXPECT_TRUE(d.s.IsLoggedIn());

    // The socket carries on with the next request, which its connection takes once the dropped
    // queue has let go: what that queue still did is in by the answer.
    ASSERT_TRUE(d.s.ListFiles("/", true));
    ASSERT_TRUE(d.rec.waitFor("ListReceived"));
    EXPECT_FALSE(d.rec.has("QueueCompleted"));
    EXPECT_FALSE(d.rec.has("FileComplete"));
    EXPECT_FALSE(QFileInfo::exists(d.local.filePath("big.ts"))) << "no partial file is left";
    EXPECT_FALSE(d.server.exists("afterwards"));

    // A socket destroyed in the middle of a transfer (its window closed) lets go at once.
    auto gone = std::make_unique<FTPSocket>();
    Recorder goneRec(*gone);
    gone->Login("127.0.0.1", d.server.port(), d.server.user(), d.server.password());
    ASSERT_TRUE(goneRec.waitFor("LoggedIn"));
    auto again = std::make_shared<FTPQueue>();
    again->DownloadFile("/big.ts", d.local.filePath("again.ts"));
    ASSERT_TRUE(gone->Perform(again));
    ASSERT_TRUE(waitUntil([&] { return goneRec.transfers > 0; }));
    // Waiting for the throttled transfer would leave the whole file behind.
    gone.reset();
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(d.local.filePath("again.ts")); }));
}

TEST(FtpSocket, AbortingOneActionLetsTheQueueGoOn) {
    SlowDownload d;
    ASSERT_NO_FATAL_FAILURE(d.start());
    // Gives up the running download alone. The queue goes on although StopOnError was not changed:
    // an aborted action counts as failed, but does not stop the queue as an error would, and
    // raises no ProtocolError.
    d.s.Abort(false);
    ASSERT_TRUE(d.rec.waitFor("QueueCompleted"));
    EXPECT_EQ(d.rec.events, (QStringList{"LoggedIn", "DirectoryCreated /afterwards", "QueueCompleted"}));
    EXPECT_TRUE(d.rec.queue->Item(0).Failed);
    EXPECT_TRUE(d.rec.queue->HasErrors());
    EXPECT_FALSE(QFileInfo::exists(d.local.filePath("big.ts")));
    EXPECT_TRUE(d.server.exists("afterwards"));
}

TEST(FtpSocket, AConnectionLostDuringATransferEndsTheQueueAndTheSession) {
    SlowDownload d;
    ASSERT_NO_FATAL_FAILURE(d.start());
    d.rec.events.clear();
    d.server.kill();
    ASSERT_TRUE(d.rec.waitFor("QueueCompleted"));
    // The folder that was queued next is missing from the list: with the connection gone the rest
    // of the queue is not tried.
    EXPECT_EQ(d.rec.events, (QStringList{"TCPError 102", "QueueCompleted"}));
    EXPECT_TRUE(d.rec.connectedInTcpError) << "the handlers learn of it while it still counts as connected";
    EXPECT_TRUE(d.rec.queue->Failed());
    EXPECT_FALSE(d.s.IsConnected());
    EXPECT_FALSE(d.s.IsLoggedIn());
    EXPECT_FALSE(QFileInfo::exists(d.local.filePath("big.ts")));
}

TEST(FtpSocket, AStalledServerTimesOut) {
    FtpServer server;
    ASSERT_TRUE(server.isRunning());
    FTPSocket s;
    // It bounds the login's replies too: long enough for a loaded machine's server.
    s.TimeoutSeconds = 5;
    Recorder rec(s);
    s.Login("127.0.0.1", server.port(), server.user(), server.password());
    ASSERT_TRUE(rec.waitFor("LoggedIn"));
    // The connection stays open and just goes unanswered, so the socket has no error to go by and
    // its time-out has to end the wait.
    server.setStalled(true);
    ASSERT_TRUE(s.ListFiles("/", true));
    ASSERT_TRUE(rec.waitFor("TimedOut")) << rec.events.join(", ").toStdString();
    // A listing changes to its folder first, so that is the command left without an answer.
    EXPECT_EQ(rec.timedOutCommand, "CWD /");
    EXPECT_FALSE(s.IsBusy());

    // Once the server answers again, so does the socket (over a new connection).
    server.setStalled(false);
    rec.events.clear();
    ASSERT_TRUE(s.ListFiles("/", true));
    ASSERT_TRUE(rec.waitFor("ListReceived"));
}

// A socket that goes (its window closed, the program quits) ends its connections' threads and
// waits for them, also while the server gives no answer to a command or to the goodbye; with
// these time-outs a thread left waiting would hold the socket for ten minutes.
TEST(FtpSocket, ASocketThatGoesEndsItsThreadsWhileTheServerIsSilent) {
    FtpServer server;
    ASSERT_TRUE(server.isRunning());
    const auto loginThenSilence = [&](FTPSocket& s, Recorder& rec) {
        // The block before leaves the server silent, and a login started then would wait for its
        // replies under the long time-outs set here.
        server.setStalled(false);
        s.TimeoutSeconds = 600;
        s.ConnectTimeoutSeconds = 600;
        s.Login("127.0.0.1", server.port(), server.user(), server.password());
        ASSERT_TRUE(rec.waitFor("LoggedIn"));
        server.setStalled(true);
        // Empties the record so that the first command seen afterwards is one sent into the
        // silence.
        server.clearCommands();
    };
    {
        // In the middle of a command.
        auto s = std::make_unique<FTPSocket>();
        Recorder rec(*s);
        ASSERT_NO_FATAL_FAILURE(loginThenSilence(*s, rec));
        ASSERT_TRUE(s->ListFiles("/", true));
        // Waits until the command has reached the server, so that the thread is already waiting
        // for a reply when the socket goes.
        ASSERT_TRUE(waitUntil([&] { return !server.commands().isEmpty(); }));
        s.reset();
    }
    {
        // Saying goodbye: the thread waits for the answer to QUIT only briefly.
        auto s = std::make_unique<FTPSocket>();
        Recorder rec(*s);
        ASSERT_NO_FATAL_FAILURE(loginThenSilence(*s, rec));
        s->Disconnect();
        ASSERT_TRUE(waitUntil([&] { return server.commands().contains("QUIT"); }));
        s.reset();
    }
    // Runs whatever was still posted by the ended threads while both sockets are gone, so that a
    // late event would show in this test and not in a later one.
    QCoreApplication::processEvents();
}
