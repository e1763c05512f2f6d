#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Ticks.h"
#include "support/Wait.h"
#include "ui/BevelButtons.h"
#include "ui/DropFileShellpath.h"
#include "ui/DropOnRowListbox.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/PictureButtons.h"
#include "ui/ProgressbarQNL.h"
#include "ui/SearchConditionButton.h"
#include "ui/SlideRectControl.h"
#include "ui/SmallCanvasControls.h"
#include "ui/ccLiveSearch.h"

namespace {

// Chooses the entry with the given text in the next pop-up menus (none: dismiss).
struct MenuChoice {
    QStringList shown;
    QStringList checked;
    explicit MenuChoice(QString choose) {
        Popup::setRunnerForTest([this, choose](QMenu* m) -> QAction* {
            shown.clear();
            checked.clear();
            QAction* hit = nullptr;
            for (QAction* a : m->actions()) {
                shown << a->text();
                if (a->isChecked())
                    checked << a->text();
                if (a->text() == choose)
                    hit = a;
            }
            return hit;
        });
    }
    ~MenuChoice() { Popup::setRunnerForTest(nullptr); }
};

TEST(SearchCondition, MenuPrefsAndCaptions) {
    QuarnPrefs::reset();
    SearchConditionButton b;
    b.setObjectName("bbSearchType");
    b.open();
    EXPECT_EQ(b.Condition, 0);
    EXPECT_EQ(b.Caption(), "...");
    QSignalSpy action(&b, &BevelButton::Action);
    {
        MenuChoice m("Equals");
        QTest::mouseClick(&b, Qt::LeftButton);
        EXPECT_EQ(m.checked, QStringList{"Contains"});
    }
    EXPECT_EQ(b.Condition, 2);
    EXPECT_EQ(b.Caption(), "=");
    EXPECT_EQ(action.count(), 1); // the click itself raises nothing more
    {
        MenuChoice m("Equals"); // the same again still raises Action
        b.HideBeginWith = true;
        QTest::mouseClick(&b, Qt::LeftButton);
        EXPECT_EQ(m.shown, (QStringList{"Contains", "Equals"}));
    }
    EXPECT_EQ(action.count(), 2);
    {
        MenuChoice m(""); // dismissed
        QTest::mouseClick(&b, Qt::LeftButton);
    }
    EXPECT_EQ(action.count(), 2);
    b.close();
    EXPECT_EQ(QuarnPrefs::GetPref(QString("bbSearchType"), -1), 2);

    QuarnPrefs::SetPref(QString("bbOther"), 7);
    SearchConditionButton odd;
    odd.setObjectName("bbOther");
    odd.setCaption("=");
    odd.open();
    EXPECT_EQ(odd.Condition, 7);
    EXPECT_EQ(odd.Caption(), "="); // no caption for 7
}

struct LiveSearchFixture : ::testing::Test {
    QWidget host;
    ccLiveSearch* s = nullptr;
    DropOnRowListbox* list = nullptr;
    void SetUp() override {
        QuarnPrefs::reset();
        Globals::state().DontAct = false;
        list = new DropOnRowListbox(&host);
        s = new ccLiveSearch(&host);
        s->move(0, 250);
        QObject::connect(s, &ccLiveSearch::Open, [this] {
            s->myListBox = list;
            s->myName = "ccLiveSearchMovies";
        });
        host.resize(300, 300);
        host.show();
    }
    bool found(const QString& text, int condition, const QString& candidate) {
        s->bbSearchType->SetCondition(condition);
        QSignalBlocker b(s->efSearch);
        s->efSearch->setText(text);
        return s->StringFound(candidate);
    }
};

TEST_F(LiveSearchFixture, Conditions) {
    struct {
        QString text;
        int condition;
        QString candidate;
        bool match;
    } cases[] = {
        {"ar", 0, "Arte HD", true},  {"ar", 0, "Star TV", true},  {"ar", 1, "Arte HD", true},
        {"ar", 1, "Star TV", false}, {"ar", 2, "Arte HD", false}, {"ARTE HD", 2, "Arte HD", true},
        {"arte ", 1, "Arte", false}, {"arte ", 0, "Arte", false}, {"", 2, "anything", true},
        {"", 5, "anything", true},   {"x", 5, "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.text, c.condition, c.candidate), c.match) << c.text.toStdString() << c.condition;
}

TEST_F(LiveSearchFixture, KeysEventsAndReset) {
    QSignalSpy change(s, &ccLiveSearch::TextChange), esc(s, &ccLiveSearch::escKeyPressed),
        ret(s, &ccLiveSearch::ReturnAction);
    s->SetFocusToTextField();
    QTest::keyClicks(s->efSearch, "abc");
    EXPECT_EQ(change.count(), 3);
    QTest::keyClick(s->efSearch, Qt::Key_Escape);
    EXPECT_EQ(s->Text(), "");
    EXPECT_EQ(change.count(), 4);
    EXPECT_EQ(esc.count(), 1);
    s->setText("zz");
    QTest::keyClick(s->efSearch, Qt::Key_Return);
    EXPECT_EQ(ret.count(), 1);
    EXPECT_EQ(host.focusWidget(), list);
    EXPECT_EQ(s->Text(), "zz");
    const int before = change.count();
    s->Reset();
    EXPECT_EQ(change.count(), before);
    EXPECT_TRUE(s->stSearch->isVisibleTo(s));
    EXPECT_FALSE(Globals::state().DontAct);
}

TEST_F(LiveSearchFixture, ConditionChangeFiltersAgainAndIsKeptUnderMyName) {
    s->setText("abc");
    s->efSearch->setCursorPosition(1);
    QSignalSpy change(s, &ccLiveSearch::TextChange);
    {
        MenuChoice m("Begin with");
        QTest::mouseClick(s->bbSearchType, Qt::LeftButton);
    }
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(s->efSearch->cursorPosition(), 1);
    s->close();
    EXPECT_EQ(QuarnPrefs::GetPref(QString("ccLiveSearchMovies"), -1), 1);
    EXPECT_EQ(QuarnPrefs::GetPref(QString("bbSearchType"), -1), -1); // the button's own key stays unused
}

TEST(SlideBar, LimitsCollapseAndSavedPosition) {
    QuarnPrefs::reset();
    QWidget pane;
    pane.resize(600, 300);
    auto* left = new QWidget(&pane);
    left->setGeometry(10, 10, 190, 280);
    auto* right = new QWidget(&pane);
    right->setGeometry(206, 10, 384, 280);
    auto* bar = new SlideRectControl(&pane);
    bar->setObjectName("FTPSlider");
    bar->setGeometry(200, 10, 6, 280);
    bar->Horizontal = true;
    bar->MaxSize = 450;
    bar->MinSize = 50;
    bar->RememberState = true;
    QObject::connect(bar, &Canvas::Open, [&] {
        bar->RectControl1 << left;
        bar->RectControl2 << right;
    });
    QuarnPrefs::SetPref(QString("FTPSlider"), 300);
    pane.show();
    EXPECT_EQ(bar->x(), 300);
    EXPECT_EQ(left->width(), 290);
    EXPECT_EQ(right->x(), 306);
    EXPECT_EQ(right->x() + right->width(), 590);

    auto drag = [&](int toX) {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(toX - bar->x() + 2, 100), bar->mapToGlobal(QPointF(0, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(toX - bar->x() + 2, 100));
    };
    Ticks::advanceForTest(100);
    drag(900);
    EXPECT_EQ(bar->x(), 450); // MaxSize wins
    Ticks::advanceForTest(100);
    drag(0);
    EXPECT_EQ(bar->x(), 60); // left of the first group + MinSize
    EXPECT_EQ(bar->lastPosition(), 60);

    QSignalSpy edge(bar, &SlideRectControl::EdgeAction);
    bar->TogglePosition(); // collapses to the first group's left
    EXPECT_EQ(bar->x(), 10);
    EXPECT_FALSE(left->isVisibleTo(&pane));
    ASSERT_EQ(edge.count(), 1);
    EXPECT_FALSE(edge.at(0).at(0).toBool());
    EXPECT_TRUE(bar->Collapsed());
    bar->Expand();
    EXPECT_EQ(bar->x(), 60);
    bar->TogglePosition();
    bar->close();
    EXPECT_EQ(QuarnPrefs::GetPref(QString("FTPSlider"), 0), 10);
    EXPECT_EQ(QuarnPrefs::GetPref(QString("FTPSliderLastPosion"), 0), 60);
}

TEST(SlideBar, DoubleClickByTicks) {
    QWidget pane;
    auto* a = new QWidget(&pane);
    auto* b = new QWidget(&pane);
    a->setGeometry(0, 0, 100, 100);
    b->setGeometry(0, 105, 100, 100);
    auto* bar = new SlideRectControl(&pane);
    bar->setGeometry(0, 100, 100, 5);
    bar->RectControl1 << a;
    bar->RectControl2 << b;
    pane.show();
    QSignalSpy dbl(bar, &SlideRectControl::Double_Click);
    // Only the test moves the clock: the real one, running on between two presses, may pass a
    // tick boundary and make the 29 ticks given 30.
    Ticks::freezeForTest(true);
    const auto thaw = qScopeGuard([] { Ticks::freezeForTest(false); });
    auto press = [&] {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 2));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, 2));
    };
    Ticks::advanceForTest(1000);
    press();
    Ticks::advanceForTest(29);
    press();
    EXPECT_EQ(dbl.count(), 1);
    press(); // the pair starts over
    EXPECT_EQ(dbl.count(), 1);
    Ticks::advanceForTest(30);
    press();
    EXPECT_EQ(dbl.count(), 1);
}

