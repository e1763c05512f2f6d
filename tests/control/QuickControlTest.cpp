/*
 * Drives the quick control window and the remotes in the control pane against a simulated
 * receiver, and checks both what they show and which web requests arrive. A click or key puts work
 * on ReceiverQueue, so the tests wait for the queue to be idle before they read the requests or
 * the updated controls. The receiver's state, the box table and the open window are shared by the
 * whole program: a model set in one place has to appear in both remote containers. Windows close
 * through the event loop, so their end is waited for rather than read at once.
 */
#include "control/ControlFixture.h"

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsHooks.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabPanel.h"
#include "receiver/GlobalsRemote.h"
#include "remote/AutoGrabSwitch.h"
#include "remote/RemoteKeyClass.h"
#include "remote/ccRemoteControls.h"
#include "remote/wRemotePane.h"
#include "support/WindowMouse.h"
#include "ui/ProgressbarQNL.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTimer>

namespace {
// Aims at the middle of the key, so the click lands on it whatever its size.
void click(RemoteKeyClass* key) {
    QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(key->width() / 2, key->height() / 2));
}

// Takes what stands between the first "=" and the next "&": "/web/remotecontrol?command=352" gives
// "352", with or without further parameters.
QString keyCode(const QString& path) {
    return path.section('=', 1).section('&', 0, 0);
}
} // namespace

// Follows one window from opening to closing. The order matters: the volume requests are collected
// over the whole test, so each later check also lists the earlier ones.
TEST_F(ControlPaneTest, QuickWindowShowsTheReceiversStateAndFollowsTheMuteAnswer) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    // Set before the window opens, because it picks the page of its remote from this value.
    Dreambox::state().BoxRemoteControlType = 10;
    ASSERT_TRUE(wQuickControll::showWithin(window.get()));
    wQuickControll* q = wQuickControll::current();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(Globals::state().QuickControllWindowOpen);
    EXPECT_EQ(q->ccQuickRemote->page(), 10);
    // Caption, volume and speaker picture come from the receiver's answers and are not there until
    // the queue has run.
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(q->bbStandby->Caption(), "Standby");
    EXPECT_EQ(q->pbVolume->Value(), 50);
    // Compares the identity of the picture, not its pixels: the canvas must hold the very pixmap
    // that SpeakerIcon hands out.
    EXPECT_EQ(q->cvMute->Backdrop().cacheKey(), SpeakerIcon().cacheKey());

    q->cvMute->onMouseDown(3, 3);
    ReceiverQueue::waitForIdle();
    EXPECT_TRUE(Dreambox::state().VolumeMute);
    EXPECT_EQ(q->cvMute->Backdrop().cacheKey(), SpeakerIconMute().cacheKey());
    EXPECT_EQ(q->pbVolume->Value(), 50); // a mute click leaves the volume bar

    // The bar sends what it shows; drags past its ends stay within 0 to 100.
    emit q->pbVolume->ClickAction(130);
    emit q->pbVolume->ClickAction(-4);
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(pathsStarting(box, "/web/vol?set=set"),
              (QStringList{"/web/vol?set=set100", "/web/vol?set=set0"}));
    EXPECT_EQ(q->pbVolume->Value(), 0);

    // A press alone on the track sends nothing; dragging sends the value under the pointer.
    const int y = q->pbVolume->height() / 2;
    const int x = q->pbVolume->width() * 3 / 4;
    QTest::mousePress(q->pbVolume, Qt::LeftButton, {}, QPoint(x / 3, y));
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(pathsStarting(box, "/web/vol?set=set").size(), 2);
    // Built by hand as Qt reports a real drag: no button caused the move, but the left one is held
    // down. Without the held button it would be plain pointer movement.
    QMouseEvent drag(QEvent::MouseMove, QPointF(x, y), q->pbVolume->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(q->pbVolume, &drag);
    QTest::mouseRelease(q->pbVolume, Qt::LeftButton, {}, QPoint(x, y));
    ReceiverQueue::waitForIdle();
    const int chosen = ProgressbarQNL::valueAt(x, 100, q->pbVolume->width());
    // Guards the check itself: a value above 50 can come neither from the press at a quarter of
    // the track nor from the volume the window started with.
    EXPECT_GT(chosen, 50);
    EXPECT_EQ(pathsStarting(box, "/web/vol?set=set"),
              (QStringList{"/web/vol?set=set100", "/web/vol?set=set0", "/web/vol?set=set" + QString::number(chosen)}));
    EXPECT_EQ(q->pbVolume->Value(), chosen);

    // Keys go to the receiver, Escape and Return too; the window stays.
    QTest::keyClick(q, Qt::Key_Escape);
    QTest::keyClick(q, Qt::Key_X);
    QTest::keyClick(q, Qt::Key_Tab); // no focus move: caps lock on the receiver
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(pathsStarting(box, "/web/remotecontrol"),
              (QStringList{"/web/remotecontrol?command=174", "/web/remotecontrol?command=45",
                           "/web/remotecontrol?command=58"}));
    // Escape would normally dismiss a window; here it went to the receiver as a key and the window
    // is still the same one.
    EXPECT_EQ(wQuickControll::current(), q);

    // Control and Option together close it.
    QTest::keyPress(q, Qt::Key_Alt, Qt::MetaModifier | Qt::AltModifier);
    // The press of Option arrives with both modifiers set, which is the signal to close; the
    // window then goes away later.
    EXPECT_TRUE(waitUntil([] { return wQuickControll::current() == nullptr; }));
    EXPECT_FALSE(Globals::state().QuickControllWindowOpen);
}

