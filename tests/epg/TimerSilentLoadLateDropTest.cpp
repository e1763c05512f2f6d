// Several timers deleted on the Box Timer tab while the phone's box page switches receivers: the
// switch reloads the tab's list of the new receiver, a load that shows no progress of its own. The
// held deletes, dropped, end their own progress then, not when the new receiver's list comes.
#include "core/LanguageConstants.h"
#include "support/TimerDeleteSwitch.h"

// Named, so that its helpers meet no other test file's in a unity build.
namespace timer_silent_load_late_drop {
namespace {

class TimerSilentLoadLateDropTest : public TimerDeleteSwitchTest {
protected:
    void TearDown() override {
        // Whatever a failed case left held ends before the pane waits for its work.
        garten.reset();
        if (box)
            box->stop();
        TimerDeleteSwitchTest::TearDown();
        BoxesTable::reset();
    }
};

TEST_F(TimerSilentLoadLateDropTest, TheDeletesDropEndsTheirProgressBeforeTheNewListComes) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoTimers());
    pane->EpgPanel->setValue(1);
    pane->GetTimerList();
    idle();
    ASSERT_EQ(pane->lbTimers->ListCount(), 2);
    select(pane->lbTimers, {0, 1});

    int closed = 0;
    wEpgTimer::hooks().closeProgress = [&closed] { ++closed; };
    progress.clear();
    pane->DeleteTimer();
    ASSERT_TRUE(waitUntil([&] { return !paths("/web/timerdelete").isEmpty(); }));
    ASSERT_FALSE(progress.isEmpty());

    // The switch reaches the shown tab as the main window passes it on: the new list loads, held.
    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    pane->reloadForReceiver();

    // The held delete ends with the receiver left; the box page comes after the drop.
    box->stop();
    ASSERT_TRUE(phone.answered());
    EXPECT_FALSE(progress.contains(LanguageConstants::kGettingTimerList()))
        << "the new receiver's load shows nothing of its own";
    EXPECT_EQ(closed, 1) << "the deletes' progress (" << progress.join('|').toStdString()
                         << ") stays up while the new receiver's list is held";
    EXPECT_TRUE(garten->httpPaths().filter("/web/timerdelete").isEmpty())
        << "nothing is deleted on the new one";
    // The new receiver's list, held behind the deletes, is asked for once they ended.
    EXPECT_TRUE(waitUntil([&] { return !garten->httpPaths().filter("/web/timerlist").isEmpty(); }));
}

} // namespace
} // namespace timer_silent_load_late_drop
