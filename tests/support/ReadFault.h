#pragma once
// A read of one file that fails as on a worn disk: the system answers the process's reads of that
// path with an error (strace injects it), while every other file reads as usual.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sys/PathBytes.h"
#include "support/MachineSkips.h"
#include "support/Wait.h"

namespace ReadFault {

// What run() answers when strace could not be had or could not trace the child.
constexpr int kNoTracer = 79;
// What it answers when other threads of this process kept running, so that no child was forked.
constexpr int kThreadsRunning = 78;

inline QString programMissing() {
    return QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()
               ? QStringLiteral("strace is not installed (scripts/install-deps --test installs it)")
               : QString();
}

// Whether pid is traced now, as its status says.
inline bool traced(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

// The names of this process's threads but the calling one.
inline QStringList otherThreads() {
    QStringList names;
    const QString self = QString::number(::gettid());
    for (const QString& id :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (id == self)
            continue;
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(id));
        names << (comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : id);
    }
    return names;
}

// A forked child has only the thread that forked: a lock another thread held at that moment
// (malloc's, stdio's, a thread pool's) stays taken in the child for good, and a pool hands the
// child's work to an idle thread that is not there. So the fork waits until this thread is the
// only one: the global pool's idle threads are let go, and threads still ending (a pool's, just
// joined) end. Answers the threads that kept running.
inline QStringList awaitOnlyThread() {
    const QDeadlineTimer deadline(kEventWaitMs);
    QThreadPool::globalInstance()->waitForDone(kEventWaitMs);
    for (;;) {
        const QStringList others = otherThreads();
        if (others.isEmpty() || deadline.hasExpired())
            return others;
        ::usleep(1000);
    }
}

// Runs body in a child process whose calls of syscalls (strace's names, comma-separated) on any of
// paths fail with the error named (strace's name: EIO, EACCES): those that when counts among them
// (strace's "when=": "1" the first, "3..1003" the third to the 1003rd), or every one where when
// is empty. A bare name is matched as a call relative to a folder's handle names it. Answers
// body's exit code, -1 when the child did not end by itself, kNoTracer, or kThreadsRunning (with
// their names in the error output).
inline int runFailingWhen(const QStringList& paths, const QByteArray& syscalls, const QByteArray& error,
                          const QByteArray& when, const std::function<int()>& body) {
    if (const QStringList others = awaitOnlyThread(); !others.isEmpty()) {
        std::fprintf(stderr, "threads still running where the traced child was to be forked: %s\n",
                     qPrintable(others.join(QStringLiteral(", "))));
        return kThreadsRunning;
    }
    int go[2];
    if (::pipe(go) != 0)
        return kNoTracer;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]);
        // Any tracer may attach, also where only a parent may trace its children.
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1 || byte != 'g')
            ::_exit(kNoTracer);
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(go[0]);
    const QByteArray pid = QByteArray::number(child);
    const QByteArray inject =
        "inject=" + syscalls + ":error=" + error + (when.isEmpty() ? QByteArray() : ":when=" + when);
    const QByteArray trace = "trace=" + syscalls;
    // -f: a read on a thread the body starts (a writer pool) fails as well.
    std::vector<QByteArray> args{"strace", "-f", "-qq", "-o", "/dev/null", "-p", pid};
    for (const QString& path : paths) {
        args.push_back("-P");
        args.push_back(PathBytes::encode(path));
    }
    for (const QByteArray& e : {trace, inject}) {
        args.push_back("-e");
        args.push_back(e);
    }
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        ::execvp("strace", argv.data());
        ::_exit(127);
    }
    // The child goes on once it is traced; a tracer that ended first cannot trace here.
    bool attached = false;
    for (;;) {
        if (traced(child)) {
            attached = true;
            break;
        }
        int status = 0;
        if (::waitpid(tracer, &status, WNOHANG) == tracer)
            break;
        ::usleep(10'000);
    }
    if (!attached) {
        ::close(go[1]);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return kNoTracer;
    }
    const bool sent = ::write(go[1], "g", 1) == 1;
    ::close(go[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The tracer ends with the traced process.
    ::waitpid(tracer, nullptr, 0);
    if (!sent)
        return kNoTracer;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same for one path: only the first call (firstOnly) or every one.
inline int runFailing(const QString& path, const QByteArray& syscalls, const QByteArray& error,
                      bool firstOnly, const std::function<int()>& body) {
    return runFailingWhen({path}, syscalls, error, firstOnly ? "1" : "", body);
}

// Runs body in a child process whose reads of path fail with EIO: only the first (firstOnly) or
// every one. Answers as runFailing().
inline int run(const QString& path, bool firstOnly, const std::function<int()>& body) {
    return runFailing(path, "read,pread64,readv", "EIO", firstOnly, body);
}

} // namespace ReadFault

// At the top of a test that fails reads with it.
#define SKIP_WITHOUT_READ_FAULTS() SKIP_WITHOUT_INSTALLED_PART(ReadFault::programMissing())

// The end of such a test, with what run() answered.
#define EXPECT_RAN_WITH_READ_FAULT(result)                                                                   \
    if ((result) == ReadFault::kNoTracer)                                                                    \
        GTEST_SKIP() << "strace could not trace a child process here";                                       \
    EXPECT_EQ((result), 0) << "what was wrong is in the error output"