// A refused opening must leave no trace: neither a window nor the flag that says one is open.
TEST_F(ControlPaneTest, QuickWindowDoesNotOpenOffline) {
    makePane();
    Dreambox::state().OFFLINE = true;
    EXPECT_FALSE(wQuickControll::showWithin(window.get()));
    EXPECT_EQ(wQuickControll::current(), nullptr);
    EXPECT_FALSE(Globals::state().QuickControllWindowOpen);
}

// Three choices from the Others menu, each with its own outcome: recording sends its request and
// leaves the window, a declined reboot changes nothing, and a confirmed restart sends its request
// and closes the window.
TEST_F(ControlPaneTest, QuickWindowPowerCommandsCloseItAndRecordingLeavesItOpen) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    Dreambox::state().BoxName = "Living room";
    ASSERT_TRUE(wQuickControll::showWithin(window.get()));
    ReceiverQueue::waitForIdle();
    wQuickControll* q = wQuickControll::current();
    {
        // Each picker lives in its own block, so it is gone before the next menu opens and cannot
        // choose there as well.
        MenuPicker picker({"Record", "Record infinite (10h)"});
        q->showOthersMenu(false);
        ReceiverQueue::waitForIdle();
        EXPECT_EQ(pathsStarting(box, "/web/recordnow"), QStringList{"/web/recordnow?recordnow=infinite"});
        EXPECT_EQ(wQuickControll::current(), q);
    }
    answerYes = false;
    {
        MenuPicker picker({"Reboot Box..."});
        q->showOthersMenu(false);
        // The question names the receiver. No leaves the window open, so the next menu can be
        // opened from the same one.
        EXPECT_EQ(questions, QStringList{"Really Reboot: Living room?"});
        EXPECT_EQ(wQuickControll::current(), q);
    }
    answerYes = true;
    {
        MenuPicker picker({"Restart Enigma..."});
        q->showOthersMenu(false);
    }
    ReceiverQueue::waitForIdle();
    // The list still holds the question about the reboot, so the newest entry is the one to look
    // at.
    EXPECT_EQ(questions.last(), "Really Restart enigma2 (Living room)?");
    EXPECT_EQ(pathsStarting(box, "/web/powerstate?newstate=3").size(), 1);
    EXPECT_TRUE(waitUntil([] { return wQuickControll::current() == nullptr; }));
}

