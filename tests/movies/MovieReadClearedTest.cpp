// The recordings list emptied ("ClearMovies": a location added from the FTP pane, an NFS mount
// with another tab shown) while a read of the same receiver is under way: the read's answer no
// longer counts, and its progress still ends.
#include "MoviesTestUtil.h"

#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "support/HeldSwitch.h"
#include "support/MovieInfoWindow.h"
#include "support/RestoreOnExit.h"

#include <memory>

// Named, so that its helpers meet no other test file's in a unity build.
namespace movie_read_cleared {
namespace {

// The parameter: whether the locations' read is held, else the list's read of the location chosen.
class MovieReadClearedTest : public MoviesTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        box.reset();
        delete pane;
        MoviesTest::TearDown();
    }

    RestoreOnExit<Globals::Hooks> globals{Globals::hooks()};
    std::unique_ptr<FakeBox> box;
    wMovie* pane = nullptr;
    QStringList info;
};

TEST_P(MovieReadClearedTest, TheReadsProgressEnds) {
    const bool locations = GetParam();
    const QString path = locations ? "/web/getlocations" : "/web/movielist";
    const QString progress =
        locations ? LanguageConstants::kGettingMovieLocations() : LanguageConstants::kGettingMovieList();
    ASSERT_NO_FATAL_FAILURE(HeldSwitch::startHolding(box, path));
    aimAt(*box);
    MovieInfoWindow::record(info);
    pane = MovieInfoWindow::shownPane(false);
    ReceiverInfo receiver;
    receiver.enigma2 = true;
    pane->initForReceiver(receiver);

    pane->reloadForReceiver();
    ASSERT_TRUE(waitUntil([&] { return !box->httpPaths().filter(path).isEmpty(); }));
    ASSERT_TRUE(info.value(info.size() - 1).startsWith(progress)) << info.join('|').toStdString();

    pane->command("ClearMovies");
    // The held answer ends (the receiver goes away): it comes for the same receiver.
    box->stop();
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->lbMovies->ListCount(), 0);
    EXPECT_EQ(info.value(info.size() - 1), "(closed)")
        << "the progress stays up: " << info.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cleared, MovieReadClearedTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "LocationsRead" : "ListRead";
                         });

} // namespace
} // namespace movie_read_cleared
