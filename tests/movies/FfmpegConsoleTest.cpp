// The ffmpeg console with the real ffmpeg: the typed line is the user's shell line, after the
// tool's path (here one with a blank and a quote in it), and ending a run ends every program of
// the line.
#include "ConvertTestUtil.h"
#include "MoviesTestUtil.h"

#include "core/GlobalsStrings.h"
#include "core/QuarnPrefs.h"
#include "movies/tools/wFfmpegDebug.h"
#include "platform/sys/Shell.h"
#include "support/PidNamespace.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "ui/DropFileShellpath.h"
#include "ui/EditFieldQNL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Process {
    qint64 pid = 0;
    qint64 parent = 0;
    QString program; // what it runs
};

// The processes that run now (not those that ended and wait to be reaped).
QList<Process> processes() {
    QList<Process> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...; the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[0] == "Z")
            continue;
        out << Process{pid, fields[1].toLongLong(),
                       QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget()};
    }
    return out;
}

// The processes started by pid, and theirs, that run now.
QList<Process> descendants(qint64 pid) {
    const QList<Process> all = processes();
    QList<Process> found;
    QList<qint64> parents{pid};
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeFirst();
        for (const Process& p : all) {
            if (p.parent == parent) {
                found << p;
                parents << p.pid;
            }
        }
    }
    return found;
}

// The children of this process, those that ended and wait to be reaped too.
QList<qint64> ownChildren() {
    QList<qint64> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() >= 2 && fields[1].toLongLong() == ::getpid())
            out << entry.toLongLong();
    }
    return out;
}

// When the process pid started (in clock ticks after the boot), or empty where there is none: an
// id is given to a new process once its process has ended and been reaped, and the time tells
// them apart.
QByteArray startTimeOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

// Which of pids still run.
QList<qint64> stillRunning(const QList<qint64>& pids) {
    QList<qint64> running;
    for (const Process& p : processes())
        if (pids.contains(p.pid))
            running << p.pid;
    return running;
}

class FfmpegConsoleTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        if (!ConvertTestUtil::ffmpegAvailable())
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(dir.isValid());
        const QString sample = ConvertTestUtil::sampleTs();
        ASSERT_FALSE(sample.isEmpty());
        ASSERT_TRUE(QFile::copy(sample, dir.filePath("clip.ts")));
        // The program's ffmpeg where a path with a blank and a quote leads to it.
        ASSERT_TRUE(QDir().mkpath(dir.filePath("it's ff")));
        tool = dir.filePath("it's ff/ff mpeg");
        ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable("ffmpeg"), tool));
        QuarnPrefs::SetPref("Path_ffmpeg", tool);
        parent.show();
        console = wFfmpegDebug::showWithin(&parent);
        ASSERT_TRUE(console);
    }
    void TearDown() override {
        // A failed test leaves nothing running. Only what still runs as the process it started:
        // the id of one that ended may be another program's by now.
        for (auto it = started.cbegin(); it != started.cend(); ++it)
            if (!it.value().isEmpty() && startTimeOf(it.key()) == it.value())
                ::kill(pid_t(it.key()), SIGKILL);
        if (console)
            console->close();
        QuarnPrefs::reset();
        MoviesTest::TearDown();
    }
    // Types the line and Return, as a user does.
    void type(const QString& line) {
        console->taIn->setText(line);
        QTest::keyClick(console->taIn, Qt::Key_Return);
    }
    // Runs the line to its end; what the console shows after its echo.
    QString run(const QString& line) {
        console->taOut->setText(QString());
        QSignalSpy ended(console.data(), &wFfmpegDebug::runEnded);
        type(line);
        EXPECT_TRUE(ended.wait(kEventWaitMs)) << line.toStdString();
        const QString echo = "\n~# ffmpeg " + line + "\n";
        const QString shown = console->taOut->Text();
        EXPECT_TRUE(shown.startsWith(echo)) << shown.toStdString();
        return shown.mid(echo.size());
    }
    // Starts a line that runs until it is ended; true once ffmpeg runs in it. Keeps the shell
    // and what it started in line.
    bool startEndless(const QString& typed) {
        console->taOut->setText(QString());
        type(typed);
        if (!console->isRunning())
            return false;
        const qint64 shell = console->myShell->processId();
        const bool ffmpegRuns = waitUntil([&] {
            const QList<Process> started = descendants(shell);
            return std::any_of(started.begin(), started.end(),
                               [](const Process& p) { return p.program.endsWith("/ffmpeg"); }) ||
                   !console->isRunning();
        });
        line = {shell};
        for (const Process& p : descendants(shell))
            line << p.pid;
        for (const qint64 pid : std::as_const(line))
            noteStarted(pid);
        return ffmpegRuns && console->isRunning();
    }
    bool lineEnded() {
        return waitUntil([&] { return stillRunning(line).isEmpty(); });
    }
    QString quoted(const QString& name) const { return Globals::ShellQuoted(dir.filePath(name)); }

    QTemporaryDir dir;
    QString tool;
    QWidget parent;
    QPointer<wFfmpegDebug> console;
    QList<qint64> line;
    // What a test started, with the time each started.
    void noteStarted(qint64 pid) { started.insert(pid, startTimeOf(pid)); }
    QHash<qint64, QByteArray> started;
};

