// A press whose handler pops up a real menu loses its release to the menu: the control must end
// the press itself, or it stays drawn down and its owner waits for a MouseUp that never comes.
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "support/Wait.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Pops a real menu up and dismisses it with Escape once it shows, as a user would.
void popUpAndDismiss(QWidget* over) {
    QMenu menu(over);
    menu.addAction("One");
    menu.addAction("Two");
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
    });
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&menu] {
        if (QApplication::activePopupWidget() == &menu)
            QTest::keyClick(&menu, Qt::Key_Escape);
    });
    dismiss.start(20);
    menu.exec(over->mapToGlobal(QPoint(0, over->height())));
}

TEST(PressMenu, AButtonThatShowsAMenuOnPressIsNotLeftDown) {
    QWidget window;
    window.resize(200, 100);
    auto* button = new BevelButton("Model", &window);
    button->setGeometry(10, 10, 80, 24);
    int actions = 0, ups = 0;
    QObject::connect(button, &BevelButton::Action, [&] { ++actions; });
    QObject::connect(button, &BevelButton::MouseUp, [&] { ++ups; });
    bool keep = false;
    button->onMouseDown = [&](int, int) {
        popUpAndDismiss(button);
        return keep;
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_FALSE(button->isDown()) << "drawn pressed after its menu";
    EXPECT_EQ(actions, 0);

    // A handler that keeps the press gets its MouseUp when the menu closes.
    keep = true;
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(ups, 1) << "one MouseUp per press";
}

TEST(PressMenu, ACanvasOwnerGetsItsMouseUpAfterAContextMenu) {
    QWidget window;
    window.resize(200, 100);
    auto* canvas = new Canvas(&window);
    canvas->setGeometry(0, 0, 200, 100);
    int ups = 0, drags = 0;
    QObject::connect(canvas, &Canvas::MouseUp, [&] { ++ups; });
    QObject::connect(canvas, &Canvas::MouseDrag, [&] { ++drags; });
    canvas->onMouseDown = [&](int, int) {
        popUpAndDismiss(canvas);
        return true;
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QTest::mousePress(canvas, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(ups, 1);
    QTest::mouseMove(canvas, QPoint(60, 60));
    EXPECT_EQ(drags, 0) << "the pointer moving after the menu is no drag";
}

} // namespace
