#include "support/ProgramPort.h"
#include "receiver/VLCShell.h"

#include "BoxEmulator.h"
#include "core/GlobalsState.h"
#include "platform/sys/Paths.h"
#include "receiver/VLCRuns.h"
#include "support/QtPrinting.h"
#include "support/RefusingPort.h"
#include "support/TestScript.h"
#include "support/TestVlc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kArd = "1:0:19:283D:3FB:1:C00000:0:0:0:";
const QString kZdf = "1:0:19:2B66:3F3:1:C00000:0:0:0:";
constexpr int kLong = 120000; // only a guard against a hang: events are waited for

class VLCShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
        VLCRuns::reset();
        saved = VLCShell::hooks();
        VLCShell::hooks().showNotPlayable = [this](const QString& m) { messages << m; };
        VLCShell::hooks().preferencesShown = [this] { return preferencesShown; };
        savedReporter = RunFailure::reporter();
        RunFailure::reporter() = [this](const QString& message, const QString& details) {
            reports << message + "\n" + details;
        };
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        VLCRuns::reset();
        RunFailure::reporter() = savedReporter;
        VLCShell::hooks() = saved;
        Dreambox::reset();
        Globals::reset();
    }

    QString script(const QString& name, const QByteArray& body) {
        return TestScript::write(dir.filePath(name), body);
    }
    static std::shared_ptr<VLCShell> sleeper() {
        auto s = VLCShell::create();
        EXPECT_TRUE(s->Execute("/bin/sleep", {"600"}));
        return s;
    }
    static QStringList privateFiles() { return QDir(Paths::tempFolder()).entryList({"vlc-*"}, QDir::Files); }

    QTemporaryDir dir;
    QStringList messages;
    QStringList reports;
    bool preferencesShown = false;
    VLCShell::Hooks saved;
    std::function<void(const QString&, const QString&)> savedReporter;
};

TEST_F(VLCShellTest, ConstructionTakesTheReceiverAndTheMinuteAndEmptiesTheLastLog) {
    Dreambox::state().BoxName = "Living room";
    Globals::state().LastVLCErrorLog = "output of an earlier run";
    VLCShell s;
    EXPECT_TRUE(Globals::state().LastVLCErrorLog.isEmpty());
    EXPECT_EQ(s.BoxName, "Living room");
    EXPECT_EQ(s.CreationDate.time().second(), 0);
    EXPECT_EQ(s.CreationDate.time().msec(), 0);
    EXPECT_LE(qAbs(s.CreationDate.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_FALSE(s.EndDate.isValid());
    EXPECT_FALSE(s.IsRunning());
}

// Output arrives in the pieces the script writes; it writes the next piece after the test
// has answered the one before, so every piece is one output event.
TEST_F(VLCShellTest, OutputIsKeptInOrderMaskedByLineAndSearchedAcrossPieces) {
    struct Case {
        const char* what;
        QList<QByteArray> pieces;
        QString log;
        bool refused;
    } cases[] = {
        {"pieces in order", {"first\n", "sec", "ond\nthird"}, "first\nsecond\nthird", false},
        {"refusal across two pieces",
         {"http stream error: HTTP/1.0 502 Bad Ga", "teway\n"},
         "http stream error: HTTP/1.0 502 Bad Gateway\n",
         true},
        {"login across two pieces",
         {"creating access: http://root:sec", "ret@127.0.0.1:8001/x\n"},
         "creating access: http://127.0.0.1:8001/x\n",
         false},
        {"a character cut in two", {"Das Erste \xc3", "\xa4nderung\n"}, "Das Erste änderung\n", false},
    };
    const QString pieces = script("pieces", "while read -r piece; do printf '%b' \"$piece\"; done\n");
    for (const Case& c : cases) {
        auto s = VLCShell::create();
        ASSERT_TRUE(s->Execute(pieces, {}));
        for (const QByteArray& p : c.pieces) {
            if (!s->IsRunning())
                break;
            QSignalSpy out(s.get(), &Shell::dataAvailable);
            QByteArray escaped;
            for (char ch : p)
                escaped += "\\0" + QByteArray::number(uchar(ch), 8);
            s->write(escaped + "\n");
            ASSERT_TRUE(out.wait(kLong) || !s->IsRunning()) << c.what;
        }
        s->closeInput();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s->IsRunning(); }, kLong)) << c.what;
        QCoreApplication::processEvents();
        EXPECT_EQ(s->ErrorLog, c.log) << c.what;
        EXPECT_EQ(Globals::state().LastVLCErrorLog, c.log) << c.what;
        EXPECT_EQ(s->refusedByReceiver(), c.refused) << c.what;
        EXPECT_EQ(messages.size(), c.refused ? 1 : 0) << c.what;
        messages.clear();
    }
}