TEST(DrawnProgressBar, ValueToPositionAndBack) {
    EXPECT_EQ(ProgressbarQNL::positionFor(50, 100, 200), 100);
    EXPECT_EQ(ProgressbarQNL::positionFor(100, 100, 200), 200);
    EXPECT_EQ(ProgressbarQNL::positionFor(0, 100, 200), 0);
    EXPECT_EQ(ProgressbarQNL::positionFor(7, 0, 200), 0); // Maximum 0: an empty bar
    EXPECT_EQ(ProgressbarQNL::positionFor(7, -3, 200), 0);
    EXPECT_EQ(ProgressbarQNL::valueAt(169, 100, 170), 100);
    EXPECT_EQ(ProgressbarQNL::valueAt(0, 100, 170), 0);

    ProgressbarQNL bar;
    bar.resize(170, 14);
    bar.Maximum = 100;
    bar.show();
    QSignalSpy click(&bar, &ProgressbarQNL::ClickAction);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(0, 5));
    QTest::mouseMove(&bar, QPoint(1, 5));
    EXPECT_EQ(click.count(), 0); // not adjustable
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(1, 5));
    bar.Addjustable = true;
    auto dragTo = [&](int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 5), bar.mapToGlobal(QPointF(x, 5)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
    };
    // A press alone reports nothing; a drag reports each new value.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(85, 5));
    EXPECT_EQ(click.count(), 0);
    dragTo(0); // value 0, as the bar has never reported: nothing new
    dragTo(169);
    dragTo(169); // the same value: nothing new
    dragTo(0);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(0, 5));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(85, 5));
    ASSERT_EQ(click.count(), 2);
    EXPECT_EQ(click.at(0).at(0).toInt(), 100);
    EXPECT_EQ(click.at(1).at(0).toInt(), 0);
    EXPECT_EQ(bar.Value(), 0); // the owner sets the value
}

