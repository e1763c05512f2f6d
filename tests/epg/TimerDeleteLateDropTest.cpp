// Deleting timers while the phone's box page switches receivers: the held delete is dropped. Its
// drop ends the progress of several deletes, unless the new receiver's timer list load has put up
// its own meanwhile; a single delete, which shows none, ends none.
#include "core/LanguageConstants.h"
#include "support/TimerDeleteSwitch.h"

#include <ostream>

namespace {

struct LateDelete {
    bool several;     // two timers deleted (with a progress), else one (none)
    bool newLoad;     // the new receiver's timer list is read before the drop
    int closedByDrop; // progress closes when the old delete is dropped
};

void PrintTo(const LateDelete& c, std::ostream* os) {
    *os << (c.several ? "several" : "one") << (c.newLoad ? ", then the new list" : "");
}

class TimerDeleteLateDropTest : public TimerDeleteSwitchTest,
                                public ::testing::WithParamInterface<LateDelete> {
protected:
    void TearDown() override {
        TimerDeleteSwitchTest::TearDown();
        garten.reset();
        BoxesTable::reset();
    }
    int closed = 0;
};

TEST_P(TimerDeleteLateDropTest, TheDropEndsOnlyItsOwnProgress) {
    const LateDelete c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWithTwoTimers());
    pane->GetTimerList();
    idle();
    ASSERT_EQ(pane->lbTimers->ListCount(), 2);
    if (c.several)
        select(pane->lbTimers, {0, 1});
    else
        pane->lbTimers->setListIndex(0);

    wEpgTimer::hooks().closeProgress = [this] { ++closed; };
    progress.clear();
    pane->DeleteTimer();
    ASSERT_TRUE(waitUntil([&] { return !paths("/web/timerdelete").isEmpty(); }));
    EXPECT_EQ(progress.isEmpty(), !c.several) << progress.join('|').toStdString();

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    if (c.newLoad) {
        progress.clear();
        pane->bbGetTimer_Action();
        ASSERT_EQ(progress, QStringList({LanguageConstants::kGettingTimerList()}));
    }
    // The held answer ends with the receiver left; the box page comes after the drop.
    box->stop();
    ASSERT_TRUE(phone.answered());
    EXPECT_EQ(closed, c.closedByDrop);
    EXPECT_TRUE(garten->httpPaths().filter("/web/timerdelete").isEmpty())
        << "nothing is deleted on the new one";
    if (!c.newLoad)
        return;
    // The new receiver's list ends (its receiver goes away too) and closes its own progress.
    garten->stop();
    idle();
    EXPECT_EQ(closed, 1);
}

INSTANTIATE_TEST_SUITE_P(Deletes, TimerDeleteLateDropTest,
                         ::testing::Values(LateDelete{true, true, 0}, LateDelete{true, false, 1},
                                           LateDelete{false, true, 0}, LateDelete{false, false, 0}),
                         [](const ::testing::TestParamInfo<LateDelete>& i) {
                             return std::string(i.param.several ? "Several" : "One") +
                                    (i.param.newLoad ? "ThenNewList" : "Alone");
                         });

} // namespace