// On an Enigma1 receiver the Others menu waits for the recording state; the button stays pressed
// while the menu and then its question are open, and comes up after.
TEST_F(ControlPaneTest, QuickWindowOthersStaysPressedOnEnigma1) {
    FakeBox box(options(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    ASSERT_TRUE(wQuickControll::showWithin(window.get()));
    ReceiverQueue::waitForIdle();
    wQuickControll* q = wQuickControll::current();
    ASSERT_NE(q, nullptr);
    BevelButton* others = q->BevelButton1;
    // The button's state has to be noted while the menu and the question are open; once the click
    // is over it can no longer be told.
    bool menuShown = false, downWithMenu = false, downWithQuestion = false;
    QTimer poll;
    poll.setInterval(10);
    // The timer keeps firing while the menu is open, finds it as the active popup and handles it
    // from there. Rounds before the menu appears do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped at the first sight of the menu, so that the entry is chosen just once.
        poll.stop();
        menuShown = true;
        downWithMenu = others->isDown();
        for (QAction* a : menu->actions())
            if (a->text() == "Reboot Box...")
                menu->setActiveAction(a);
        // Return triggers the entry made active above, which leads on to the question.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start();
    // Answers No in place of a real question box and notes on the way whether the button is still
    // down.
    wQuickControll::askYesNoHook() = [&](const QString& message, QWidget*) {
        questions << message;
        downWithQuestion = others->isDown();
        return false;
    };
    WindowMouse::click(others);
    ASSERT_TRUE(waitUntil([&] { return !questions.isEmpty(); }));
    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(downWithMenu);
    EXPECT_TRUE(downWithQuestion);
    // With menu and question both finished the button must be up again, and after a No the window
    // is still there.
    EXPECT_FALSE(others->isDown());
    EXPECT_EQ(wQuickControll::current(), q);
}

// The standby button toggles the receiver and shows what it then reports; in standby the
// Others menu offers no recording, the power commands still.
TEST_F(ControlPaneTest, QuickWindowStandbyFollowsTheReceiverAndStopsRecordingEntries) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    ASSERT_TRUE(wQuickControll::showWithin(window.get()));
    ReceiverQueue::waitForIdle();
    wQuickControll* q = wQuickControll::current();
    EXPECT_EQ(q->bbStandby->Caption(), "Standby");
    emit q->bbStandby->Action();
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(q->bbStandby->Caption(), "Wake Up");
    EXPECT_EQ(pathsStarting(box, "/web/powerstate?newstate=0").size(), 1);
    MenuPicker picker({"Record", "-"}); // looks into the Record entries, then dismisses
    q->showOthersMenu(false);
    ASSERT_TRUE(picker.shown());
    // Each entry is tested for being there before its state is read, so a missing entry fails the
    // check instead of being followed as a null pointer.
    for (const char* power : {"Restart Enigma...", "Reboot Box...", "Deep Sleep..."})
        EXPECT_TRUE(picker.entry(power) && picker.entry(power)->enabled) << power;
    for (const char* record : {"Record Current Event", "Record infinite (10h)"})
        EXPECT_TRUE(picker.entry(record) && !picker.entry(record)->enabled) << record;
}

// The model menu: the choice is the receiver's model, shown in both containers while the quick
// window is open and in the quick window when it opens next.
TEST_F(ControlPaneTest, AModelChosenFromTheMenuIsTheReceiversModel) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    // The row is given without a model. The choice has to fill it in: cell 13 reads "6"
    // afterwards.
    BoxesTable::instance().AddRow({"Box 1", "127.0.0.1", "80", "root", "dreambox", "dm7080", "enigma2"});
    BoxesTable::instance().setListIndex(0);
    makePane();
    receiver(box);
    QSignalSpy chosen(&Globals::Events::instance(), &Globals::Events::remoteControlTypeChosen);
    ASSERT_TRUE(wQuickControll::showWithin(window.get()));
    ccRemoteControls* quick = wQuickControll::current()->ccQuickRemote;
    {
        MenuPicker picker({"Kathrein", "Kathrein 912"});
        QTest::mouseClick(pane->ccRemoteControls1, Qt::RightButton, {}, QPoint(2, 2));
    }
    ASSERT_EQ(chosen.size(), 1);
    // The second argument of the signal is the text of the menu entry.
    EXPECT_EQ(chosen[0][1].toString(), "Kathrein 912");
    EXPECT_EQ(BoxesTable::instance().Cell(0, 13), "6");
    EXPECT_EQ(Dreambox::state().BoxRemoteControlType, 6);
    EXPECT_EQ(pane->ccRemoteControls1->page(), 6);
    EXPECT_EQ(quick->page(), 6);

    // With the window closed the next choice cannot reach its remote directly; the window has to
    // pick the model up when it opens again.
    wQuickControll::closeIfOpen();
    ASSERT_TRUE(waitUntil([] { return wQuickControll::current() == nullptr; }));
    {
        MenuPicker picker({"VU plus", "VU plus (black)"});
        QTest::mouseClick(pane->ccRemoteControls1, Qt::RightButton, {}, QPoint(2, 2));
    }
    EXPECT_EQ(chosen.last()[1].toString(), "VU plus (black)"); // the menu's text for the button
    EXPECT_EQ(pane->ccRemoteControls1->page(), 4);
    ASSERT_TRUE(wQuickControll::showWithin(window.get()));
    EXPECT_EQ(wQuickControll::current()->ccQuickRemote->page(), 4);

    // A plain click on the container does nothing.
    QTest::mouseClick(pane->ccRemoteControls1, Qt::LeftButton, {}, QPoint(2, 2));
    // Still the two choices made from the menu, so the left click has sent no signal.
    EXPECT_EQ(chosen.size(), 2);

    // Another receiver chosen while the window is open: both remotes show its model, the one
    // its keys go to.
    BoxesTable::instance().AddRow({"Box 2", "127.0.0.1", "80", "root", "dreambox", "vuduo2", "enigma2", "0",
                                   "", "", "", "0", "0", "19"});
    // The second row carries its model, "19", as its last field, which is cell 13. Selecting the
    // row is enough to bring it to the receiver state and both remotes.
    BoxesTable::instance().setListIndex(1);
    EXPECT_EQ(Dreambox::state().BoxRemoteControlType, 19);
    EXPECT_EQ(pane->ccRemoteControls1->page(), 19);
    EXPECT_EQ(wQuickControll::current()->ccQuickRemote->page(), 19);
}

