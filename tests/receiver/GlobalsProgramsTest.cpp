/*
 * Checks the helpers that find, question, start and stop outside programs, and those that build
 * VLC's playback and streaming options from the user's settings. Small shell scripts stand in for
 * ping and VLC, so a test decides what they answer, how long they take and how they exit. Options
 * come from a map of control values served through the prefsControl hook, with stored preferences
 * as a second source for some of them. State, receiver state and preferences are global and are
 * reset around each test.
 */
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Shell.h"
#include "receiver/Dreambox.h"
#include "support/QtPrinting.h"
#include "support/TestScript.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace Globals;

namespace {
QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    return TestScript::write(dir.path() + "/" + name, body);
}

// Signal 0 delivers nothing and merely tests whether the process can be signalled. A process that
// has exited but has not been waited for still counts as alive.
bool alive(qint64 pid) {
    return ::kill(pid_t(pid), 0) == 0;
}
} // namespace

class GlobalsPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::reset();
        Dreambox::reset();
        QuarnPrefs::reset();
        controls.clear();
        // A name missing from the map gives an invalid QVariant, which stands for a control that
        // is not there; the code under test then falls back to a stored value or a default.
        hooks().prefsControl = [this](const QString& name) { return controls.value(name); };
    }
    void TearDown() override {
        hooks().prefsControl = nullptr;
        Globals::reset();
        Dreambox::reset();
        QuarnPrefs::reset();
    }
    QMap<QString, QVariant> controls;

    // The version FetchVlcVersion hands over, once it does.
    static QString fetchVlcVersion() {
        QString version;
        // The callback fills a local, and the wait below turns that into a plain return value.
        // With no VLC the callback still delivers a text, "--UNKNOWN--", so the wait ends in that
        // case too.
        FetchVlcVersion(nullptr, [&](const QString& v) { version = v; });
        EXPECT_TRUE(waitUntil([&] { return !version.isEmpty(); }));
        return version;
    }
};

// VLC is asked for its version while the GUI goes on: a VLC that does not answer holds up
// nothing, and the version is there once it answers.
TEST_F(GlobalsPrograms, VlcVersionIsAskedWithoutWaiting) {
    QTemporaryDir dir;
    const QString answer = dir.filePath("answer");
    // This VLC loops until the file named answer exists, so the test itself decides when the
    // version arrives.
    state().VlcPath = script(dir, "vlc",
                             "while [ ! -e '" + answer.toUtf8() +
                                 "' ]; do sleep 0.05; done\n"
                                 "echo 'VLC media player 3.0.20 Vetinari'\n");
    QString version;
    FetchVlcVersion(nullptr, [&](const QString& v) { version = v; });
    bool eventsFlow = false;
    // A zero timer fires once the event loop runs. Seeing it fire while the script is still
    // looping shows that the fetch has returned and blocks nothing.
    QTimer::singleShot(0, [&] { eventsFlow = true; });
    ASSERT_TRUE(waitUntil([&] { return eventsFlow; }));
    EXPECT_TRUE(version.isEmpty());
    // Until an answer has come, the direct getter gives its placeholder instead of waiting.
    EXPECT_EQ(GetVlcVersion(), "--UNKNOWN--");

    // Creating the file is the signal to the script; the temporary QFile closes it again at the
    // end of the statement.
    QFile(answer).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return !version.isEmpty(); }));
    EXPECT_EQ(version, "3.0.20");
    EXPECT_EQ(GetVlcVersion(), "3.0.20");
}

TEST_F(GlobalsPrograms, PingOfLoopbackAnswers) {
    EXPECT_TRUE(CheckPing("127.0.0.1", 5));
}

