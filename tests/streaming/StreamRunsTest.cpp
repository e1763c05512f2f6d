/*
 * Starts real sleep processes marked as players, recordings or network streams, then checks which
 * of them the stop functions end and what the queries report. The runs go into the shared VLCRuns
 * list that StreamRuns works on, while timer recordings sit in a list of their own with plain
 * Shell processes. Outcomes are compared as strings of 1 and 0, one digit per run. Both lists and
 * the current receiver are global state, so they are reset around each test.
 */
#include "receiver/StreamRuns.h"

#include "core/GlobalsState.h"
#include "platform/sys/Shell.h"
#include "receiver/Dreambox.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

// Two different services, so a stop aimed at one can be seen to spare the other.
const QString kRunsArd = "1:0:19:283D:3FB:1:C00000:0:0:0:";
const QString kRunsZdf = "1:0:19:2B66:3F3:1:C00000:0:0:0:";

// Stand-in runs: a process that runs until it is stopped, with the kind and receiver given.
class StreamRunsTest : public ::testing::Test {
protected:
    enum Kind { Vlc, Disk, Net, File, NetPlay, BoxMovie };
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
        VLCRuns::reset();
        StreamRuns::resetTimerRecordings();
    }
    // The timer processes are closed while their list still holds them; once it is reset they can
    // no longer be reached through it.
    void TearDown() override {
        VLCRuns::reset();
        for (const auto& r : StreamRuns::timerRecordings())
            r.process->close();
        StreamRuns::resetTimerRecordings();
        Dreambox::reset();
    }
    // A run belongs to the receiver that is current when it is made, so BoxName is set first. It
    // stays set afterwards: the last call decides which receiver is current.
    std::shared_ptr<VLCShell> run(Kind kind, const QString& ref, const QString& box = "A") {
        Dreambox::state().BoxName = box;
        auto s = VLCShell::create();
        s->StreamToVLC = kind == Vlc;
        s->StreamToDisk = kind == Disk;
        s->StreamToNetwork = kind == Net;
        s->PlayingFile = kind == File;
        s->PlayingNetworkStream = kind == NetPlay;
        s->PlayingBoxMovie = kind == BoxMovie;
        s->sRef = ref;
        // Ten minutes outlasts the test, so a run found ended was stopped and did not finish by
        // itself.
        EXPECT_TRUE(s->Execute("/bin/sleep", {"600"}));
        VLCRuns::instance().append(s);
        return s;
    }
    // The digits follow the order of the list passed in: "011" means the first run ended and the
    // other two go on.
    static QString running(const QList<std::shared_ptr<VLCShell>>& runs) {
        QString out;
        for (const auto& r : runs)
            out += r->IsRunning() ? '1' : '0';
        return out;
    }
};

TEST_F(StreamRunsTest, KillVlcStreamCountsThePlayersNowAndSparesRecordingsAndStreams) {
    struct Case {
        const char* name;
        QList<QPair<Kind, QString>> runs;
        QString reference;
        const char* after;
    };
    // File, network and box movie playback count as players too. In the third case the recording
    // is no player, so the ZDF run is the only one and stops although ARD was asked for. In the
    // last case NetPlay makes two players, so the reference has to match and both go on.
    const QList<Case> cases = {
        {"empty reference stops every player", {{Vlc, kRunsArd}, {File, kRunsZdf}, {Disk, kRunsArd}, {Net, kRunsArd}, {BoxMovie, ""}},
         "", "00110"},
        {"a reference stops its first player only", {{Vlc, kRunsArd}, {Vlc, kRunsArd}, {Vlc, kRunsZdf}}, kRunsArd, "011"},
        {"one player running: it stops whatever it shows", {{Vlc, kRunsZdf}, {Disk, kRunsArd}}, kRunsArd, "01"},
        {"a reference without a player of it stops nothing", {{Vlc, kRunsZdf}, {NetPlay, kRunsZdf}}, kRunsArd, "11"},
    };
    for (const Case& c : cases) {
        // Players left from the case before would be counted too and spoil the case with a single
        // player.
        VLCRuns::reset();
        QList<std::shared_ptr<VLCShell>> runs;
        for (const auto& [kind, ref] : c.runs)
            runs << run(kind, ref);
        StreamRuns::KillVlcStream(c.reference);
        EXPECT_EQ(running(runs), QString(c.after)) << c.name;
    }
}

