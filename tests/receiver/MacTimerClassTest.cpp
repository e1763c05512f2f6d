#include "receiver/MacTimerClass.h"

#include "BoxEmulator.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "receiver/EpgClass.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "support/QtPrinting.h"
#include "support/TestScript.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {

class MacTimerClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
        ASSERT_TRUE(dir.isValid());
        // A stand-in for VLC that writes down its arguments and keeps running.
        argsFile = dir.filePath("args.txt");
        const QString script = dir.filePath("fake-vlc");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written beside it and moved into place: a reader never sees a list still on its way.
        f.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part'\nmv '%1.part' '%1'\nexec sleep 30\n")
                    .arg(argsFile)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Globals::state().VlcPath = script;
        saved = macTimerHooks();
    }
    void TearDown() override {
        VLCRuns::reset();
        macTimerHooks() = saved;
        Globals::hooks().prefsControl = {};
        Dreambox::reset();
        Globals::reset();
    }
    // What the VLC stand-in was started with, once it has written it whole.
    QStringList vlcArgs() {
        const std::optional<QByteArray> written = TestScript::waitForWholeFile(argsFile);
        return QString::fromUtf8(written.value_or(QByteArray())).split('\n', Qt::SkipEmptyParts);
    }
    static MacTimerClass timerAround(qint64 startOffset, qint64 length) {
        MacTimerClass t;
        const QDateTime now = QDateTime::currentDateTime();
        t.StartDate = now.addSecs(startOffset);
        t.EndDate = t.StartDate.addSecs(length);
        return t;
    }

    QTemporaryDir dir;
    QString argsFile;
    MacTimerHooks saved;
};

TEST_F(MacTimerClassTest, StatusAndStartWindow) {
    MacTimerClass t;
    t.StartDate = QDateTime::fromSecsSinceEpoch(1'000'000);
    t.EndDate = QDateTime::fromSecsSinceEpoch(1'003'600);
    EXPECT_EQ(t.Status(1'000'000 - 15), 0);
    EXPECT_EQ(t.Status(1'000'000 - 14), 1);
    EXPECT_EQ(t.Status(1'003'599), 1);
    EXPECT_EQ(t.Status(1'003'600), 2);

    // No receiver at all: the jobs fail fast but the start is under way at both edges.
    Dreambox::state().BoxIP = "127.0.0.1";
    Dreambox::state().BoxPort = "1";
    MacTimerClass early = t;
    early.CheckForAction(1'000'000 - 15);
    EXPECT_TRUE(early.isStarting());
    MacTimerClass late = t;
    late.CheckForAction(1'003'600);
    EXPECT_TRUE(late.isStarting());
    MacTimerClass before = t;
    before.CheckForAction(1'000'000 - 16);
    EXPECT_FALSE(before.isStarting());
    ASSERT_TRUE(ReceiverQueue::waitForIdle());

    // The timer's own receiver decides whether it is reached over the internet, not the
    // selected one.
    struct Case {
        bool timersBox;
        bool selected;
        bool starts;
    };
    for (const Case c : {Case{true, false, false}, Case{true, true, false}, Case{false, true, true},
                         Case{false, false, true}}) {
        Dreambox::state().BoxIsInternet = c.selected;
        MacTimerClass one = t;
        one.myBoxIsInternet = c.timersBox;
        one.CheckForAction(1'000'000);
        EXPECT_EQ(one.isStarting(), c.starts) << c.timersBox << c.selected;
    }
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
}