TEST_F(GlobalsPrograms, PingIsJudgedByExitStatusWithItsArguments) {
    QTemporaryDir dir;
    const QString log = dir.path() + "/args";
    // Quick but failing: an early end is no answer.
    QuarnPrefs::SetPref("Path_ping", script(dir, "ping", "echo \"$@\" > " + log.toUtf8() + "\nexit 1\n"));
    EXPECT_FALSE(CheckPing("192.0.2.1", 1));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The limit in seconds follows -W, and "--" ends the options, which is why the "-f" below is
    // taken as a host name.
    EXPECT_EQ(f.readAll().trimmed(), "-c 1 -W 1 -- 192.0.2.1");
    // An address that looks like an option stays an address.
    EXPECT_FALSE(CheckPing("-f", 1));
    // Closed and reopened so that reading starts at the beginning of the list, which the second
    // run has overwritten.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), "-c 1 -W 1 -- -f");
}

TEST_F(GlobalsPrograms, SilentHostGivesFalseAfterTheLimit) {
    QTemporaryDir dir;
    // The fourth argument is the value after -W: in "-c 1 -W 1 -- host" that is 1, so the script
    // stays silent for one second and then fails.
    QuarnPrefs::SetPref("Path_ping", script(dir, "ping", "sleep \"$4\"\nexit 1\n"));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(CheckPing("192.0.2.1", 1));
    // A little under the full 1000 ms, which leaves room for timer rounding while still ruling out
    // an early return.
    EXPECT_GE(t.elapsed(), 900);
}

TEST_F(GlobalsPrograms, InternetReceiverCountsAsReachable) {
    QTemporaryDir dir;
    QuarnPrefs::SetPref("Path_ping", script(dir, "ping", "exit 1\n"));
    // The ping script fails, so the true result can come from nothing but this flag.
    Dreambox::state().BoxIsInternet = true;
    EXPECT_TRUE(CheckPing("no.such.host.invalid", 5));
}

TEST_F(GlobalsPrograms, ProgramPathFromSettingOrPath) {
    // Without a setting the program is searched for on PATH, and a name that is not found comes
    // back unchanged. A "Path_" setting wins over the search.
    EXPECT_EQ(ProgramPath("sh"), QStandardPaths::findExecutable("sh"));
    EXPECT_EQ(ProgramPath("no-such-program-here"), "no-such-program-here");
    QuarnPrefs::SetPref("Path_ffmpeg", QString("/opt/ff/ffmpeg"));
    EXPECT_EQ(getFfmpegPath(), "/opt/ff/ffmpeg");
}

TEST_F(GlobalsPrograms, OnlyOwnChildrenAreKilled) {
    QProcess stranger; // not started through Shell: not ours to kill
    // cat repeats what it reads, so it can prove that it is still running.
    stranger.start("cat");
    ASSERT_TRUE(stranger.waitForStarted());
    KillAppByPID(stranger.processId());
    // A kill is pending before kill() returns, so a line echoed after it shows that none was sent.
    stranger.write("still here\n");
    QByteArray echoed;
    // Also stops when the process has ended, so a wrongly killed cat fails the check below at once
    // instead of using up the whole wait.
    EXPECT_TRUE(waitUntil([&] {
        echoed += stranger.readAllStandardOutput();
        return echoed.contains("still here\n") || stranger.state() == QProcess::NotRunning;
    }));
    EXPECT_EQ(echoed, "still here\n");
    EXPECT_TRUE(alive(stranger.processId()));
    // End of input lets cat finish by itself, so the test needs no signal to clean up.
    stranger.closeWriteChannel();
    EXPECT_TRUE(stranger.waitForFinished(kEventWaitMs));

    Shell own;
    // Asynchronous, so that execute returns while sleep is still running and there is a live
    // process to kill.
    own.mode = Shell::Mode::Asynchronous;
    ASSERT_TRUE(own.execute("sleep", {"30"}));
    const qint64 pid = own.processId();
    KillAppByPID(pid);
    EXPECT_TRUE(waitUntil([&] { return !own.isRunning(); }));
    EXPECT_FALSE(ChildProcesses::running().contains(pid));
}