TEST(KeyFilter, SwitchesDecideWhichKeysPass) {
    Beep::resetCount();
    NumbersLettersOnlyEditField f;
    f.AllowNumbers = true;
    f.BeepOnError = true;
    QSignalSpy invalid(&f, &NumbersLettersOnlyEditField::InvalidKeyPressed);
    QTest::keyClicks(&f, "12a.3");
    EXPECT_EQ(f.Text(), "123");
    EXPECT_EQ(invalid.count(), 2);
    EXPECT_EQ(Beep::count(), 2);
    EXPECT_TRUE(f.filterKey(QString(QChar(8)))); // navigation keys always pass
    EXPECT_FALSE(f.filterKey(QString::fromUtf8("é")));
    int returns = 0;
    f.onReturnKeyAction = [&] {
        ++returns;
        return true;
    };
    EXPECT_FALSE(f.filterKey(QString(QChar(13))));
    EXPECT_FALSE(f.filterKey(QString(QChar(3))));
    EXPECT_EQ(returns, 2);
    f.AllowAll = true;
    EXPECT_TRUE(f.filterKey(QString(QChar(13)))); // no event at all
    EXPECT_EQ(returns, 2);
    f.setText("x y!"); // code is not filtered
    EXPECT_EQ(f.Text(), "x y!");
}

TEST(FileDrop, PathGoesWhereTheSelectionStoodAtEntryAsAStepOfUndo) {
    DropFileShellpathTextField f;
    f.setText("ffmpeg -i  -y");
    f.setSelStart(10);
    f.mySelStart = 10;
    f.mySellength = 0;
    f.dropFiles({"/tmp/My Movie's.ts", "/tmp/other.ts"});
    EXPECT_EQ(f.Text(), "ffmpeg -i '/tmp/My Movie'\\''s.ts'  -y");
    EXPECT_EQ(f.SelStart(), 10 + int(QString("'/tmp/My Movie'\\''s.ts'").size()) + 1);

    DropFileShellpathTextArea a;
    a.mySelStart = 0;
    a.mySellength = 0;
    a.dropFiles({"/a/b.ts"});
    a.mySelStart = a.SelStart();
    a.dropFiles({"/c.ts"});
    EXPECT_EQ(a.Text(), "/a/b.ts /c.ts ");
    a.setText("replace me");
    a.mySelStart = 0;
    a.mySellength = 7;
    a.dropFiles({"/x"});
    EXPECT_EQ(a.Text(), "/x  me");
    // The drop is the user's step: Ctrl+Z takes it back.
    QTest::keyClick(&a, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(a.Text(), "replace me");
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Text(), "ffmpeg -i  -y");

    // Typed right before the drop, the path is a step of its own: Ctrl+Z takes back the path alone.
    DropFileShellpathTextField g;
    QTest::keyClicks(&g, "ls ");
    g.mySelStart = g.SelStart();
    g.mySellength = 0;
    g.dropFiles({"/m/a.ts"});
    EXPECT_EQ(g.Text(), "ls /m/a.ts ");
    QTest::keyClick(&g, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g.Text(), "ls ");
}

