#pragma once
// A child run of this test binary in a pid namespace of its own, where ns_last_pid says which id
// the next process gets: for what a process id that has ended and gone to another process must
// not be taken for.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <unistd.h>

// Set in the child run.
inline constexpr char kPidNamespace[] = "VELTRANO_PID_NAMESPACE";

struct PidNamespaceRun {
    bool ended = false;
    // Where no pid namespace with a writable ns_last_pid can be had.
    bool cannotHere = false;
    int exitCode = -1;
    QByteArray output;
};

inline PidNamespaceRun runInPidNamespace(const QString& filter) {
    QStringList args;
    if (::geteuid() != 0)
        args << "--user"
             << "--map-root-user";
    // The namespace's first process is a shell, which reaps the orphans of the run as init does:
    // the test binary must not be the one they are left to.
    args << "--pid"
         << "--fork"
         << "--mount-proc"
         << "--"
         << "sh"
         << "-c"
         << "echo 100 > /proc/sys/kernel/ns_last_pid || exit 77; \"$0\" --gtest_filter=\"$1\"; exit $?"
         << QCoreApplication::applicationFilePath() << filter;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPidNamespace), "1");
    env.remove("VELTRANO_SKIP_LOG"); // a skip there is told here
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("unshare", args);
    PidNamespaceRun run;
    run.ended = child.waitForFinished(240000);
    run.output = child.readAll();
    run.exitCode = child.exitCode();
    run.cannotHere =
        child.error() == QProcess::FailedToStart || run.exitCode == 77 || run.output.startsWith("unshare: ");
    return run;
}

// In the child run: the next process made gets the id after lastId, where that is free.
inline bool nextPidAfter(pid_t lastId) {
    QFile next("/proc/sys/kernel/ns_last_pid");
    return next.open(QIODevice::WriteOnly) && next.write(QByteArray::number(lastId)) > 0 && next.flush();
}