TEST_F(GlobalsPrograms, VlcFoundVersionAndRunning) {
    QTemporaryDir dir;
    // One script plays both parts: with --version it answers and exits, and with other arguments
    // it stays alive like an open player.
    const QString vlc = script(
        dir, "vlc",
        "if [ \"$1\" = --version ]; then echo 'VLC media player 3.0.18 Vetinari'; exit 0; fi\nsleep 30\n");
    QuarnPrefs::SetPref("LastKnowingVlcPath", vlc);
    EXPECT_TRUE(CheckVlcExists());
    EXPECT_EQ(state().VlcPath, vlc);
    EXPECT_EQ(fetchVlcVersion(), "3.0.18");
    EXPECT_EQ(GetVlcVersion(), "3.0.18");

    EXPECT_FALSE(VlcIsRunning());
    Shell player;
    player.mode = Shell::Mode::Asynchronous;
    ASSERT_TRUE(player.execute(vlc, {"-"}));
    EXPECT_TRUE(waitUntil([] { return VlcIsRunning(); }));
    // The count is refreshed by the VlcIsRunning call above, and it covers the one player started
    // here.
    EXPECT_EQ(state().VlcInstanceCount, 1);
    player.close();

    // With no path there is nothing to ask: both ways of getting the version give the placeholder,
    // and the earlier "3.0.18" is not reused.
    state().VlcPath.clear();
    EXPECT_EQ(GetVlcVersion(), "--UNKNOWN--");
    EXPECT_EQ(fetchVlcVersion(), "--UNKNOWN--");
    // A remembered program whose name does not hold "vlc" is not used.
    QuarnPrefs::SetPref("LastKnowingVlcPath", script(dir, "player", "exit 0\n"));
    QuarnPrefs::SetPref("Path_vlc", vlc);
    // The remembered path is skipped because its file is called "player", and the search goes on
    // to the Path_vlc setting.
    EXPECT_TRUE(CheckVlcExists());
    EXPECT_EQ(state().VlcPath, vlc);
}

TEST_F(GlobalsPrograms, PlaybackOptionsWithDefaults) {
    // The string starts with a blank so that it can be appended to a command; the list form has no
    // such blank in its first entry.
    EXPECT_EQ(VLCOptionsString(), " --video-title-show --video-title-timeout=5000 --no-video-on-top "
                                  "--video-deco --no-fullscreen --deinterlace=0");
    EXPECT_EQ(VLCOptions().first(), "--video-title-show");
}

TEST_F(GlobalsPrograms, PlaybackOptionsFromTheControls) {
    controls["cbCustomSize"] = true;
    controls["cbVlcHalfSize"] = true;
    // An empty width field counts as 0 instead of dropping the option. While the custom size is
    // on, it takes the place of --scale, even with half size chosen.
    controls["tfVLCWidth"] = QString("");
    EXPECT_TRUE(VLCOptionsString().startsWith(" --width=0 --height=180 --video-title-show"));
    EXPECT_FALSE(VLCOptionsString().contains("--scale"));
    controls["cbCustomSize"] = false;
    EXPECT_TRUE(VLCOptionsString().startsWith(" --scale=0.5 "));
    controls["tfVlcTitleShowDuration"] = QString("12");
    // The field is in seconds and VLC's option in milliseconds: 12 becomes 12000.
    EXPECT_TRUE(VLCOptionsString().contains(" --video-title-timeout=12000 "));
    controls["cbVlcVideoTitleShow"] = false;
    controls["cbVLCStreamOnTop"] = true;
    controls["cbVlcWindowDecorations"] = false;
    EXPECT_EQ(
        VLCOptionsString(),
        " --scale=0.5 --no-video-title-show --video-on-top --no-video-deco --no-fullscreen --deinterlace=0");

    controls["pmDeinterlaceMode"] = 6; // yadif
    // Choosing a mode is not enough: deinterlacing stays off until the stream itself is flagged
    // for it, as the next lines do.
    EXPECT_TRUE(VLCOptionsString().endsWith(" --deinterlace=0"));
    state().StreamDeinterlacedToVLC = true;
    EXPECT_TRUE(VLCOptionsString().endsWith(" --no-fullscreen --deinterlace=1 --deinterlace-mode=yadif"));
    Dreambox::state().StreamToVlcFullscreen = true;
    // Fullscreen streaming uses blend, although yadif is still the chosen mode.
    EXPECT_TRUE(VLCOptionsString().endsWith(" --fullscreen --deinterlace=1 --deinterlace-mode=blend"));
}