// A dropped path is one word for the shell the ffmpeg console runs, whatever the name holds: a
// name that ends in a line feed is quoted, or what follows it on the line would run as a command.
TEST(FileDrop, APathIsOneShellWordWithWhatFollowsIt) {
    const QString names[] = {
        "/m/plain.ts",
        "/m/x\n",
        "/m/x\n\n",
        "\n",
        "/m/a b's.ts",
        QString("/m/tab\t\x1b\x7f.ts"),
        QString::fromUtf8("/m/a\xC2\xA0"
                          "b\xE2\x80\xA8"
                          "c\xE2\x80\xA9.ts"),
    };
    for (const QString& name : names) {
        const QString word = ShellPathText::shellPath(name);
        QProcess sh;
        sh.start("/bin/sh", {"-c", "printf '%s|' " + word + " next"});
        ASSERT_TRUE(sh.waitForFinished(kEventWaitMs));
        EXPECT_EQ(sh.exitCode(), 0) << word.toStdString();
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), name + "|next|") << word.toStdString();
        EXPECT_TRUE(sh.readAllStandardError().isEmpty()) << word.toStdString();
    }
    EXPECT_EQ(ShellPathText::shellPath("/m/plain.ts"), "/m/plain.ts");
}

TEST(PopUpButtons, NumbersAndDates) {
    PopUpBB hours;
    hours.EndNumber = 23;
    hours.setCaption("22");
    QSignalSpy action(&hours, &BevelButton::Action);
    {
        MenuChoice m("07");
        QTest::mouseClick(&hours, Qt::LeftButton);
        EXPECT_EQ(m.shown.size(), 24);
        EXPECT_EQ(m.checked, QStringList{"22"});
    }
    EXPECT_EQ(hours.Caption(), "07");
    EXPECT_EQ(action.count(), 1);
    {
        MenuChoice m("");
        QTest::mouseClick(&hours, Qt::LeftButton);
    }
    EXPECT_EQ(action.count(), 1);
    PopUpBB minutes;
    minutes.EndNumber = 59;
    minutes.setCaption("5");
    EXPECT_EQ(minutes.entries().size(), 60);
    EXPECT_FALSE(minutes.entries().contains("5"));

    EXPECT_EQ(PopUpDateBB::entriesFrom(QDate(2010, 12, 30), 3),
              (QStringList{"30.12.10", "31.12.10", "01.01.11", "02.01.11"}));
    EXPECT_EQ(PopUpDateBB::entriesFrom(QDate(2010, 4, 28), 7).size(), 8);
}