TEST_F(MacTimerClassTest, RecordsFromItsOwnReceiverAfterASwitch) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2");
    Globals::state().DefaultMacTimerTargetFolder = dir.path();
    MacTimerClass t = timerAround(5, 600);
    t.sRef = "1:0:19:7863:41A:1:C00000:0:0:0:";
    t.EventName = "News: Weather";
    macTimerHooks().allAudioTracks = [] { return false; };
    QString startedFile;
    macTimerHooks().started = [&](MacTimerClass&, const std::shared_ptr<VLCShell>&, const QString& file) {
        startedFile = file;
    };

    // The user switches to another receiver that is offline.
    Dreambox::state().BoxName = "Other";
    Dreambox::state().BoxIP = "127.0.0.2";
    Dreambox::state().OFFLINE = true;

    t.CheckForAction(double(QDateTime::currentSecsSinceEpoch()));
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    ASSERT_TRUE(t.isRecording());
    EXPECT_EQ(startedFile, dir.filePath("News Weather.ts"));
    const QStringList args = vlcArgs();
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args[0], "-vvv");
    // The address carries the login: VLC gets it in a private playlist only.
    EXPECT_TRUE(args[1].endsWith(".m3u")) << args[1].toStdString();
    EXPECT_FALSE(args.join(' ').contains("dreambox"));
    EXPECT_EQ(args[2], "--intf=dummy");
    EXPECT_EQ(args[3], "--sout=file/ts:" + dir.filePath("News Weather.ts"));
    // A recording to disk of the timer's receiver, ended at the timer's end by the monitor.
    ASSERT_EQ(VLCRuns::instance().shells().size(), 1);
    const auto& run = *VLCRuns::instance().shells().first();
    EXPECT_TRUE(run.StreamToDisk && run.isMacTimerShell);
    EXPECT_EQ(run.Type, "Timer");
    EXPECT_EQ(run.BoxName, "Emulated");
    EXPECT_EQ(run.EndDate, t.EndDate);
    EXPECT_EQ(box.httpPaths(), QStringList({"/web/zap?sRef=1:0:19:7863:41A:1:C00000:0:0:0:",
                                            "/web/stream.m3u?ref=1:0:19:7863:41A:1:C00000:0:0:0:"}));
    // Running: the next check starts nothing more.
    t.CheckForAction(double(QDateTime::currentSecsSinceEpoch()));
    EXPECT_FALSE(t.isStarting());
    t.StopRecording();
    EXPECT_TRUE(waitUntil([&] { return !t.isRecording(); }));
}

