// Copies and moves of recordings over telnet, the drive information, and one job at a time.
#include "MoviesTestUtil.h"

#include "movies/MovieShellJobs.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/TelnetSocketQNL.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
    QString run(const TelnetQueuePtr& queue) { return runTelnetQueue(runner, queue); }

    FakeBox box;
    TelnetSocketQNL* socket = nullptr;
    TelnetJobRunner* runner = nullptr;
};

TEST_F(MoveTest, MovesAndCopiesWithCompanionsWhateverTheName) {
    const QStringList names = {"It's \"quoted\"", "Cost $HOME $(reboot)", "Back `uname` tick",
                               "Tom & Jerry && more", "Rock &amp; Roll"};
    for (bool copy : {false, true}) {
        for (const QString& name : names) {
            SCOPED_TRACE((copy ? "copy " : "move ") + name.toStdString());
            const auto m = recording(name);
            const QString result = run(MovieShellJobs::moveQueue({m}, "/media/usb/movie/", copy));
            EXPECT_TRUE(TelnetQueue::ExistingTargets(result).isEmpty());
            EXPECT_EQ(readAll(box.rootPath("/media/usb/movie/" + name + ".ts")),
                      "recording " + name.toUtf8());
            for (const char* extra : {".ts.ap", ".ts.cuts", ".ts.meta", ".ts.sc", ".eit"}) {
                EXPECT_TRUE(exists("/media/usb/movie/" + name + extra)) << extra;
                EXPECT_EQ(exists("/media/hdd/movie/" + name + extra), copy) << extra;
            }
            EXPECT_EQ(exists(m->FileName), copy);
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
