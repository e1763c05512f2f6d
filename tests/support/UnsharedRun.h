#pragma once
// A child run of this test binary under unshare(1), in namespaces of its own (as the root of a user
// namespace of its own where the tests do not run as root). A shell begins the child run and
// exits 77 where what the run needs cannot be had.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <gtest/gtest.h>

struct UnsharedRun {
    bool ended = false;
    // Where the namespaces, or what the shell asks of them, cannot be had.
    bool cannotHere = false;
    int exitCode = -1;
    QByteArray output;
};

// unshare with the options namespaces, then `sh -c script` with scriptArgs as $0, $1, …, in env.
inline UnsharedRun runUnshared(const QStringList& namespaces, const QString& script,
                               const QStringList& scriptArgs, const QProcessEnvironment& env) {
    QStringList args;
    if (::geteuid() != 0)
        args << "--user"
             << "--map-root-user";
    args << namespaces << "--"
         << "sh"
         << "-c" << script << scriptArgs;
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("unshare", args);
    UnsharedRun run;
    run.ended = child.waitForFinished(240000);
    run.output = child.readAll();
    run.exitCode = child.exitCode();
    run.cannotHere =
        child.error() == QProcess::FailedToStart || run.exitCode == 77 || run.output.startsWith("unshare: ");
    return run;
}

// The child run ended and all its tests, `tests` in number, passed; skipped where what it needs
// (told by cannot) cannot be had here, or where the child skipped.
inline void expectChildRunPassed(const UnsharedRun& run, const char* cannot, int tests) {
    ASSERT_TRUE(run.ended) << "the child run did not end";
    if (run.cannotHere)
        GTEST_SKIP() << "no " << cannot << " here: " << run.output.toStdString();
    if (run.output.contains("[  SKIPPED ]"))
        GTEST_SKIP() << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QByteArray passed = tests == 1 ? QByteArray("[  PASSED  ] 1 test.")
                                         : "[  PASSED  ] " + QByteArray::number(tests) + " tests.";
    EXPECT_TRUE(run.output.contains(passed)) << run.output.toStdString();
}
