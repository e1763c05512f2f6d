// A bouquet load of the stream pane whose answer is held while the user switches receivers (or
// closes the pane): the work queue drops its result, and the progress it put up in the real info
// window must end with it rather than stay over the pane.
#include "StreamPaneFixture.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "receiver/DreamboxHooks.h"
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
        Dreambox::hooks() = savedDreambox;
        InfoWindowFixture::TearDown();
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

        pointAt(*first, "Keller", c.enigma1);
        showPaneLoading(!c.enigma1);
        ASSERT_TRUE(waitUntil([&] { return httpPathStarts(*first, bouquetRequest); }));
        ASSERT_TRUE(waitUntil([&] { return shown.contains(c.progress); }));
        ASSERT_TRUE(waitUntil([] { return wInfo::isOpen(); }));

        if (c.then == Then::SwitchReceiver) {
            // The Box menu's switch: another receiver is current, the pane stops its refresh.
            // By hand: while the load's progress sheet is up over the main window, its Box menu takes no choice.
            pane->stopForSwitch();
            pointAt(*second, "Garten", c.enigma1);
        } else {
            pane.reset();
        }
        // The held answer ends (the receiver goes away); its result no longer counts.
        first->stop();
        ASSERT_TRUE(ReceiverQueue::waitForIdle());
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
