// The picon transfer window under a real window manager: the manager frames it without a title
// bar, so it has no close, minimise or maximise button, and the manager's own close request
// (its keys or menu) leaves it open; Cancel closes it. Offscreen there is no frame to look at.
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "picons/wPiconWindows.h"
#include "ui/CaptionButtons.h"

TEST(PiconTransfereUnderAWindowManager, HasNoWindowButtonsAndStaysOpenWhenTheManagerClosesIt) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("PiconTransfereOnDisplay.*"), 1);
}

namespace {
// Counts the close events a window gets.
class CloseCounter : public QObject {
public:
    int closes = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Close)
            ++closes;
        return QObject::eventFilter(o, e);
    }
};
} // namespace

TEST(PiconTransfereOnDisplay, OverThePiconEditor) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    QWidget editor;
    editor.setWindowTitle(QStringLiteral("Picons"));
    editor.resize(600, 400);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, kEventWaitMs));
    // The manager frames a window of its own with a title bar.
    ASSERT_TRUE(waitUntil([&] {
        const QList<long> e = frameExtents(editor.winId());
        return e.size() == 4 && e[2] > 0;
    }));

    auto* window = new wPiconTransfere(&editor);
    QPointer<wPiconTransfere> alive(window);
    int cancels = 0;
    window->cancelled = [&] { ++cancels; };
    CloseCounter counter;
    window->installEventFilter(&counter);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }));
    QList<long> extents;
    ASSERT_TRUE(waitUntil([&] { return (extents = frameExtents(window->winId())).size() == 4; }));
    EXPECT_EQ(extents, (QList<long>{0, 0, 0, 0})) << "no title bar, so no buttons on it";

    // What the manager's close key or menu entry does: it asks the window to close.
    QProcess wmctrl;
    wmctrl.start(QStringLiteral("wmctrl"), {"-i", "-c", QStringLiteral("0x%1").arg(window->winId(), 0, 16)});
    ASSERT_TRUE(wmctrl.waitForFinished(kEventWaitMs));
    ASSERT_EQ(wmctrl.exitCode(), 0) << wmctrl.readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntil([&] { return counter.closes > 0 || !alive; })) << "the request arrived";
    ASSERT_TRUE(alive);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(cancels, 0);

    QTest::mouseClick(window->pbCancel, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
}
