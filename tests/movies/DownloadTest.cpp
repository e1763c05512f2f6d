// Downloads of recordings from the emulator through the download queue: what ends as complete,
// what fails, where the files go, and that the queue goes on.
#include "MoviesTestUtil.h"

#include "movies/DownloadSocket.h"
#include "movies/MovieDownloadQueue.h"
#include "receiver/DreamboxMovies.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class DownloadTest : public MoviesTest {
protected:
    void TearDown() override {
        DownloadSocket::freeSpace() = savedFreeSpace;
        MoviesTest::TearDown();
    }

    static std::shared_ptr<MoviesClass> firstRecording() {
        MovieList movies;
        Dreambox::getMovieList(movies, "/media/hdd/movie/");
        return movies.isEmpty() ? nullptr : movies.first();
    }

    // Runs the queue until its last download has ended.
    static bool runQueue(MovieDownloadQueue& queue) {
        QSignalSpy done(&queue, &MovieDownloadQueue::QueueComplete);
        queue.doNextDownload();
        return waitFor(done);
    }

    std::function<qint64(const QString&)> savedFreeSpace = DownloadSocket::freeSpace();
};

TEST_F(DownloadTest, EndStatesAgainstTheEmulator) {
    struct Case {
        const char* name;
        FakeBox::Options options;
        // Changes the receiver or the recording before it is queued; may put a part file there.
        std::function<void(MoviesClass& movie, const QString& folder)> prepare;
        QString status;  // the status text, or its beginning
        bool complete;   // the whole recording lies under the final name
        qint64 partSize; // -1: no part file is left
    };
    FakeBox::Options plain;
    FakeBox::Options cutOff;
    cutOff.stall = true;
    cutOff.stallPath = "/file";
    cutOff.stallAfter = 40000;
    const QList<Case> cases = {
        {"complete", plain, {}, "Download Complete...", true, -1},
        {"missing on the receiver (404)", plain,
         [](MoviesClass& m, const QString&) { m.FileName = "/media/hdd/movie/gone.ts"; },
         "Download failed... (ERROR: HTTP 404)", false, -1},
        {"login refused (401)", plain,
         [](MoviesClass&, const QString&) { Dreambox::state().BoxPassword = "wrong"; },
         "Download failed... (ERROR: HTTP 401)", false, -1},
        {"cut off", cutOff, {}, "Download failed... (ERROR: time-out)", false, 40000},
        {"not enough space", plain,
         [](MoviesClass&, const QString&) {
             DownloadSocket::freeSpace() = [](const QString&) { return qint64(10); };
         },
         "Not enough disk space...", false, -1},
        {"free space unknown", plain,
         [](MoviesClass&, const QString&) {
             DownloadSocket::freeSpace() = [](const QString&) { return qint64(-1); };
         },
         "Download Complete...", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadSocket::freeSpace() = savedFreeSpace;
        FakeBox box(c.options);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        auto movie = firstRecording();
        ASSERT_TRUE(movie);
        const QByteArray original = readAll(box.rootPath(movie->FileName));
        QTemporaryDir dir;
        MoviesClass m = *movie;
        if (c.prepare)
            c.prepare(m, dir.path());
        MovieDownloadQueue queue;
        // Only the one cut off waits out its time-out: shorter than the program's, and still far
        // above any pause of a slow emulator before the cut.
        if (c.options.stall)
            queue.DataTimeoutSeconds = 10;
        DownloadSocket* s = queue.add(m, dir.path());
        EXPECT_EQ(s->StatusText, "waiting...");
        EXPECT_TRUE(queue.isWaitingForDownload(m.FileName));
        ASSERT_TRUE(runQueue(queue));
        EXPECT_TRUE(s->StatusText.startsWith(c.status)) << s->StatusText.toStdString();
        EXPECT_EQ(s->Successfull, c.complete);
        EXPECT_FALSE(s->isDownloading);
        EXPECT_EQ(QFileInfo(s->myFile).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        if (c.complete)
            EXPECT_EQ(readAll(s->myFile), original);
        else
            EXPECT_FALSE(QFileInfo::exists(s->myFile)) << "nothing under the final name";
        if (c.partSize < 0)
            EXPECT_FALSE(QFileInfo::exists(s->partFile()));
        else
            EXPECT_EQ(QFileInfo(s->partFile()).size(), c.partSize);
        // The login travels in the request header, never in the address.
        EXPECT_FALSE(s->shownAddress().contains(box.options().password));
    }
}

// The emulator as it is, its first recording and a folder to download into.
class EmulatorDownloadTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        movie = firstRecording();
        ASSERT_TRUE(movie);
        original = readAll(box.rootPath(movie->FileName));
        ASSERT_TRUE(dir.isValid());
    }
    FakeBox box;
    std::shared_ptr<MoviesClass> movie;
    QByteArray original;
    QTemporaryDir dir;
    // Outside the download folders: what a link under a part file's name may lead to.
    QString userFile = dir.filePath("the user's file");
    QString missing = dir.filePath("missing");
};

