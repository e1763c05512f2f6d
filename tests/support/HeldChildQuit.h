#pragma once
// The program ended by a signal while the receiver holds its work: a forked child runs the work
// in the program's event loop, where the termination signals are a user's quit (the loop ends and
// what the quit takes down goes), and the parent kills it at the moment the receiver holds it.
#include "support/HeldChildKill.h"

#include "platform/sys/TerminationSignals.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

// start begins the work in the child; takeDown deletes what the quit takes down with the
// application. SIGKILL kills the child; after any other signal it must end its loop and exit 0.
inline void endChildOnceHeld(int signal, const std::function<void()>& start,
                             const std::function<void()>& takeDown, const std::function<bool()>& held) {
    // No thread of this process may hold a lock in the child.
    QThreadPool::globalInstance()->waitForDone();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        TerminationSignals::catchAll();
        TerminationSignals::quitOnThem(*qApp);
        start();
        QCoreApplication::exec();
        takeDown();
        QCoreApplication::processEvents();
        std::fflush(nullptr);
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    // The child's own event loop runs meanwhile; this one waits on the receiver's log only.
    const HeldChildKill k = killChildOnceHeld(pid, signal, held);
    ASSERT_TRUE(k.reaped);
    ASSERT_TRUE(k.held);
    if (signal == SIGKILL)
        EXPECT_TRUE(WIFSIGNALED(k.status) && WTERMSIG(k.status) == SIGKILL) << k.status;
    else
        EXPECT_TRUE(WIFEXITED(k.status) && WEXITSTATUS(k.status) == 0) << k.status;
}