// Keys go on the receiver work queue in click order, and the clicks never wait for them.
TEST_F(ControlPaneTest, FastClicksReachTheReceiverInOrderWithoutWaiting) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    // Switched off so that no screen grabs join the keys on the queue.
    AutoGrabSwitch::store(false);
    makePane();
    receiver(box);
    pane->ccRemoteControls1->setValue(14);
    wRemotePane* remote = pane->ccRemoteControls1->pane(14);
    // The queue is held while the keys are clicked: a click that waited for its key's answer would
    // only go on once the hold gives up.
    const auto gate = std::make_shared<QSemaphore>();
    const auto holdGaveUp = std::make_shared<std::atomic_bool>(false);
    // Blocks the queue until the test releases it. The time limit keeps a click that does wait
    // from hanging the test for good; the flag then tells that it happened.
    ReceiverQueue::post(nullptr, [gate, holdGaveUp] {
        if (!gate->tryAcquire(1, kEventWaitMs))
            *holdGaveUp = true;
    });
    QStringList clicked;
    for (int i = 0; i < 20; ++i) {
        // 7 and 41 have no common factor, so the twenty clicks hit twenty different keys, 0, 7,
        // 14, 21, 28, 35, 1 and so on, and a swapped pair would show.
        RemoteKeyClass* key = remote->RemoteKey((i * 7) % 41);
        clicked << QString::number(key->Code);
        click(key);
    }
    EXPECT_TRUE(pathsStarting(box, "/web/remotecontrol").isEmpty()) << "a key went round the queue";
    // The holding job and the twenty keys make at least 21.
    EXPECT_GE(ReceiverQueue::pending(), 21) << "every key waits on the queue";
    gate->release();
    ReceiverQueue::waitForIdle(kEventWaitMs);
    EXPECT_FALSE(*holdGaveUp) << "a click waited for its answer";
    QStringList sent;
    for (const QString& p : pathsStarting(box, "/web/remotecontrol"))
        sent << keyCode(p);
    EXPECT_EQ(sent, clicked);
}

