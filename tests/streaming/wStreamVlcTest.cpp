// The streaming pane with the real VLC against the emulator's stream port.
#include "support/ProgramPort.h"
#include "StreamPaneFixture.h"

#include "streaming/wStreaminfo.h"
#include "support/TestVlc.h"
#include "platform/ui/BevelButton.h"
#include "ui/EditFieldQNL.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QJsonObject>
#include <QTcpServer>

namespace {

using namespace StreamPaneTest;

class wStreamVlcTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        USE_TEST_VLC();
    }
    static QStringList streamRefs(const FakeBox& box) {
        QStringList out;
        for (const QJsonObject& e : box.requests("stream"))
            out << e.value("ref").toString();
        return out;
    }
    static std::shared_ptr<VLCShell> lastRun() {
        const auto& all = VLCRuns::instance().shells();
        return all.isEmpty() ? nullptr : all.last();
    }
    // VLC itself runs (the wrapper hands its process on) and has asked the stream port.
    static bool asked(const FakeBox& box, const QString& ref) { return streamRefs(box).contains(ref); }
};

TEST_F(wStreamVlcTest, PlaysTheSelectedChannelWithoutTheLoginOnItsCommandLine) {
    FakeBox::Options o;
    o.extraArgs = {"--stream-auth"};
    auto box = startBox(o);
    pointAt(*box, "Living room");
    openPane();
    pane->lbStreamEpgDescription->setListIndex(rowOf(kPaneZdf));
    pane->lbStreamEpgDescription_KeyDown("v");
    ASSERT_TRUE(waitUntil([&] { return lastRun() && lastRun()->StreamToVLC; }));
    const auto run = lastRun();
    EXPECT_EQ(run->sRef, kPaneZdf);
    EXPECT_EQ(run->BoxName, "Living room");
    ASSERT_TRUE(waitUntil([&] { return asked(*box, kPaneZdf) || !run->IsRunning(); })) << run->ErrorLog.toStdString();
    ASSERT_TRUE(run->IsRunning()) << run->ErrorLog.toStdString();
    const QString cmd = TestVlc::commandLine(run->PID());
    EXPECT_FALSE(cmd.contains("dreambox")) << cmd.toStdString();
    EXPECT_FALSE(cmd.contains("root:")) << cmd.toStdString();
    EXPECT_TRUE(StreamRuns::isStreamingToVLC(kPaneZdf));
    EXPECT_FALSE(pane->getListBoxRowPicture(kPaneZdf).isNull());

    // The output window shows the run, its login masked.
    wStreaminfo* info = wStreaminfo::showFor(StreamRuns::getVLCStreamChell(kPaneZdf, false), pane.get());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->DebugField->toPlainText().startsWith("PID: " + QString::number(run->PID()) + "\n"));
    info->ReadText();
    EXPECT_FALSE(info->DebugField->toPlainText().contains("dreambox"));
    info->close();

    // Q stops the player.
    const qint64 pid = run->PID();
    pane->lbStreamEpgDescription_KeyDown("q");
    EXPECT_FALSE(run->IsRunning());
    ASSERT_TRUE(waitUntil([&] { return TestVlc::processGone(pid); }));
    EXPECT_FALSE(StreamRuns::StreamToVlcInProgress());
}

TEST_F(wStreamVlcTest, RecordsAChannelIntoATransportStreamFileThatEndsAtItsTime) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    pane->lbStreamEpgDescription->setListIndex(rowOf(kPaneZdf));
    // A name the user typed with quotes (VLC's short output form cut it at the first).
    recordingFile = dir.filePath("ZDF \"now\" it's.ts");
    recordingLength = std::nullopt; // endless
    pane->lbStreamEpgDescription_KeyDown("d");
    ASSERT_TRUE(waitUntil([&] { return lastRun() && lastRun()->StreamToDisk; }));
    const auto rec = lastRun();
    EXPECT_TRUE(suggested.endsWith(".ts")) << suggested.toStdString();
    EXPECT_EQ(rec->sRef, kPaneZdf);
    EXPECT_FALSE(rec->EndDate.isValid());
    EXPECT_TRUE(pane->bbEditStreamsToDisk->isEnabled());
    // About five seconds of stream (some 70 kB a second).
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(recordingFile).size() > 350 * 1024 || !rec->IsRunning(); }))
        << rec->ErrorLog.toStdString();
    ASSERT_TRUE(rec->IsRunning()) << rec->ErrorLog.toStdString();
    EXPECT_TRUE(asked(*box, kPaneZdf));

    // An end in the future keeps it; a past end stops it at the next check.
    rec->EndDate = QDateTime::currentDateTime().addSecs(600);
    pane->stopRecordingTimer_Action();
    EXPECT_TRUE(rec->IsRunning());
    rec->EndDate = QDateTime::currentDateTime().addSecs(-1);
    const qint64 pid = rec->PID();
    pane->stopRecordingTimer_Action();
    EXPECT_FALSE(rec->IsRunning());
    ASSERT_TRUE(waitUntil([&] { return TestVlc::processGone(pid); }));
    const TestVlc::Probe p = TestVlc::probe(recordingFile);
    EXPECT_TRUE(p.ok) << p.errors.toStdString();
    EXPECT_EQ(p.format, "mpegts");
}

