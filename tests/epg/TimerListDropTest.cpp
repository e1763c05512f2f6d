// A timer list load whose answer is held while the user switches receivers (or closes the pane):
// the work queue drops its result, and the pane's progress ends with it.
#include "EpgPaneFixture.h"

#include "core/LanguageConstants.h"
#include "receiver/BoxesTable.h"
#include "receiver/DreamboxHooks.h"
#include "support/FakeBoxRow.h"
#include "support/PhoneReceiverChoice.h"

namespace {

class TimerListDropTest : public EpgPaneTest {
protected:
    void TearDown() override {
        EpgPaneTest::TearDown();
        BoxesTable::reset();
    }
    // The receiver list: the emulator's receiver, current, and "Garten", which the phone's box
    // page switches to. A switch reaches the pane as the main window passes it on to every pane.
    void listReceivers() {
        BoxesTable::reset();
        BoxesTable& boxes = BoxesTable::instance();
        for (const QString name : {"Emulated", "Garten"}) {
            QStringList row = fakeBoxRow(name, *box);
            row[BoxesPrefs::Internet] = "0";
            boxes.AddRow(row);
        }
        boxes.setListIndex(0);
        Dreambox::state().BoxWebinterface = "OWIF 1.5.2";
        boxes.hooks.initGUI = [this] {
            if (!pane)
                return;
            pane->initForReceiver(chosenReceiverInfo());
        };
        phone.login();
    }
    // The emulator holds the requests for `heldPath`; the receivers listed, the pane set up for the
    // one in use, and no progress shown yet.
    void startHolding(const char* heldPath) {
        ASSERT_NO_FATAL_FAILURE(start(FakeBox::Generation::OpenWebif, {"--stall", "--stall-path", heldPath}));
        listReceivers();
        idle();
        progress.clear();
    }
    // Once the load's request for `heldPath` is held, the pane is closed or the phone's box page
    // switches to "Garten" (the load's progress holds the main window's Box menu, not the phone);
    // then the held answer ends (the receiver goes away), and its result no longer counts.
    void dropWhileHeld(const char* heldPath, bool closePane = false) {
        ASSERT_TRUE(waitUntil([&] { return !paths(heldPath).isEmpty(); }));
        if (closePane) {
            delete pane;
            pane = nullptr;
        } else {
            phone.choose("Garten");
            EXPECT_EQ(Dreambox::state().BoxName, "Garten");
        }
        box->stop();
        idle();
        if (!closePane) {
            ASSERT_TRUE(phone.answered());
        }
        QCoreApplication::processEvents();
    }

    PhoneReceiverChoice phone;
};

TEST_F(TimerListDropTest, TheProgressEndsWhenTheHeldListIsDropped) {
    for (const bool closePane : {false, true}) {
        SCOPED_TRACE(closePane ? "pane closed" : "switched");
        ASSERT_NO_FATAL_FAILURE(startHolding("/web/timerlist"));
        int closed = 0;
        wEpgTimer::hooks().closeProgress = [&closed] { ++closed; };
        pane->bbGetTimer_Action();
        EXPECT_EQ(progress, QStringList({LanguageConstants::kGettingTimerList()}));
        ASSERT_NO_FATAL_FAILURE(dropWhileHeld("/web/timerlist", closePane));
        EXPECT_EQ(closed, 1);
        wEpgTimer::hooks().closeProgress = [] {};
        delete pane;
        pane = nullptr;
        box.reset();
    }
}

// A new timer first loads the user bouquets behind "please wait...": dropped, the load still
// closes it.
TEST_F(TimerListDropTest, ANewTimersBouquetLoadEndsItsProgressWhenDropped) {
    const Dreambox::Hooks saved = Dreambox::hooks();
    ASSERT_NO_FATAL_FAILURE(startHolding("/web/getservices"));
    int closed = 0;
    Dreambox::hooks().closeInfo = [&closed] { ++closed; };
    Dreambox::hooks().showInfo = [](const QString&) {};
    pane->bbCreateNewTimerEvent_Action();
    EXPECT_EQ(progress, QStringList({"please wait..."}));
    ASSERT_NO_FATAL_FAILURE(dropWhileHeld("/web/getservices"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(wEditTimer::current(), nullptr);
    Dreambox::hooks() = saved;
}

// An EPG list load dropped the same way ends its progress, although the switch counted the pane's
// loads on: the current channel's EPG, whose held request is the receiver's running service.
TEST_F(TimerListDropTest, TheEpgListsProgressEndsWhenItsHeldLoadIsDropped) {
    ASSERT_NO_FATAL_FAILURE(startHolding("/web/getcurrent"));
    int closed = 0;
    wEpgTimer::hooks().closeProgress = [&closed] { ++closed; };
    pane->GetCurrentEpg();
    EXPECT_EQ(progress, QStringList({LanguageConstants::kGettingCurrentChannel()}));
    ASSERT_NO_FATAL_FAILURE(dropWhileHeld("/web/getcurrent"));
    EXPECT_EQ(closed, 1);
    wEpgTimer::hooks().closeProgress = [] {};
}

} // namespace
