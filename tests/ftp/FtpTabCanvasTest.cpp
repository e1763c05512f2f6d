// The tab strip's tab offscreen: its label, pointer zones, context menu and drag acceptance.
#include "ftp/FtpTabCanvas.h"
#include "core/GlobalsState.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Popup.h"
#include "receiver/Dreambox.h"
#include "support/ReceiverStateTest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// Puts two tabs, 146 pixels wide and side by side, on a shown parent widget and drives them with
// synthetic mouse and drag events. What a tab asks of its owner is answered by lambdas that read
// the fixture's and the global state when called, so a test can change that state after SetUp and
// see the tab follow. Menus go through the runner that choose() installs, which has to be in place
// before the right click.
class FtpTabCanvasTest : public ReceiverStateTest {
protected:
    void SetUp() override {
        ReceiverStateTest::SetUp();
        Dreambox::state().BoxIP = QStringLiteral("192.168.1.20");
        Globals::state().FtpTabCount = 2;
        for (int i = 0; i < 2; ++i) {
            auto* t = new FtpTabCanvas(i, &parent);
            t->setGeometry(146 * i, 0, 146, 23);
            t->owner.isActiveTab = [this](const FtpTabCanvas* tab) { return tab == active; };
            t->owner.tabCount = [] { return Globals::state().FtpTabCount; };
            // Records the new count and the call but creates or removes no tab, so the list keeps
            // its two entries even after a count of 4.
            t->owner.setTabCount = [this](int n) {
                Globals::state().FtpTabCount = n;
                ++layouts;
            };
            t->owner.rootLabel = [] { return Dreambox::BoxIpFTP(); };
            t->setPath("/");
            tabs << t;
        }
        active = tabs[0];
        parent.resize(400, 30);
        parent.show();
    }
    void TearDown() override {
        // The runner captures this fixture and must not outlive it, or a menu opened by a later
        // test would call into a destroyed object.
        Popup::setRunnerForTest(nullptr);
        ReceiverStateTest::TearDown();
    }
    // Chooses the entry whose text starts with prefix in the next pop-up menu; records the menu.
    void choose(const QString& prefix) {
        // Stays installed until the next choose() or TearDown, and menuTexts is not cleared in
        // between, so several menus in one test add up.
        Popup::setRunnerForTest([this, prefix](QMenu* menu) -> QAction* {
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator())
                    menuTexts << a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString());
            }
            // The empty prefix needs its own check: every text starts with an empty string, so the
            // first entry would be chosen instead of null, the dismissed menu. The " [x]" mark is
            // added to menuTexts only, so a prefix is compared with the plain text.
            for (QAction* a : menu->actions())
                if (!prefix.isEmpty() && a->text().startsWith(prefix))
                    return a;
            return nullptr;
        });
    }
    bool dragEnter(FtpTabCanvas* tab, QMimeData* data) {
        QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tab, &e);
        return e.isAccepted();
    }

    QWidget parent;
    QList<FtpTabCanvas*> tabs;
    FtpTabCanvas* active = nullptr;
    int layouts = 0;
    QStringList menuTexts;
};

TEST_F(FtpTabCanvasTest, RootShowsTheReceiversAddressAndLongPathsAreElidedInTheMiddle) {
    EXPECT_EQ(tabs[0]->labelText(), "192.168.1.20/");
    Dreambox::state().BoxIsInternet = true;
    Dreambox::state().BoxServerFtpPort = "2121";
    EXPECT_EQ(tabs[0]->labelText(), Dreambox::BoxIpFTP() + "/");
    EXPECT_TRUE(tabs[0]->labelText().contains("2121"));
    const QString path = "/media/hdd/movie/a-very-long-folder-name/another-long-folder/end";
    tabs[1]->setPath(path);
    const QString label = tabs[1]->labelText();
    // The path's start and end with an ellipsis between them, as wide as the tab's font allows.
    const qsizetype ellipsis = label.indexOf(QChar(0x2026));
    // -1 would mean that nothing was cut, 0 that the start was lost; the split below needs a real
    // position.
    ASSERT_GT(ellipsis, 0) << label.toStdString();
    const QString head = label.left(ellipsis), tail = label.mid(ellipsis + 1);
    EXPECT_TRUE(path.startsWith(head)) << label.toStdString();
    EXPECT_FALSE(tail.isEmpty());
    EXPECT_TRUE(path.endsWith(tail)) << label.toStdString();
    QFont font = tabs[1]->font();
    font.setPointSize(12);
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(label), tabs[1]->width());
    // Only the label is shortened; the tab still holds the full path.
    EXPECT_EQ(tabs[1]->Path(), path);
}