// The grab follows the key when the key was pressed in the control pane and the switch is on. With
// either condition missing, the key goes out alone.
TEST_F(ControlPaneTest, AutoGrabFollowsTheKeyOnlyInTheControlPane) {
    const struct {
        bool controlPane, switchOn;
        QStringList paths;
    } cases[] = {{true, true, {"/web/remotecontrol?command=352", "/grab?mode=all"}},
                 {true, false, {"/web/remotecontrol?command=352"}},
                 {false, true, {"/web/remotecontrol?command=352"}}};
    for (const auto& c : cases) {
        FakeBox box;
        ASSERT_TRUE(box.started());
        // Stored before the pane is made, so the pane starts with the value of this case.
        AutoGrabSwitch::store(c.switchOn);
        makePane();
        receiver(box);
        Dreambox::state().BoxRemoteControlType = 14;
        pane->ccRemoteControls1->setValue(14);
        ccRemoteControls* container = pane->ccRemoteControls1;
        if (!c.controlPane) {
            ASSERT_TRUE(wQuickControll::showWithin(window.get()));
            container = wQuickControll::current()->ccQuickRemote;
        }
        wRemotePane* remote = container->pane(14);
        // The switch for the automatic grab is shown in the control pane's remote and hidden in
        // the quick window's.
        EXPECT_EQ(!remote->stAutograb->isHidden(), c.controlPane);
        ReceiverQueue::waitForIdle();
        // The requests made while opening are not part of the check; what comes after this count
        // belongs to the click.
        const int before = int(box.httpPaths().size());
        click(remote->RemoteKey(35));
        ReceiverQueue::waitForIdle();
        QStringList paths;
        for (const QString& p : box.httpPaths().mid(before))
            if (p.startsWith("/web/remotecontrol") || p.startsWith("/grab"))
                paths << p;
        EXPECT_EQ(paths, c.paths) << c.controlPane << c.switchOn;
        wQuickControll::closeIfOpen();
        // The window has to be gone before the next round, which makes a new receiver and a new
        // pane.
        ASSERT_TRUE(waitUntil([] { return wQuickControll::current() == nullptr; }));
    }
}

// A remote's pane is made when its model is first chosen: it shows at once in its page and
// gets what its container gives every control (class fonts in the pane, no focus in the quick
// window).
TEST_F(ControlPaneTest, ARemoteChosenLaterShowsAndIsSetUpLikeTheOthers) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    // The quick window opens with another model than the one chosen below, so the choice of 15 has
    // to change its page.
    Dreambox::state().BoxRemoteControlType = 0;
    ASSERT_TRUE(wQuickControll::showWithin(window.get()));
    ccRemoteControls* quick = wQuickControll::current()->ccQuickRemote;
    ASSERT_TRUE(waitUntil([&] { return quick->isVisible(); }));
    for (ccRemoteControls* container : {pane->ccRemoteControls1, quick}) {
        // Noted beforehand, because a new pane must be as visible as its container: one made later
        // stays hidden in Qt until it is shown, unless its parent shows it.
        const bool shown = container->isVisible();
        container->setValue(15);
        wRemotePane* remote = container->pane(15);
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(remote->isVisible(), shown);
        // The same pane is found by number and by name, so asking by name does not make a second
        // one.
        EXPECT_EQ(container->pane(QStringLiteral("wDreamRemote7020HD_21")), remote);
        // Looks through the nested controls too. In the quick window none may take the focus, as
        // its keys belong to the receiver; in the control pane each must have had a font set
        // explicitly.
        for (QWidget* w : remote->findChildren<QWidget*>()) {
            if (container == quick)
                EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
            else
                EXPECT_TRUE(w->testAttribute(Qt::WA_SetFont)) << w->objectName().toStdString();
        }
    }
    wQuickControll::closeIfOpen();
    ASSERT_TRUE(waitUntil([] { return wQuickControll::current() == nullptr; }));
}
