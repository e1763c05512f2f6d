// A timer list load whose answer is held while the user switches receivers (or closes the pane):
// the work queue drops its result, and the pane's progress ends with it.
#include "EpgPaneFixture.h"

#include "core/LanguageConstants.h"
#include "receiver/DreamboxHooks.h"

namespace {

class TimerListDropTest : public EpgPaneTest {};

TEST_F(TimerListDropTest, TheProgressEndsWhenTheHeldListIsDropped) {
    for (const bool closePane : {false, true}) {
        SCOPED_TRACE(closePane ? "pane closed" : "switched");
        start(FakeBox::Generation::OpenWebif, {"--stall", "--stall-path", "/web/timerlist"});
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
            // The Box menu's switch: another receiver is current, the pane starts afresh.
            // By hand: while the load's progress sheet is up over the main window, its Box menu takes no choice.
            Dreambox::state().BoxName = "Garten";
            ReceiverInfo info;
            info.enigma2 = true;
            info.name = "Garten";
            pane->initForReceiver(info);
        }
        // The held answer ends (the receiver goes away); its result no longer counts.
        box->stop();
        idle();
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
    idle();
    int closed = 0;
    Dreambox::hooks().closeInfo = [&closed] { ++closed; };
    Dreambox::hooks().showInfo = [](const QString&) {};
    progress.clear();
    pane->bbCreateNewTimerEvent_Action();
    EXPECT_EQ(progress, QStringList({"please wait..."}));
    ASSERT_TRUE(waitUntil([&] { return !paths("/web/getservices").isEmpty(); }));
    Dreambox::state().BoxName = "Garten";
    box->stop();
    idle();
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(wEditTimer::current(), nullptr);
    Dreambox::hooks() = saved;
}

} // namespace
