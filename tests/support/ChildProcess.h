#pragma once
// Tests that need what only a process of their own may do (a mount namespace, a kill at a step,
// another user's rights) run that part in a child.
#include <QDir>
#include <QFile>
#include <QString>
#include <QThreadPool>

#include <cstdio>
#include <functional>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a child process and answers its exit code; -1 when it did not end by itself (a
// kill, a crash).
inline int inChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    // A fork copies no thread: Qt's pooled painting threads, which the child would wait on, end
    // first.
    QThreadPool::globalInstance()->waitForDone();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Drops this (child) process to the user and group uid, with no other groups; false where it
// cannot.
inline bool becomeUser(uid_t uid) {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

// Ends this child with what body found wrong (empty: nothing) on the error output: exit code 0
// where nothing, else 1.
[[noreturn]] inline void endTelling(const std::function<QString()>& body) {
    const QString wrong = body();
    if (!wrong.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(wrong));
    std::fflush(nullptr);
    ::_exit(wrong.isEmpty() ? 0 : 1);
}

// The exit code of the child pid once it has ended by itself; -1 where it did not.
inline int exitCodeOf(pid_t pid) {
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A tmpfs of this (child) process's own at where, in a new mount namespace; options as mount(8)
// takes them ("size=16m"). False where no mount namespace can be had.
inline bool mountPrivateTmpfs(const QString& where, const char* options = nullptr) {
    QDir().mkpath(where);
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, options) == 0;
}
