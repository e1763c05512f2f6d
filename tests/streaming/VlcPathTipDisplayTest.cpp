// The path of VLC over its button on a real X display with a window manager, the pointer resting
// on the button's left part: a tip over the button would take the pointer from it (a leave),
// which hides the tip, and the enter that follows shows it again, over and over.
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "mainwindow/PreferencesPane.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/FreeToolTip.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "streaming/StreamingPrefsPage.h"
#include "support/SystemMouse.h"
#include "support/ToolTipProbe.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTabWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(VlcPathTipUnderAWindowManager, LeavesThePointerOnTheButton) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("VlcPathTipOnDisplay.*"), 1);
}

// Counts the leaves of the button.
struct Leaves : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Leave;
        return false;
    }
};

} // namespace

TEST(VlcPathTipOnDisplay, StaysWhileThePointerRestsOnTheButtonsLeftPart) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    SystemMouse mouse;
    ASSERT_EQ(mouse.missing(), QString());
    QuarnPrefs::reset();
    Globals::reset();
    Dreambox::reset();
    BoxesTable::reset();
    StreamingPrefsPage::hooks() = {};
    Globals::state().VlcPath = QStringLiteral("/usr/bin/vlc");
    QWidget host;
    auto* pane = new PreferencesPane;
    pane->setParent(&host);
    host.resize(636, 493);
    pane->resize(636, 493);
    StreamingPrefsPage* page = pane->streaming();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The page opens on its first tab; the button is on the streaming one.
    for (QWidget* w = page->bbVLCPath; w && w != &host; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(w);
    ASSERT_TRUE(waitUntil([&] { return page->bbVLCPath->isVisible(); }));
    Leaves leaves;
    page->bbVLCPath->installEventFilter(&leaves);
    const QRect button(page->bbVLCPath->mapToGlobal(QPoint()), page->bbVLCPath->size());
    mouse.moveTo(button.topLeft() + QPoint(6, button.height() / 2));
    ASSERT_TRUE(waitUntil([&] {
        QLabel* tip = ToolTipProbe::shown();
        return tip && FreeToolTip::isShown(page->bbVLCPath) && tip->windowHandle() && tip->windowHandle()->isExposed();
    }));
    for (int turn = 0; turn < 20; ++turn)
        QGuiApplication::sync();
    EXPECT_EQ(leaves.count, 0) << "the button lost the pointer to its tip";
    EXPECT_TRUE(FreeToolTip::isShown(page->bbVLCPath));
    ASSERT_TRUE(ToolTipProbe::shown());
    const QRect r = ToolTipProbe::shown()->frameGeometry();
    EXPECT_FALSE(r.intersects(button));
    EXPECT_EQ(r.left(), button.left());
    page->bbVLCPath->removeEventFilter(&leaves);
    FreeToolTip::hide();
    StreamingPrefsPage::hooks() = {};
}