TEST_F(VLCShellTest, KillStreamOnAnEndedRunStillClosesAndRefreshes) {
    auto s = VLCShell::create();
    ASSERT_TRUE(s->Execute(script("quick", "echo done\n"), {}));
    QSignalSpy changed(&VLCRuns::instance(), &VLCRuns::changed);
    QSignalSpy stopped(s.get(), &VLCShell::stopped);
    // The end of the process stops the shell by itself.
    ASSERT_TRUE(stopped.wait(kLong));
    EXPECT_FALSE(s->IsRunning());
    EXPECT_EQ(s->ErrorLog, "done\n");
    const int before = changed.count();
    s->KillStream();
    EXPECT_EQ(stopped.count(), 2);
    EXPECT_EQ(changed.count(), before + 1);
    EXPECT_EQ(s->ErrorLog, "done\n");
}

TEST_F(VLCShellTest, StoppingANetworkStreamStopsTheLocalPlayersOfIt) {
    auto network = sleeper();
    network->StreamToNetwork = true;
    auto player1 = sleeper();
    player1->PlayingNetworkStream = true;
    auto player2 = sleeper();
    player2->PlayingNetworkStream = true;
    auto other = sleeper();
    other->StreamToVLC = true;
    for (const auto& s : {network, player1, player2, other})
        VLCRuns::instance().append(s);

    QSignalSpy timers(&VLCRuns::instance(), &VLCRuns::timerRecordingStopped);
    network->KillStream();
    EXPECT_FALSE(player1->IsRunning());
    EXPECT_FALSE(player2->IsRunning());
    EXPECT_TRUE(other->IsRunning());
    // The players went from the list; the stream itself stays until its owner drops it.
    EXPECT_EQ(VLCRuns::instance().shells(), (QList<std::shared_ptr<VLCShell>>{network, other}));
    EXPECT_EQ(timers.count(), 0);

    other->isMacTimerShell = true;
    other->StreamToDisk = true;
    other->KillStream();
    ASSERT_EQ(timers.count(), 1);
    EXPECT_EQ(timers.at(0).at(0).value<VLCShell*>(), other.get());
    VLCRuns::instance().RemoveKilledVlcShell();
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
}

TEST_F(VLCShellTest, StreamLoginRefusesLineBreaksAndItsFileGoesWithTheRun) {
    auto s = VLCShell::create();
    EXPECT_FALSE(s->setStreamLogin("viewer", "pw\nsout-http-user=other"));
    EXPECT_FALSE(s->setStreamLogin("vie\rwer", "pw"));
    ASSERT_TRUE(s->setStreamLogin("viewer", "Secret.9"));
    const QString args = dir.filePath("args");
    ASSERT_TRUE(s->Execute(script("recorder", "printf '%s\\n' \"$@\" > '" + args.toUtf8() + ".part'\n" +
                                                  "cat \"${1#--config=}\" >> '" + args.toUtf8() + ".part'\n" +
                                                  "mv '" + args.toUtf8() + ".part' '" + args.toUtf8() +
                                                  "'\n" + "exec sleep 600\n"),
                           {"--sout", "#standard{access=http}"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(args); }, kLong));
    QFile f(args);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("--config=" + Paths::tempFolder())) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "--sout");
    EXPECT_TRUE(lines.contains("sout-http-user=viewer"));
    EXPECT_TRUE(lines.contains("sout-http-pwd=Secret.9"));
    EXPECT_TRUE(lines.contains("sout-rtsp-user=viewer"));
    EXPECT_TRUE(lines.contains("sout-rtsp-pwd=Secret.9"));
    const QString config = lines[0].mid(9);
    EXPECT_TRUE(TestVlc::ownerOnly(config));
    EXPECT_FALSE(TestVlc::commandLine(s->PID()).contains("Secret.9"));
    EXPECT_EQ(s->masked("Authorization: Basic dmlld2VyOlNlY3JldC45"), "Authorization: Basic ***");
    s->KillStream();
    EXPECT_FALSE(QFileInfo::exists(config));
}

