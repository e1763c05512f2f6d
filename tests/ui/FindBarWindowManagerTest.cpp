// The find bar of a sheet under a real window manager: Ctrl+F, typed as a user types it, makes
// the bar the active window with the keyboard in its field every time it opens, and the keys
// typed next go there. Offscreen, Qt alone decides which window is active; a window manager
// may give the keyboard to the main window that the sheet and the bar block.
#include "support/MachineSkips.h"
#include "support/TestMenuBar.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QWindow>

#include <gtest/gtest.h>

#include "bouquets/wSelectProviderOrSatellite.h"
#include "core/GlobalsHooks.h"
#include "platform/ui/TextField.h"
#include "ui/DropOnRowListbox.h"
#include "ui/wFindInListBox.h"

namespace {

wFindInListBox* shownFindBar() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* bar = qobject_cast<wFindInListBox*>(w); bar && bar->isVisible())
            return bar;
    return nullptr;
}

QString nameOf(QWidget* w) {
    return w ? w->objectName() : QStringLiteral("no window");
}

} // namespace

TEST(FindBarUnderAWindowManager, TakesTheKeysEveryTimeItOpens) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("FindBarOnDisplay.*"), 1);
}

// On the display: the provider sheet within the main window, its list focused, and Ctrl+F,
// the search text and Escape typed on the X server's keyboard, six times over.
TEST(FindBarOnDisplay, ProviderSheet) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    SystemKeyboard keyboard;
    ASSERT_TRUE(keyboard.missing().isEmpty()) << keyboard.missing().toStdString();
    TestMenuBar menus;
    QMainWindow main;
    main.setObjectName(QStringLiteral("main window"));
    main.resize(1000, 650);
    Globals::hooks().mainWindow = [&main] { return static_cast<QWidget*>(&main); };
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, kEventWaitMs));

    wSelectProviderOrSatellite sheet(&main);
    sheet.initProvider({"ARD", "ZDF", "ORF", "SRG", "BBC", "Canal+", "RAI", "Mediaset"}, QString());
    sheet.open();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet; }));
    // Every window that became active, in order.
    QStringList activated;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &sheet, [&](QWindow* w) {
        activated << (w == main.windowHandle() ? nameOf(&main) : w ? w->objectName() : QStringLiteral("no window"));
    });
    // The user clicks the list.
    sheet.lbList->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return sheet.lbList->hasFocus(); }));
    for (int attempt = 1; attempt <= 6; ++attempt) {
        SCOPED_TRACE(attempt);
        activated.clear();
        sheet.lbList->setListIndex(-1);
        keyboard.press('f', true);
        ASSERT_TRUE(waitUntil([] { return shownFindBar() != nullptr; })) << "Ctrl+F opened the bar";
        QPointer<wFindInListBox> bar = shownFindBar();
        EXPECT_TRUE(waitUntil([&] {
            return bar && QApplication::activeWindow() == bar && bar->efSearchText->hasFocus();
        })) << activated.join(", ").toStdString();
        keyboard.type("rai");
        EXPECT_TRUE(waitUntil([&] { return bar && bar->efSearchText->Text() == "rai"; }))
            << "the keys went to " << nameOf(QApplication::activeWindow()).toStdString();
        EXPECT_GE(sheet.lbList->ListIndex(), 0) << "the typed text found its row";
        // The window that the sheet blocks never takes the keyboard, not even for a moment.
        EXPECT_FALSE(activated.contains(nameOf(&main))) << activated.join(", ").toStdString();
        keyboard.press(SystemKeyboard::kEscape);
        ASSERT_TRUE(waitUntil([&] { return bar.isNull() || !bar->isVisible(); }));
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet && sheet.lbList->hasFocus(); }))
            << "Escape gives the keyboard back to the list";
    }
    Globals::hooks().mainWindow = nullptr;
}
