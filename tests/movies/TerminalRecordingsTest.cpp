// Recordings moved and copied over telnet whose names hold bytes that a terminal acts on, against
// a real receiver shell on a pseudo-terminal: each recording and its companions go, and the
// recordings of the names a terminal would make of them stay.
#include "MoviesTestUtil.h"

#include "movies/MovieShellJobs.h"
#include "platform/sys/PathBytes.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/TelnetSocketQNL.h"
#include "receiver/TerminalShells.h"
#include "support/ByteNames.h"

#include <QDir>

#include <sys/stat.h>

namespace {

const char* const kRecordingCompanions[] = {".ap", ".cuts", ".meta", ".sc"};

class TerminalRecordingsTest : public MoviesTest, public ::testing::WithParamInterface<TerminalShell> {
protected:
    TerminalRecordingsTest() : box(terminalBoxOptions(GetParam())) {}
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        socket = new TelnetSocketQNL;
        patientTelnetLogin(socket);
        runner = new TelnetJobRunner(socket);
    }
    void TearDown() override {
        delete runner;
        delete socket;
        MoviesTest::TearDown();
    }
    QByteArray onBox(const QString& folder) const { return QFile::encodeName(box.rootPath(folder)); }
    // The recording's files: name.ts, its companions and name.eit.
    static QList<QByteArray> filesOf(const QByteArray& name) {
        QList<QByteArray> out{name + ".ts", name + ".eit"};
        for (const char* c : kRecordingCompanions)
            out << name + ".ts" + c;
        return out;
    }
    std::shared_ptr<MoviesClass> recording(const QString& folder, const QByteArray& name) {
        EXPECT_TRUE(QDir().mkpath(box.rootPath(folder)));
        for (const QByteArray& file : filesOf(name))
            EXPECT_TRUE(ByteNames::writeFile(onBox(folder) + '/' + file, file));
        auto m = std::make_shared<MoviesClass>();
        m->FileName = folder + '/' + PathBytes::decode(name + ".ts");
        m->Title = PathBytes::decode(name);
        return m;
    }
    static QList<QByteArray> sorted(QList<QByteArray> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
    QString run(const TelnetQueuePtr& queue) { return runTelnetQueue(runner, queue); }
    // The receiver's stat, made to tell the emulator's disks apart as a receiver's does: what lies
    // under /media/usb is on a disk of its own. The test's folders are all on one file system.
    // Busybox sh runs its own stat whatever /bin holds, so only dash takes this one.
    static bool toolsCanBeReplaced() { return QByteArray(GetParam().shell) == "dash"; }
    void usbIsAnotherDisk() {
        writeTool("stat", "#!/bin/sh\n"
                          "for a; do case $a in -c|%d) ;; /media/usb/*) echo 2 ;; *) echo 1 ;; esac; done\n");
    }
    // A script in place of the receiver's tool of that name.
    void writeTool(const QString& name, const QByteArray& script) {
        const QString path = box.rootPath("/bin/" + name);
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    // A receiver whose shell has no stat: whether two folders share a disk cannot be told.
    void noStat() { ASSERT_TRUE(QFile::remove(box.rootPath("/bin/stat"))); }
    static void setDate(const QString& path, const QDateTime& when) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    FakeBox box;
    TelnetSocketQNL* socket = nullptr;
    TelnetJobRunner* runner = nullptr;
};

TEST_P(TerminalRecordingsTest, EachRecordingGoesWithItsCompanionsAndNoOtherDoes) {
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const QString from = copy ? "/media/hdd/movie/to-copy" : "/media/hdd/movie/to-move";
        const QString to = copy ? "/media/usb/movie/copied" : "/media/usb/movie/moved";
        ASSERT_TRUE(QDir().mkpath(box.rootPath(to)));
        MovieList movies;
        QList<QByteArray> named, others;
        for (char b : terminalBytes()) {
            const QByteArray name = QByteArray("a") + b + "z";
            movies << recording(from, name);
            named << filesOf(name);
        }
        for (const QByteArray& other : {QByteArray("a"), QByteArray("az"), QByteArray("z")}) {
            recording(from, other);
            others << filesOf(other);
        }
        const QString result = run(MovieShellJobs::moveQueue(movies, to, copy));
        EXPECT_TRUE(TelnetQueue::ExistingTargets(result).isEmpty());
        EXPECT_EQ(ByteNames::sortedNames(box.rootPath(to)), sorted(named));
        EXPECT_EQ(ByteNames::sortedNames(box.rootPath(from)), sorted(copy ? named + others : others));
        for (const QByteArray& file : named)
            EXPECT_EQ(ByteNames::readFile(onBox(to) + '/' + file), file) << file.toHex().toStdString();
    }
}

// On one file system a move renames its files (no hard link, which a USB stick's file system
// refuses): the recording keeps its data where it was (the same inode) and its date, no copy is
// made, and no hidden name stays.
TEST_P(TerminalRecordingsTest, AMoveOnOneDiskTakesNoCopy) {
    const auto m = recording("/media/hdd/movie", "Same disk");
    const QString to = "/media/hdd/movie/moved";
    ASSERT_TRUE(QDir().mkpath(box.rootPath(to)));
    const QDateTime recorded(QDate(2021, 3, 4), QTime(20, 15), Qt::UTC);
    setDate(box.rootPath(m->FileName), recorded);
    struct stat before {};
    ASSERT_TRUE(PathBytes::fileStat(box.rootPath(m->FileName), &before));
    const QString result = run(MovieShellJobs::moveQueue({m}, to, false));
    EXPECT_EQ(TelnetQueue::FinishedRecordings(result), 1);
    EXPECT_TRUE(MovieShellJobs::errorLines(result).isEmpty()) << result.toStdString();
    struct stat after {};
    ASSERT_TRUE(PathBytes::fileStat(box.rootPath(to + "/Same disk.ts"), &after));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(QFileInfo(box.rootPath(to + "/Same disk.ts")).lastModified().toUTC(), recorded);
    EXPECT_EQ(ByteNames::sortedNames(box.rootPath(to)), sorted(filesOf("Same disk")));
    EXPECT_FALSE(QFileInfo::exists(box.rootPath(m->FileName)));
}

// To another disk, or where stat cannot tell, a move copies under the hidden names and renames
// them into place: the copy keeps the recording's date and mode, the sources go, and no hidden
// name stays.
TEST_P(TerminalRecordingsTest, AMoveToAnotherDiskCopiesAndKeepsTheDate) {
    if (!toolsCanBeReplaced())
        GTEST_SKIP() << "busybox sh runs its own stat: its folders here share one disk";
    const QDateTime recorded(QDate(2021, 3, 4), QTime(20, 15), Qt::UTC);
    for (bool stat : {true, false}) {
        SCOPED_TRACE(stat ? "another disk" : "no stat");
        if (stat)
            usbIsAnotherDisk();
        else
            noStat();
        const QString from = stat ? "/media/hdd/movie/other-disk" : "/media/hdd/movie/no-stat";
        const QString to = stat ? "/media/usb/movie/other-disk" : "/media/hdd/movie/no-stat-moved";
        ASSERT_TRUE(QDir().mkpath(box.rootPath(to)));
        const auto m = recording(from, "Copied");
        const QString source = box.rootPath(m->FileName);
        setDate(source, recorded);
        ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        struct stat before {};
        ASSERT_TRUE(PathBytes::fileStat(source, &before));
        const QString result = run(MovieShellJobs::moveQueue({m}, to, false));
        EXPECT_EQ(TelnetQueue::FinishedRecordings(result), 1);
        EXPECT_TRUE(MovieShellJobs::errorLines(result).isEmpty()) << result.toStdString();
        const QString moved = box.rootPath(to + "/Copied.ts");
        struct stat after {};
        ASSERT_TRUE(PathBytes::fileStat(moved, &after));
        EXPECT_NE(after.st_ino, before.st_ino) << "copied, not renamed";
        EXPECT_EQ(QFileInfo(moved).lastModified().toUTC(), recorded);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        // No hidden name stays either: the listing holds dot files.
        EXPECT_EQ(ByteNames::sortedNames(box.rootPath(to)), sorted(filesOf("Copied")));
        EXPECT_TRUE(ByteNames::sortedNames(box.rootPath(from)).isEmpty());
    }
}

// A copy to another disk the receiver refuses (a companion that is a folder) moves nothing, and its error is read
// from the session, also behind the continuation prompts of a shell without line editing.
TEST_P(TerminalRecordingsTest, AFailedCopyIsToldAndMovesNothing) {
    if (!toolsCanBeReplaced())
        GTEST_SKIP() << "busybox sh runs its own stat: its folders here share one disk";
    usbIsAnotherDisk();
    const auto m = recording("/media/hdd/movie", "Refused");
    const QString source = box.rootPath("/media/hdd/movie/Refused.ts.sc");
    ASSERT_TRUE(QFile::remove(source));
    ASSERT_TRUE(QDir().mkpath(source));
    const QString result = run(MovieShellJobs::moveQueue({m}, "/media/usb/movie", false));
    EXPECT_EQ(TelnetQueue::FinishedRecordings(result), 1);
    const QStringList errors = MovieShellJobs::errorLines(result);
    ASSERT_EQ(errors.size(), 1) << result.toStdString();
    EXPECT_TRUE(errors[0].startsWith("cp: ")) << errors[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(m->FileName)));
    EXPECT_FALSE(QFileInfo::exists(box.rootPath("/media/usb/movie/Refused.ts")));
}

INSTANTIATE_TEST_SUITE_P(Shells, TerminalRecordingsTest, ::testing::ValuesIn(kTerminalShells),
                         [](const ::testing::TestParamInfo<TerminalShell>& info) { return info.param.name; });

} // namespace
