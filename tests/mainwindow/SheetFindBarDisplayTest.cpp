// A sheet's find bar under a real window manager while the main window is resized, as a user
// drags its edge: the bar takes the main window's width each time, stays with the sheet, and
// the keys typed next still go into its field. Offscreen, Qt alone decides which window is
// active; a window manager may give the keyboard to another window when one moves.
#include "MainWindowFixture.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "bouquets/wSelectProviderOrSatellite.h"
#include "platform/ui/TextField.h"
#include "ui/DropOnRowListbox.h"
#include "ui/wFindInListBox.h"

TEST(SheetFindBarUnderAWindowManager, FollowsTheMainWindowsWidthAndKeepsTheKeys) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("SheetFindBarOnDisplay.*"), 1);
}

namespace {
class SheetFindBarOnDisplay : public MainWindowTest {};
} // namespace

// On the display: the provider sheet within the main window, Ctrl+F in its list, the main
// window made 695, 1000 and 800 pixels wide, then the search text and Escape typed on the X
// server's keyboard.
TEST_F(SheetFindBarOnDisplay, ProviderSheetWhileTheMainWindowResizes) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    SystemKeyboard keyboard;
    ASSERT_TRUE(keyboard.missing().isEmpty()) << keyboard.missing().toStdString();
    w->resize(695, w->height());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kEventWaitMs));
    ASSERT_TRUE(waitUntil([this] { return w->width() == 695; }));

    wSelectProviderOrSatellite sheet(w);
    sheet.initProvider({"ARD", "ZDF", "ORF", "SRG", "BBC", "RAI"}, QString());
    sheet.open();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet; }));
    sheet.lbList->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return sheet.lbList->hasFocus(); }));
    keyboard.press('f', true);
    QPointer<wFindInListBox> bar;
    ASSERT_TRUE(waitUntil([&] {
        bar = wFindInListBox::existing();
        return bar && bar->isVisible() && QApplication::activeWindow() == bar &&
               bar->efSearchText->hasFocus();
    })) << "Ctrl+F opened the bar with the keyboard in its field";
    EXPECT_EQ(bar->width(), 695);

    for (const int width : {1000, 800}) {
        SCOPED_TRACE(width);
        w->resize(width, w->height());
        EXPECT_TRUE(waitUntil([&] { return w->width() == width && bar && bar->width() == width; }))
            << "the bar is " << (bar ? bar->width() : -1) << " wide";
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->parentWidget(), &sheet);
        EXPECT_TRUE(bar->isVisible());
    }
    keyboard.type("rai");
    EXPECT_TRUE(waitUntil([&] { return bar && bar->efSearchText->Text() == "rai"; }))
        << "the keys went to "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                         : "no window");
    EXPECT_EQ(sheet.lbList->Cell(sheet.lbList->ListIndex(), 0), "RAI");
    keyboard.press(SystemKeyboard::kEscape);
    ASSERT_TRUE(waitUntil([&] { return bar.isNull() || !bar->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet && sheet.lbList->hasFocus(); }))
        << "Escape gives the keyboard back to the list";
}
