// The recordings pane's jobs end only their own progress in the floating info window: a rename
// held while the phone's box page switches receivers is dropped after the new receiver's read has
// put up its progress, and leaves it up; a read the pane passed by on the same receiver (its list
// emptied, the pane set up again) ends its progress when it is delivered, unless a newer read
// has put up its own.
#include "MoviesTestUtil.h"

#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "support/MovieInfoWindow.h"
#include "support/PhoneReceiverChoice.h"
#include "support/ReceiverPair.h"
#include "support/RestoreOnExit.h"

#include <QSignalSpy>

#include <memory>

#include <ostream>

namespace {

class MovieProgressOwnerTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        MovieInfoWindow::record(info);
    }
    void TearDown() override {
        delete pane;
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        MoviesTest::TearDown();
    }
    static std::unique_ptr<FakeBox> heldAt(const QString& path, FakeBox::Generation generation) {
        FakeBox::Options held;
        held.generation = generation;
        held.stall = true;
        held.stallPath = path;
        auto box = std::make_unique<FakeBox>(held);
        EXPECT_TRUE(box->started()) << box->errorString().toStdString();
        return box;
    }
    void makePane() {
        pane = MovieInfoWindow::shownPane(true);
        pane->initForReceiver(chosenReceiverInfo());
        // The switch reaches the pane as the main window passes it on.
        BoxesTable::instance().hooks.initGUI = [this] { pane->initForReceiver(chosenReceiverInfo()); };
    }

    RestoreOnExit<Globals::Hooks> globals{Globals::hooks()};
    wMovie* pane = nullptr;
    QStringList info;
};

// The parameter: whether the new receiver's list read starts before the old rename is dropped.
class MovieRenameLateDropTest : public MovieProgressOwnerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MovieRenameLateDropTest, TheDropEndsOnlyItsOwnProgress) {
    const bool newLoad = GetParam();
    // Renames are an Enigma1 road: the rename is held on the first, the list read on the second.
    const QString movies = "/cgi-bin/getServices?ref=4097:7:0:1:";
    auto emulated = heldAt("/cgi-bin/renameMovie", FakeBox::Generation::Enigma1);
    auto garten = heldAt(movies, FakeBox::Generation::Enigma1);
    listReceivers({{"Emulated", emulated.get()}, {"Garten", garten.get()}}, "enigma1");
    ASSERT_EQ(Dreambox::state().BoxName, "Emulated");
    PhoneReceiverChoice phone;
    phone.login();
    makePane();
    QSignalSpy loaded(pane, &wMovie::movieListLoaded);
    pane->reloadForReceiver();
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
    ASSERT_GT(pane->lbMovies->ListCount(), 0);

    info.clear();
    pane->lbMovies->setCell(0, 0, "Renamed");
    pane->lbMovies_CellAction(0, 0);
    ASSERT_TRUE(waitUntil([&] { return !emulated->httpPaths().filter("/cgi-bin/renameMovie").isEmpty(); }));
    ASSERT_EQ(info, QStringList({LanguageConstants::kRenamingMovie() + "..."}));
    info.clear();

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    if (newLoad) {
        pane->reloadForReceiver();
        ASSERT_EQ(info.size(), 1);
        ASSERT_TRUE(info[0].startsWith(LanguageConstants::kGettingMovieList())) << info[0].toStdString();
    }
    // The held answer ends with the receiver left; the box page comes after its drop.
    emulated->stop();
    ASSERT_TRUE(phone.answered());
    EXPECT_TRUE(garten->httpPaths().filter("/cgi-bin/renameMovie").isEmpty())
        << "nothing renamed on the new one";
    if (!newLoad) {
        EXPECT_EQ(info, QStringList({"(closed)"}));
        return;
    }
    EXPECT_FALSE(info.contains("(closed)"))
        << "the rename closed the new read's progress: " << info.join('|').toStdString();
    // The new receiver's read ends (its receiver goes away too) and closes its own.
    garten->stop();
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_EQ(info.value(info.size() - 1), "(closed)") << info.join('|').toStdString();
    EXPECT_EQ(info.count("(closed)"), 1) << info.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Switch, MovieRenameLateDropTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "NewReceiverReads" : "NothingReadsAfter";
                         });

// A list read held on the receiver in use while the pane's count passes it by.
struct PassedBy {
    const char* name;
    bool clearCommand; // the "ClearMovies" command, else the pane set up again for the same receiver
    bool newerRead;    // a read of the whole list starts after it
};

void PrintTo(const PassedBy& c, std::ostream* os) {
    *os << c.name;
}

class MovieReadPassedByTest : public MovieProgressOwnerTest,
                              public ::testing::WithParamInterface<PassedBy> {};

TEST_P(MovieReadPassedByTest, ItsProgressEndsUnlessANewerReadOwnsIt) {
    const PassedBy c = GetParam();
    auto emulated = heldAt("/web/movielist", FakeBox::Generation::OpenWebif);
    listReceivers({{"Emulated", emulated.get()}});
    makePane();
    // The locations come; the list of the chosen one is held.
    pane->reloadForReceiver();
    ASSERT_TRUE(waitUntil([&] { return !emulated->httpPaths().filter("/web/movielist").isEmpty(); }));
    ASSERT_TRUE(info.value(info.size() - 1).startsWith(LanguageConstants::kGettingMovieList()))
        << info.join('|').toStdString();
    info.clear();

    if (c.clearCommand)
        ASSERT_TRUE(pane->command("ClearMovies"));
    else
        pane->initForReceiver(chosenReceiverInfo());
    if (c.newerRead) {
        ASSERT_TRUE(pane->command("ReloadMovies"));
        ASSERT_EQ(info, QStringList({LanguageConstants::kGettingMovieLocations()}));
    }
    // The held answer ends (the receiver goes away): the same receiver, so the read is delivered.
    emulated->stop();
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    QCoreApplication::processEvents();
    if (!c.newerRead) {
        EXPECT_EQ(pane->lbMovies->ListCount(), 0) << "the passed-by read shows nothing";
        EXPECT_EQ(info, QStringList({"(closed)"}));
        return;
    }
    // The newer read's texts each end once; the passed-by read closed none of them.
    ASSERT_FALSE(info.isEmpty());
    EXPECT_EQ(info.first(), LanguageConstants::kGettingMovieLocations()) << info.join('|').toStdString();
    EXPECT_EQ(info.last(), "(closed)") << info.join('|').toStdString();
    for (int i = 1; i < info.size(); ++i)
        EXPECT_FALSE(info[i] == "(closed)" && info[i - 1] == "(closed)")
            << "closed with nothing up: " << info.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(SameReceiver, MovieReadPassedByTest,
                         ::testing::Values(PassedBy{"Cleared", true, false},
                                           PassedBy{"SetUpAgain", false, false},
                                           PassedBy{"ClearedThenReloaded", true, true},
                                           PassedBy{"SetUpAgainThenReloaded", false, true}),
                         [](const ::testing::TestParamInfo<PassedBy>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