TEST_F(GlobalsPrograms, NetworkStreamOptions) {
    controls["efNetWorkVideoBitRate"] = QString("1200");
    controls["efNetworkAudioBitrate"] = QString("128");
    controls["efNetworkVideoWidth"] = QString("640");
    controls["rbAudioStereo"] = true;
    NetworkStreamArgs a = GetNetworkStreamArgs();
    ASSERT_TRUE(a.ok()) << a.error.toStdString();
    // The list form goes to the program without a shell, so the chain stands unquoted. The string
    // form below wraps it in single quotes, as "#" and the braces mean something to a shell. No
    // port is set here, so the default 8181 appears.
    EXPECT_EQ(a.args, QStringList({"--sout",
                                   "#transcode{vcodec=h264,vb=1200,acodec=mp4a,ab=128,channels=2}"
                                   ":standard{mux=ts,dst=:8181,access=http}",
                                   "--sout-transcode-width=640"}));
    EXPECT_EQ(GetNetworkStreamString(), "  --sout '#transcode{vcodec=h264,vb=1200,acodec=mp4a,ab=128,channels=2}"
                                        ":standard{mux=ts,dst=:8181,access=http}' --sout-transcode-width=640");

    // A login needs both parts, and never becomes an argument.
    controls["efNetworkStreamUsername"] = QString("user");
    // A user name without a password counts as no login at all.
    EXPECT_TRUE(GetNetworkStreamArgs().user.isEmpty());
    controls["efNetworkStreamPassword"] = QString("pw");
    controls["rbAudioStereo"] = false;
    controls["rbAudioMono"] = true;
    controls["rbNetWorkStreamVideoCodec"] = 0;
    controls["cbNetworkAllAudioTracks"] = true;
    controls["cbNetworkDeinterlaced"] = true;
    // The leading zero must not reach the chain: "08182" ends up as "dst=:8182".
    controls["efNetworkStreamPort"] = QString("08182");
    a = GetNetworkStreamArgs();
    EXPECT_EQ(a.user, "user");
    EXPECT_EQ(a.password, "pw");
    EXPECT_EQ(a.args, QStringList({"--sout",
                                   "#transcode{vcodec=mp2v,vb=1200,acodec=mp4a,ab=128,mono,channels=1}"
                                   ":standard{mux=ts,dst=:8182,access=http}",
                                   "--sout-transcode-width=640", "--sout-all", "--sout-transcode-deinterlace"}));
    EXPECT_FALSE(a.args.join(' ').contains("pw"));
    // Without audio, the codec, bitrate and channel parts vanish from the chain and --no-audio is
    // added. --sout-all and the deinterlace option are gone as well, although their controls are
    // still set.
    EXPECT_EQ(GetNetworkStreamArgs(false).args,
              QStringList({"--sout", "#transcode{vcodec=mp2v,vb=1200}:standard{mux=ts,dst=:8182,access=http}",
                           "--sout-transcode-width=640", "--no-audio"}));
}

