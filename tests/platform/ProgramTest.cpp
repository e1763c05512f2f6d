#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

TEST(Program, PrintsVersion) {
    QProcess p;
    p.start(VELTRANO_BINARY, {"--version"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAll().startsWith("Veltrano "));
}

TEST(Program, StartsOffscreenAndQuitsCleanly) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(VELTRANO_BINARY, {});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(1500);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}
