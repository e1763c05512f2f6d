#pragma once
// A test that needs a small disk of its own runs its part in a child run of this test binary:
// unshare(1) gives the child a mount namespace, a tmpfs is mounted at folder there, and the
// tests of filter run with folder in the environment variable named.
#include "support/UnsharedRun.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

// Runs the tests of filter with a tmpfs of their own at folder, named by the variable.
inline UnsharedRun runOnOwnTmpfs(const QString& folder, const char* variable, const QString& filter) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), folder);
    return runUnshared({"--mount", "--propagation", "private"},
                       "mount -t tmpfs -o size=4m tmpfs \"$1\" || exit 77; exec \"$2\" --gtest_filter=\"$3\"",
                       {"sh", folder, QCoreApplication::applicationFilePath(), filter}, env);
}

// The tests of filter run on a tmpfs of their own at folder, and all of them, `tests` in number,
// passed; skipped where no mount namespace can be had.
inline void expectPassedOnOwnTmpfs(const QString& folder, const char* variable, const QString& filter,
                                   int tests) {
    expectChildRunPassed(runOnOwnTmpfs(folder, variable, filter), "mount namespace", tests);
}
