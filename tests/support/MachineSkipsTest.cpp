// A test that cannot use a part of this machine says why, and scripts/test counts the reasons of
// a run: the reasons reach the run's log, one line per skipped test; on CI a missing part that
// the scripts install fails the test.
#include "support/MachineSkips.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

bool probing() {
    return !qEnvironmentVariableIsEmpty("VELTRANO_SKIP_PROBE");
}

struct ProbeRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray log;
};

// This test binary runs the probes below as a test run would.
ProbeRun runProbes(const QString& filter, bool ci) {
    QTemporaryDir dir;
    const QString log = dir.filePath("skips");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTRANO_SKIP_PROBE", "1");
    env.insert("VELTRANO_SKIP_LOG", log);
    env.remove("CI");
    if (ci)
        env.insert("CI", "true");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    ProbeRun r;
    if (!p.waitForFinished(-1))
        return r;
    r.exitCode = p.exitCode();
    r.output = p.readAll();
    QFile f(log);
    if (f.open(QIODevice::ReadOnly))
        r.log = f.readAll();
    return r;
}

} // namespace

// The probes do their part only when the test below starts them.
TEST(MachineSkipsProbe, VlcCannotRun) {
    if (probing())
        GTEST_SKIP() << "VLC cannot be started as another user\n(no setpriv)";
}

TEST(MachineSkipsProbe, DriverMissing) {
    if (probing())
        SKIP_WITHOUT_INSTALLED_PART(QStringLiteral("the browser driver could not be installed"));
}

TEST(MachineSkipsProbe, Passes) {}

TEST(MachineSkips, EachSkipLeavesItsReasonOnOneLineOfTheRunsLog) {
    const ProbeRun run = runProbes("MachineSkipsProbe.*", false);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    QList<QByteArray> lines = run.log.split('\n');
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (QList<QByteArray>{"VLC cannot be started as another user (no setpriv)\t"
                                        "MachineSkipsProbe.VlcCannotRun",
                                        "the browser driver could not be installed\tMachineSkipsProbe.DriverMissing"}))
        << run.log.toStdString();
}

TEST(MachineSkips, OnCiAMissingDriverFails) {
    const ProbeRun run = runProbes("MachineSkipsProbe.DriverMissing", true);
    EXPECT_NE(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("the browser driver could not be installed (a CI run must have it)"))
        << run.output.toStdString();
    EXPECT_TRUE(run.log.isEmpty()) << run.log.toStdString();
}
