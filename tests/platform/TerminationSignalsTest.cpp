#include "platform/sys/TerminationSignals.h"

#include "support/ChildProcess.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// What the descriptors of this process lead to ("pipe:[1234]", a file's path).
QSet<QString> openDescriptors() {
    QSet<QString> targets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char target[256];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (n > 0)
            targets << QString::fromLocal8Bit(target, int(n));
    }
    return targets;
}

} // namespace

// A program this one starts (a player, a terminal, a file manager that outlives it) gets nothing
// of the pipe the signals are told through.
TEST(TerminationSignals, NoProgramStartedGetsTheSignalPipe) {
    const int ended = inChild([] {
        const QSet<QString> before = openDescriptors();
        TerminationSignals::catchAll();
        const QSet<QString> pipe = openDescriptors() - before;
        if (pipe.isEmpty()) {
            std::fprintf(stderr, "no descriptor was opened for the signals\n");
            return 2;
        }
        QProcess child;
        child.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("readlink /proc/$$/fd/*")});
        if (!child.waitForFinished(kEventWaitMs))
            return 3;
        const QStringList inherited = QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n');
        for (const QString& target : std::as_const(pipe))
            if (target.startsWith(QLatin1String("pipe:")) && inherited.contains(target)) {
                std::fprintf(stderr, "the started program has %s\n", qPrintable(target));
                return 1;
            }
        return 0;
    });
    EXPECT_EQ(ended, 0) << "what was wrong is in the error output";
}

// More signals than the pipe holds, before the event loop reads any: the handler never blocks the
// thread it interrupts (a wait that would then never end).
TEST(TerminationSignals, AFloodOfSignalsNeverBlocksTheProgram) {
    const int ended = inChild([] {
        // A handler that blocks ends this child here.
        ::alarm(kEventWaitMs / 1000);
        TerminationSignals::catchAll();
        for (int i = 0; i < 100000; ++i)
            std::raise(SIGTERM);
        return 0;
    });
    EXPECT_EQ(ended, 0) << "the signal handler blocked";
}
