// Copies and moves of recordings over telnet, the drive information, and one job at a time.
#include "MoviesTestUtil.h"

#include "movies/MovieShellJobs.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/TelnetSocketQNL.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

class ShellJobsTest : public MoviesTest {};

TEST_F(ShellJobsTest, DriveLineFromDfAnswers) {
    struct Case {
        const char* name;
        const char* session;
        const char* label; // empty: no df table, the label stays
    };
    const Case cases[] = {
        {"plain line",
         "root@box:~# df \"/media/hdd/movie/\"\r\n"
         "Filesystem           1K-blocks      Used Available Use% Mounted on\r\n"
         "/dev/sda1            976762584 439563008 537199576  45% /media/hdd\r\n"
         "root@box:~# exit\r\n",
         "Capacity: 931.513 GB    Used: 419.200 GB (45%)    Free: 512.313 GB    Mounted: /media/hdd"},
        {"device name wrapped",
         "Filesystem           1K-blocks      Used Available Use% Mounted on\n"
         "/dev/disk/by-label/RECORDINGS\n"
         "                      61049856  12209971  48839885  20% /media/usb\n",
         "Capacity: 58.222 GB    Used: 11.644 GB (20%)    Free: 46.577 GB    Mounted: /media/usb"},
        {"no such location",
         "Filesystem           1K-blocks      Used Available Use% Mounted on\ndf: /x: can't find mount "
         "point\n",
         ""},
        {"command failed", "-sh: df: not found\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto label = MovieShellJobs::driveInfoText(QString::fromUtf8(c.session));
        if (QByteArray(c.label).isEmpty()) {
            EXPECT_FALSE(label.has_value());
            continue;
        }
        ASSERT_TRUE(label.has_value());
        EXPECT_EQ(*label, QString::fromUtf8(c.label));
    }
}

// Recordings with awkward names move and copy with their companions, and nothing is put over
// a file that is there.
class MoveTest : public ShellJobsTest {
protected:
    void SetUp() override {
        ShellJobsTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        socket = new TelnetSocketQNL;
        patientTelnetLogin(socket);
        runner = new TelnetJobRunner(socket);
    }
    void TearDown() override {
        delete runner;
        delete socket;
        ShellJobsTest::TearDown();
    }
    // A recording with companions in the hdd location.
    std::shared_ptr<MoviesClass> recording(const QString& name) {
        const QString path = "/media/hdd/movie/" + name + ".ts";
        EXPECT_TRUE(writeFile(box.rootPath(path), "recording " + name.toUtf8()));
        for (const char* extra : {".ts.ap", ".ts.cuts", ".ts.meta", ".ts.sc", ".eit"})
            EXPECT_TRUE(writeFile(box.rootPath("/media/hdd/movie/" + name + extra), extra));
        auto m = std::make_shared<MoviesClass>();
        m->FileName = path;
        m->Title = name;
        return m;
    }
    bool exists(const QString& receiverPath) const { return QFileInfo::exists(box.rootPath(receiverPath)); }
    // The recording of name and its meta file are still in the hdd location, and not in the usb one.
    void expectNotMoved(const QString& name) const {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(exists("/media/hdd/movie/" + name + ".ts"));
        EXPECT_TRUE(exists("/media/hdd/movie/" + name + ".ts.meta"));
        EXPECT_FALSE(exists("/media/usb/movie/" + name + ".ts"));
        EXPECT_FALSE(exists("/media/usb/movie/" + name + ".ts.meta"));
    }
    QString run(const TelnetQueuePtr& queue) { return runTelnetQueue(runner, queue); }

    FakeBox box;
    TelnetSocketQNL* socket = nullptr;
    TelnetJobRunner* runner = nullptr;
};

TEST_F(MoveTest, MovesAndCopiesWithCompanionsWhateverTheName) {
    const QStringList names = {"It's \"quoted\"",     "Cost $HOME $(reboot)", "Back `uname` tick",
                               "Tom & Jerry && more", "Rock &amp; Roll",      "<done> <exists> <leftover> x"};
    for (bool copy : {false, true}) {
        for (const QString& name : names) {
            SCOPED_TRACE((copy ? "copy " : "move ") + name.toStdString());
            const auto m = recording(name);
            const TelnetQueuePtr queue = MovieShellJobs::moveQueue({m}, "/media/usb/movie/", copy);
            const QString result = run(queue);
            EXPECT_TRUE(TelnetQueue::ExistingTargets(result).isEmpty());
            EXPECT_TRUE(TelnetQueue::LeftoverCopies(result).isEmpty());
            EXPECT_EQ(TelnetQueue::FinishedRecordings(result), 1);
            EXPECT_EQ(readAll(box.rootPath("/media/usb/movie/" + name + ".ts")),
                      "recording " + name.toUtf8());
            for (const char* extra : {".ts.ap", ".ts.cuts", ".ts.meta", ".ts.sc", ".eit"}) {
                EXPECT_TRUE(exists("/media/usb/movie/" + name + extra)) << extra;
                EXPECT_EQ(exists("/media/hdd/movie/" + name + extra), copy) << extra;
            }
            EXPECT_EQ(exists(m->FileName), copy);
            // A copy is never a rename, and keeps cp -f.
            EXPECT_EQ(queue->myCommands.value(0).contains("stat -c %d '"), !copy);
            EXPECT_EQ(queue->myCommands.value(0).contains("cp -f '"), copy);
            EXPECT_FALSE(queue->myCommands.value(0).contains(" ln ")) << "a USB stick takes no hard link";
            QFile::remove(box.rootPath("/media/usb/movie/" + name + ".ts"));
            for (const char* extra : {".ts.ap", ".ts.cuts", ".ts.meta", ".ts.sc", ".eit"})
                QFile::remove(box.rootPath("/media/usb/movie/" + name + extra));
        }
    }
    // Nothing the names hold ran as a command.
    EXPECT_TRUE(box.requests("telnet").size() > 0);
    EXPECT_FALSE(exists("/home/root/reboot"));
}

TEST_F(MoveTest, AnExistingTargetIsKeptAndNamed) {
    const auto m = recording("Twice");
    ASSERT_TRUE(writeFile(box.rootPath("/media/usb/movie/Twice.ts"), "already there"));
    const QString result = run(MovieShellJobs::moveQueue({m}, "/media/usb/movie", false));
    EXPECT_EQ(TelnetQueue::ExistingTargets(result), QStringList{"/media/usb/movie/Twice.ts"});
    EXPECT_EQ(readAll(box.rootPath("/media/usb/movie/Twice.ts")), "already there");
    // The recording and its companions stay where they were.
    EXPECT_TRUE(exists("/media/hdd/movie/Twice.ts"));
    EXPECT_TRUE(exists("/media/hdd/movie/Twice.ts.meta"));
    EXPECT_FALSE(exists("/media/usb/movie/Twice.ts.meta"));
}

// Across disks a move copies: each file goes under a hidden name of the program's own on the
// target, keeping its date and mode as mv did, the companions are renamed into place before the
// recording, and the sources go only once the recording stands under its name. The emulator has
// no stat, so its disks cannot be told apart: the copy is also what runs where stat is missing.
TEST_F(MoveTest, AMoveCopiesUnderAHiddenNameAndRenamesIntoPlaceRecordingLast) {
    const auto m = recording("News");
    const QDateTime recorded(QDate(2021, 3, 4), QTime(20, 15), Qt::UTC);
    {
        QFile f(box.rootPath(m->FileName));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(recorded, QFileDevice::FileModificationTime));
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    const TelnetQueuePtr queue = MovieShellJobs::moveQueue({m}, "/media/usb/movie/", false);
    const QString result = run(queue);
    EXPECT_EQ(TelnetQueue::FinishedRecordings(result), 1);
    EXPECT_TRUE(TelnetQueue::LeftoverCopies(result).isEmpty());
    EXPECT_TRUE(MovieShellJobs::errorLines(result).isEmpty()) << result.toStdString();
    EXPECT_EQ(readAll(box.rootPath("/media/usb/movie/News.ts")), "recording News");
    const QFileInfo moved(box.rootPath("/media/usb/movie/News.ts"));
    EXPECT_EQ(moved.lastModified().toUTC(), recorded);
    EXPECT_EQ(moved.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const char* extra : {".ts.ap", ".ts.cuts", ".ts.meta", ".ts.sc", ".eit"}) {
        EXPECT_EQ(readAll(box.rootPath(QString("/media/usb/movie/News") + extra)), extra);
        EXPECT_FALSE(exists(QString("/media/hdd/movie/News") + extra)) << extra;
    }
    EXPECT_FALSE(exists(m->FileName));
    for (const char* folder : {"/media/usb/movie", "/media/hdd/movie"})
        EXPECT_TRUE(QDir(box.rootPath(folder))
                        .entryList({"*.veltrano-move"}, QDir::Hidden | QDir::AllEntries)
                        .isEmpty());
    const QString typed = queue->myCommands.value(0);
    const QString hidden = "'/media/usb/movie/.News.ts.veltrano-move'";
    const qsizetype copied = typed.indexOf("cp -p '/media/hdd/movie/News.ts' " + hidden);
    const qsizetype metaInPlace =
        typed.indexOf("mv -f '/media/usb/movie/.News.ts.meta.veltrano-move' '/media/usb/movie/News.ts.meta'");
    const qsizetype inPlace = typed.indexOf("mv -f " + hidden + " '/media/usb/movie/News.ts'");
    const qsizetype removed = typed.indexOf("rm -f '/media/hdd/movie/News.ts'");
    ASSERT_GE(copied, 0) << typed.toStdString();
    EXPECT_LT(copied, metaInPlace);
    EXPECT_LT(metaInPlace, inPlace);
    EXPECT_LT(inPlace, removed);
}

// A cut move left its hidden copy (and companions already in place): the next move says so, puts
// the recording in whole, and removes the source.
TEST_F(MoveTest, ALeftoverOfACutMoveIsReportedAndReplaced) {
    const auto m = recording("Cut");
    ASSERT_TRUE(writeFile(box.rootPath("/media/usb/movie/.Cut.ts.veltrano-move"), "recor"));
    ASSERT_TRUE(writeFile(box.rootPath("/media/usb/movie/Cut.ts.meta"), ".ts.meta"));
    const QString result = run(MovieShellJobs::moveQueue({m}, "/media/usb/movie/", false));
    EXPECT_EQ(TelnetQueue::LeftoverCopies(result), QStringList{"/media/usb/movie/.Cut.ts.veltrano-move"});
    EXPECT_TRUE(TelnetQueue::ExistingTargets(result).isEmpty());
    EXPECT_EQ(readAll(box.rootPath("/media/usb/movie/Cut.ts")), "recording Cut");
    EXPECT_FALSE(exists("/media/usb/movie/.Cut.ts.veltrano-move"));
    EXPECT_FALSE(exists(m->FileName));
    EXPECT_FALSE(exists("/media/hdd/movie/Cut.ts.meta"));
}

// What stops a move keeps everything where it was: a companion's name taken at the target, or a
// copy that fails (here a companion the receiver cannot copy); no hidden copy stays.
TEST_F(MoveTest, ATakenCompanionNameOrAFailedCopyMovesNothing) {
    const auto taken = recording("Taken");
    ASSERT_TRUE(writeFile(box.rootPath("/media/usb/movie/Taken.ts.cuts"), "someone else's"));
    const auto failing = recording("Failing");
    ASSERT_TRUE(QFile::remove(box.rootPath("/media/hdd/movie/Failing.ts.sc")));
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/media/hdd/movie/Failing.ts.sc")));
    const QString result = run(MovieShellJobs::moveQueue({taken, failing}, "/media/usb/movie/", false));
    EXPECT_EQ(TelnetQueue::FinishedRecordings(result), 2);
    EXPECT_EQ(TelnetQueue::ExistingTargets(result), QStringList{"/media/usb/movie/Taken.ts.cuts"});
    EXPECT_EQ(readAll(box.rootPath("/media/usb/movie/Taken.ts.cuts")), "someone else's");
    for (const char* name : {"Taken", "Failing"})
        expectNotMoved(name);
    EXPECT_TRUE(QDir(box.rootPath("/media/usb/movie"))
                    .entryList({"*.veltrano-move"}, QDir::Hidden | QDir::AllEntries)
                    .isEmpty());
}

// What is no file stops the move of its recording, and nothing waits on it: a companion that is a
// pipe (cp would wait for ever on it), or a folder of the user's under the name of the hidden copy
// (cp would copy into it). Both are told, the sources stay, and the folder keeps what it holds.
TEST_F(MoveTest, APipeOrAFolderInTheWayMovesNothingAndHangsNothing) {
    const auto piped = recording("Piped");
    const QString pipe = box.rootPath("/media/hdd/movie/Piped.ts.ap");
    ASSERT_TRUE(QFile::remove(pipe));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const auto blocked = recording("Blocked");
    const QString folder = box.rootPath("/media/usb/movie/.Blocked.ts.veltrano-move");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(folder + "/notes", "the user's"));
    const QString result = run(MovieShellJobs::moveQueue({piped, blocked}, "/media/usb/movie/", false));
    EXPECT_EQ(TelnetQueue::FinishedRecordings(result), 2);
    const QStringList errors = MovieShellJobs::errorLines(result);
    EXPECT_FALSE(errors.filter("Piped.ts.ap").isEmpty()) << result.toStdString();
    EXPECT_FALSE(errors.filter(".Blocked.ts.veltrano-move").isEmpty()) << result.toStdString();
    for (const char* name : {"Piped", "Blocked"})
        expectNotMoved(name);
    EXPECT_TRUE(QFileInfo(pipe).isFile() == false && QFileInfo::exists(pipe));
    EXPECT_EQ(readAll(folder + "/notes"), "the user's");
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"notes"});
    EXPECT_EQ(QDir(box.rootPath("/media/usb/movie"))
                  .entryList({"*.veltrano-move"}, QDir::Hidden | QDir::AllEntries),
              QStringList{".Blocked.ts.veltrano-move"});
}

