// Recordings played in real VLC through the relay: the run list, the row picture, "q".
#include "MoviesTestUtil.h"

#include "core/GlobalsState.h"
#include "movies/MoviePlayers.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "support/TestVlc.h"

#include <QFile>
#include <QUrl>

namespace {

// Plays a recording from the pane in a real VLC and checks the run from start to stop. SetUp
// points the pane's movie hooks at MoviePlayers, so the pane's own calls start, query and end runs
// that VLCRuns keeps. The test then compares three views of a run: the shell object, the requests
// the fake receiver saw, and the row picture. TearDown resets the runs first and then puts the
// former hooks back.
class MoviePlayersTest : public MoviePaneTest {
protected:
    void SetUp() override {
        MoviePaneTest::SetUp();
        USE_TEST_VLC();
        wMovie::Hooks& h = wMovie::hooks();
        h.playMovie = [](const MoviesClass& m, const QString& address, bool network, bool keep) {
            MoviePlayers::play(m, address, network, keep);
        };
        h.isStreamingToVLC = [](const QString& path) { return MoviePlayers::isRunning(path, false); };
        h.isStreamingToNetwork = [](const QString& path) { return MoviePlayers::isRunning(path, true); };
        h.killMovieStream = [](const QString& path) { return MoviePlayers::stopPlayback(path); };
    }
    void TearDown() override {
        VLCRuns::reset();
        wMovie::hooks() = saved;
        MoviePaneTest::TearDown();
    }
    // Waits until the receiver was asked for the recording (VLC reads it through the relay).
    bool fetched(const QString& receiverPath) const {
        // Returns as soon as a request matches; the ten minutes are only the upper limit.
        // "/file?file=" has 11 characters, so mid(11) leaves the percent-encoded path, which is
        // decoded before it is compared.
        return QTest::qWaitFor(
            [&] {
                for (const QString& p : box.httpPaths()) {
                    if (p.startsWith("/file?file=") && QUrl::fromPercentEncoding(p.mid(11).toUtf8()) == receiverPath)
                        return true;
                }
                return false;
            },
            600000);
    }
    // Initialised when the fixture is constructed, before SetUp replaces the hooks, so it holds
    // what TearDown must put back.
    wMovie::Hooks saved = wMovie::hooks();
};

TEST_F(MoviePlayersTest, PlaysThroughTheRelayAndQStopsTheFirstRun) {
    load();
    const int row = rowOf("Tatort");
    pane->lbMovies->setListIndex(row);
    const QString file = pane->movieAt(row)->FileName;

    pane->doStreamToVLC(false);
    ASSERT_EQ(VLCRuns::instance().shells().size(), 1);
    const auto first = VLCRuns::instance().shells().first();
    ASSERT_TRUE(first->IsRunning()) << first->ErrorLog.toStdString();
    EXPECT_TRUE(first->PlayingBoxMovie);
    EXPECT_EQ(first->MovieName, file);
    ASSERT_TRUE(fetched(file));
    const QString cmd = TestVlc::commandLine(first->PID());
    // Other processes can read a command line, so neither the password nor a root login may stand
    // in it.
    EXPECT_FALSE(cmd.contains(box.options().password)) << cmd.toStdString();
    EXPECT_FALSE(cmd.contains("root:")) << cmd.toStdString();
    EXPECT_EQ(pane->getListBoxRowPicture(file).width(), 18);
    // VLC plays the program's playlist, its entry named after the recording.
    QString playlist;
    // With no such argument the name stays empty, and opening it below fails with the command line
    // shown.
    for (const QString& arg : cmd.split(' '))
        if (arg.endsWith(".m3u"))
            playlist = arg;
    QFile entry(playlist);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << cmd.toStdString();
    // Lines end in a lone carriage return; exactly three parts also means that none follows the
    // address.
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\r');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "#EXTM3U");
    EXPECT_EQ(lines[1], "#EXTINF:0,Veltrano - " + pane->movieAt(row)->Title);
    EXPECT_TRUE(lines[2].startsWith("http://127.0.0.1:")) << lines[2].toStdString();

    // With Shift a second run plays beside the first; "q" stops the first of them.
    pane->doStreamToVLC(true);
    ASSERT_EQ(VLCRuns::instance().shells().size(), 2);
    const auto second = VLCRuns::instance().shells().last();
    ASSERT_TRUE(second->IsRunning());
    pane->killSelectedVlcStream(file);
    EXPECT_FALSE(first->IsRunning());
    EXPECT_TRUE(second->IsRunning());
    EXPECT_FALSE(pane->getListBoxRowPicture(file).isNull()) << "the second run still plays";
    pane->killSelectedVlcStream(file);
    EXPECT_FALSE(second->IsRunning());
    EXPECT_TRUE(pane->getListBoxRowPicture(file).isNull());
}

} // namespace
