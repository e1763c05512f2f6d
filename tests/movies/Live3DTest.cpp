// 3D playback: ffplay's arguments, and the real ffplay (dummy video and audio) playing a
// side-by-side recording of the emulator through the relay, ended at quit.
#include "MoviesTestUtil.h"

#include "core/QuarnPrefs.h"
#include "movies/tools/Live3DModul.h"
#include "movies/tools/wLive3DPrefs.h"
#include "platform/sys/Shell.h"
#include "receiver/InputModule.h"
#include "receiver/RecordingRelay.h"
#include "support/TestVlc.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"

#include <QAction>
#include <QJsonDocument>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Checks 3D playback at three depths: the argument list as a plain function, the preferences
// dialog that chooses its codes, and a real player process. procArguments() reads the command line
// of a running process from /proc, so the last test can compare what was really started with what
// Live3DModul::arguments() builds. The table test passes in all it needs, while the dialog test
// and the playback test rely on Live3DModul::state(), which outlives a test, and empty it before
// they start.
QStringList procArguments(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // A process that has already ended has no such file. The empty list then simply fails the
    // caller's check on the arguments.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    // The arguments are separated by NUL bytes, so blanks and quotes inside one survive:
    // "ffplay\0a b\0" splits into "ffplay", "a b" and an empty last part.
    for (const QByteArray& a : f.readAll().split('\0'))
        args << QString::fromLocal8Bit(a);
    // Drops just the one empty part behind the closing NUL; an argument that is itself empty stays
    // in the list.
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

// Compares whole argument lists, so an extra, missing or moved argument fails as well as a wrong
// value.
TEST(Live3DArgumentsTest, Table) {
    const QString src = "http://127.0.0.1:4000/t/a b.ts";
    Live3DModul::Options defaults;
    // The cases below show the order of the flags: fullscreen, deinterlacing, mixdown to two
    // channels. {false, true, false} therefore gives -x and -y in place of -fs, adds yadif=1 and
    // leaves out "-ac 2".
    Live3DModul::Options windowed{false, true, false};
    Live3DModul::Options flatDeinterlaced{true, true, true};
    Live3DModul::Options flatPlain{true, false, true};
    struct Case {
        const char* name;
        QString title;
        bool flat;
        Live3DModul::Options options;
        QString in, out;
        QStringList args;
    };
    // Titles come decoded from the receiver; the title is passed on as it stands.
    const QString hostile = "Tom \"&\" Jerry's $HOME `id`; \\ <3>";
    // The order inside the filter text counts: in 3D yadif comes last, in 2D it comes before
    // setdar. The 2D cases are given codes too, which must not appear. The window of 720 by 405
    // and the ratio 1.777778 are both 16:9 (720 * 9 / 16 = 405).
    const Case cases[] = {
        {"3D with the defaults",
         "News",
         false,
         defaults,
         "sbsl",
         "arcd",
         {src, "-window_title", "News", "-fs", "-vf", "stereo3d=sbsl:arcd,setdar=16:9", "-ac", "2"}},
        {"3D windowed, deinterlaced, no mixdown",
         "News",
         false,
         windowed,
         "sbs2l",
         "irl",
         {src, "-window_title", "News", "-x", "720", "-y", "405", "-vf",
          "stereo3d=sbs2l:irl,setdar=16:9,yadif=1"}},
        {"2D deinterlaced",
         "News",
         true,
         flatDeinterlaced,
         "sbsl",
         "arcd",
         {src, "-window_title", "News", "-fs", "-vf", "yadif=1,setdar=1.777778", "-ac", "2"}},
        {"2D without deinterlacing has no filter",
         "News",
         true,
         flatPlain,
         "sbsl",
         "arcd",
         {src, "-window_title", "News", "-fs", "-ac", "2"}},
        {"a hostile title stays one argument",
         hostile,
         false,
         defaults,
         "sbsl",
         "arcd",
         {src, "-window_title", hostile, "-fs", "-vf", "stereo3d=sbsl:arcd,setdar=16:9", "-ac", "2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Live3DModul::arguments(src, c.title, c.flat, c.options, c.in, c.out), c.args) << c.name;
}

TEST(Live3DPrefsTest, CaptionsShowWhatPlaybackUses) {
    // Stored preferences or codes left by an earlier test would hide the defaults checked first.
    Globals::reset();
    QuarnPrefs::reset();
    Live3DModul::state() = {};
    {
        // Each dialog lives in its own block, so the second one is built from the stored state and
        // not from what was picked in the first.
        wLive3DPrefs w;
        // Nothing stored: the codes playback uses, not another default.
        EXPECT_EQ(w.myInputLine, "sbsl");
        EXPECT_EQ(w.bbInput->Caption(), "side by side: parallel");
        EXPECT_EQ(w.bbOutput->Caption(), "red/cyan: color optimized");
        // The menu has two levels: groups, and in them the entries that carry a code as data.
        // Collecting over all the groups proves that exactly one entry is checked in the whole
        // menu.
        QMenu* menu = w.inputMenu();
        QStringList checked;
        for (QAction* group : menu->actions())
            for (QAction* a : group->menu()->actions())
                if (a->isChecked())
                    checked << a->data().toString();
        EXPECT_EQ(checked, QStringList({"sbsl"}));
        // A pick changes the captions at once but stays inside the dialog until it is confirmed.
        w.pickInput("sbsr");
        w.pickOutput("argg");
        EXPECT_EQ(w.bbInput->Caption(), "side by side: crosseye");
        EXPECT_EQ(w.bbOutput->Caption(), "red/green: gray ");
        w.reject();
    }
    EXPECT_EQ(Live3DModul::state().InputLine3D, "sbsl") << "Cancel keeps the codes";
    {
        wLive3DPrefs w;
        // Only the input code and fullscreen are changed here; the output code is left alone for
        // the check on "arcd" below.
        w.pickInput("ab2r");
        w.cbFullscreen->setValue(false);
        w.bbOk_Action();
    }
    EXPECT_EQ(Live3DModul::state().InputLine3D, "ab2r");
    // Still the default: the "argg" picked in the cancelled dialog has not leaked into this one.
    EXPECT_EQ(Live3DModul::state().OutputLine3D, "arcd");
    EXPECT_FALSE(Live3DModul::storedOptions().fullscreen);
    EXPECT_FALSE(InputModule::state().InputText.isEmpty());
    // The fallback is an empty string, so only a value really written to the preferences can
    // match.
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("PrefInputLine"), QString()), "ab2r");
    EXPECT_TRUE(wLive3DHelp::helpText().startsWith("While playing:\rq, ESC              quit\r"));
    Live3DModul::state() = {};
    QuarnPrefs::reset();
    Globals::reset();
}

class Live3DPlayTest : public MoviesTest {};

TEST_F(Live3DPlayTest, FfplayPlaysThroughTheRelayAndEndsAtQuit) {
    // ffmpeg makes the recording and ffplay plays it; without either there is nothing to test,
    // which is a skip and not a failure.
    if (QStandardPaths::findExecutable("ffplay").isEmpty() || QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "ffplay or ffmpeg missing";
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    // Two views side by side, long enough to still play when the test looks.
    const QString recording = "/media/hdd/movie/3D Film.ts";
    QProcess make;
    // A frame of 640x180 holds two halves of 320x180, each 16:9. The file is written below the
    // emulator's root, so the emulator can serve it under the receiver's path.
    make.start("ffmpeg", {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i",
                          "testsrc=size=640x180:rate=25:duration=60", "-c:v", "mpeg2video", "-f", "mpegts",
                          box.rootPath(recording)});
    ASSERT_TRUE(make.waitForFinished(300000) && make.exitCode() == 0);
    // A child inherits the environment as it is when it starts, so both variables must be set
    // before Live3D() is called. They let ffplay run without a screen or a sound device.
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
    Live3DModul::state() = {};

    const QString address = RecordingRelay::addressFor(recording);
    ASSERT_TRUE(address.startsWith("http://127.0.0.1:")) << address.toStdString();
    // Quotes, a command substitution and an entity: the comparison of arguments below fails if
    // anything on the way interprets or splits the title.
    const QString title = "3D \"Film\" $(touch /tmp/x) &amp; more";
    Live3DModul::Live3D(address, title, false);
    ASSERT_EQ(Live3DModul::runs().size(), 1);
    Shell* run = Live3DModul::runs().first();
    const qint64 pid = run->processId();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ChildProcesses::running().contains(pid)) << "a tracked child of the program";
    QStringList args;
    // Right after the start /proc can still show the command line from before ffplay was loaded,
    // so this polls until the program name fits and arguments follow it. The ten minutes are only
    // an upper limit for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        args = procArguments(pid);
        return args.size() > 1 && args.first().endsWith("ffplay");
    }, 600000));
    // mid(1) leaves out the program name. "sbsl" and "arcd" are the codes used because the state
    // was emptied above.
    EXPECT_EQ(args.mid(1), Live3DModul::arguments(address, title, false, Live3DModul::storedOptions(), "sbsl", "arcd"));
    EXPECT_FALSE(args.join(' ').contains(box.options().password)) << "no login on the command line";
    // ffplay reads the recording through the relay.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QJsonObject& r : box.requests("http"))
            if (QJsonDocument(r).toJson().contains("Film.ts"))
                return true;
        return false;
    }, 600000));
    // The recording lasts 60 seconds, so a player that has ended by now did not stop because it
    // reached the end.
    EXPECT_TRUE(run->isRunning());

    // A second playback does not end the first; quitting ends both.
    Live3DModul::Live3D(address, "flat", true);
    ASSERT_EQ(Live3DModul::runs().size(), 2);
    // Both process numbers are copied while the players run; the wait after killAll() goes by
    // these numbers and does not touch the Shell objects.
    const qint64 second = Live3DModul::runs().last()->processId();
    ChildProcesses::killAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestVlc::processGone(pid) && TestVlc::processGone(second); }, 600000));
}

} // namespace
