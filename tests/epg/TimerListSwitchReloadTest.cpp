// The timer list asked for with its progress ("Getting timer list") is held while the phone's box
// page switches receivers; the main window reloads the shown Box Timer tab for the new receiver, a
// load that shows no progress. The held list, dropped, still ends its own progress.
#include "EpgPaneFixture.h"

#include "core/LanguageConstants.h"
#include "receiver/BoxesTable.h"
#include "support/PhoneReceiverChoice.h"
#include "support/ReceiverPair.h"

#include <QSignalBlocker>

// Named, so that its helpers meet no other test file's in a unity build.
namespace timer_list_switch_reload {
namespace {

class TimerListSwitchReloadTest : public EpgPaneTest {
protected:
    void TearDown() override {
        garten.reset();
        if (box)
            box->stop();
        EpgPaneTest::TearDown();
        BoxesTable::reset();
    }

    std::unique_ptr<FakeBox> garten;
    PhoneReceiverChoice phone;
    QStringList shown;
};

TEST_F(TimerListSwitchReloadTest, TheHeldListsDropEndsItsProgressAfterTheSilentReload) {
    ASSERT_NO_FATAL_FAILURE(start(FakeBox::Generation::OpenWebif, {"--stall", "--stall-path", "/web/timerlist"}));
    garten = std::make_unique<FakeBox>(boxOptions(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(garten->started()) << garten->errorString().toStdString();
    listReceivers({{"Emulated", box.get()}, {"Garten", garten.get()}});
    Dreambox::state().BoxWebinterface = "OWIF 1.5.2";
    BoxesTable::instance().hooks.initGUI = [this] { pane->initForReceiver(chosenReceiverInfo()); };
    pane->initForReceiver(chosenReceiverInfo());
    phone.login();
    wEpgTimer::hooks().showProgress = [this](const QString& t) { shown << t; };
    wEpgTimer::hooks().closeProgress = [this] { shown << "(closed)"; };
    {
        // The Box Timer tab is the one shown; choosing it here loads nothing.
        const QSignalBlocker quiet(pane->EpgPanel);
        pane->EpgPanel->setValue(1);
    }

    pane->bbGetTimer_Action();
    ASSERT_TRUE(waitUntil([&] { return !paths("/web/timerlist").isEmpty(); }));
    ASSERT_EQ(shown, QStringList({LanguageConstants::kGettingTimerList()}));

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    // What the main window does for the shown tab after a switch.
    pane->reloadForReceiver();

    // The held answer ends with the receiver left; the box page comes after the drop.
    box->stop();
    ASSERT_TRUE(phone.answered());
    ASSERT_TRUE(waitUntil([&] { return !garten->httpPaths().filter("/web/timerlist").isEmpty(); }));
    idle();
    EXPECT_EQ(shown.value(shown.size() - 1), "(closed)")
        << "left up: " << shown.join('|').toStdString();
}

} // namespace
} // namespace timer_list_switch_reload
