// An EPG list load whose answer is held while the phone's box page switches receivers: the work queue
// drops its result, and the pane's progress ends with it although the switch counted the pane's
// loads on.
#include "EpgPaneFixture.h"

#include "core/LanguageConstants.h"
#include "receiver/BoxesTable.h"
#include "support/FakeBoxRow.h"
#include "support/PhoneReceiverChoice.h"

namespace {

class EpgListDropTest : public EpgPaneTest {
protected:
    void TearDown() override {
        EpgPaneTest::TearDown();
        BoxesTable::reset();
    }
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
        // The main window passes a switch on to every pane.
        boxes.hooks.initGUI = [this] {
            if (pane)
                pane->initForReceiver(chosenReceiverInfo());
        };
        phone.login();
    }

    PhoneReceiverChoice phone;
};

// The current channel's EPG: the held request is the receiver's running service.
TEST_F(EpgListDropTest, TheProgressEndsWhenTheHeldListIsDropped) {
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
