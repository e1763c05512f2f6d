#include "core/GlobalsWindows.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Shell.h"
#include "support/PidNamespace.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

// Named, so that its helpers meet no other test file's in a unity build.
namespace reused_pid {
namespace {

const char kOwnerRun[] = "VELTRANO_REUSED_PID_OWNER";

// A run of the program as far as its temp folder: it says the folder, then ends as it is told (a
// crash, or once its input ends).
TEST(ReusedPidOwner, MakesItsTempFolder) {
    const QByteArray how = qgetenv(kOwnerRun);
    if (how.isEmpty())
        return;
    std::printf("folder=%s\n", qPrintable(Paths::tempFolder()));
    std::fflush(stdout);
    if (how == "crash")
        ::raise(SIGKILL);
    while (std::getchar() != EOF) {
    }
    std::_Exit(0);
}

struct OwnerRun {
    QProcess process;
    QString folder;
};

// Starts a run of the program's temp folder; false where it did not say its folder.
bool startOwner(OwnerRun& run, const char* how) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOwnerRun, how);
    env.remove(kPidNamespace);
    run.process.setProcessEnvironment(env);
    run.process.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=ReusedPidOwner.MakesItsTempFolder"});
    while (run.process.waitForReadyRead(-1) || run.process.canReadLine()) {
        while (run.process.canReadLine()) {
            const QByteArray line = run.process.readLine().trimmed();
            if (line.startsWith("folder=")) {
                run.folder = QString::fromLocal8Bit(line.mid(7));
                return true;
            }
        }
    }
    return false;
}

// Starts other, a program that waits, as the process of id (a thread of this run may take the id
// first: tried again then); it may not have got the id in the end.
void startWithId(QProcess& other, qint64 id) {
    for (int tries = 0; tries < 20 && other.processId() != id; ++tries) {
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished(-1);
        }
        ASSERT_TRUE(nextPidAfter(pid_t(id - 1)));
        other.start("sleep", {"600"});
        ASSERT_TRUE(other.waitForStarted(-1));
    }
}

// A run that crashed left its temp folder, and its process id went to another program since: the
// next start removes the folder all the same, and sends that program nothing. A run that still
// runs keeps its folder.
TEST(ReusedPidInNamespace, ALeftoverTempFolderWhoseIdWentToAnotherProcessIsRemoved) {
    if (!qEnvironmentVariableIsSet(kPidNamespace) || qEnvironmentVariableIsSet(kOwnerRun))
        return;
    OwnerRun crashed;
    ASSERT_TRUE(startOwner(crashed, "crash"));
    const qint64 crashedId = crashed.process.processId();
    ASSERT_TRUE(crashed.process.waitForFinished(-1));
    ASSERT_EQ(crashed.process.exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(QFileInfo(crashed.folder).isDir());

    // Another program takes the id (a thread of this run may take it first: tried again then).
    QProcess other;
    ASSERT_NO_FATAL_FAILURE(startWithId(other, crashedId));
    if (other.processId() != crashedId)
        GTEST_SKIP() << "the id " << crashedId << " could not be given to another program";

    OwnerRun running;
    ASSERT_TRUE(startOwner(running, "stay"));

    Paths::removeLeftoverTempFolders();
    EXPECT_FALSE(QFileInfo::exists(crashed.folder)) << crashed.folder.toStdString();
    EXPECT_TRUE(QFileInfo(running.folder).isDir()) << running.folder.toStdString();
    EXPECT_EQ(other.state(), QProcess::Running);

    running.process.closeWriteChannel();
    EXPECT_TRUE(running.process.waitForFinished(-1));
    other.kill();
    other.waitForFinished(-1);
    QDir(running.folder).removeRecursively();
}

// Both in a pid namespace of a child run (ReusedPidInNamespace.*).
TEST(ReusedPid, NoEndedRunOrChildIsTakenForOneThatTookItsId) {
    if (qEnvironmentVariableIsSet(kPidNamespace) || qEnvironmentVariableIsSet(kOwnerRun))
        return;
    expectPassedInPidNamespace("ReusedPidInNamespace.*", 2);
}

// A window list of every process id in the file beside it, and each window it is asked to raise
// noted in another: wmctrl as far as the program uses it.
const char kFakeWmctrl[] = R"(#!/bin/sh
here=$(dirname "$0")
case "$1" in
-l) while read -r pid; do printf '0x%08x  0 %s  host  window of %s\n' "$pid" "$pid" "$pid"; done < "$here/pids" ;;
-i) printf '%d\n' "$3" >> "$here/raised" ;;
esac
)";

QStringList linesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                       : QStringList();
}

// A VLC that has ended, whose id went to another program with a window: that window is not raised
// when the program brings its VLC to the front; a VLC that runs is.
TEST(ReusedPidInNamespace, TheWindowOfAProgramThatTookAnEndedVlcsIdIsNotRaised) {
    if (!qEnvironmentVariableIsSet(kPidNamespace) || qEnvironmentVariableIsSet(kOwnerRun))
        return;
    QTemporaryDir bin;
    {
        QFile f(bin.filePath("wmctrl"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(kFakeWmctrl) > 0);
        f.close();
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + qgetenv("PATH"));
    qputenv("DISPLAY", ":99");

    Shell ended;
    ended.mode = Shell::Mode::Asynchronous;
    bool endedDone = false;
    QObject::connect(&ended, &Shell::completed, [&] { endedDone = true; });
    ASSERT_TRUE(ended.execute("sleep", {"600"}));
    const qint64 endedId = ended.processId();
    ended.close();
    ASSERT_TRUE(waitUntil([&] { return endedDone; }));

    QProcess other;
    ASSERT_NO_FATAL_FAILURE(startWithId(other, endedId));
    if (other.processId() != endedId)
        GTEST_SKIP() << "the id " << endedId << " could not be given to another program";

    Shell running;
    running.mode = Shell::Mode::Asynchronous;
    ASSERT_TRUE(running.execute("sleep", {"600"}));
    const qint64 runningId = running.processId();
    {
        QFile pids(bin.filePath("pids"));
        ASSERT_TRUE(pids.open(QIODevice::WriteOnly));
        pids.write(QByteArray::number(endedId) + '\n' + QByteArray::number(runningId) + '\n');
    }
    Globals::SetAppFrontmost(endedId);
    Globals::SetAppFrontmost(runningId);
    // Every wmctrl run has ended once only the VLC stand-in runs.
    ASSERT_TRUE(waitUntil([&] {
        return linesOf(bin.filePath("raised")).contains(QString::number(runningId)) &&
               ChildProcesses::running() == QList<qint64>{runningId};
    }));
    EXPECT_EQ(linesOf(bin.filePath("raised")), QStringList{QString::number(runningId)});
    running.close();
    other.kill();
    other.waitForFinished(-1);
}

} // namespace
} // namespace reused_pid