TEST_F(EmulatorDownloadTest, NamesSafeFreeAndInTheChosenFolder) {
    const QString folder = dir.filePath("Movies");
    ASSERT_TRUE(QDir().mkpath(folder));
    MovieDownloadQueue queue;
    MoviesClass sameTitle = *movie;
    sameTitle.Title = "News: the evening";
    MoviesClass escaping = *movie;
    escaping.Title = "../../escape";
    DownloadSocket* first = queue.add(sameTitle, folder);
    DownloadSocket* second = queue.add(sameTitle, folder);
    DownloadSocket* third = queue.add(escaping, folder);
    ASSERT_TRUE(runQueue(queue));
    EXPECT_EQ(QFileInfo(first->myFile).fileName(), "News the evening.ts");
    EXPECT_EQ(QFileInfo(second->myFile).fileName(), "News the evening_01.ts");
    EXPECT_EQ(QFileInfo(third->myFile).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_FALSE(QFileInfo(third->myFile).fileName().contains('/'));
    for (DownloadSocket* s : {first, second, third})
        EXPECT_TRUE(s->Successfull) << s->StatusText.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Movies"});
    EXPECT_EQ(DownloadSocket::freeName(dir.filePath("none")), dir.filePath("none"));
    ASSERT_TRUE(writeFile(dir.filePath("plain"), "x"));
    EXPECT_EQ(DownloadSocket::freeName(dir.filePath("plain")), dir.filePath("plain_01"));
}

TEST_F(EmulatorDownloadTest, AFailureLetsTheNextOneStart) {
    MovieDownloadQueue queue;
    MoviesClass gone = *movie;
    gone.FileName = "/media/hdd/movie/gone.ts";
    gone.Title = "gone";
    DownloadSocket* failed = queue.add(gone, dir.path());
    DownloadSocket* next = queue.add(*movie, dir.path());
    QSignalSpy complete(&queue, &MovieDownloadQueue::QueueComplete);
    ASSERT_TRUE(runQueue(queue));
    EXPECT_EQ(complete.count(), 1);
    EXPECT_FALSE(failed->Successfull);
    EXPECT_TRUE(next->Successfull) << next->StatusText.toStdString();
    queue.CleanUpMyDownloadSockets();
    EXPECT_TRUE(queue.myDownloadSockets.isEmpty());
}

TEST_F(EmulatorDownloadTest, GoesOnFromAPartFileOrStartsOver) {
    struct Case {
        const char* name;
        QByteArray part;
        const char* range; // the range request sent first
    };
    const QByteArray half = original.left(original.size() / 2);
    const QList<Case> cases = {
        {"half there", half, "bytes=%1-"},
        {"part longer than the recording", original + "tail", "bytes=%1-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        MovieDownloadQueue queue;
        DownloadSocket* s = queue.add(*movie, folder);
        ASSERT_TRUE(writeFile(s->partFile(), c.part));
        const qsizetype before = box.requests("http").size();
        ASSERT_TRUE(runQueue(queue));
        EXPECT_TRUE(s->Successfull) << s->StatusText.toStdString();
        EXPECT_EQ(readAll(s->myFile), original);
        EXPECT_FALSE(QFileInfo::exists(s->partFile()));
        const QList<QJsonObject> sent = box.requests("http").mid(before);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.first().value("range").toString(), QString::fromLatin1(c.range).arg(c.part.size()));
    }
}

// What took the part file's name (a FIFO, whose open for writing would wait for a reader for
// ever, a link to one, a link to a device that would swallow the recording, a link to a user's
// file that would be taken for a half download and appended to, a link to a missing file) is
// never written to: the download fails and tells why, the queue goes on, and the item and what a
// link leads to stay as they were.
TEST_F(EmulatorDownloadTest, WhatTookThePartFilesNameIsNeverWrittenTo) {
    struct Case {
        const char* name;
        std::function<bool(const QString& part)> make;
        const char* why;
    };
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(writeFile(userFile, "the user's own half"));
    const QList<Case> cases = {
        {"a FIFO", [](const QString& part) { return ::mkfifo(QFile::encodeName(part).constData(), 0600) == 0; },
         "not a regular file"},
        {"a link to a FIFO", [fifo](const QString& part) { return QFile::link(fifo, part); }, "not a regular file"},
        {"a link to a device", [](const QString& part) { return QFile::link("/dev/null", part); },
         "not a regular file"},
        {"a link to a user's file", [this](const QString& part) { return QFile::link(userFile, part); },
         "not a regular file"},
        {"a link to a missing file", [this](const QString& part) { return QFile::link(missing, part); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        MovieDownloadQueue queue;
        DownloadSocket* s = queue.add(*movie, folder);
        DownloadSocket* next = queue.add(*movie, dir.path());
        ASSERT_TRUE(c.make(s->partFile()));
        struct stat before;
        ASSERT_EQ(::lstat(QFile::encodeName(s->partFile()).constData(), &before), 0);
        ASSERT_TRUE(runQueue(queue));
        EXPECT_FALSE(s->Successfull);
        EXPECT_EQ(s->StatusText, QStringLiteral("Download failed... (ERROR: %1)").arg(c.why));
        EXPECT_FALSE(QFileInfo::exists(s->myFile));
        struct stat after;
        ASSERT_EQ(::lstat(QFile::encodeName(s->partFile()).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(next->Successfull) << next->StatusText.toStdString();
        EXPECT_EQ(readAll(next->myFile), original);
        QFile::remove(next->myFile);
        EXPECT_EQ(readAll(userFile), QByteArray("the user's own half"));
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

// A part file taken away while its download runs and a link put under its name: the link is not
// renamed into the recording's place and told as a complete download.
TEST_F(EmulatorDownloadTest, APartFileReplacedMidDownloadIsNotTakenForTheRecording) {
    ASSERT_TRUE(writeFile(userFile, "the user's own file"));
    MovieDownloadQueue queue;
    DownloadSocket* s = queue.add(*movie, dir.path());
    const QString part = s->partFile();
    bool replaced = false;
    // The worker's headers come before its end, so the part file is there and not yet renamed.
    QObject::connect(s, &DownloadSocket::Changed, s, [&] {
        struct stat st;
        if (replaced || ::lstat(QFile::encodeName(part).constData(), &st) != 0)
            return;
        replaced = QFile::rename(part, part + ".moved") && QFile::link(userFile, part);
    });
    ASSERT_TRUE(runQueue(queue));
    ASSERT_TRUE(replaced);
    EXPECT_FALSE(s->Successfull);
    EXPECT_EQ(s->StatusText,
              QStringLiteral("Download failed... (ERROR: the part file was removed or replaced meanwhile)"));
    EXPECT_FALSE(QFileInfo::exists(s->myFile));
    EXPECT_EQ(readAll(userFile), QByteArray("the user's own file"));
    EXPECT_TRUE(QFileInfo(part).isSymLink());
}

TEST_F(DownloadTest, StopOneGoesOnStopAllEndsTheQueue) {
    FakeBox::Options slow;
    slow.stall = true;
    slow.stallPath = "/file";
    slow.stallAfter = 1000;
    FakeBox box(slow);
    ASSERT_TRUE(box.started());
    aimAt(box);
    auto movie = firstRecording();
    ASSERT_TRUE(movie);
    QTemporaryDir dir;
    MovieDownloadQueue queue;
    DownloadSocket* a = queue.add(*movie, dir.path());
    DownloadSocket* b = queue.add(*movie, dir.path());
    DownloadSocket* c = queue.add(*movie, dir.path());
    queue.doNextDownload();
    EXPECT_TRUE(queue.MovieDownloadInProgress());
    EXPECT_TRUE(queue.isDownloading(movie->FileName));
    // A stopped download lets the next one start.
    QSignalSpy bStarted(b, &DownloadSocket::Changed);
    queue.stopOne(a);
    EXPECT_EQ(a->StatusText, "Download aborted...");
    ASSERT_TRUE(waitFor(bStarted));
    EXPECT_TRUE(b->isDownloading);
    // Stop all: the waiting one is cancelled, the running one stopped, the queue ends once.
    QSignalSpy complete(&queue, &MovieDownloadQueue::QueueComplete);
    queue.stopAll();
    EXPECT_EQ(complete.count(), 1);
    EXPECT_EQ(c->StatusText, "Canceled...");
    EXPECT_FALSE(c->Waiting);
    EXPECT_EQ(b->StatusText, "Download aborted...");
    EXPECT_FALSE(queue.MovieDownloadInProgress());
    EXPECT_FALSE(QFileInfo::exists(a->myFile));
}

} // namespace