// A leftover hidden copy that grew since its cut (another program wrote on) is replaced by the
// whole recording; files named like it, beside it and in the source folder, stay as they are.
TEST_F(MoveTest, ALeftoverThatGrewIsReplacedAndNamesLikeItStay) {
    const auto m = recording("Grown");
    ASSERT_TRUE(writeFile(box.rootPath("/media/usb/movie/.Grown.ts.veltrano-move"), QByteArray(4096, 'g')));
    const QStringList canaries{
        "/media/usb/movie/.Grown.ts.veltrano-move-notes", "/media/usb/movie/Grown.ts.veltrano-move",
        "/media/usb/movie/.x.veltrano-move-notes", "/media/hdd/movie/.Grown.ts.veltrano-move",
        "/media/usb/.Grown.ts.veltrano-move"};
    for (const QString& c : canaries)
        ASSERT_TRUE(writeFile(box.rootPath(c), c.toUtf8()));
    const QString result = run(MovieShellJobs::moveQueue({m}, "/media/usb/movie/", false));
    EXPECT_EQ(TelnetQueue::LeftoverCopies(result), QStringList{"/media/usb/movie/.Grown.ts.veltrano-move"});
    EXPECT_EQ(TelnetQueue::FinishedRecordings(result), 1);
    EXPECT_EQ(readAll(box.rootPath("/media/usb/movie/Grown.ts")), "recording Grown");
    EXPECT_FALSE(exists("/media/usb/movie/.Grown.ts.veltrano-move"));
    EXPECT_FALSE(exists(m->FileName));
    for (const QString& c : canaries)
        EXPECT_EQ(readAll(box.rootPath(c)), c.toUtf8()) << c.toStdString();
}

