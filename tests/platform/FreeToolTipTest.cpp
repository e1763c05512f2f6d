// The tooltip a list shows beside the pointer stays until the list hides it: Qt's tooltip
// machinery takes it away neither by time nor by the request of a resting pointer.
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/Listbox.h"
#include "support/QtPrinting.h"
#include "support/ToolTipProbe.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWheelEvent>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct FreeToolTipTest : ::testing::Test {
    QWidget window;
    Listbox* list = new Listbox(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Go"), &window);

    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(button);
        for (const char* name : {"Das Erste", "ZDF", "arte"})
            list->AddRow(QString::fromLatin1(name));
        window.resize(300, 240);
        window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        FreeToolTip::hide();
        QToolTip::hideText();
        waitUntil([] { return !QToolTip::isVisible(); });
    }
    QPoint overRow(int row) const { return list->visualRect(list->model()->index(row, 0)).center(); }
    void showAt(QPoint p, const QString& text) {
        FreeToolTip::show(list->viewport()->mapToGlobal(p) + QPoint(15, 15), text, list);
    }
};

// The view answers the request with no text of its own (which hides a tip) or with the list's
// help tag (which would take the tip's place).
TEST_F(FreeToolTipTest, StaysOverAnItemViewWhoseOwnAnswerWouldTakeItAway) {
    for (const QString& helpTag : {QString(), QStringLiteral("Double click to play")}) {
        SCOPED_TRACE(helpTag.toStdString());
        list->setToolTip(helpTag);
        const QString text = QStringLiteral("Tagesschau\n20:00 - 20:15 (%1)").arg(helpTag.size());
        ToolTipProbe::expectTipStays(
            list->viewport(), overRow(1), text, [&](QPoint p) { showAt(p, text); }, true);
        EXPECT_TRUE(FreeToolTip::isShown(list));
    }
}

// Hidden, the tip leaves Qt's requests to the widgets again: the list's help tag shows when the
// pointer rests. While it shows, a rest over a widget outside the list still brings that widget's
// own help tag.
TEST_F(FreeToolTipTest, TakesOnlyTheRequestsOfItsOwnListWhileItShows) {
    list->setToolTip(QStringLiteral("Double click to play"));
    button->setToolTip(QStringLiteral("Plays the channel"));
    showAt(overRow(0), QStringLiteral("Das Erste"));
    ToolTipProbe::restOn(button, QPoint(4, 4));
    EXPECT_EQ(ToolTipProbe::text(), QStringLiteral("Plays the channel"));
    EXPECT_FALSE(FreeToolTip::isShown());
    EXPECT_EQ(ToolTipProbe::shownCount(), 1) << "one tip at a time";

    showAt(overRow(0), QStringLiteral("Das Erste"));
    FreeToolTip::show(QPoint(), QString(), list);
    EXPECT_FALSE(FreeToolTip::isShown()) << "an empty text hides it";
    ToolTipProbe::restOn(list->viewport(), overRow(0));
    EXPECT_EQ(ToolTipProbe::text(), QStringLiteral("Double click to play"));
}

// A hide begun (the pointer over no row) is called off by the next show, with the same text too.
TEST_F(FreeToolTipTest, AShowAfterAHideKeepsTheTip) {
    showAt(overRow(2), QStringLiteral("arte"));
    FreeToolTip::hide();
    showAt(overRow(2), QStringLiteral("arte"));
    EXPECT_EQ(ToolTipProbe::text(), QStringLiteral("arte"));
    EXPECT_EQ(ToolTipProbe::goesByItself(), QString());
}

} // namespace

// Outside text (an EPG title, a timer's name, a file name) that looks like markup shows as it
// stands, line ends kept.
TEST_F(FreeToolTipTest, ShowsTextThatLooksLikeMarkupAsItStands) {
    for (const char* text : {"<b>Live</b> aus Berlin\n20:00 - 21:00", "<script>alert(1)</script>",
                             "Tagesschau\n20:00 - 20:15", "A < B"}) {
        SCOPED_TRACE(text);
        showAt(overRow(0), QString::fromUtf8(text));
        QLabel* tip = ToolTipProbe::shown();
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->textFormat(), Qt::PlainText);
        EXPECT_EQ(tip->text(), QString::fromUtf8(text));
    }
}

