#pragma once
// A child run of this test binary in a pid namespace of its own, where ns_last_pid says which id
// the next process gets: for what a process id that has ended and gone to another process must
// not be taken for.
#include "support/UnsharedRun.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

// Set in the child run.
inline constexpr char kPidNamespace[] = "VELTRANO_PID_NAMESPACE";

// Runs the tests of filter in the pid namespace of a child run.
inline UnsharedRun runInPidNamespace(const QString& filter) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPidNamespace), "1");
    env.remove("VELTRANO_SKIP_LOG"); // a skip there is told here
    // The namespace's first process is a shell, which reaps the orphans of the run as init does:
    // the test binary must not be the one they are left to.
    return runUnshared(
        {"--pid", "--fork", "--mount-proc"},
        "echo 100 > /proc/sys/kernel/ns_last_pid || exit 77; \"$0\" --gtest_filter=\"$1\"; exit $?",
        {QCoreApplication::applicationFilePath(), filter}, env);
}

// The tests of filter, `tests` in number, passed in a pid namespace of a child run; skipped where
// none can be had or where they skipped there.
inline void expectPassedInPidNamespace(const QString& filter, int tests) {
    expectChildRunPassed(runInPidNamespace(filter), "pid namespace with a writable ns_last_pid", tests);
}

// In the child run: the next process made gets the id after lastId, where that is free.
inline bool nextPidAfter(pid_t lastId) {
    QFile next("/proc/sys/kernel/ns_last_pid");
    return next.open(QIODevice::WriteOnly) && next.write(QByteArray::number(lastId)) > 0 && next.flush();
}