TEST_F(VLCShellTest, AnAddressWithoutLoginIsPassedAsItIs) {
    VLCShell s;
    EXPECT_EQ(s.input("http://127.0.0.1:8001/" + kArd), "http://127.0.0.1:8001/" + kArd);
    EXPECT_TRUE(privateFiles().isEmpty());
    const QString playlist = s.input("http://root:p%40ss:w@127.0.0.1:8001/" + kArd, "Das Erste\rHD");
    ASSERT_FALSE(playlist.isEmpty());
    QFile f(playlist);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "#EXTM3U\n#EXTINF:-1,Das Erste HD\nhttp://root:p%40ss:w@127.0.0.1:8001/" +
                               kArd.toUtf8() + "\n");
    EXPECT_TRUE(TestVlc::ownerOnly(playlist));
    EXPECT_EQ(s.masked("location='root:p%40ss:w@127.0.0.1:8001/x' user='root'"),
              "location='127.0.0.1:8001/x' user='root'");
    EXPECT_EQ(s.masked("Authorization: Basic " + QByteArray("root:p@ss:w").toBase64()),
              "Authorization: Basic ***");
}

// ---- the real VLC ---------------------------------------------------------------------------

class RealVlcTest : public VLCShellTest {
protected:
    void SetUp() override {
        VLCShellTest::SetUp();
        if (!TestVlc::available())
            GTEST_SKIP() << qPrintable(TestVlc::unavailableReason());
    }
    std::unique_ptr<FakeBox> startBox(const QStringList& extra) {
        FakeBox::Options o;
        o.extraArgs = extra;
        auto box = std::make_unique<FakeBox>(o);
        EXPECT_TRUE(box->started()) << box->errorString().toStdString();
        return box;
    }
    static QString streamAddress(const FakeBox& box, const QString& ref) {
        return "http://root:dreambox@127.0.0.1:" + QString::number(box.streamPort()) + "/" + ref;
    }
    static int streamStatus(const FakeBox& box, const QString& ref) {
        for (const QJsonObject& e : box.requests("stream"))
            if (e.value("ref").toString() == ref)
                return e.value("status").toInt();
        return 0;
    }
};

TEST_F(RealVlcTest, RecordsTheReceiversStreamWithoutItsLoginOnTheCommandLine) {
    auto box = startBox({"--stream-auth"});
    const QString file = dir.filePath("Das Erste.ts");
    auto s = VLCShell::create();
    s->StreamToDisk = true;
    s->sRef = kArd;
    s->StreamFolderItem = file;
    const QString input = s->input(streamAddress(*box, kArd), "Das Erste");
    ASSERT_TRUE(s->Execute(TestVlc::program(), {"-vvv", input, "--intf=dummy", "--sout=file/ts:" + file}));
    VLCRuns::instance().append(s);

    // A few seconds of stream (about 70 kB a second), then stopped as an owner stops it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo(file).size() > 300 * 1024 || !s->IsRunning(); }, kLong))
        << s->ErrorLog.toStdString();
    ASSERT_TRUE(s->IsRunning()) << s->ErrorLog.toStdString();
    // VLC itself by now (the wrapper passes its process on by exec).
    const QString cmd = TestVlc::commandLine(s->PID());
    EXPECT_TRUE(cmd.contains("--sout=file/ts:" + file)) << cmd.toStdString();
    EXPECT_FALSE(cmd.contains("dreambox")) << cmd.toStdString();
    EXPECT_FALSE(cmd.contains("root:")) << cmd.toStdString();
    const qint64 pid = s->PID();
    s->KillStream();
    EXPECT_FALSE(s->IsRunning());
    // VLC is asked to end and finishes its file first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestVlc::processGone(pid); }, kLong));
    EXPECT_EQ(streamStatus(*box, kArd), 200);
    EXPECT_TRUE(privateFiles().isEmpty());

    const TestVlc::Probe p = TestVlc::probe(file);
    EXPECT_TRUE(p.ok) << p.errors.toStdString();
    EXPECT_EQ(p.format, "mpegts");
    EXPECT_TRUE(p.codecs.contains("mpeg2video")) << p.codecs.join(',').toStdString();

    // VLC's own log repeats the address; none of the login is kept.
    EXPECT_TRUE(s->ErrorLog.contains("127.0.0.1:" + QString::number(box->streamPort())));
    for (const QString& log : {s->ErrorLog, Globals::state().LastVLCErrorLog}) {
        EXPECT_FALSE(log.contains("dreambox"));
        EXPECT_FALSE(log.contains(QByteArray("root:dreambox").toBase64()));
    }
}