// With the real menu: the choice made with the keys is the caption, and the button is not left
// drawn down when the menu has taken the release.
TEST(PopUpButtons, ARealMenuLeavesTheButtonUp) {
    QWidget window;
    window.resize(200, 80);
    auto* hours = new PopUpBB(&window);
    hours->EndNumber = 23;
    hours->setCaption("00");
    hours->setGeometry(10, 10, 40, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QSignalSpy action(hours, &BevelButton::Action);
    QTimer choose;
    QObject::connect(&choose, &QTimer::timeout, [&] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            choose.stop();
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    choose.start(10);
    QTest::mouseClick(hours, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(action.count(), 1);
    EXPECT_NE(hours->Caption(), "00");
    EXPECT_FALSE(hours->isDown());
    EXPECT_FALSE(hours->Value());
}

TEST(PushBevel, PushRaisesActionAfterThePressedLook) {
    PushBevelButton b("Get");
    QSignalSpy action(&b, &BevelButton::Action);
    b.Push();
    EXPECT_TRUE(b.Value());
    EXPECT_EQ(action.count(), 0);
    EXPECT_TRUE(action.wait(kEventWaitMs));
    EXPECT_FALSE(b.Value());
    b.Toggle();
    b.Toggle();
    EXPECT_EQ(action.count(), 3);
    EXPECT_FALSE(b.Value());
}

TEST(ToggleButton, StateKeptUnderTheName) {
    QuarnPrefs::reset();
    {
        ToggleBBClass t;
        t.setObjectName("bbLocked");
        t.resize(30, 20);
        t.show();
        EXPECT_FALSE(t.myValue);
        QTest::mousePress(&t, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(&t, Qt::LeftButton, {}, QPoint(80, 80)); // released outside: still flips
        EXPECT_TRUE(t.myValue);
        t.close();
    }
    ToggleBBClass again;
    again.setObjectName("bbLocked");
    again.open();
    EXPECT_TRUE(again.myValue);
}

TEST(PictureButtonTest, ActionDependsOnTheReleasePoint) {
    PictureButton b;
    b.resize(17, 17);
    b.show();
    QSignalSpy action(&b, &PictureButton::Action);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(17, 17)); // the edge counts as inside
    EXPECT_EQ(action.count(), 1);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent out(QEvent::MouseMove, QPointF(-1, 5), b.mapToGlobal(QPointF(-1, 5)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &out);
    EXPECT_FALSE(b.value);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(-1, 5));
    EXPECT_EQ(action.count(), 1);
}

TEST(MiniButtons, PressFlipsAndRaises) {
    MiniPicButtonQNL m;
    CanvasButtonQNL c;
    m.resize(22, 22);
    c.resize(22, 22);
    m.show();
    c.show();
    QSignalSpy ma(&m, &MiniPicButtonQNL::Action), ca(&c, &CanvasButtonQNL::Action);
    QTest::mouseClick(&m, Qt::LeftButton);
    QTest::mouseClick(&c, Qt::LeftButton);
    QTest::mouseClick(&c, Qt::LeftButton);
    EXPECT_TRUE(m.Value());
    EXPECT_FALSE(c.Value());
    EXPECT_EQ(ma.count(), 1);
    EXPECT_EQ(ca.count(), 2);
    m.setValue(true); // code raises nothing
    EXPECT_EQ(ma.count(), 1);

    // The LED switch flips on every press and keeps it; the release changes nothing.
    OvalButtom led;
    led.resize(15, 15);
    led.show();
    QTest::mousePress(&led, Qt::LeftButton);
    EXPECT_TRUE(led.Value());
    QTest::mouseRelease(&led, Qt::LeftButton);
    EXPECT_TRUE(led.Value());
    QTest::mouseClick(&led, Qt::LeftButton);
    EXPECT_FALSE(led.Value());
    QTest::mouseClick(&led, Qt::LeftButton);
    EXPECT_TRUE(led.Value());
}

TEST(SmallControls, TabPanelTellsTheTabBeforeTheClick) {
    TabPanelQNL tabs;
    for (const char* c : {"A", "B", "C"})
        tabs.Append(c);
    tabs.resize(300, 200);
    tabs.show();
    tabs.setValue(2);
    QSignalSpy before(&tabs, &TabPanelQNL::ActionBeforeValueChanged);
    QTabBar* bar = tabs.findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    ASSERT_EQ(before.count(), 1);
    EXPECT_EQ(before.at(0).at(0).toInt(), 2);
    EXPECT_EQ(tabs.Value(), 0);
}

TEST(SmallControls, ScrubTextCountsFivePointSteps) {
    EXPECT_EQ(ScrubText::valueFor(125, 100, 10), 15);
    EXPECT_EQ(ScrubText::valueFor(40, 100, 10), 0);
    EXPECT_EQ(ScrubText::valueFor(100, 100, 10), 10);
}

TEST(SmallControls, WeekDayTexts) {
    EXPECT_EQ(DateQNL(QDateTime(QDate(2010, 4, 29), QTime(12, 0))).WeekDay(), "Th "); // a Thursday
    EXPECT_EQ(DateQNL(QDateTime(QDate(2010, 5, 2), QTime(12, 0))).WeekDay(), "Su");
    const DateQNL d;
    EXPECT_TRUE(d.TimeStamp().contains(" | "));
}

TEST(SmallControls, UnderlineLabelOnlyWhileEnabled) {
    AutoUnderlineLabel l("info");
    QSignalSpy enter(&l, &Label::MouseEnter);
    l.setEnabled(false);
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&l, &e);
    EXPECT_FALSE(l.Underline());
    EXPECT_EQ(enter.count(), 0);
    l.setEnabled(true);
    QApplication::sendEvent(&l, &e);
    EXPECT_TRUE(l.Underline());
    EXPECT_EQ(enter.count(), 1);
}

} // namespace