TEST_F(wStreamVlcTest, ARefusedChannelGivesTheMessageAndTheRunGoes) {
    FakeBox::Options o;
    o.extraArgs = {"--stream-refuse", kPaneZdf};
    auto box = startBox(o);
    pointAt(*box, "Living room");
    openPane();
    pane->StreamToVLC(kPaneZdf, false, QString());
    ASSERT_TRUE(waitUntil([&] { return lastRun() && lastRun()->StreamToVLC; }));
    const auto run = lastRun();
    ASSERT_TRUE(waitUntil([&] { return !run->IsRunning(); })) << run->ErrorLog.toStdString();
    EXPECT_TRUE(run->refusedByReceiver());
    ASSERT_TRUE(waitUntil([&] { return messages.contains("ERROR:\nThis channel is not playable!"); }))
        << messages.join('|').toStdString();
    VLCRuns::instance().RemoveKilledVlcShell();
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
    EXPECT_FALSE(pane->getListBoxRowPicture(kPaneZdf).size().width() > 0);
}

TEST_F(wStreamVlcTest, ReStreamsTheChannelAndRefusesBadSettingsWithAMessage) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    QuarnPrefs::SetPref("efNetWorkVideoBitRate", QString("400"));
    QuarnPrefs::SetPref("efNetworkAudioBitrate", QString("128"));
    QuarnPrefs::SetPref("efNetworkVideoWidth", QString("320"));
    // A setting the stream cannot use: a message, no VLC.
    QuarnPrefs::SetPref("efNetworkStreamPort", QString("8181 --x"));
    pane->StreamToNetWork(kPaneZdf, QString());
    idle();
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
    ASSERT_FALSE(messages.isEmpty());

    // A free port for VLC's own HTTP output.
    const quint16 port = programPort();
    QuarnPrefs::SetPref("efNetworkStreamPort", QString::number(port));
    messages.clear();
    pane->StreamToNetWork(kPaneZdf, QString());
    ASSERT_TRUE(waitUntil([&] { return lastRun() && lastRun()->StreamToNetwork; })) << messages.join('|').toStdString();
    const auto net = lastRun();
    EXPECT_EQ(net->sRef, kPaneZdf);
    ASSERT_TRUE(waitUntil([&] { return asked(*box, kPaneZdf) || !net->IsRunning(); })) << net->ErrorLog.toStdString();
    EXPECT_TRUE(StreamRuns::StreamToNetworkInProgress(true));
    EXPECT_TRUE(pane->bbPlayNetworkStream->isEnabled());
    EXPECT_TRUE(pane->getNetworkStreamURL().endsWith(":" + QString::number(port)));
    pane->KillStreamToNetwork();
    EXPECT_FALSE(StreamRuns::StreamToNetworkInProgress(true));
}

TEST_F(wStreamVlcTest, TwoReceiversRecordOneChannelAndEachStopsItsOwnQuitStopsAll) {
    auto a = startBox();
    auto b = startBox();
    pointAt(*a, "Living room");
    openPane();
    recordingLength = std::nullopt;
    recordingFile = dir.filePath("a.ts");
    pane->StreamToDiskAction(kPaneArd);
    ASSERT_TRUE(waitUntil([&] { return StreamRuns::ChannelIsRecordingToDisk(kPaneArd, "Living room") != nullptr; }));
    const auto recA = StreamRuns::ChannelIsRecordingToDisk(kPaneArd, "Living room");

    // Receiver B: the same channel records for B, no question about A's recording.
    pointAt(*b, "Bedroom");
    recordingFile = dir.filePath("b.ts");
    pane->StreamToDiskAction(kPaneArd);
    ASSERT_TRUE(waitUntil([&] { return StreamRuns::ChannelIsRecordingToDisk(kPaneArd, "Bedroom") != nullptr; }));
    const auto recB = StreamRuns::ChannelIsRecordingToDisk(kPaneArd, "Bedroom");
    EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
    EXPECT_NE(recA, recB);
    ASSERT_TRUE(waitUntil([&] { return asked(*b, kPaneArd) || !recB->IsRunning(); })) << recB->ErrorLog.toStdString();

    // Stopping on B asks about B's file and stops only B's.
    pane->StreamToDiskAction(kPaneArd);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains("b.ts"));
    EXPECT_FALSE(recB->IsRunning());
    EXPECT_TRUE(recA->IsRunning());

    // Quit after the question stops everything of every receiver.
    pointAt(*b, "Bedroom");
    pane->stopForQuit(true);
    EXPECT_FALSE(recA->IsRunning());
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
}

} // namespace
