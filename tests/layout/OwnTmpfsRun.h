#pragma once
// A test that needs a small disk of its own runs its part in a child run of this test binary:
// unshare(1) gives the child a mount namespace, a tmpfs is mounted at folder there, and the
// tests of filter run with folder in the environment variable named.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <unistd.h>

#include <gtest/gtest.h>

struct OwnTmpfsRun {
    bool ended = false;
    // Where no mount namespace can be had.
    bool cannotHere = false;
    int exitCode = -1;
    QByteArray output;
};

inline OwnTmpfsRun runOnOwnTmpfs(const QString& folder, const char* variable, const QString& filter) {
    QStringList args;
    if (::geteuid() != 0)
        args << "--user"
             << "--map-root-user";
    args << "--mount"
         << "--propagation"
         << "private"
         << "--"
         << "sh"
         << "-c"
         << "mount -t tmpfs -o size=4m tmpfs \"$1\" || exit 77; exec \"$2\" --gtest_filter=\"$3\""
         << "sh" << folder << QCoreApplication::applicationFilePath() << filter;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), folder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("unshare", args);
    OwnTmpfsRun run;
    run.ended = child.waitForFinished(240000);
    run.output = child.readAll();
    run.exitCode = child.exitCode();
    run.cannotHere = run.exitCode == 77 || run.output.contains("unshare: ");
    return run;
}

// The tests of filter run on a tmpfs of their own at folder, and all of them, `tests` in number,
// passed; skipped where no mount namespace can be had.
inline void expectPassedOnOwnTmpfs(const QString& folder, const char* variable, const QString& filter,
                                   int tests) {
    const OwnTmpfsRun run = runOnOwnTmpfs(folder, variable, filter);
    ASSERT_TRUE(run.ended) << "the child run did not end";
    if (run.cannotHere)
        GTEST_SKIP() << "no mount namespace here: " << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QByteArray passed = tests == 1 ? QByteArray("[  PASSED  ] 1 test.")
                                         : "[  PASSED  ] " + QByteArray::number(tests) + " tests.";
    EXPECT_TRUE(run.output.contains(passed)) << run.output.toStdString();
}
