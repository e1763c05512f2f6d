// The tip beside the pointer on a real X display with a window manager, the pointer moved as a
// user's hand moves it: a tip that came up under the pointer would take it from the list (a
// leave), which hides the tip, and the next move shows it again.
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/Listbox.h"
#include "support/SystemMouse.h"
#include "support/ToolTipProbe.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(FreeToolTipUnderAWindowManager, NeverTakesThePointerFromItsList) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("FreeToolTipOnDisplay.*"), 1);
}

} // namespace

// A maximized window whose list fills the screen, a tip of several long lines, and the pointer
// near each corner of the screen and in its middle.
TEST(FreeToolTipOnDisplay, AtTheScreensCornersTheTipLeavesThePointerOnTheList) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    SystemMouse mouse;
    ASSERT_EQ(mouse.missing(), QString());
    QWidget window;
    auto* list = new Listbox(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    for (int row = 0; row < 200; ++row)
        list->AddRow(QStringLiteral("Channel %1").arg(row));
    const QString text = QStringList(6, QStringLiteral("Spielfilm: \"Der Fall\" (Thriller, F 2019) 20:15 - 21:45"))
                             .join(QLatin1Char('\n'));
    int exits = 0;
    QObject::connect(list, &Listbox::MouseMove, list, [&](int x, int y) {
        FreeToolTip::show(list->mapToGlobal(QPoint(x, y)) + FreeToolTip::kBesidePointer, text, list);
    });
    QObject::connect(list, &Listbox::MouseExit, list, [&] {
        ++exits;
        FreeToolTip::hide();
    });
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->geometry();
    ASSERT_TRUE(waitUntil([&] { return window.geometry().width() > screen.width() * 3 / 4; }));
    const QRect area(list->viewport()->mapToGlobal(QPoint()), list->viewport()->size());
    // Into the list first, away from every point below.
    mouse.moveTo(area.center() + QPoint(0, 40));
    ASSERT_TRUE(waitUntil([&] { return FreeToolTip::isShown(list); }));
    const QPoint points[] = {area.bottomRight() - QPoint(4, 4), area.topRight() + QPoint(-4, 4),
                             area.bottomLeft() + QPoint(4, -4), area.topLeft() + QPoint(4, 4), area.center()};
    for (const QPoint& p : points) {
        SCOPED_TRACE(QStringLiteral("pointer at %1,%2").arg(p.x()).arg(p.y()).toStdString());
        exits = 0;
        mouse.moveTo(p);
        QLabel* tip = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            tip = ToolTipProbe::shown();
            if (!tip || !FreeToolTip::isShown(list) || !tip->windowHandle() || !tip->windowHandle()->isExposed())
                return false;
            const QRect r = tip->frameGeometry();
            return (r.left() == p.x() + 15 || r.right() == p.x() - 15) &&
                   (r.top() == p.y() + 15 || r.bottom() == p.y() - 15);
        }));
        // What the server does with the tip on screen (a leave, were it under the pointer)
        // comes in over these round trips.
        for (int turn = 0; turn < 20; ++turn)
            QGuiApplication::sync();
        EXPECT_EQ(exits, 0) << "the list lost the pointer to its tip";
        EXPECT_TRUE(FreeToolTip::isShown(list));
        ASSERT_TRUE(ToolTipProbe::shown());
        const QRect r = ToolTipProbe::shown()->frameGeometry();
        EXPECT_FALSE(r.contains(p));
        EXPECT_TRUE(screen.contains(r));
    }
    FreeToolTip::hide();
}
