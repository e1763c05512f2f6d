// A bouquet load of the stream pane whose answer is held while the user switches receivers (or
// closes the pane): the work queue drops its result, and the progress it put up in the real info
// window must end with it rather than stay over the pane.
#include "StreamPaneFixture.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "receiver/BoxesTable.h"
#include "receiver/DreamboxHooks.h"
#include "support/FakeBoxRow.h"
#include "support/PhoneReceiverChoice.h"
#include "tools/wInfo.h"

#include <QApplication>

namespace {

using namespace StreamPaneTest;

class StreamPaneLoadSwitch : public InfoWindowFixture {
protected:
    void SetUp() override {
        InfoWindowFixture::SetUp();
        savedDreambox = Dreambox::hooks();
        Dreambox::hooks().showInfo = [this](const QString& t) {
            shown << t;
            Globals::ShowInfo(t, false);
        };
        Dreambox::hooks().closeInfo = [] { Globals::CloseInfoWindow(); };
    }
    void TearDown() override {
        pane.reset();
        ReceiverQueue::waitForIdle();
        wInfo::closeIfOpen();
        BoxesTable::reset();
        Dreambox::hooks() = savedDreambox;
        InfoWindowFixture::TearDown();
    }
    // The receiver list: the held receiver, current, and the one the phone switches to. A switch
    // reaches the pane as the main window passes it on to every pane; its reload of the tab shown
    // comes as a step of its own after, so the dropped load is seen to end its progress itself.
    void listReceivers(const FakeBox& held, const FakeBox& other, bool enigma1) {
        BoxesTable::reset();
        BoxesTable& boxes = BoxesTable::instance();
        const std::pair<QString, const FakeBox*> receivers[] = {{"Keller", &held}, {"Garten", &other}};
        for (const auto& [name, box] : receivers) {
            QStringList row = fakeBoxRow(name, *box);
            row[BoxesPrefs::OS] = enigma1 ? "enigma1" : "enigma2";
            row[BoxesPrefs::Internet] = "0";
            boxes.AddRow(row);
        }
        boxes.setListIndex(0);
        // Nothing loaded from the last case's receiver.
        Dreambox::state().UserTvBouquet.clear();
        Dreambox::state().UserRadioBouquet.clear();
        boxes.hooks.initGUI = [this] {
            if (!pane)
                return;
            const ReceiverInfo info = chosenReceiverInfo();
            Dreambox::state().UserTvBouquet.clear();
            Dreambox::state().UserRadioBouquet.clear();
            pane->initForReceiver(info);
        };
    }

    Dreambox::Hooks savedDreambox;
};

TEST_F(StreamPaneLoadSwitch, TheProgressEndsWhenTheHeldLoadIsDropped) {
    enum class Then { SwitchReceiver, ClosePane };
    const QString bouquets = LanguageConstants::kGettingTvBouquets();
    const QString channels = LanguageConstants::kGettingEpgInformations();
    const struct {
        bool enigma1;
        QString heldRequest;
        QString progress;
        Then then;
    } cases[] = {{false, "/web/getservices", bouquets, Then::SwitchReceiver},
                 {true, "/cgi-bin/getServices", bouquets, Then::SwitchReceiver},
                 {false, "/web/getservices", bouquets, Then::ClosePane},
                 // The first bouquet's channels, once the bouquets are in.
                 {false, "/web/epgbouquet", channels, Then::SwitchReceiver},
                 {false, "/web/epgbouquet", channels, Then::ClosePane}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.enigma1 ? "Enigma1 " : "Enigma2 ") << c.heldRequest.toStdString()
                     << (c.then == Then::ClosePane ? ", pane closed" : ", switched"));
        const QString bouquetRequest = c.heldRequest;
        FakeBox::Options held;
        held.generation = c.enigma1 ? FakeBox::Generation::Enigma1 : FakeBox::Generation::OpenWebif;
        held.stall = true;
        held.stallPath = bouquetRequest;
        auto first = startBox(held);
        FakeBox::Options answering;
        answering.generation = held.generation;
        auto second = startBox(answering);
        shown.clear();

        listReceivers(*first, *second, c.enigma1);
        PhoneReceiverChoice phone;
        phone.login();
        showPaneLoading(!c.enigma1);
        ASSERT_TRUE(waitUntil([&] { return httpPathStarts(*first, bouquetRequest); }));
        ASSERT_TRUE(waitUntil([&] { return shown.contains(c.progress); }));
        ASSERT_TRUE(waitUntil([] { return wInfo::isOpen(); }));

        if (c.then == Then::SwitchReceiver) {
            // The load's progress holds the main window's Box menu; the phone's box page switches.
            phone.choose("Garten");
            EXPECT_EQ(Dreambox::state().BoxName, "Garten");
        } else {
            pane.reset();
        }
        // The held answer ends (the receiver goes away); its result no longer counts.
        first->stop();
        ASSERT_TRUE(ReceiverQueue::waitForIdle());
        if (c.then == Then::SwitchReceiver) {
            ASSERT_TRUE(phone.answered());
            EXPECT_TRUE(phone.page().contains("Box Selection")) << phone.page().constData();
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(wInfo::isOpen());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        if (pane) {
            // The pane loads the new receiver as usual, and nothing is left up after.
            pane->reloadForReceiver();
            idle();
            EXPECT_GT(pane->lbBouquets->ListCount(), 0);
            EXPECT_FALSE(wInfo::isOpen());
            EXPECT_TRUE(Dreambox::state().UserTvBouquet.size() > 0);
        }
        pane.reset();
        ReceiverQueue::waitForIdle();
        wInfo::closeIfOpen();
    }
}

} // namespace
