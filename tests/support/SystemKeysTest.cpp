// A click with modifiers on a window that any key closes: the window goes at the first modifier,
// and no key after it is sent to the deleted window. The click runs in a child run of this binary
// whose freed memory glibc overwrites (MALLOC_PERTURB_), where a key sent to the deleted window
// takes the process down instead of passing by chance.
#include "support/SystemKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const char kChild[] = "VELTRANO_SYSTEM_KEYS_CHILD";

class ClosesOnAnyKey : public QWidget {
public:
    ClosesOnAnyKey() { setAttribute(Qt::WA_DeleteOnClose); }
    QList<int>* pressed = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        *pressed << e->key();
        close();
    }
};

TEST(SystemKeys, AWindowThatAnyKeyClosesGetsNoKeyOnceItHasGone) {
    if (qEnvironmentVariableIsSet(kChild)) {
        QList<int> pressed;
        auto* w = new ClosesOnAnyKey;
        w->pressed = &pressed;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        const QPointer<QWidget> alive(w);
        systemKeyClick(w->windowHandle(), Qt::Key_W, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_FALSE(alive) << "the window went during the click";
        EXPECT_EQ(pressed, QList<int>{Qt::Key_Shift});
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChild, "1");
    env.insert("MALLOC_PERTURB_", "190");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
