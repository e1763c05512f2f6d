#pragma once
// A test that needs a small disk of its own runs its part in a child run of this test binary:
// unshare(1) gives the child a mount namespace, a tmpfs is mounted at folder there, and the
// tests of filter run with folder in the environment variable named.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <unistd.h>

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
        args << "--user" << "--map-root-user";
    args << "--mount" << "--propagation" << "private" << "--"
         << "sh" << "-c"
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