// The user hears what VLC said about it, the login taken out, once; the run ends.
TEST_F(RealVlcTest, AnInputThatCannotBeOpenedIsToldWithoutTheLoginAndEndsTheRun) {
    RefusingPort closed;
    const QString address = "http://root:Secret.9@127.0.0.1:" + QString::number(closed.port()) + "/" + kArd;
    auto s = VLCShell::create();
    s->StreamToVLC = true;
    QSignalSpy stopped(s.get(), &VLCShell::stopped);
    ASSERT_TRUE(s->Execute(TestVlc::program(), {s->input(address, "Das Erste"), "--intf=dummy"}));
    const qint64 pid = s->PID();
    ASSERT_TRUE(stopped.wait(kLong)) << s->ErrorLog.toStdString();
    EXPECT_FALSE(s->IsRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return TestVlc::processGone(pid); }, kLong));
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.size(), 1) << reports.join("|").toStdString();
    EXPECT_TRUE(reports.first().startsWith("VLC cannot open its input:\n")) << reports.first().toStdString();
    EXPECT_TRUE(reports.first().contains("cannot connect to 127.0.0.1:" + QString::number(closed.port())))
        << reports.first().toStdString();
    EXPECT_EQ(s->failure(), reports.first());
    for (const QString& text : {reports.first(), s->ErrorLog})
        EXPECT_FALSE(text.contains("Secret.9")) << text.toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

// Not what its owner stopped, and not a run of a computer-side timer (its list tells).
TEST_F(VLCShellTest, AnEndWithAnErrorIsToldButNotAStopByTheOwnerNorATimersRun) {
    const QString failing = script("vlc-fails", "echo 'VLC is not supposed to be run as root. Sorry.'\nexit 1\n");
    for (bool timer : {false, true}) {
        reports.clear();
        auto s = VLCShell::create();
        s->isMacTimerShell = timer;
        QSignalSpy stopped(s.get(), &VLCShell::stopped);
        ASSERT_TRUE(s->Execute(failing, {}));
        ASSERT_TRUE(stopped.wait(kLong));
        EXPECT_EQ(s->failure(), "VLC ended with an error (exit code 1):\nVLC is not supposed to be run as root. Sorry.");
        EXPECT_EQ(reports, timer ? QStringList() : QStringList{s->failure()});
    }
    reports.clear();
    auto s = sleeper();
    s->KillStream();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s->isRunning(); }, kLong));
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("|").toStdString();
    EXPECT_TRUE(s->failure().isEmpty());
}

TEST_F(RealVlcTest, ARefusedServiceStopsTheRunWithAMessage) {
    auto box = startBox({"--stream-refuse", kZdf});
    for (bool inPreferences : {false, true}) {
        preferencesShown = inPreferences;
        messages.clear();
        auto s = VLCShell::create();
        s->StreamToVLC = true;
        s->sRef = kZdf;
        const QString address = "http://127.0.0.1:" + QString::number(box->streamPort()) + "/" + kZdf;
        QSignalSpy stopped(s.get(), &VLCShell::stopped);
        ASSERT_TRUE(s->Execute(TestVlc::program(), {"-vvv", s->input(address), "--intf=dummy"}));
        const qint64 pid = s->PID();
        ASSERT_TRUE(stopped.wait(kLong)) << s->ErrorLog.toStdString();
        EXPECT_TRUE(s->refusedByReceiver());
        EXPECT_FALSE(s->IsRunning());
        EXPECT_TRUE(QTest::qWaitFor([&] { return TestVlc::processGone(pid); }, kLong));
        EXPECT_TRUE(s->ErrorLog.contains("502 Bad Gateway"));
        QTest::qWait(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages,
                  inPreferences ? QStringList() : QStringList{"ERROR:\nThis channel is not playable!"});
        // Told once, as the receiver's refusal, not again as VLC's own failure.
        EXPECT_TRUE(reports.isEmpty()) << reports.join("|").toStdString();
        EXPECT_EQ(streamStatus(*box, kZdf), 502);
    }
}

