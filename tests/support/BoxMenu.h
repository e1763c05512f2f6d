#pragma once
// The user's choice of a receiver in the main window's Box menu: the receiver list holds the rows
// a test gives, the menu is opened and a receiver's item clicked, as a receiver switch is made.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include "mainwindow/MenuBar1.h"
#include "mainwindow/wMain.h"
#include "receiver/BoxesTable.h"
#include "receiver/DreamboxHooks.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

namespace BoxMenu {

// The receiver list as these rows (see FakeBoxRow.h), and the Box menu made from it.
inline void listReceivers(wMain* m, const QList<QStringList>& rows) {
    BoxesTable& boxes = BoxesTable::instance();
    boxes.DeleteAllRows();
    for (const QStringList& r : rows)
        boxes.AddRow(r);
    m->CreateDreamboxMenu();
}

// The receiver list emptied, the Box menu made anew.
inline void clearReceivers(wMain* m) {
    BoxesTable::instance().DeleteAllRows();
    m->CreateDreamboxMenu();
}

// Opens the Box menu and clicks the receiver of row; returns once the program's check of the
// chosen receiver found it (the window's title is set for it), or, without awaitCheck, once the
// click is handled (for a work queue the test holds: the check waits behind it).
inline void choose(wMain* m, int row, bool awaitCheck = true) {
    int passed = 0;
    const auto title = Dreambox::hooks().setMainWindowTitle;
    const auto restoreTitle = qScopeGuard([&] { Dreambox::hooks().setMainWindowTitle = title; });
    Dreambox::hooks().setMainWindowTitle = [&](const QString& t) {
        ++passed;
        if (title)
            title(t);
    };
    QMenu* boxMenu = MenuBar1::menu(m->menuBar(), "DreamboxMenu");
    ASSERT_TRUE(boxMenu);
    boxMenu->popup(m->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(waitUntil([&] { return boxMenu->isVisible(); }));
    QAction* item = MenuBar1::item(m->menuBar(), "DreamboxBox", row);
    ASSERT_TRUE(item);
    bool triggered = false;
    const auto seen = QObject::connect(item, &QAction::triggered, [&triggered] { triggered = true; });
    const auto unwatch = qScopeGuard([seen] { QObject::disconnect(seen); });
    WindowMouse::click(boxMenu, boxMenu->actionGeometry(item).center());
    ASSERT_TRUE(waitUntil([&] { return triggered; })) << "the item was chosen";
    if (!awaitCheck)
        return;
    ASSERT_TRUE(waitUntil([&] { return passed > 0; })) << "the check found the receiver";
}

} // namespace BoxMenu