// Values from the page, the presets or the web interface reach VLC's chain only when they
// are what they claim to be.
TEST_F(GlobalsPrograms, NetworkStreamValuesAreCheckedBeforeTheyReachTheChain) {
    // The second case shows the danger: a closing brace inside a bitrate would end the transcode
    // block and add an output that writes a file.
    struct Case {
        const char* name;
        const char* value;
        bool usable;
    } cases[] = {
        {"efNetWorkVideoBitRate", "400", true},
        {"efNetWorkVideoBitRate", "400}:duplicate{dst=std{access=file,dst=/tmp/x}}", false},
        {"efNetWorkVideoBitRate", "-1", false},
        {"efNetWorkVideoBitRate", "0", false},
        {"efNetWorkVideoBitRate", "", false},
        {"efNetWorkVideoBitRate", " ", false},
        {"efNetworkAudioBitrate", "64,acodec=x", false},
        {"efNetworkAudioBitrate", "64", true},
        {"efNetworkVideoWidth", "1e3", false},
        {"efNetworkVideoWidth", "1280", true},
        {"efNetworkStreamPort", "8181", true},
        {"efNetworkStreamPort", "08181", true},
        {"efNetworkStreamPort", "8181 --x", false},
        {"efNetworkStreamPort", "0", false},
        {"efNetworkStreamPort", "65535", true},
        {"efNetworkStreamPort", "65536", false},
        {"efNetworkStreamPort", "99999", false},
        {"efNetworkStreamUsername", "viewer.1-a", true},
        {"efNetworkStreamPassword", "pw\nsout-http-user=x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckNetworkStreamValue(c.name, c.value).isEmpty(), c.usable) << c.name << " " << c.value;
        // Each round begins with three usable numbers and replaces or adds a single value, so a
        // refusal can be traced to that value.
        controls.clear();
        controls["efNetWorkVideoBitRate"] = QString("400");
        controls["efNetworkAudioBitrate"] = QString("64");
        controls["efNetworkVideoWidth"] = QString("640");
        controls[c.name] = QString(c.value);
        const NetworkStreamArgs a = GetNetworkStreamArgs();
        EXPECT_EQ(a.ok(), c.usable) << c.name << " " << c.value;
        if (!c.usable) {
            // One bad value empties the whole result, so that no half-built command can be
            // started.
            EXPECT_TRUE(a.args.isEmpty());
            EXPECT_TRUE(GetNetworkStreamString().isEmpty());
        }
    }
    // The message gives the field's caption, the value as typed and the accepted range.
    EXPECT_EQ(CheckNetworkStreamValue("efNetworkStreamPort", "99999"),
              "Stream Port: \"99999\" - A port must be a number from 1 to 65535.");
}

TEST_F(GlobalsPrograms, SmallAnswers) {
    struct {
        const char* name;
        bool streamable;
    } cases[] = {{"film.VOB", true}, {"film.vob", true}, {"film.ts", true}, {"film.m2ts", false},
                 {"film.mp", false}, {"film", false},    {"a.MKV", true}};
    // The ending is compared without regard to case and as a whole: "m2ts" does not pass for "ts",
    // and "mp" is not enough.
    for (const auto& c : cases)
        EXPECT_EQ(isStreamable(c.name), c.streamable) << c.name;
    // With neither a control nor a stored value, the answer is yes.
    EXPECT_TRUE(stream_to_current_channel());
    controls["rbPrefStreamChannelTo"] = 0;
    EXPECT_FALSE(stream_to_current_channel());
    controls.clear();
    // The two sources spell the same choice differently: the control gives the button's number, 0,
    // while the preference holds true when that button is chosen. The controls are cleared first
    // so that the preference is the one consulted.
    QuarnPrefs::SetPref("rbPrefStreamChannelTo", true); // stored: button 0 chosen
    EXPECT_FALSE(stream_to_current_channel());
    EXPECT_FALSE(WebInterfaceIsRunning());
    controls["cbStartWebIf"] = true;
    EXPECT_TRUE(WebInterfaceIsRunning());
    EXPECT_FALSE(getLocalIP().isEmpty());
}
