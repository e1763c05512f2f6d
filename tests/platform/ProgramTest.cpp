#include <QFile>
#include <QProcess>
#include <QTest>

#include "support/Wait.h"

#include <csignal>

#include <gtest/gtest.h>

TEST(Program, PrintsVersion) {
    QProcess p;
    p.start(VELTRANO_BINARY, {"--version"});
    ASSERT_TRUE(p.waitForFinished(kEventWaitMs));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAll().startsWith("Veltrano "));
}

namespace {
// Whether the process catches SIGTERM yet: its handler is the program's sign that a
// termination now ends it the normal way.
bool catchesTerm(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}
} // namespace

TEST(Program, StartsOffscreenAndQuitsCleanly) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(VELTRANO_BINARY, {});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return p.state() != QProcess::Running || catchesTerm(p.processId()); }));
    // Some time to come up; a signal sent at any moment from here on must end it cleanly.
    p.waitForFinished(1500);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(kEventWaitMs));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // What the start does on threads of its own leaves the main thread Qt's main thread.
    EXPECT_FALSE(p.readAllStandardError().contains("not created in the main() thread"));
}