// VLC's HTTP output cannot take a port from the system (port 0 means its default), so the
// test offers a free one and tries another when something else took it meanwhile.
TEST_F(RealVlcTest, ReStreamAsksViewersForTheLoginFromThePrivateConfig) {
    auto box = startBox({});
    const QString source = "http://127.0.0.1:" + QString::number(box->streamPort()) + "/" + kArd;
    std::shared_ptr<VLCShell> s;
    quint16 port = 0;
    for (int attempt = 0; attempt < 5 && !s; ++attempt) {
        port = programPort();
        auto candidate = VLCShell::create();
        candidate->StreamToNetwork = true;
        ASSERT_TRUE(candidate->setStreamLogin("viewer", "Secret.9"));
        ASSERT_TRUE(candidate->Execute(TestVlc::program(),
                                       {"-vvv", source, "--intf=dummy", "--sout",
                                        QString("#transcode{vcodec=h264,vb=300,acodec=mp4a,ab=64,channels=2}:"
                                                "standard{mux=ts,dst=:%1,access=http}")
                                            .arg(port)}));
        const auto taken = [&] { return candidate->ErrorLog.contains("Address already in use"); };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return candidate->ErrorLog.contains("using sout access module \"http\"") || taken() ||
                       !candidate->IsRunning();
            },
            kLong))
            << candidate->ErrorLog.toStdString();
        if (candidate->IsRunning() && !taken())
            s = candidate;
        else
            candidate->KillStream();
    }
    ASSERT_TRUE(s);
    EXPECT_FALSE(TestVlc::commandLine(s->PID()).contains("Secret.9"));

    const auto fetch = [&](const QByteArray& login, int wantBytes) { return TestVlc::fetch(port, login, wantBytes); };
    const QByteArray refused = fetch("", 0);
    EXPECT_TRUE(refused.startsWith("HTTP/1.0 401") || refused.startsWith("HTTP/1.1 401"))
        << refused.left(40).toStdString();
    // Read from the first bytes on: the encoder's first picture carries what a decoder
    // needs, later ones may not for seconds.
    const QByteArray answer = fetch("viewer:Secret.9", 200 * 1024);
    const qsizetype body = answer.indexOf("\r\n\r\n");
    ASSERT_GT(body, 0);
    EXPECT_TRUE(answer.startsWith("HTTP/1.0 200") || answer.startsWith("HTTP/1.1 200"))
        << answer.left(40).toStdString();
    const QString file = dir.filePath("restream.ts");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(answer.mid(body + 4));
    out.close();
    const qint64 pid = s->PID();
    s->KillStream();
    EXPECT_TRUE(QTest::qWaitFor([&] { return TestVlc::processGone(pid); }, kLong));
    const TestVlc::Probe p = TestVlc::probe(file);
    EXPECT_EQ(p.format, "mpegts") << answer.size() << " bytes: " << p.errors.toStdString();
    EXPECT_TRUE(p.codecs.contains("h264")) << p.codecs.join(',').toStdString();
    EXPECT_TRUE(privateFiles().isEmpty());
    EXPECT_FALSE(s->ErrorLog.contains("Secret.9"));
}

// The demo's VLC (run for root as another user, in a home of its own) showed its privacy question
// at the first start and "Audio output failed" at every start on a machine without a sound
// device: its home holds the first run's answers, and sound goes nowhere without a device.
TEST_F(VLCShellTest, TheVlcOfRootStartsWithoutFirstRunQuestionOrSoundFailure) {
    if (::getuid() != 0 || !TestVlc::available())
        GTEST_SKIP() << "only root hands VLC to another user";
    QDir(dir.path()).mkpath("bin");
    const QString standIn =
        TestScript::write(dir.filePath("bin/vlc"), "cat \"$XDG_CONFIG_HOME/vlc/vlcrc\"\necho \"args: $*\"\n");
    const QString home = dir.filePath("vlc-home");
    QProcess vlc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTRANO_TEST_CVLC", standIn);
    env.insert("VELTRANO_VLC_HOME", home);
    env.insert("DISPLAY", ":99"); // a desktop: the picture is shown
    vlc.setProcessEnvironment(env);
    vlc.setProcessChannelMode(QProcess::MergedChannels);
    // Run by that user, who may read and pass the test's folders but needs the right to run it.
    QFile::setPermissions(standIn, QFile::permissions(standIn) | QFile::ExeOther | QFile::ReadOther);
    vlc.start(TestVlc::program(), {"movie.ts"});
    ASSERT_TRUE(vlc.waitForFinished(kLong));
    const QString said = QString::fromUtf8(vlc.readAll());
    EXPECT_TRUE(said.contains("qt-privacy-ask=0\n")) << said.toStdString();
    EXPECT_TRUE(said.contains("metadata-network-access=0\n")) << said.toStdString();
    EXPECT_FALSE(said.contains("--vout=dummy")) << said.toStdString();
    if (QDir("/dev/snd").entryList({"pcmC*D*p"}, QDir::System).isEmpty()) {
        EXPECT_TRUE(said.contains("args: --aout=dummy movie.ts")) << said.toStdString();
    }
}

} // namespace
