/*
 * Parent and child run the same binary and talk over the child's standard streams: start() parses
 * the window id from its output, and end() closes its input, which lets showUntilInputEnds()
 * return. end() does nothing when no process runs, so it can be called twice.
 */
#include "support/OtherProgram.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "support/Wait.h"

void OtherProgram::start(const char* variable, const QString& value, const QString& filter) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    env.remove("GTEST_TOTAL_SHARDS"); // the stand-in runs whatever shard this run is
    env.remove("GTEST_SHARD_INDEX");
    m_process.setProcessEnvironment(env);
    m_process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    QByteArray said;
    // Output arrives in pieces among the test runner's own lines, so it is gathered until a
    // newline follows the id; "window 41" alone could be half of "window 4194311".
    ASSERT_TRUE(waitUntil([&] {
        said += m_process.readAllStandardOutput();
        const qsizetype at = said.indexOf("window ");
        return at >= 0 && said.indexOf('\n', at) > 0;
    })) << said.constData();
    const qsizetype at = said.indexOf("window ") + 7;
    m_window = said.mid(at, said.indexOf('\n', at) - at).toULong();
}

void OtherProgram::end() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(kEventWaitMs))
        m_process.kill();
    m_process.waitForFinished(-1);
}

void OtherProgram::showUntilInputEnds(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::printf("window %llu\n", static_cast<unsigned long long>(window.winId()));
    // Standard output is a pipe here and buffered, so without the flush start() would wait in
    // vain.
    std::fflush(stdout);
    bool ended = false;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0) {
            ended = true;
            // At end of input the descriptor stays readable, and the notifier would keep firing.
            input.setEnabled(false);
        }
    });
    ASSERT_TRUE(waitUntil([&] { return ended; }, 100 * kEventWaitMs));
}
