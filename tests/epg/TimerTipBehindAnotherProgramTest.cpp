// The timer list's tip while the user works in another program on the same display: the pointer
// over the list of the program in the background, with Caps Lock on, brings the tip; it goes as
// the pointer leaves the list, to the other program's window or elsewhere, so that it never
// stands over that program's window. While the program is in front the tip stays as before.
// Only a window manager decides which program is active: the part that looks runs on a display
// of its own with openbox, the pointer and the key moved and pressed on its X server.
#include "EpgPaneFixture.h"

#include "core/GlobalsWindows.h"
#include "platform/ui/FreeToolTip.h"
#include "support/OtherProgram.h"
#include "support/SystemMouse.h"
#include "support/ToolTipProbe.h"
#include "support/WindowManagerDisplay.h"

#include <QGuiApplication>
#include <QScopeGuard>

namespace {

// The other program: a run of this binary that shows a window where it is told, until its
// input ends.
const char* const kOtherProgram = "VELTRANO_TEST_OTHER_PROGRAM_AT";

constexpr unsigned long kCapsLock = 0xffe5;

class TimerTipBehindAnotherProgram : public EpgPaneTest {};

} // namespace

TEST(TimerTipUnderAWindowManager, GoesWhenThePointerLeavesTheListOfTheProgramBehind) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("TimerTipBehindAnotherProgram.*"), 1);
}

// In the run that the test below starts: a window at the place given, until its input ends.
TEST(OtherProgramStandIn, ShowsAWindowUntilItsInputEnds) {
    const QStringList at = qEnvironmentVariable(kOtherProgram).split(QLatin1Char(','));
    if (at.size() != 4)
        return;
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other program"));
    other.setGeometry(at[0].toInt(), at[1].toInt(), at[2].toInt(), at[3].toInt());
    OtherProgram::showUntilInputEnds(other);
}

TEST_F(TimerTipBehindAnotherProgram, TheTipGoesWhenThePointerLeavesTheList) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    SystemMouse mouse;
    SystemKeyboard keyboard;
    ASSERT_EQ(mouse.missing(), QString());
    ASSERT_EQ(keyboard.missing(), QString());

    start(FakeBox::Generation::OpenWebif);
    TimerClass t;
    t.ServiceRef = "1:0:19:2B66:3F3:1:C00000:0:0:0:";
    t.Start = qint32(QDateTime::currentSecsSinceEpoch() / 60 * 60 + 7200);
    t.Duration = 3600;
    t.NameOfTvShow = "Soon";
    t.EventAction = 1;
    t.AfterEventAction = 3;
    ASSERT_TRUE(Dreambox::SendTimerEvent(t, false).accepted);
    pane->EpgPanel->setValue(1); // the timer tab reads the timers
    idle();
    Listbox* list = pane->lbTimers;
    ASSERT_EQ(list->ListCount(), 1);
    wEpgTimer::hooks().shiftOrCapsLock = [] { return Globals::ShiftKeyOrCapsLock(); };
    const auto hideTip = qScopeGuard([] { FreeToolTip::hide(); });

    // The pane's window at the left of the screen, the other program's window beside it.
    pane->move(0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    const QRect paneFrame = pane->frameGeometry();
    const QRect otherAt(paneFrame.right() + 40, 40, 400, 400);
    OtherProgram other;
    ASSERT_NO_FATAL_FAILURE(other.start(kOtherProgram,
                                        QStringLiteral("%1,%2,%3,%4")
                                            .arg(otherAt.x())
                                            .arg(otherAt.y())
                                            .arg(otherAt.width())
                                            .arg(otherAt.height()),
                                        QStringLiteral("OtherProgramStandIn.*")));
    const QString otherId = QString::number(other.window());

    keyboard.press(kCapsLock);
    ASSERT_TRUE(waitUntil([] { return Globals::ShiftKeyOrCapsLock(); })) << "Caps Lock on";
    const auto capsLockOff = qScopeGuard([&] {
        keyboard.press(kCapsLock);
        waitUntil([] { return !Globals::ShiftKeyOrCapsLock(); });
    });

    const QPoint row = list->viewport()->mapToGlobal(list->visualRect(list->model()->index(0, 0)).center());
    const QPoint besideTheList = pane->mapToGlobal(QPoint(pane->width() - 4, 4));
    ASSERT_FALSE(list->rect().contains(list->mapFromGlobal(besideTheList)));
    const QPoint inTheOtherWindow = otherAt.center();
    const struct {
        const char* name;
        bool otherInFront;
        QPoint to;
        bool tipStays;
    } moves[] = {
        {"to the other program's window, that program in front", true, inTheOtherWindow, false},
        {"out of the list, the other program in front", true, besideTheList, false},
        {"out of the list, this program in front", false, besideTheList, true},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        // Each move has come in before the next: the pointer on the pane beside the list.
        mouse.moveTo(besideTheList);
        ASSERT_TRUE(waitUntil([&] { return pane->underMouse() && !list->underMouse(); }));
        FreeToolTip::hide();
        if (m.otherInFront) {
            // The user goes to the other program (as a click or the task bar does).
            ASSERT_TRUE(wmctrl({"-i", "-a", otherId}));
            ASSERT_TRUE(waitUntil([] {
                return !QApplication::activeWindow() &&
                       QGuiApplication::applicationState() != Qt::ApplicationActive;
            })) << "the other program is in front";
        } else {
            ASSERT_TRUE(wmctrl({"-i", "-a", QString::number(pane->winId())}));
            ASSERT_TRUE(waitUntil([this] { return pane->isActiveWindow(); })) << "this program is in front";
        }

        mouse.moveTo(row);
        ASSERT_TRUE(waitUntil([&] { return FreeToolTip::isShown(list) && ToolTipProbe::shown(); }))
            << "the tip shows over the row";
        EXPECT_EQ(ToolTipProbe::text(), TimerTexts::toolTipText(*timerAt(0)));

        mouse.moveTo(m.to);
        if (m.tipStays) {
            // What the server does with the move comes in over these round trips.
            for (int turn = 0; turn < 20; ++turn)
                QGuiApplication::sync();
            QCoreApplication::processEvents();
            EXPECT_TRUE(FreeToolTip::isShown(list)) << "the tip stays while the program is in front";
        } else {
            EXPECT_TRUE(waitUntil([] { return !FreeToolTip::isShown() && !ToolTipProbe::shown(); }))
                << "the tip stayed";
        }
    }
}