TEST_F(FtpTabCanvasTest, PointerZonesFollowTheMouse) {
    QTest::mouseMove(tabs[0], QPoint(5, 10));
    EXPECT_TRUE(tabs[0]->MouseIsOverMe);
    EXPECT_TRUE(tabs[0]->MouseIsVerryLeft);
    EXPECT_FALSE(tabs[0]->MouseIsVeryRight);
    // 6 pixels from the right edge of 146: a move within one tab has to clear the left zone as
    // well as set the right one.
    QTest::mouseMove(tabs[0], QPoint(140, 10));
    EXPECT_FALSE(tabs[0]->MouseIsVerryLeft);
    EXPECT_TRUE(tabs[0]->MouseIsVeryRight);
    EXPECT_EQ(tabs[0]->toolTip(), "Add to Favorites");
    QTest::mouseMove(tabs[1], QPoint(140, 10));
    EXPECT_TRUE(tabs[1]->MouseIsVeryRight);
    EXPECT_TRUE(tabs[1]->toolTip().isEmpty()); // not the active tab
}

TEST_F(FtpTabCanvasTest, ContextMenuCopiesThePathAndSetsTheCountWithoutAPress) {
    QSignalSpy presses(tabs[1], &FtpTabCanvas::MouseDown);
    tabs[1]->setPath("/etc/enigma2");
    choose("Copy path");
    QTest::mouseClick(tabs[1], Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
    EXPECT_EQ(QApplication::clipboard()->text(), "/etc/enigma2");
    // The mark is on 2 because SetUp sets FtpTabCount to 2.
    EXPECT_EQ(menuTexts, (QStringList{"Copy path to clipboard", "use 1 tab", "use 2 tabs [x]", "use 3 tabs",
                                      "use 4 tabs"}));
    choose("use 2 tabs");
    QTest::mouseClick(tabs[0], Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
    EXPECT_EQ(layouts, 1); // the checked entry lays the tabs out again
    choose("use 4 tabs");
    QTest::mouseClick(tabs[0], Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
    EXPECT_EQ(Globals::state().FtpTabCount, 4);
    choose(QString()); // dismissed
    QTest::mouseClick(tabs[0], Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
    EXPECT_EQ(Globals::state().FtpTabCount, 4);
    EXPECT_TRUE(presses.isEmpty());
    // The left click shows that the spy does hear this tab, which gives the empty result above its
    // meaning.
    QTest::mouseClick(tabs[1], Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    EXPECT_EQ(presses.count(), 1);
}

TEST_F(FtpTabCanvasTest, DragsOfOtherTabsAndFilesLightUpOwnRowsDoNot) {
    for (FtpTabCanvas* t : tabs) {
        // Both tabs take both kinds of drag, so tab 0 refuses below because of the payload "0",
        // its own index, while tab 1 accepts the same data.
        t->AcceptRawDataDrop("dFTP");
        t->AcceptFileDrop();
    }
    QMimeData fromTab0;
    DragItem::setRawData(fromTab0, "dFTP", "0");
    EXPECT_FALSE(dragEnter(tabs[0], &fromTab0));
    EXPECT_FALSE(tabs[0]->DragIsComming);
    EXPECT_TRUE(dragEnter(tabs[1], &fromTab0));
    EXPECT_TRUE(tabs[1]->DragIsComming);
    QDragLeaveEvent leave;
    QApplication::sendEvent(tabs[1], &leave);
    EXPECT_FALSE(tabs[1]->DragIsComming);
    QMimeData files;
    DragItem::setFolderItems(files, {"/tmp"});
    EXPECT_TRUE(dragEnter(tabs[0], &files));
    EXPECT_TRUE(tabs[0]->DragIsComming);
    // Ended as the window system ends every drag: until then Qt sends drag events to this tab.
    QDragLeaveEvent filesLeave;
    QApplication::sendEvent(tabs[0], &filesLeave);
}

} // namespace
