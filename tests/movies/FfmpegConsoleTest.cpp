// The ffmpeg console with the real ffmpeg: the typed line is the user's shell line, after the
// tool's path (here one with a blank and a quote in it), and ending a run ends every program of
// the line.
#include "ConvertTestUtil.h"
#include "MoviesTestUtil.h"

#include "core/GlobalsStrings.h"
#include "core/QuarnPrefs.h"
#include "movies/tools/wFfmpegDebug.h"
#include "platform/sys/Shell.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "ui/DropFileShellpath.h"
#include "ui/EditFieldQNL.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>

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
        for (qint64 pid : started) // a failed test leaves nothing running
            ::kill(pid_t(pid), SIGKILL);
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
        started += line;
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
    QList<qint64> started;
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
        started << pid;
        ASSERT_TRUE(TestScript::running(pid));
        e.end();
        EXPECT_TRUE(waitUntil([&] { return !TestScript::running(pid); }));
    }
}

} // namespace
