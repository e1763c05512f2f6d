#include "platform/ui/Placement.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Placement;

TEST(Placement, GeometryFollowsLocks) {
    const QRect d(10, 20, 100, 30);
    const QSize design(400, 300), grown(600, 500);
    struct Case {
        Locks locks;
        QRect expected;
    } cases[] = {
        {LockLeft | LockTop, QRect(10, 20, 100, 30)},
        {LockNone, QRect(10, 20, 100, 30)},
        {LockLeft | LockTop | LockRight, QRect(10, 20, 300, 30)},
        {LockTop | LockRight, QRect(210, 20, 100, 30)},
        {LockLeft | LockBottom, QRect(10, 220, 100, 30)},
        {LockLeft | LockTop | LockRight | LockBottom, QRect(10, 20, 300, 230)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(geometryFor(d, design, c.locks, grown), c.expected) << int(c.locks);
}

TEST(Placement, ShrinkingNeverGivesNegativeSize) {
    EXPECT_EQ(geometryFor(QRect(10, 10, 100, 100), QSize(200, 200), LockLeft | LockRight | LockTop | LockBottom,
                          QSize(50, 50)),
              QRect(10, 10, 0, 0));
}

TEST(Placement, ParentResizeKeepsAnchoredDistances) {
    QWidget parent;
    parent.resize(400, 300);
    Placement::setDesignSize(&parent, QSize(400, 300));
    auto* list = new QWidget(&parent);
    auto* button = new QWidget(&parent);
    place(list, 10, 10, 380, 240, LockLeft | LockTop | LockRight | LockBottom);
    place(button, 310, 260, 80, 30, LockRight | LockBottom);
    parent.show(); // hidden widgets get their resize event only when shown
    parent.resize(800, 600);
    EXPECT_EQ(list->geometry(), QRect(10, 10, 780, 540));
    EXPECT_EQ(button->geometry(), QRect(710, 560, 80, 30));
    parent.resize(400, 300);
    EXPECT_EQ(list->geometry(), QRect(10, 10, 380, 240));
    EXPECT_EQ(button->geometry(), QRect(310, 260, 80, 30));
}

// A control that code moves keeps its new place when the window is resized; its locks keep the
// distances of that place (a picon box moved aside, a divider dragged).
TEST(Placement, ControlMovedByCodeKeepsItsPlaceOnResize) {
    struct Case {
        Locks locks;
        QRect afterResize;
    } cases[] = {
        {LockLeft | LockTop, QRect(50, 40, 60, 20)},
        {LockLeft | LockTop | LockRight, QRect(50, 40, 460, 20)},
        {LockTop | LockRight, QRect(450, 40, 60, 20)},
        {LockLeft | LockTop | LockRight | LockBottom, QRect(50, 40, 460, 320)},
        {LockLeft | LockBottom, QRect(50, 340, 60, 20)},
    };
    for (const auto& c : cases) {
        QWidget parent;
        parent.resize(400, 300);
        Placement::setDesignSize(&parent, QSize(400, 300));
        auto* box = new QWidget(&parent);
        place(box, 10, 10, 100, 30, c.locks);
        parent.show();
        box->setGeometry(50, 40, 60, 20);
        parent.resize(800, 600);
        EXPECT_EQ(box->geometry(), c.afterResize) << int(c.locks);
        parent.resize(400, 300);
        EXPECT_EQ(box->geometry(), QRect(50, 40, 60, 20)) << int(c.locks);
    }
}

// A window beside another, or at bounds kept from a larger screen, comes onto the screen; one
// larger than the screen is cut to it.
TEST(Placement, FitIntoMovesAndCutsToTheArea) {
    const QRect area(0, 0, 1366, 768);
    struct Case {
        QRect window, expected;
    } cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},
        {{1032, 19, 387, 536}, {979, 19, 387, 536}},
        {{-50, -20, 400, 300}, {0, 0, 400, 300}},
        {{900, 600, 400, 300}, {900, 468, 400, 300}},
        {{10, 10, 1500, 900}, {0, 0, 1366, 768}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitInto(c.window, area), c.expected) << c.window.x() << "," << c.window.y();
}
