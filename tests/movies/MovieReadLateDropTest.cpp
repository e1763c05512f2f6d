// A recordings list read whose answer is held while the phone's box page switches receivers: the
// new receiver's load puts up its own progress before the old read is dropped, and the drop leaves
// that progress alone; with no load of its own after the switch, the drop ends the old progress.
#include "MoviesTestUtil.h"

#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "support/HeldSwitch.h"
#include "support/MovieInfoWindow.h"
#include "support/PhoneReceiverChoice.h"
#include "support/ReceiverPair.h"
#include "support/RestoreOnExit.h"

#include <memory>

namespace {

// The parameter: whether the new receiver's load starts before the old read is dropped.
class MovieReadLateDropTest : public MoviesTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(HeldSwitch::startHolding(emulated, "/web/movielist"));
        ASSERT_NO_FATAL_FAILURE(HeldSwitch::startHolding(garten, "/web/getlocations"));
        aimAt(*emulated);
        listReceivers({{"Emulated", emulated.get()}, {"Garten", garten.get()}});
        ASSERT_EQ(Dreambox::state().BoxName, "Emulated");
        phone.login();

        MovieInfoWindow::record(info);
        pane = MovieInfoWindow::shownPane(true);
        pane->initForReceiver(chosenReceiverInfo());
        // The switch reaches the pane as the main window passes it on.
        BoxesTable::instance().hooks.initGUI = [this] { pane->initForReceiver(chosenReceiverInfo()); };
    }
    void TearDown() override {
        delete pane;
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        MoviesTest::TearDown();
    }

    RestoreOnExit<Globals::Hooks> globals{Globals::hooks()};
    std::unique_ptr<FakeBox> emulated;
    std::unique_ptr<FakeBox> garten;
    PhoneReceiverChoice phone;
    wMovie* pane = nullptr;
    QStringList info;
};

TEST_P(MovieReadLateDropTest, TheDropEndsOnlyItsOwnProgress) {
    const bool newLoad = GetParam();
    // The locations come; the list of the chosen one is held.
    pane->reloadForReceiver();
    ASSERT_TRUE(waitUntil([&] { return !emulated->httpPaths().filter("/web/movielist").isEmpty(); }));
    ASSERT_TRUE(info.value(info.size() - 1).startsWith(LanguageConstants::kGettingMovieList()))
        << info.join('|').toStdString();
    info.clear();

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    if (newLoad) {
        pane->reloadForReceiver();
        ASSERT_EQ(info, QStringList({LanguageConstants::kGettingMovieLocations()}));
    }
    // The held answer ends with the receiver left; the box page comes after its drop.
    emulated->stop();
    ASSERT_TRUE(phone.answered());
    if (!newLoad) {
        EXPECT_EQ(info, QStringList({"(closed)"}));
        return;
    }
    EXPECT_EQ(info, QStringList({LanguageConstants::kGettingMovieLocations()}))
        << "the old read closed the new receiver's progress";
    // The new receiver's read ends (its receiver goes away too) and closes its own.
    garten->stop();
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_EQ(info.value(info.size() - 1), "(closed)") << info.join('|').toStdString();
    EXPECT_EQ(info.count("(closed)"), 1) << info.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Switch, MovieReadLateDropTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "NewReceiverLoads" : "NothingLoadsAfter";
                         });

} // namespace