namespace {

std::string str(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The tip as the user sees it on the screen, with the pointer at p: never over the pointer, all
// of it on the screen, at the pointer + (15, 15) where the screen leaves room there, and else
// on the other side of the pointer as far from it.
void expectBesideThePointer(QPoint pointer, const QString& text, QWidget* owner) {
    FreeToolTip::show(pointer + FreeToolTip::kBesidePointer, text, owner);
    QLabel* tip = ToolTipProbe::shown();
    ASSERT_TRUE(tip);
    const QRect r = tip->frameGeometry();
    const QRect screen = QGuiApplication::screenAt(pointer)->geometry();
    EXPECT_FALSE(r.contains(pointer)) << str(r) << " holds the pointer";
    EXPECT_TRUE(screen.contains(r)) << str(r) << " leaves the screen " << str(screen);
    const bool roomRight = pointer.x() + 15 + r.width() <= screen.right() + 1;
    const bool roomBelow = pointer.y() + 15 + r.height() <= screen.bottom() + 1;
    EXPECT_EQ(r.left(), roomRight ? pointer.x() + 15 : pointer.x() - 14 - r.width()) << "right of the pointer: " << roomRight;
    EXPECT_EQ(r.top(), roomBelow ? pointer.y() + 15 : pointer.y() - 14 - r.height()) << "below the pointer: " << roomBelow;
}

} // namespace

// At the screen's corners and edges, and where the tip has room, with a one-line tip and with a
// tall one of long lines.
TEST_F(FreeToolTipTest, NeverLiesUnderThePointerAnywhereOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QString tall = QStringList(12, QStringLiteral("Tatort: Das Haus am Ende der Strasse (Krimi, 90 min)"))
                             .join(QLatin1Char('\n'));
    const QPoint points[] = {screen.topLeft(),
                             screen.topRight(),
                             screen.bottomLeft(),
                             screen.bottomRight(),
                             screen.center(),
                             QPoint(screen.center().x(), screen.bottom()),
                             QPoint(screen.right() - 20, screen.center().y()),
                             QPoint(screen.left() + 3, screen.bottom() - 3)};
    for (const QString& text : {QStringLiteral("ZDF"), tall})
        for (const QPoint& p : points) {
            SCOPED_TRACE(QStringLiteral("%1 at %2,%3").arg(text.size()).arg(p.x()).arg(p.y()).toStdString());
            expectBesideThePointer(p, text, list);
        }
}

// A tip too wide and too tall for the room on either side of the pointer still keeps off it,
// on the side with the more room; an empty screen area places it where it was asked.
TEST(FreeToolTipPlace, KeepsClearOfThePointerWhereNoSideHasRoom) {
    const QRect screen(0, 0, 800, 600);
    const struct {
        QPoint at;
        QSize size;
        QRect clear;
        QRect expected;
    } cases[] = {
        // A pointer tip too big for every side: the sides with more room.
        {{415, 115}, {700, 550}, {400, 100, 1, 1}, {100, 115, 700, 550}},
        {{415, 515}, {700, 550}, {400, 500, 1, 1}, {100, -64, 700, 550}},
        // A tip taller than the button it stands one button height above ends at its top.
        {{100, 281}, {120, 24}, {100, 300, 132, 19}, {100, 276, 120, 24}},
        // ... and goes below it where the screen's top leaves no room above.
        {{100, -15}, {120, 24}, {100, 4, 132, 19}, {100, 23, 120, 24}},
        // One lower than the button keeps the Part's place.
        {{100, 281}, {120, 17}, {100, 300, 132, 19}, {100, 281, 120, 17}},
    };
    for (const auto& c : cases) {
        const QRect r = FreeToolTip::place(c.at, c.size, c.clear, screen);
        EXPECT_EQ(str(r), str(c.expected)) << "clear of " << str(c.clear);
        EXPECT_FALSE(r.intersects(c.clear)) << str(r);
    }
}

// What the user does over the list leaves the tip standing: a click on a row, a wheel step, a key.
TEST_F(FreeToolTipTest, AClickAWheelStepOrAKeyLeavesItStanding) {
    const QPoint p = overRow(1);
    const auto wheel = [&] {
        QWheelEvent e(p, list->viewport()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &e);
    };
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"click", [&] { WindowMouse::click(list->viewport(), p); }},
        {"right click", [&] { WindowMouse::click(list->viewport(), p, Qt::RightButton); }},
        {"double click", [&] { WindowMouse::doubleClick(list->viewport(), p); }},
        {"wheel step", wheel},
        {"arrow key", [&] { QTest::keyClick(list, Qt::Key_Down); }},
        {"letter", [&] { QTest::keyClick(list, Qt::Key_X); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showAt(p, QStringLiteral("ZDF"));
        ASSERT_TRUE(FreeToolTip::isShown(list));
        c.act();
        QCoreApplication::processEvents();
        EXPECT_TRUE(FreeToolTip::isShown(list));
        EXPECT_EQ(ToolTipProbe::text(), QStringLiteral("ZDF"));
    }
}

// It goes with its owner: when the owner's window hides, closes, is minimized or deactivated,
// when another tab takes the owner's place, and when the owner goes.
TEST(FreeToolTipGoes, WithItsWindowItsTabOrItsOwner) {
    struct Window {
        QWidget window;
        QTabWidget* tabs = new QTabWidget(&window);
        QPointer<Listbox> list = new Listbox;
        Window() {
            auto* layout = new QVBoxLayout(&window);
            layout->addWidget(tabs);
            tabs->addTab(list, QStringLiteral("Channels"));
            tabs->addTab(new QWidget, QStringLiteral("Timers"));
            list->AddRow(QStringLiteral("ZDF"));
            window.resize(300, 240);
            window.show();
            window.activateWindow();
            (void)QTest::qWaitForWindowActive(&window);
        }
    };
    QWidget other;
    const struct {
        const char* what;
        std::function<void(Window&)> act;
    } cases[] = {
        {"window hidden", [](Window& w) { w.window.hide(); }},
        {"window closed", [](Window& w) { w.window.close(); }},
        {"window minimized", [](Window& w) { w.window.showMinimized(); }},
        {"another window active",
         [&other](Window&) {
             other.show();
             other.activateWindow();
         }},
        {"other tab", [](Window& w) { w.tabs->setCurrentIndex(1); }},
        {"owner gone", [](Window& w) { delete w.list; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        ASSERT_TRUE(w.list->isVisible());
        FreeToolTip::show(w.list->mapToGlobal(QPoint(20, 20)), QStringLiteral("ZDF"), w.list);
        ASSERT_TRUE(ToolTipProbe::shown());
        c.act(w);
        EXPECT_TRUE(waitUntil([] { return !ToolTipProbe::shown(); }));
        EXPECT_FALSE(FreeToolTip::isShown());
        other.hide();
    }
}