TEST_F(FfmpegConsoleTest, TheTypedLineIsTheShellsWithItsWildcardsPipesAndRedirections) {
    // A wildcard finds the one recording of the folder.
    EXPECT_TRUE(run("-hide_banner -i " + Globals::ShellQuoted(dir.path()) + "/*.ts")
                    .contains("Input #0, mpegts, from '" + dir.filePath("clip.ts") + "'"));
    // ffmpeg's messages piped into grep: one line for each stream, counted.
    EXPECT_EQ(run("-hide_banner -i " + quoted("clip.ts") + " 2>&1 | grep -c 'Stream #0'"), "3\n");
    // Redirected into a file, nothing shows.
    EXPECT_EQ(run("-hide_banner -version > " + quoted("version.txt")), "");
    QFile version(dir.filePath("version.txt"));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_TRUE(version.readAll().startsWith("ffmpeg version"));
    // The shell's own complaint shows as the tool's would.
    EXPECT_TRUE(run("-version | no-such-program-here").contains("no-such-program-here: not found"));
}

// A file dropped on the input line is one word of the shell's line, also when its name ends in a
// line feed: what the user types after it stays part of the same command.
TEST_F(FfmpegConsoleTest, ADroppedNameEndingInALineFeedIsTheFileFfmpegReads) {
    const QString name = dir.filePath("clip.ts\n");
    ASSERT_TRUE(QFile::copy(dir.filePath("clip.ts"), name));
    console->taIn->setText("-hide_banner -i ");
    console->taIn->mySelStart = int(console->taIn->Text().size());
    console->taIn->mySellength = 0;
    console->taIn->dropFiles({name});
    const QString line = console->taIn->Text() + "-map 0 -c copy -f mpegts " + quoted("out.ts");
    const QString shown = run(line);
    EXPECT_FALSE(shown.contains("not found")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Input #0, mpegts, from '" + name + "'")) << shown.toStdString();
    EXPECT_GT(QFileInfo(dir.filePath("out.ts")).size(), 0) << shown.toStdString();
}

TEST_F(FfmpegConsoleTest, AnEndedRunEndsEveryProgramOfTheLine) {
    const QString endless = "-hide_banner -re -f lavfi -i testsrc=size=32x24:rate=5 -f null - 2>&1 | cat";
    // A line typed while it runs goes to ffmpeg: q stops the encoding, and the run ends by itself.
    ASSERT_TRUE(startEndless(endless));
    QSignalSpy ended(console.data(), &wFfmpegDebug::runEnded);
    type("q");
    ASSERT_TRUE(ended.wait(kEventWaitMs));
    EXPECT_TRUE(lineEnded());
    EXPECT_FALSE(console->taOut->Text().contains("\n~# ffmpeg q\n"));

    // The quit ends the children it tracks: ffmpeg and cat with the shell.
    ASSERT_TRUE(startEndless(endless));
    ChildProcesses::killAll();
    EXPECT_TRUE(lineEnded());
    ASSERT_TRUE(waitUntil([&] { return !console->isRunning(); }));

    // Closing the console ends its run.
    ASSERT_TRUE(startEndless(endless));
    console->close();
    EXPECT_TRUE(lineEnded());
}

// A program the typed line starts in the background outlives the shell that started it; it ends
// with the quit and with the console all the same.
TEST_F(FfmpegConsoleTest, ProgramsLeftInTheBackgroundEndWithTheQuitAndTheConsole) {
    const QString background = "-hide_banner -re -f lavfi -i testsrc=size=32x24:rate=5 -f null - >/dev/null 2>&1 & echo $! > " + quoted("pid");
    const struct {
        const char* name;
        std::function<void()> end;
    } ends[] = {
        {"the quit", [] { ChildProcesses::killAll(); }},
        {"closing the console", [this] { console->close(); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        // The run has ended once the shell has: its file is whole.
        run(background);
        QFile file(dir.filePath("pid"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const qint64 pid = file.readAll().trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        noteStarted(pid);
        ASSERT_TRUE(TestScript::running(pid));
        e.end();
        EXPECT_TRUE(waitUntil([&] { return !TestScript::running(pid); }));
    }
}

// The id of a group the console has let go may be given to any group of the user's, which then
// gets no signal from the console. The test runs in a pid namespace of a child run of this
// binary, where ns_last_pid says which id the next process gets.
TEST(FfmpegConsoleLetGoGroupId, ANewGroupOfTheUsersThatTakesItGetsNoSignal) {
    if (qEnvironmentVariableIsSet(kPidNamespace))
        return;
    expectPassedInPidNamespace("FfmpegConsoleInPidNamespace.*", 1);
}

// A process group of the user's, not started by the program: it blocks every signal and, when
// asked, tells which ones it was sent.
class UsersGroup {
public:
    // Its id is the one after lastId, where that is free.
    explicit UsersGroup(pid_t lastId) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return;
        m_socket = pair[0];
        QFile next("/proc/sys/kernel/ns_last_pid");
        if (next.open(QIODevice::WriteOnly) && next.write(QByteArray::number(lastId)) > 0 && next.flush())
            start(pair[1]);
        ::close(pair[1]);
    }
    ~UsersGroup() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_socket >= 0)
            ::close(m_socket);
    }
    pid_t id() const { return m_pid; }
    // The signals it was sent, by name; how it ended where it did.
    QString signalsSent() {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            return ended(status);
        sigset_t pending;
        if (::send(m_socket, "?", 1, MSG_NOSIGNAL) != 1 ||
            ::recv(m_socket, &pending, sizeof pending, MSG_WAITALL) != ssize_t(sizeof pending))
            return ::waitpid(m_pid, &status, 0) == m_pid ? ended(status) : QStringLiteral("gone");
        QStringList names;
        for (int n = 1; n < NSIG; ++n)
            if (sigismember(&pending, n) == 1)
                names << "SIG" + QString::fromLatin1(::sigabbrev_np(n) ? ::sigabbrev_np(n) : "?");
        return names.join(' ');
    }

private:
    void start(int theirs) {
        sigset_t all;
        sigfillset(&all);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
            ::setpgid(0, 0);
            char ask = 0;
            sigset_t pending;
            sigemptyset(&pending);
            if (::write(theirs, "r", 1) == 1 && ::read(theirs, &ask, 1) == 1 && ::sigpending(&pending) == 0 &&
                ::write(theirs, &pending, sizeof pending) == ssize_t(sizeof pending))
                ::_exit(0);
            ::_exit(1);
        }
        // It has made its group and blocks every signal before anything else happens.
        char ready = 0;
        if (m_pid > 0 && ::recv(m_socket, &ready, 1, MSG_WAITALL) != 1) {
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    QString ended(int status) {
        m_pid = -1;
        return WIFSIGNALED(status) ? QStringLiteral("ended by SIG%1").arg(::sigabbrev_np(WTERMSIG(status)))
                                   : QStringLiteral("ended");
    }
    pid_t m_pid = -1;
    int m_socket = -1;
};

class FfmpegConsoleInPidNamespace : public FfmpegConsoleTest {};

TEST_F(FfmpegConsoleInPidNamespace, ANewGroupWithTheIdOfAnEndedBackgroundJobGetsNoSignal) {
    // Only in the child run of FfmpegConsoleLetGoGroupId.
    if (!qEnvironmentVariableIsSet(kPidNamespace))
        return;
    const QString hold = dir.filePath("hold");
    ASSERT_EQ(::mkfifo(QFile::encodeName(hold).constData(), 0600), 0);
    // The console is closed last: the quit leaves it open.
    const struct {
        const char* name;
        std::function<void()> end;
    } ends[] = {
        {"the quit", [] { ChildProcesses::killAll(); }},
        {"closing the console",
         [this] {
             console->close();
             EXPECT_TRUE(waitUntil([&] { return !console; })) << "the console was not let go";
         }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        // A job left in the background, which ends once a line comes.
        run("-hide_banner -version >/dev/null; cat " + quoted("hold") + " >/dev/null & echo $! > " +
            quoted("pid"));
        const pid_t group = pid_t(console->myShell->processId());
        QFile file(dir.filePath("pid"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const qint64 job = file.readAll().trimmed().toLongLong();
        ASSERT_GT(job, 0);
        ASSERT_TRUE(TestScript::running(job));

        // It ends on its own, and is reaped by the namespace's first process.
        const int line = ::open(QFile::encodeName(hold).constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(line, 0);
        ::close(line);
        ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(job)); }));

        // The id goes to the user's next group, unless something still holds it.
        UsersGroup users(group - 1);
        ASSERT_GT(users.id(), 0);
        ASSERT_TRUE(users.id() == group || ::kill(-group, 0) == 0)
            << "the id went to another process: " << group << ", the new group is " << users.id();

        e.end();
        EXPECT_EQ(users.signalsSent().toStdString(), "") << "the user's group " << users.id();
        // Nothing the console started is left behind, not even unreaped.
        EXPECT_EQ(ownChildren(), QList<qint64>{users.id()});
    }
}

} // namespace
