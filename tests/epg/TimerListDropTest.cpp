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

    PhoneReceiverChoice phone;
};

TEST_F(TimerListDropTest, TheProgressEndsWhenTheHeldListIsDropped) {
    for (const bool closePane : {false, true}) {
        SCOPED_TRACE(closePane ? "pane closed" : "switched");
        start(FakeBox::Generation::OpenWebif, {"--stall", "--stall-path", "/web/timerlist"});
        listReceivers();
        idle();
        int closed = 0;
        wEpgTimer::hooks().closeProgress = [&closed] { ++closed; };
        progress.clear();
        pane->bbGetTimer_Action();
        EXPECT_EQ(progress, QStringList({LanguageConstants::kGettingTimerList()}));
        ASSERT_TRUE(waitUntil([&] { return !paths("/web/timerlist").isEmpty(); }));
        if (closePane) {
            delete pane;
            pane = nullptr;
        } else {
            // The list's progress holds the main window's Box menu; the phone's box page switches.
            phone.choose("Garten");
            EXPECT_EQ(Dreambox::state().BoxName, "Garten");
        }
        // The held answer ends (the receiver goes away); its result no longer counts.
        box->stop();
        idle();
        if (!closePane) {
            ASSERT_TRUE(phone.answered());
        }
        QCoreApplication::processEvents();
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
    start(FakeBox::Generation::OpenWebif, {"--stall", "--stall-path", "/web/getservices"});
    listReceivers();
    idle();
    int closed = 0;
    Dreambox::hooks().closeInfo = [&closed] { ++closed; };
    Dreambox::hooks().showInfo = [](const QString&) {};
    progress.clear();
    pane->bbCreateNewTimerEvent_Action();
    EXPECT_EQ(progress, QStringList({"please wait..."}));
    ASSERT_TRUE(waitUntil([&] { return !paths("/web/getservices").isEmpty(); }));
    phone.choose("Garten");
    EXPECT_EQ(Dreambox::state().BoxName, "Garten");
    box->stop();
    idle();
    ASSERT_TRUE(phone.answered());
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(wEditTimer::current(), nullptr);
    Dreambox::hooks() = saved;
}

// An EPG list load dropped the same way ends its progress, although the switch counted the pane's
// loads on: the current channel's EPG, whose held request is the receiver's running service.
TEST_F(TimerListDropTest, TheEpgListsProgressEndsWhenItsHeldLoadIsDropped) {
    start(FakeBox::Generation::OpenWebif, {"--stall", "--stall-path", "/web/getcurrent"});
    listReceivers();
    idle();
    int closed = 0;
    wEpgTimer::hooks().closeProgress = [&closed] { ++closed; };
    progress.clear();
    pane->GetCurrentEpg();
    EXPECT_EQ(progress, QStringList({LanguageConstants::kGettingCurrentChannel()}));
    ASSERT_TRUE(waitUntil([&] { return !paths("/web/getcurrent").isEmpty(); }));
    phone.choose("Garten");
    EXPECT_EQ(Dreambox::state().BoxName, "Garten");
    box->stop();
    idle();
    ASSERT_TRUE(phone.answered());
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);
    wEpgTimer::hooks().closeProgress = [] {};
}

} // namespace
