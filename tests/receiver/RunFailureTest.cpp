/*
 * Feeds log text as VLC, ffplay and ffmpeg write it into a RunFailure and checks which fault it
 * settles on and what it tells the user. Both tests follow the same path: build a watch for a
 * program, pass its output to take(), then report the exit with ended(). Each of the two calls
 * answers whether there is something new to tell, and fault(), message(), details() and stopsRun()
 * are read afterwards. The first test runs a table of complete logs with one watch per row, the
 * second keeps a single watch across several pieces of output, because what earlier pieces left
 * behind matters there.
 */
#include "receiver/RunFailure.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

using Fault = RunFailure::Fault;
using Program = RunFailure::Program;

// Logs as VLC 3.0, ffmpeg 5.1 and ffplay write them (trimmed to the lines that matter, and
// the noise a desktop without sound or session bus adds).
const char* const kVlcNoise = "[0000556847a0d240] vlcpulse audio output error: PulseAudio server connection failure: "
                              "Connection refused\n"
                              "[00005568479d5f30] dbus interface error: Failed to connect to the D-Bus session daemon\n"
                              "[00005568479d5f30] main interface error: no suitable interface module\n"
                              "[0000556847938cd0] main libvlc error: interface \"dbus,none\" initialization failed\n"
                              "[0000556847938cd0] main input debug: Creating an input for 'x'\n"
                              "ALSA lib conf.c:5180:(_snd_config_evaluate) function snd_func_refer returned error: No "
                              "such file or directory\n"
                              "[00007f0f9c00cd10] main decoder error: failed to create audio output\n"
                              "[000055c4d3ba0a20] dbus_screensaver inhibit error: cannot connect to session bus: "
                              "/usr/bin/dbus-launch terminated abnormally\n";