// The session's own words are read where they begin a line, also behind the continuation prompts
// that a shell without line editing prints there; the echo of a typed line is never one of them.
TEST_F(ShellJobsTest, TheSessionsWordsAreReadFromItsOutputOnly) {
    const QString session =
        "root@dm7080:~# if [ -e '/m/<done> <exists> x.ts' ]; then echo \"<\"\"exists>\" '/m/<done>'; \\\r\n"
        "> '<done>'; fi; echo \"<\"\"done>\"\r\n"
        "> > <exists> /m/a.ts\r\n"
        "<done>\r\n"
        "root@dm7080:~# <leftover> typed, not printed\r\n"
        "<leftover> /m/.b.ts.veltrano-move\r\n"
        "<done>\r\n"
        "root@dm7080:~# ";
    EXPECT_EQ(TelnetQueue::FinishedRecordings(session), 2);
    EXPECT_EQ(TelnetQueue::ExistingTargets(session), QStringList{"/m/a.ts"});
    EXPECT_EQ(TelnetQueue::LeftoverCopies(session), QStringList{"/m/.b.ts.veltrano-move"});
}

// A hidden name never grows past what a file system takes, and a long recording's stays apart
// from its companions'.
TEST_F(ShellJobsTest, HiddenCopyNamesFitAndStayApart) {
    EXPECT_EQ(TelnetQueue::HiddenCopyName("/media/usb/movie/a b.ts"),
              "/media/usb/movie/.a b.ts.veltrano-move");
    const QString name = QString(236, QLatin1Char('x')) + ".ts";
    QStringList hidden;
    for (const char* extra : {"", ".ap", ".cuts", ".meta"}) {
        const QString h = TelnetQueue::HiddenCopyName("/m/" + name + extra);
        EXPECT_TRUE(h.startsWith("/m/.xxx")) << h.toStdString();
        EXPECT_TRUE(h.endsWith(".veltrano-move"));
        EXPECT_LE(h.mid(3).toUtf8().size(), 255);
        hidden << h;
    }
    hidden.removeDuplicates();
    EXPECT_EQ(hidden.size(), 4);
}

