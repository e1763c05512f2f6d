/*
 * Checks the two logs: a debug log appended to a file and a web interface log passed on through
 * hooks. SetDebugLogFile() turns the first one on, and an empty path turns it off again. The file
 * has to exist beforehand, so tests create it, close it and only then set the path. The fixture
 * resets the global state around each test.
 */
#include "core/GlobalsLog.h"
#include "support/QtPrinting.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Globals;

namespace {
// A file that cannot be opened reads as empty, so a missing log shows up as a failed comparison.
QByteArray read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

class GlobalsLog : public ::testing::Test {
protected:
    void SetUp() override { Globals::reset(); }
    void TearDown() override { Globals::reset(); }
    QTemporaryDir dir;
};

TEST_F(GlobalsLog, NothingWhileLoggingIsOff) {
    WriteToDebugWindow("a");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(GlobalsLog, EntriesFollowTheHeader) {
    const QString path = dir.path() + "/Veltrano_debug_log.txt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("HEADER\n");
    f.close();
    SetDebugLogFile(path);
    WriteToDebugWindow("a");
    WriteToDebugWindow2("b", true);
    WriteToDebugWindow2("c", false);
    // The flag of WriteToDebugWindow2 makes no difference to the file: both entries arrive.
    EXPECT_EQ(read(path), "HEADER\na\nb\nc\n");
    SetDebugLogFile(QString());
    WriteToDebugWindow("after stop");
    EXPECT_EQ(read(path), "HEADER\na\nb\nc\n");
}

TEST_F(GlobalsLog, DeletedLogFileIsNotCreatedAgain) {
    const QString path = dir.path() + "/log.txt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SetDebugLogFile(path);
    QFile::remove(path);
    WriteToDebugWindow("lost");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(GlobalsLog, WritersOnSeveralThreadsKeepWholeLines) {
    const QString path = dir.path() + "/log.txt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SetDebugLogFile(path);
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // Takes t by value, since the loop changes it while the threads run.
        threads << QThread::create([t] {
            for (int i = 0; i < 200; ++i)
                WriteToDebugWindow(QString("thread %1 line %2 %3").arg(t).arg(i).arg(QString(50, 'x')));
        });
        threads.last()->start();
    }
    for (QThread* th : threads) {
        // Deleting a QThread that still runs aborts the program, so each one is awaited first.
        th->wait();
        delete th;
    }
    const QList<QByteArray> lines = read(path).split('\n');
    // 4 threads with 200 lines give 800, and the empty piece after the last line break makes 801.
    EXPECT_EQ(lines.size(), 801);
    for (int i = 0; i < 800; ++i)
        EXPECT_TRUE(lines[i].startsWith("thread ") && lines[i].endsWith(QByteArray(50, 'x')))
            << lines[i].constData();
}

TEST_F(GlobalsLog, WebInterfaceLogOpensItsWindowOnce) {
    int opened = 0;
    QStringList rows;
    // The hook itself has to mark the window as open; otherwise the second entry would open it
    // again.
    hooks().showWebIFLogWindow = [&] {
        ++opened;
        state().WebIFLogIsOpen = true;
    };
    hooks().webIFWriteLog = [&](const QString& a, const QString& b) { rows << a + "|" + b; };
    WriteWebIFLog("10.0.0.2", "session timed out");
    WriteWebIFLog("10.0.0.2", "opened Web-Radio: X");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(rows, QStringList({"10.0.0.2|session timed out", "10.0.0.2|opened Web-Radio: X"}));
    state().WebIFLogIsOpen = false; // the user closed it
    WriteWebIFLog("10.0.0.3", "x");
    EXPECT_EQ(opened, 2);
    // Both hooks hold references to this test's local variables and must not outlive them.
    hooks().showWebIFLogWindow = nullptr;
    hooks().webIFWriteLog = nullptr;
}