TEST_F(MacTimerClassTest, Enigma1ZapsEvenWithoutSwitchBoxAndAllAudioTracks) {
    FakeBox box(boxOptions(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma1");
    MacTimerClass t = timerAround(0, 600);
    t.TargetFolder = dir.path();
    t.SwitchBox = false;
    t.sRef = "1:0:1:6dca:44d:1:c00000:0:0:0:";
    t.EventName = "";
    macTimerHooks().allAudioTracks = [] { return true; };
    t.StartRecording();
    ASSERT_TRUE(ReceiverQueue::waitForIdle(kEventWaitMs));
    EXPECT_EQ(box.httpPaths(),
              QStringList({"/cgi-bin/zapTo?path=1:0:1:6dca:44d:1:c00000:0:0:0:", "/video.m3u"}));
    const QStringList args = vlcArgs();
    ASSERT_EQ(args.size(), 5);
    EXPECT_TRUE(args[1].startsWith("http://127.0.0.1:")) << args[1].toStdString();
    // An empty title still gives a visible, safe file name.
    EXPECT_EQ(args[3], "--sout=file/ts:" + dir.filePath("_.ts"));
    EXPECT_EQ(args[4], "--sout-all");
    t.StopRecording();
}

TEST_F(MacTimerClassTest, NoStreamAddressStartsNoVlcAndMakesNoFile) {
    // A receiver that does not answer, and one that answers without a stream for the service.
    FakeBox box;
    ASSERT_TRUE(box.started());
    struct Case {
        const char* what;
        QString port;
        QString os;
    };
    for (const Case& c : {Case{"unreachable", "1", "enigma2"}, Case{"unknown firmware", QString::number(box.httpPort()), "neutrino"}}) {
        SCOPED_TRACE(c.what);
        MacTimerClass t = timerAround(0, 600);
        t.myBoxIP = "127.0.0.1";
        t.myBoxPort = c.port;
        t.myBoxOS = c.os;
        t.TargetFolder = dir.path();
        t.EventName = "Lost";
        int told = 0;
        macTimerHooks().noStream = [&](MacTimerClass&) { ++told; };
        t.CheckForAction(double(QDateTime::currentSecsSinceEpoch()));
        ASSERT_TRUE(waitUntil([&] { return !t.isStarting(); }));
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(t.isRecording());
        EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Lost.ts")));
        EXPECT_FALSE(QFileInfo::exists(argsFile));
        // The next pass tries again.
        t.CheckForAction(double(QDateTime::currentSecsSinceEpoch()));
        EXPECT_TRUE(t.isStarting());
        ASSERT_TRUE(waitUntil([&] { return !t.isStarting(); }));
        EXPECT_EQ(told, 2);
    }
}

TEST_F(MacTimerClassTest, FileNamesAreNumberedAndSafe) {
    const QString base = dir.filePath("News.ts");
    EXPECT_EQ(MacTimerClass::CheckFileExists(base), base);
    QFile(base).open(QIODevice::WriteOnly);
    EXPECT_EQ(MacTimerClass::CheckFileExists(base), dir.filePath("News_01.ts"));
    QFile(dir.filePath("News_01.ts")).open(QIODevice::WriteOnly);
    EXPECT_EQ(MacTimerClass::CheckFileExists(base), dir.filePath("News_02.ts"));
    for (int n = 2; n <= 99; ++n)
        QFile(dir.filePath(QString("News_%1.ts").arg(n, 2, 10, QLatin1Char('0')))).open(QIODevice::WriteOnly);
    EXPECT_EQ(MacTimerClass::CheckFileExists(base), dir.filePath("News_100.ts"));

    MacTimerClass t;
    t.TargetFolder = dir.path();
    t.EventName = "../../etc/passwd &amp; more";
    const QString file = t.recordingFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo(file).fileName().contains('/'));

    // A missing folder falls back to the default, then to the program's own folder.
    MacTimerClass lost;
    lost.TargetFolder = dir.filePath("gone");
    lost.EventName = "X";
    Globals::state().DefaultMacTimerTargetFolder = dir.filePath("gone too");
    const QString fallback = lost.recordingFile();
    EXPECT_EQ(QFileInfo(fallback).absolutePath(), QFileInfo(Globals::Veltrano_Folder()).absoluteFilePath());
    EXPECT_EQ(Globals::state().DefaultMacTimerTargetFolder, Globals::Veltrano_Folder());
}

TEST_F(MacTimerClassTest, ValuesFromEpgAndTheCopiedReceiver) {
    auto& s = Dreambox::state();
    s.BoxName = "Living room";
    s.BoxIP = "192.0.2.4";
    s.BoxPort = "80";
    s.BoxUserName = "root";
    s.BoxPassword = "pw";
    s.BoxOS = "enigma2";
    s.BoxUsingHTTPS = true;
    Globals::hooks().prefsControl = [](const QString& name) -> QVariant {
        if (name == "efMacTimerStartOffset")
            return QString("-2");
        if (name == "efMacTimerEndOffset")
            return QString("5");
        return {};
    };
    MacTimerClass t;
    EXPECT_TRUE(t.SwitchBox);
    EXPECT_EQ(t.myBoxName, "Living room");
    EXPECT_EQ(t.myBoxIP, "192.0.2.4");
    EXPECT_TRUE(t.myBoxUsingHTTPS);
    EpgClass e;
    e.Start = 1'700'000'000;
    e.Duration = 3600;
    // Event texts arrive decoded: the timer takes them as they are.
    e.Title = "Tom & Jerry";
    e.ServiceName = "Kids &amp; Co";
    e.Service = "1:0:1:1:";
    t.GetValuesFromEPG(e);
    EXPECT_EQ(t.EventName, "Tom & Jerry");
    EXPECT_EQ(t.ChannelName, "Kids &amp; Co");
    EXPECT_EQ(t.sRef, "1:0:1:1:");
    EXPECT_EQ(t.StartDate.toSecsSinceEpoch(), 1'700'000'000 - 120);
    EXPECT_EQ(t.EndDate.toSecsSinceEpoch(), 1'700'003'600 + 300);
}

} // namespace

// "All audio tracks" for a recording is the streaming page's choice; before that page is built
// (a timer due at start) it is the stored choice, the one the page will show, all tracks unless
// the user chose the current one.
TEST_F(MacTimerClassTest, AllAudioTracksFollowTheStoredChoiceUntilTheStreamingPageIsBuilt) {
    const struct {
        std::optional<int> stored;
        QVariant page; // invalid: no page answers
        bool all;
    } cases[] = {
        {std::nullopt, QVariant(), true},
        {1, QVariant(), true},
        {0, QVariant(), false},
        {1, 0, false},
        {0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.value_or(-1) << " " << c.page.toString().toStdString());
        QuarnPrefs::reset();
        if (c.stored)
            QuarnPrefs::SetPref("StreamAudioTracksToDisk", *c.stored);
        // A page of another pane answers for its own controls only.
        Globals::hooks().prefsControl = [&c](const QString& name) {
            return name == "rbStreamAudioTracks" ? c.page : QVariant();
        };
        EXPECT_EQ(macTimerHooks().allAudioTracks(), c.all);
    }
    Globals::hooks().prefsControl = {};
    QuarnPrefs::SetPref("StreamAudioTracksToDisk", 1);
    EXPECT_TRUE(macTimerHooks().allAudioTracks());
    QuarnPrefs::reset();
}