TEST_F(MoveTest, ASecondJobWaitsForTheFirst) {
    const auto a = recording("First");
    const auto b = recording("Second");
    QSignalSpy done(runner, &TelnetJobRunner::QueueCompleted);
    auto drive = std::make_shared<TelnetQueue>();
    drive->getDriveInfo("/media/usb/movie/");
    runner->start(MovieShellJobs::moveQueue({a, b}, "/media/usb/movie/", false));
    runner->start(drive);
    EXPECT_EQ(runner->waiting(), 1);
    ASSERT_TRUE(waitFor(done, 2));
    EXPECT_EQ(done.at(0).at(0).value<TelnetQueuePtr>()->myActions.value(0), "Move: ");
    EXPECT_TRUE(exists("/media/usb/movie/Second.ts"));
    const auto label = MovieShellJobs::driveInfoText(done.at(1).at(1).toString());
    ASSERT_TRUE(label.has_value());
    EXPECT_TRUE(label->endsWith("Mounted: /media/usb")) << label->toStdString();
    // Two sessions, one after the other: the drive query came after the move's last command.
    const QStringList lines = box.telnetLines();
    const qsizetype df = lines.indexOf(QRegularExpression("df .*"));
    ASSERT_GE(df, 0);
    EXPECT_GT(df, lines.lastIndexOf(QRegularExpression(".*Second.*")));
}

TEST_F(MoveTest, ALoginRefusedIsAnErrorAndTheNextJobStillRuns) {
    Dreambox::state().BoxPassword = "wrong";
    QSignalSpy failed(runner, &TelnetJobRunner::Error);
    QSignalSpy done(runner, &TelnetJobRunner::QueueCompleted);
    auto first = std::make_shared<TelnetQueue>();
    first->getDriveInfo("/media/hdd/movie/");
    runner->start(first);
    Dreambox::state().BoxPassword = box.options().password;
    auto second = std::make_shared<TelnetQueue>();
    second->getDriveInfo("/media/hdd/movie/");
    runner->start(second);
    ASSERT_TRUE(waitFor(failed));
    EXPECT_EQ(failed.first().at(1).toInt(), 10);
    EXPECT_EQ(failed.first().at(2).toString(), "Login incorrect");
    ASSERT_TRUE(waitFor(done));
    EXPECT_TRUE(MovieShellJobs::driveInfoText(done.first().at(1).toString()).has_value());
}

} // namespace