// The VLC noise holds several lines with "error:" in them, even a failed audio output, and the row
// that logs nothing else expects Fault::None. The word alone therefore must not count as a fault,
// and none of the noise may turn up in the details of the other VLC rows.
TEST(RunFailureTest, FaultsAreFoundInTheLogAndToldWithTheLinesThatSayWhy) {
    struct Case {
        const char* what;
        Program program;
        QString input;
        QString log;
        // A negative value stands for a crash: the loop derives the second argument of ended()
        // from it.
        int exitCode;
        Fault fault;
        // The exit code is part of the text only when the program ended by itself with an error: 1
        // gives "ended with an error (exit code 1):", while the crash row with -1 gives "ended
        // unexpectedly:".
        QString message;
        // Lines joined by line breaks, with none after the last. VLC's leading "[00007f51980013c0]
        // " is cut off, but ffmpeg's "[mp4 @ 0x5]" stays. Progress text that ends in a bare
        // carriage return, such as "frame=  100 ...", is dropped because the text after it
        // overwrites it.
        QString details;
    };
    // VLC's input, video and output faults and ffplay's input fault all come with exit code 0, so
    // in those rows only the log can give the fault away.
    const QList<Case> cases = {
        {"VLC cannot reach the stream", Program::Vlc, {},
         QString(kVlcNoise) +
             "[00007f62400015d0] access stream error: HTTP connection failure\n"
             "[00007f62400015d0] main stream error: connection failed: Connection refused\n"
             "[00007f62400015d0] http stream error: cannot connect to 192.168.99.2:8001\n"
             "[00007f6248000c90] main input error: Your input can't be opened\n"
             "[00007f6248000c90] main input error: VLC is unable to open the MRL 'http://192.168.99.2:8001/x'. Check "
             "the log for details.\n"
             "[00005568479caa90] main playlist: end of playlist, exiting\n",
         0, Fault::Input, "VLC cannot open its input:",
         "access stream error: HTTP connection failure\n"
         "main stream error: connection failed: Connection refused\n"
         "http stream error: cannot connect to 192.168.99.2:8001\n"
         "main input error: Your input can't be opened\n"
         "main input error: VLC is unable to open the MRL 'http://192.168.99.2:8001/x'. Check the log for details."},
        {"VLC with its own window cannot open a file: its log has only the first line", Program::Vlc, {},
         QString(kVlcNoise) + "[00007f41f00015d0] filesystem stream error: cannot open file /m.ts (No such file or "
                              "directory)\n",
         0, Fault::Input, "VLC cannot open its input:",
         "filesystem stream error: cannot open file /m.ts (No such file or directory)"},
        {"VLC has no video output", Program::Vlc, {},
         QString(kVlcNoise) + "[00007f51980013c0] xcb vout display error: window not available\n"
                              "[00007f51980013c0] main video output error: video output creation failed\n"
                              "[00007f51980013c0] main decoder error: failed to create video output\n",
         0, Fault::Video, "VLC cannot show the video:",
         "xcb vout display error: window not available\n"
         "main video output error: video output creation failed\n"
         "main decoder error: failed to create video output"},
        {"VLC cannot write the recording", Program::Vlc, {},
         QString(kVlcNoise) + "[00007eff84002620] file access out error: cannot create /root/x.ts: Permission denied\n"
                              "[00007eff84001260] stream_out_standard stream out error: no suitable sout access "
                              "module for `file/ts:///root/x.ts'\n",
         0, Fault::Output, "VLC cannot write its output:",
         "file access out error: cannot create /root/x.ts: Permission denied\n"
         "stream_out_standard stream out error: no suitable sout access module for `file/ts:///root/x.ts'"},
        {"VLC ends with an error and no error line", Program::Vlc, {},
         "VLC is not supposed to be run as root. Sorry.\nIf you need to use real-time priorities\n", 1, Fault::Ended,
         "VLC ended with an error (exit code 1):",
         "VLC is not supposed to be run as root. Sorry.\nIf you need to use real-time priorities"},
        {"VLC plays and is closed", Program::Vlc, {}, QString(kVlcNoise), 0, Fault::None, {}, {}},
        {"ffplay cannot open its input and ends without an error", Program::Ffplay, "http://127.0.0.1:1/x",
         "    nan    :  0.000 fd=   0 aq=    0KB vq=    0KB sq=    0B f=0/0   \r"
         "http://127.0.0.1:1/x: Connection refused\n",
         0, Fault::Input, "ffplay cannot open its input:", "http://127.0.0.1:1/x: Connection refused"},
        {"ffplay has no window", Program::Ffplay, "/m.ts", "Could not initialize SDL - No available video device\n",
         1, Fault::Video, "ffplay cannot show the video:", "Could not initialize SDL - No available video device"},
        {"ffmpeg fails a conversion", Program::Ffmpeg, "/in.ts",
         "Input #0, mpegts, from '/in.ts':\nframe=  100 fps=0.0 q=-0.0 size=N/A time=00:00:04.00\r"
         "[mp4 @ 0x5] Could not find tag for codec mpeg2video\nConversion failed!\n",
         1, Fault::Ended, "ffmpeg ended with an error (exit code 1):",
         "Input #0, mpegts, from '/in.ts':\n[mp4 @ 0x5] Could not find tag for codec mpeg2video\nConversion failed!"},
        {"ffmpeg crashes", Program::Ffmpeg, "/in.ts", "Input #0, mpegts, from '/in.ts':\n", -1, Fault::Ended,
         "ffmpeg ended unexpectedly:", "Input #0, mpegts, from '/in.ts':"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fault stays with its watch, so each row needs a new one.
        RunFailure watch(c.program, c.input);
        // Each log ends in a line break; without it the last line would still count as unfinished
        // here.
        const bool inLog = watch.take(c.log);
        // The end is reported even when the log has already shown a fault. The ffplay row without
        // a window exits with 1 and must still keep Fault::Video instead of turning into
        // Fault::Ended.
        const bool atEnd = watch.ended(c.exitCode, c.exitCode < 0);
        EXPECT_EQ(watch.fault(), c.fault);
        // Found in the log as it came; the end adds nothing more to tell, but for a run
        // without a picture.
        EXPECT_EQ(inLog, c.fault != Fault::None && c.fault != Fault::Ended);
        EXPECT_EQ(atEnd, c.fault == Fault::Ended);
        // A video fault does not stop the run, since sound or a recording can go on without a
        // picture. Fault::Ended gives false as well: that run is already over.
        EXPECT_EQ(watch.stopsRun(), c.fault == Fault::Input || c.fault == Fault::Output);
        EXPECT_EQ(watch.message(), c.message);
        EXPECT_EQ(watch.details(), c.details);
    }
}

// Output comes in pieces: a line is judged once it is whole, and a run without a picture can
// still fail to open its input.
TEST(RunFailureTest, ALineCutInTwoIsJudgedWholeAndAnInputFaultFollowsAVideoFault) {
    RunFailure watch(Program::Vlc);
    EXPECT_TRUE(watch.take("[1] main video output error: video output creation failed\n"));
    EXPECT_EQ(watch.fault(), Fault::Video);
    // Two things in one piece: the repeated video error is no news, so the answer is false, and
    // "[3] main input error: Your " has no line break yet and is held back.
    EXPECT_FALSE(watch.take("[2] main video output error: video output creation failed\n[3] main input error: Your "));
    // Completes the held line to "[3] main input error: Your input can't be opened". Neither half
    // would be recognised alone, and the input fault replaces the video fault.
    EXPECT_TRUE(watch.take("input can't be opened\n"));
    EXPECT_EQ(watch.fault(), Fault::Input);
    // The details start afresh with the new fault; the earlier video output lines are gone.
    EXPECT_EQ(watch.details(), "main input error: Your input can't be opened");
    // Nothing more once the run cannot go on.
    EXPECT_FALSE(watch.take("[4] main input error: Your input can't be opened\n"));
    // Exit code 1 would be Fault::Ended on a watch without a fault, but this one has already told
    // its reason.
    EXPECT_FALSE(watch.ended(1, false));
    // Independent of the watch above: the value after "-i" is taken, not the output file at the
    // end, and "root:pw@" is removed from it so that the result carries no login.
    EXPECT_EQ(RunFailure::inputOf({"-hide_banner", "-i", "http://root:pw@box:80/x", "out.ts"}), "http://box:80/x");
}

} // namespace
