#include "platform/sys/Shell.h"
#include "support/Wait.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <gtest/gtest.h>

TEST(Shell, ArgumentsReachTheProgramUnchanged) {
    const QStringList args = {"two words", "quote\"s", "it's", "$HOME", "`id`", "a;b&&c", "back\\slash"};
    Shell sh;
    ASSERT_TRUE(sh.execute("printf", QStringList{"%s\\n"} + args));
    EXPECT_EQ(sh.exitCode(), 0);
    EXPECT_EQ(sh.result(), args.join('\n') + '\n');
}

TEST(Shell, SynchronousTimeoutEndsTheChild) {
    Shell sh;
    sh.timeoutMs = 300;
    ASSERT_TRUE(sh.execute("sleep", {"30"}));
    EXPECT_TRUE(sh.timedOut());
    EXPECT_FALSE(sh.isRunning());
    EXPECT_FALSE(ChildProcesses::running().contains(sh.processId()));
}

TEST(Shell, MissingProgramFailsToStart) {
    Shell sh;
    EXPECT_FALSE(sh.execute("/nonexistent/program-xyz"));
    EXPECT_FALSE(sh.errorText().isEmpty());
}

TEST(Shell, AsynchronousReportsOutputAndCompletion) {
    Shell sh;
    sh.mode = Shell::Mode::Asynchronous;
    QSignalSpy done(&sh, &Shell::completed);
    ASSERT_TRUE(sh.execute("sh", {"-c", "echo one; exit 3"}));
    ASSERT_TRUE(done.wait(kEventWaitMs));
    EXPECT_EQ(done.at(0).at(0).toInt(), 3);
    EXPECT_EQ(sh.readAll(), "one\n");
}

TEST(Shell, InteractiveTakesInput) {
    Shell sh;
    sh.mode = Shell::Mode::Interactive;
    ASSERT_TRUE(sh.execute("cat"));
    QSignalSpy data(&sh, &Shell::dataAvailable);
    sh.writeLine("hello box");
    ASSERT_TRUE(data.wait(kEventWaitMs));
    EXPECT_EQ(sh.readAll(), "hello box\n");
    QSignalSpy done(&sh, &Shell::completed);
    sh.close(); // asks the child to end and returns at once
    ASSERT_TRUE(done.wait(kEventWaitMs));
    EXPECT_FALSE(sh.isRunning());
    EXPECT_FALSE(ChildProcesses::running().contains(sh.processId()));
}

// Waiting for a child to start or to end would hold up the GUI: only a missing program is told
// at once, any other failure to start comes as completed(-1).
TEST(Shell, AsynchronousStartFailureIsReportedByTheEvent) {
    QTemporaryDir dir;
    const QString notExecutable = dir.filePath("plain-file");
    QFile f(notExecutable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a program");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Shell sh;
    sh.mode = Shell::Mode::Asynchronous;
    EXPECT_FALSE(sh.execute("/nonexistent/program-xyz"));
    EXPECT_FALSE(sh.errorText().isEmpty());
    QSignalSpy done(&sh, &Shell::completed);
    ASSERT_TRUE(sh.execute(notExecutable));
    ASSERT_TRUE(done.wait(kEventWaitMs));
    EXPECT_EQ(done.at(0).at(0).toInt(), -1);
    EXPECT_FALSE(sh.errorText().isEmpty());
    EXPECT_FALSE(ChildProcesses::running().contains(sh.processId()));
}

TEST(ChildProcesses, KillAllEndsOnlyTrackedChildren) {
    Shell tracked;
    tracked.mode = Shell::Mode::Asynchronous;
    ASSERT_TRUE(tracked.execute("sleep", {"30"}));
    const qint64 pid = tracked.processId();
    ASSERT_TRUE(ChildProcesses::running().contains(pid));

    QProcess untracked; // not started through Shell: never ours to kill
    untracked.start("sleep", {"30"});
    ASSERT_TRUE(untracked.waitForStarted());

    QSignalSpy done(&tracked, &Shell::completed);
    ChildProcesses::killAll();
    EXPECT_TRUE(done.wait(kEventWaitMs));
    EXPECT_FALSE(tracked.isRunning());
    EXPECT_TRUE(ChildProcesses::running().isEmpty());
    EXPECT_EQ(untracked.state(), QProcess::Running);
    untracked.kill();
    untracked.waitForFinished();
}

// The quit leaves the ended child to the process object that started it: until that object has
// seen the end and reaped it, no other process can get the child's id.
TEST(ChildProcesses, KillAllLeavesTheEndedChildToItsProcessObject) {
    Shell sh;
    sh.mode = Shell::Mode::Asynchronous;
    ASSERT_TRUE(sh.execute("sleep", {"30"}));
    const QString entry = QStringLiteral("/proc/%1").arg(sh.processId());
    QSignalSpy done(&sh, &Shell::completed);
    ChildProcesses::killAll();
    EXPECT_TRUE(QFileInfo::exists(entry)) << "reaped behind its process object";
    ASSERT_TRUE(done.wait(kEventWaitMs));
    EXPECT_FALSE(sh.isRunning());
}
