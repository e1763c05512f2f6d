#pragma once
// A wall clock that jumps while the code runs, for what must count time on the monotonic clock:
// a child run of this test binary under libfaketime (Debian's "faketime"), whose wall clock is
// its real one shifted by what the shift file holds ("+0", "+6h", "-3d"), read at every call.
// Its monotonic clock is left alone, as a real jump of the wall clock leaves it.
#include "support/MachineSkips.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace ShiftedClock {

inline constexpr const char* kShiftFileVariable = "VELTRANO_TEST_CLOCK_SHIFT_FILE";

inline QString library() {
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1",
          "/usr/lib/aarch64-linux-gnu/faketime/libfaketimeMT.so.1", "/usr/lib/faketime/libfaketimeMT.so.1"})
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    return {};
}

inline QString libraryMissing() {
    return library().isEmpty() ? QStringLiteral("libfaketime (Debian's faketime) is not installed")
                               : QString();
}

// In the child run: whether it runs under the shifted clock.
inline bool inChild() {
    return !qEnvironmentVariableIsEmpty(kShiftFileVariable);
}

// The wall clock less the monotonic one, in seconds: what a jump changes.
inline qint64 wallAhead() {
    QElapsedTimer t;
    t.start();
    return QDateTime::currentSecsSinceEpoch() - t.msecsSinceReference() / 1000;
}

// In the child run: the wall clock from now on is the real one shifted by offset ("+6h", "-3d"),
// which is seconds. The first call takes the clock as it is then for the real one. Answers whether
// the jump took.
inline bool jump(const QByteArray& offset, qint64 seconds) {
    static const qint64 real = wallAhead();
    QFile f(qEnvironmentVariable(kShiftFileVariable));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(offset + '\n') < 0)
        return false;
    f.close();
    return qAbs(wallAhead() - real - seconds) < 60;
}

struct Run {
    int exitCode = -1;
    QByteArray output;
    bool passed() const { return exitCode == 0 && output.contains("[  PASSED  ] 1 test."); }
};

// Runs the one test filter names in a child run of this binary under the shifted clock, shift
// file at shiftFile (it starts at "+0").
inline Run runChild(const QString& filter, const QString& shiftFile) {
    Run run;
    {
        QFile f(shiftFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("+0\n") < 0)
            return run;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kShiftFileVariable), shiftFile);
    env.insert("LD_PRELOAD", library());
    env.insert("FAKETIME_TIMESTAMP_FILE", shiftFile);
    env.insert("FAKETIME_NO_CACHE", "1");
    env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForFinished(-1))
        return run;
    run.output = child.readAll();
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

} // namespace ShiftedClock

// Runs the body of this test in a child under the shifted clock; the child run takes the body.
#define RUN_UNDER_SHIFTED_CLOCK(filter)                                                                      \
    do {                                                                                                     \
        if (!ShiftedClock::inChild()) {                                                                      \
            SKIP_WITHOUT_INSTALLED_PART(ShiftedClock::libraryMissing());                                     \
            QTemporaryDir dir_;                                                                              \
            const ShiftedClock::Run run_ = ShiftedClock::runChild(filter, dir_.filePath("shift"));           \
            EXPECT_TRUE(run_.passed()) << run_.output.toStdString();                                         \
            return;                                                                                          \
        }                                                                                                    \
        /* The programs the test starts (the emulator, ...) keep the real clock. */                          \
        qunsetenv("LD_PRELOAD");                                                                             \
    } while (false)
