// The floating info window is one for every pane: a job held while the phone's box page switches
// receivers is dropped after the stream pane's channel load of the new receiver has put up its
// progress, and leaves it up; with no load after the switch, the drop ends its own.
#include "StreamPaneFixture.h"

#include "core/LanguageConstants.h"
#include "movies/wMovie.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxesTable.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/PatientTelnet.h"
#include "support/PhoneReceiverChoice.h"
#include "support/ReceiverPair.h"
#include "support/RestoreOnExit.h"

#include <ostream>

namespace {

using namespace StreamPaneTest;

// The held job, and whether the new receiver's channel load starts before it is dropped.
struct HeldJob {
    const char* name;
    const char* heldPath;
    bool streamBouquets; // the stream pane's user-bouquet load, else the recordings pane's read
    bool newLoad;
};

void PrintTo(const HeldJob& c, std::ostream* os) {
    *os << c.name;
}

class StreamLateDropTest : public Fixture, public ::testing::WithParamInterface<HeldJob> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Every progress of the panes and of the receiver requests goes to one window.
        const auto show = [this](const QString& t) { shown << t; };
        const auto close = [this] { shown << "(closed)"; };
        wStream::hooks().showProgress = show;
        wStream::hooks().closeProgress = close;
        Dreambox::hooks().showInfo = show;
        Dreambox::hooks().closeInfo = close;
        Globals::hooks().showInfoWindow = [this](const Globals::InfoRequest& r) { shown << r.text; };
        Globals::hooks().closeInfoWindow = close;
    }
    void TearDown() override {
        movies.reset();
        Fixture::TearDown();
        BoxesTable::reset();
    }

    RestoreOnExit<Dreambox::Hooks> receiverHooks{Dreambox::hooks()};
    RestoreOnExit<Globals::Hooks> globalHooks{Globals::hooks()};
    std::unique_ptr<wMovie> movies;
    QStringList shown;
};

TEST_P(StreamLateDropTest, TheDropEndsOnlyItsOwnProgress) {
    const HeldJob c = GetParam();
    FakeBox::Options held;
    held.stall = true;
    held.stallPath = c.heldPath;
    auto emulated = startBox(held);
    held.stallPath = "/web/epgbouquet";
    auto garten = startBox(held);
    listReceivers({{"Emulated", emulated.get()}, {"Garten", garten.get()}});
    ASSERT_EQ(Dreambox::state().BoxName, "Emulated");
    Dreambox::state().UserTvBouquet.clear();
    Dreambox::state().UserRadioBouquet.clear();
    BoxesTable::instance().hooks.initGUI = [this] {
        Dreambox::state().UserTvBouquet.clear();
        Dreambox::state().UserRadioBouquet.clear();
        pane->initForReceiver(chosenReceiverInfo());
        if (movies)
            movies->initForReceiver(chosenReceiverInfo());
    };
    PhoneReceiverChoice phone;
    phone.login();

    if (c.streamBouquets) {
        showPaneLoading(true); // its bouquets load
    } else {
        window = std::make_unique<QWidget>();
        pane.reset(new wStream(window.get()));
        pane->initForReceiver(chosenReceiverInfo());
        movies = std::make_unique<wMovie>();
        patientTelnetLogin(movies->myTelnetSocket);
        movies->dialogs.showInfo = [](const QString&, const QString&) {};
        movies->initForReceiver(chosenReceiverInfo());
        movies->reloadForReceiver();
    }
    // Held, with its first text up (the bouquet load's come from the receiver thread).
    ASSERT_TRUE(waitUntil([&] { return httpPathStarts(*emulated, c.heldPath) && !shown.isEmpty(); }));
    shown.clear();

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    if (c.newLoad) {
        pane->getBouqueEpg("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet");
        ASSERT_EQ(shown, QStringList({LanguageConstants::kGettingEpgInformations()}));
    }
    // The held answer ends with the receiver left; the box page comes after the drop.
    emulated->stop();
    ASSERT_TRUE(phone.answered());
    if (!c.newLoad) {
        // (The old bouquet load's later texts still come while its work ends.)
        EXPECT_EQ(shown.value(shown.size() - 1), "(closed)") << shown.join('|').toStdString();
        EXPECT_EQ(shown.count("(closed)"), 1) << shown.join('|').toStdString();
        return;
    }
    EXPECT_FALSE(shown.contains("(closed)"))
        << "the old job closed the channel load's progress: " << shown.join('|').toStdString();
    // The channel load ends (its receiver goes away too) and closes its own.
    ASSERT_TRUE(waitUntil([&] { return httpPathStarts(*garten, "/web/epgbouquet"); }));
    garten->stop();
    ASSERT_TRUE(waitUntil([&] { return shown.contains("(closed)"); }));
    idle();
    EXPECT_EQ(shown.value(shown.size() - 1), "(closed)") << shown.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Switch, StreamLateDropTest,
    ::testing::Values(HeldJob{"BouquetsThenChannels", "/web/getservices", true, true},
                      HeldJob{"BouquetsAlone", "/web/getservices", true, false},
                      HeldJob{"RecordingsThenChannels", "/web/getlocations", false, true},
                      HeldJob{"RecordingsAlone", "/web/getlocations", false, false}),
    [](const ::testing::TestParamInfo<HeldJob>& i) { return std::string(i.param.name); });

// A channel load held on the receiver in use while the pane's count passes it by (its lists
// emptied, or the pane set up again for the same receiver): delivered, it is not shown, and its
// progress ends unless a newer channel load owns it.
TEST_F(StreamLateDropTest, APassedByChannelLoadEndsItsProgressUnlessANewerLoadOwnsIt) {
    const QString bouquet = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet";
    const QString loading = LanguageConstants::kGettingEpgInformations();
    for (const bool cleared : {true, false})
        for (const bool newerLoad : {false, true}) {
            SCOPED_TRACE(testing::Message() << (cleared ? "lists cleared" : "set up again")
                                            << (newerLoad ? ", a newer load after" : ""));
            FakeBox::Options held;
            held.stall = true;
            held.stallPath = "/web/epgbouquet";
            auto emulated = startBox(held);
            listReceivers({{"Emulated", emulated.get()}});
            // The bouquet lists are in: the load asks for the bouquet's events alone.
            auto listed = std::make_shared<Bouquet>();
            listed->Service = bouquet;
            Dreambox::state().UserTvBouquet = {listed};
            Dreambox::state().UserRadioBouquet = {listed};
            window = std::make_unique<QWidget>();
            pane.reset(new wStream(window.get()));
            pane->initForReceiver(chosenReceiverInfo());
            shown.clear();

            pane->getBouqueEpg(bouquet);
            ASSERT_TRUE(waitUntil([&] { return httpPathStarts(*emulated, "/web/epgbouquet"); }));
            if (cleared)
                ASSERT_TRUE(pane->command("ClearChannelLists"));
            else
                pane->initForReceiver(chosenReceiverInfo());
            if (newerLoad)
                pane->getBouqueEpg(bouquet);
            emulated->stop();
            idle();
            EXPECT_EQ(shown, newerLoad ? QStringList({loading, loading, "(closed)"})
                                       : QStringList({loading, "(closed)"}));
            pane.reset();
            ReceiverQueue::waitForIdle();
        }
}

} // namespace