TEST_F(StreamRunsTest, StatusAndQueriesLookAtRunningRunsOfEveryReceiver) {
    EXPECT_FALSE(StreamRuns::CheckVlcShellsStatus().vlcActive());
    EXPECT_FALSE(StreamRuns::StreamToDiskInProgress(true));
    auto rec = run(Disk, kRunsArd, "B");
    auto play = run(BoxMovie, "", "A");
    Dreambox::state().BoxName = "A";
    StreamRuns::Status st = StreamRuns::CheckVlcShellsStatus();
    EXPECT_TRUE(st.streamToDisk);
    EXPECT_TRUE(st.playingBoxMovie);
    EXPECT_TRUE(st.vlcActive());
    EXPECT_FALSE(st.streamToNetwork);
    EXPECT_TRUE(StreamRuns::StreamToDiskInProgress(true));
    EXPECT_FALSE(StreamRuns::StreamToDiskInProgress(false)); // B's, and A is current
    // Letter case does not matter, neither in the reference here nor in the receiver name "b"
    // below.
    EXPECT_TRUE(StreamRuns::isStreamingToDisk(kRunsArd.toLower()));
    EXPECT_EQ(StreamRuns::ChannelIsRecordingToDisk(kRunsArd, "A"), nullptr);
    EXPECT_EQ(StreamRuns::ChannelIsRecordingToDisk(kRunsArd, "b"), rec);
    // The first listed run of the service, unless it records (skip) — also once it ended.
    EXPECT_EQ(StreamRuns::getVLCStreamChell(kRunsArd, false), rec);
    EXPECT_EQ(StreamRuns::getVLCStreamChell(kRunsArd, true), nullptr);
    rec->KillStream();
    EXPECT_EQ(StreamRuns::getVLCStreamChell(kRunsArd, false), rec);
    EXPECT_FALSE(StreamRuns::CheckVlcShellsStatus().streamToDisk);
    // A run that plays and streams counts by its first kind only.
    auto both = run(Vlc, kRunsZdf);
    // Set after the start, which works because the status reads the flags at the time of the call.
    both->StreamToNetwork = true;
    st = StreamRuns::CheckVlcShellsStatus();
    EXPECT_TRUE(st.streamToVlc);
    EXPECT_FALSE(st.streamToNetwork);
}

TEST_F(StreamRunsTest, StopsMatchReceiverAndReferenceAndQuitStopsEverything) {
    auto recA = run(Disk, kRunsArd, "A");
    auto recB = run(Disk, kRunsArd, "B");
    auto netA = run(Net, kRunsZdf, "A");
    auto playB = run(Vlc, kRunsZdf, "B");
    // Receiver B stops its own recording of the channel; A's goes on.
    EXPECT_TRUE(StreamRuns::KillStreamToDisk(kRunsArd, "B"));
    EXPECT_EQ(running({recA, recB, netA, playB}), "1011");
    // False reports that no recording matched; C has none.
    EXPECT_FALSE(StreamRuns::KillStreamToDisk(kRunsArd, "C"));
    // All streams of B: every network stream, and B's other runs.
    StreamRuns::KillAllStreams("B");
    EXPECT_EQ(running({recA, recB, netA, playB}), "1000");
    // Quit: every run of every receiver, timer recordings too.
    auto timer = std::make_shared<Shell>();
    // Asynchronous, so that execute returns while the process is still running.
    timer->mode = Shell::Mode::Asynchronous;
    ASSERT_TRUE(timer->execute("/bin/sleep", {"600"}));
    StreamRuns::addTimerRecording({timer, QDateTime(), kRunsZdf, "C", "/tmp/t.ts"});
    EXPECT_TRUE(StreamRuns::StreamToDiskInProgress(true));
    StreamRuns::KillEverything();
    EXPECT_EQ(running({recA}), "0");
    // The timer's process may take a moment to end, so its stop is waited for.
    EXPECT_TRUE(waitUntil([&] { return !timer->isRunning(); }));
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
    EXPECT_TRUE(StreamRuns::timerRecordings().isEmpty());
}

TEST_F(StreamRunsTest, EndedRecordingsStopAtTheCheckAfterTheirEnd) {
    // One fixed time serves for the end dates and the check, so the result does not depend on how
    // long the starts take.
    const QDateTime now = QDateTime::currentDateTime();
    auto past = run(Disk, kRunsArd);
    past->EndDate = now.addSecs(-1);
    auto future = run(Disk, kRunsZdf);
    future->EndDate = now.addSecs(60);
    // Without an end date a recording is left running by the check.
    auto endless = run(Disk, kRunsZdf, "B");
    auto player = run(Vlc, kRunsArd);
    player->EndDate = now.addSecs(-60); // only recordings end by their time
    auto timer = std::make_shared<Shell>();
    timer->mode = Shell::Mode::Asynchronous;
    ASSERT_TRUE(timer->execute("/bin/sleep", {"600"}));
    StreamRuns::addTimerRecording({timer, now.addSecs(-5), kRunsArd, "A", "/tmp/t.ts"});
    StreamRuns::stopEndedRecordings(now);
    EXPECT_EQ(running({past, future, endless, player}), "0111");
    // Unlike the runs, a timer recording leaves its list in the check itself.
    EXPECT_TRUE(StreamRuns::timerRecordings().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !timer->isRunning(); }));
    // Ended runs stay listed until the list is purged.
    EXPECT_EQ(VLCRuns::instance().shells().size(), 4);
    // Only the ended ARD recording goes, which takes the list from four to three.
    VLCRuns::instance().RemoveKilledVlcShell();
    EXPECT_EQ(VLCRuns::instance().shells().size(), 3);
}

} // namespace
