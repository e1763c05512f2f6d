// What ffmpeg says about an input, the own code as arguments, and the options built from the
// export dialog's settings for ffmpeg 5.1.
#include "movies/ConvertCommand.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "movies/ConversionPresets.h"
#include "movies/FfmpegProbe.h"
#include "platform/sys/PathBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// As Debian's ffmpeg 5.1 describes a transport stream (what "ffmpeg -i" prints).
const char* kProbe51 =
    "Input #0, mpegts, from '/tmp/in.ts':\n"
    "  Duration: 00:45:12.34, start: 1.400000, bitrate: 5120 kb/s\n"
    "  Program 1 \n"
    "    Metadata:\n"
    "      service_name    : Service01\n"
    "  Stream #0:0[0x100]: Video: mpeg2video (Main) ([2][0][0][0] / 0x0002), yuv420p(tv, top first), "
    "720x576 [SAR 64:45 DAR 16:9], 25 fps, 25 tbr, 90k tbn\n"
    "    Side data:\n"
    "      cpb: bitrate max/min/avg: 0/0/0 buffer size: 1835008 vbv_delay: N/A\n"
    "  Stream #0:1[0x101](deu): Audio: mp2 ([3][0][0][0] / 0x0003), 48000 Hz, stereo, fltp, 192 kb/s\n"
    "  Stream #0:2[0x102](eng): Audio: ac3 ([129][0][0][0] / 0x0081), 48000 Hz, 5.1(side), fltp, 448 kb/s\n"
    "  Stream #0:3[0x103](deu): Subtitle: dvb_teletext ([6][0][0][0] / 0x0006)\n"
    "At least one output file must be specified\n";

// The form older ffmpeg printed.
const char* kProbeOld =
    "  Duration: 01:02:59.70, start: 0.100000, bitrate: 4000 kb/s\n"
    "    Stream #0.0[0x1e0]: Video: mpeg2video, yuv420p, 720x576 [PAR 64:45 DAR 16:9], 9000 kb/s, 25 fps\n"
    "    Stream #0.1[0x1c0](deu): Audio: mp2, 48000 Hz, stereo, s16, 192 kb/s\n";

// The constructor does all the parsing; the rest of the test reads what it left in the fields and
// the strings made from them.
TEST(FfmpegProbeTest, ReadsDurationStreamsAndTracks) {
    const ffmpegClass p(QString::fromUtf8(kProbe51), "News");
    EXPECT_EQ(p.DurationString, "00:45:12.34");
    // 45 minutes are 2700 seconds, and 12.34 are added; the fraction is kept here and dropped only
    // in the rounded text.
    EXPECT_DOUBLE_EQ(p.DurationSeconds, 2712.34);
    EXPECT_EQ(p.InputBitrate, "5120 kb/s");
    // One video, two audio and one subtitle line. The subtitle counts as a stream but not among
    // the audio tracks.
    EXPECT_EQ(p.streams().size(), 4);
    EXPECT_EQ(p.DurationStringRounded(), "00:45:12");
    ASSERT_TRUE(p.myVideoTrack);
    const VideoTrackFfmpegClass& v = *p.myVideoTrack;
    EXPECT_EQ(v.StreamPosition, "0:0");
    // The profile in brackets stays with a video codec, while the tag after it is cut off. An
    // audio codec keeps just its first word, as "aac (LC)" further down shows.
    EXPECT_EQ(v.Codec, "mpeg2video (Main)");
    // The pixel format's own comma does not split it.
    EXPECT_EQ(v.VideoType, " yuv420p(tv, top first)");
    EXPECT_EQ(v.PixelSize, "720x576");
    // Taken from the DAR, not the SAR before it. The pixels alone would give 720/576 = 1.25, not
    // 16:9.
    EXPECT_EQ(v.RatioString, "16:9");
    // This text and VideoType keep the blank after the comma, while the size and the audio fields
    // come without it. Code that compares them has to reckon with the blank.
    EXPECT_EQ(v.FramesPerSecond, " 25 fps");
    EXPECT_NEAR(p.InputDAR(), 16.0 / 9, 1e-9);
    ASSERT_EQ(p.myAudioTracks.size(), 2);
    // The index counts audio tracks, not streams: track 1 is stream 0:2, as the video has 0:0.
    const AudioTrackFfmpegClass& a = p.myAudioTracks.at(1);
    EXPECT_EQ(a.StreamPosition, "0:2");
    EXPECT_EQ(a.language, "(eng)");
    EXPECT_EQ(a.Codec, "ac3");
    EXPECT_EQ(a.Samplerate, "48000 Hz");
    EXPECT_EQ(a.Type, "5.1(side)");
    EXPECT_EQ(a.SampleWidth, "fltp");
    EXPECT_EQ(a.bitrate, "448 kb/s");
    EXPECT_EQ(a.details(), "ac3 (eng) fltp 48000 Hz 5.1(side) 448 kb/s");
    EXPECT_EQ(p.GetVideoMapString(), "0:0");
    EXPECT_EQ(p.GetAudioMapString(0), "0:1");

    const ffmpegClass old(QString::fromUtf8(kProbeOld), "Old");
    // 59.70 seconds round up to 60, and the minute stays at 02.
    EXPECT_EQ(old.DurationStringRounded(), "01:02:60") << "the rounding does not carry";
    ASSERT_TRUE(old.myVideoTrack);
    EXPECT_EQ(old.myVideoTrack->StreamPosition, "0.0");
    // The old report writes positions with a dot. The video map turns it into a colon, whereas the
    // audio map hands it on as it stands.
    EXPECT_EQ(old.GetVideoMapString(), "0:0");
    EXPECT_EQ(old.myVideoTrack->VideoType, " yuv420p");
    EXPECT_EQ(old.myVideoTrack->RatioString, "16:9");
    EXPECT_EQ(old.GetAudioMapString(0), "0.1");
    EXPECT_EQ(old.myAudioTracks.at(0).SampleWidth, "s16");
}

TEST(FfmpegProbeTest, StreamLineCases) {
    struct AudioCase {
        const char* line;
        const char* position;
        const char* language;
        const char* codec;
        const char* bitrate;
        bool noChannels;
    };
    // A track can be made from one line. Without a language the field is empty; what follows the
    // bit rate, such as "(default)", stays in it. A line with "0 channels" sets the flag and
    // leaves the other texts empty, the position too.
    const AudioCase audio[] = {
        {"Stream #0:1(eng): Audio: aac (LC) (mp4a / 0x6134), 48000 Hz, stereo, fltp, 128 kb/s (default)", "0:1",
         "(eng)", "aac", "128 kb/s (default)", false},
        {"Stream #0:1: Audio: mp2, 48000 Hz, stereo, s16p, 192 kb/s", "0:1", "", "mp2", "192 kb/s", false},
        {"Stream #0:4[0x104](ger): Audio: mp2, 0 channels", "", "", "", "", true},
    };
    for (const AudioCase& c : audio) {
        const AudioTrackFfmpegClass a{QString::fromUtf8(c.line)};
        EXPECT_EQ(a.StreamPosition, c.position) << c.line;
        EXPECT_EQ(a.language, c.language) << c.line;
        EXPECT_EQ(a.Codec, c.codec) << c.line;
        EXPECT_EQ(a.bitrate, c.bitrate) << c.line;
        EXPECT_EQ(a.HasNoChannels, c.noChannels) << c.line;
    }
    const VideoTrackFfmpegClass hd{
        QStringLiteral("Stream #0:0: Video: h264 (High), yuv420p(progressive), 1280x720, 50 fps, 50 tbr, 1k tbn")};
    EXPECT_EQ(hd.PixelSize, "1280x720");
    // Without a DAR in the line the ratio is made from the pixel size, unreduced: 1280:720, which
    // is still 16/9 as a number.
    EXPECT_EQ(hd.RatioString, "1280:720");
    EXPECT_NEAR(hd.AspectRatio(), 16.0 / 9, 1e-9);

    // No stream lines; two video lines (the last counts); a track without channels keeps its index.
    const ffmpegClass none(QStringLiteral("/x.ts: No such file or directory\n"), "x");
    // A report with an error alone gives an empty result: no video track, so its pointer must be
    // tested before use, an empty map text and a length of 0.
    EXPECT_TRUE(none.streams().isEmpty());
    EXPECT_FALSE(none.myVideoTrack);
    EXPECT_EQ(none.GetVideoMapString(), "");
    EXPECT_EQ(none.DurationSeconds, 0);
    const ffmpegClass two(QStringLiteral("  Duration: 00:00:03.20, start: 0, bitrate: 1 kb/s\n"
                                         "  Stream #0:0: Video: mpeg2video, yuv420p, 720x576\n"
                                         "  Stream #0:1: Audio: mp2, 0 channels\n"
                                         "  Stream #0:2: Video: h264, yuv420p, 1920x1080\n"
                                         "  Stream #0:3: Audio: ac3, 48000 Hz, stereo, fltp, 448 kb/s\n"),
                          "two");
    EXPECT_EQ(two.DurationStringRounded(), "00:00:03");
    EXPECT_EQ(two.myVideoTrack->PixelSize, "1920x1080");
    ASSERT_EQ(two.myAudioTracks.size(), 2);
    EXPECT_TRUE(two.myAudioTracks.at(0).HasNoChannels);
    // Audio index 1 is the fourth stream. Had the track without channels been left out, the same
    // index would be past the end.
    EXPECT_EQ(two.GetAudioMapString(1), "0:3");
}

TEST(FfmpegProbeTest, NamesAndMetadataAreNoStreamsOrDuration) {
    // The recording's name and the broadcaster's texts stand in the report too.
    const ffmpegClass p(QStringLiteral("Input #0, matroska,webm, from '/m/Duration: 99:00:00, bitrate: 1 kb/s.mkv':\n"
                                       "  Metadata:\n"
                                       "    title           : Stream #0:9: Audio: mp2, 48000 Hz, stereo\n"
                                       "  Duration: 00:01:00.00, start: 0.000000, bitrate: 800 kb/s\n"
                                       "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 1280x720, 25 fps\n"
                                       "    Metadata:\n"
                                       "      service_name    : Stream #0:8: Video: x, 1x1\n"
                                       "  Stream #0:1(deu): Audio: aac (LC), 48000 Hz, stereo, fltp\n"),
                        "x");
    // The name in the first line holds a "Duration:" too, and it comes before the real one. Taking
    // the first hit anywhere would give 99 hours, so what counts is how a line begins, blanks
    // aside.
    EXPECT_EQ(p.DurationString, "00:01:00.00");
    EXPECT_DOUBLE_EQ(p.DurationSeconds, 60);
    EXPECT_EQ(p.InputBitrate, "800 kb/s");
    // "Stream #" stands four times in the report, but two of them are values of title and
    // service_name.
    EXPECT_EQ(p.streams().size(), 2);
    ASSERT_EQ(p.myAudioTracks.size(), 1);
    // If the title counted as a stream, audio track 0 would be 0:9.
    EXPECT_EQ(p.GetAudioMapString(0), "0:1");
    EXPECT_EQ(p.GetVideoMapString(), "0:0");

    // A duration no dialog can count in is none.
    const ffmpegClass huge(QStringLiteral("  Duration: 9999999999:00:00.00, start: 0, bitrate: 1 kb/s\n"), "huge");
    EXPECT_EQ(huge.DurationSeconds, 0);
    // Only has to return for such a length; its text is not looked at.
    huge.DurationStringRounded();
}

TEST(FfmpegProbeTest, InputArgumentsCarryTheStartBeforeTheInput) {
    ffmpegClass p(QString::fromUtf8(kProbe51), "News");
    p.myPath = "/m/a b.ts";
    p.CreateInitString(false, "0:10:00");
    // The start is handed over but left out, since the flag is false.
    EXPECT_EQ(p.InitArgs, (QStringList{"-i", "/m/a b.ts"}));
    p.CreateInitString(true, "0:10:00");
    // ffmpeg applies an option to the file that follows it, so -ss has to stand before -i to seek
    // in the input; behind it, it would belong to the output.
    EXPECT_EQ(p.InitArgs, (QStringList{"-ss", "0:10:00", "-i", "/m/a b.ts"}));
}

TEST(FfmpegArgsTest, SplitsLikeAShellWithoutRunningOne) {
    struct Case {
        const char* code;
        QStringList args;
        bool error;
    };
    // Quoted and unquoted parts that touch form one argument, so lutyuv="y=..." loses its quotes
    // and stays whole, and '' alone is an empty argument. No shell runs, so >, |, ;, $HOME and
    // backquotes are plain text. A quote left open gives an error and an empty list, not half a
    // command.
    const Case cases[] = {
        {"  -vf \"hflip\"  ", {"-vf", "hflip"}, false},
        {" -filter:v lutyuv=\"y=gammaval( 1 )\" ", {"-filter:v", "lutyuv=y=gammaval( 1 )"}, false},
        {"-i '/m/My Movie'\\''s.ts' -y", {"-i", "/m/My Movie's.ts", "-y"}, false},
        {"-i /m/My\\ Movie\\(1\\).ts", {"-i", "/m/My Movie(1).ts"}, false},
        {"-metadata title=\"a \\\"b\\\" \\\\ c\"", {"-metadata", "title=a \"b\" \\ c"}, false},
        {"a\r\nb\tc", {"a", "b", "c"}, false},
        {"'' x", {"", "x"}, false},
        {"-i x > out.txt | cat; rm *", {"-i", "x", ">", "out.txt", "|", "cat;", "rm", "*"}, false},
        {"$HOME `id`", {"$HOME", "`id`"}, false},
        {"-vf 'crop=1:2", {}, true},
        {"-metadata \"title=x", {}, true},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(FfmpegArgs::split(QString::fromUtf8(c.code), &error), c.args) << c.code;
        EXPECT_EQ(!error.isEmpty(), c.error) << c.code;
    }
    // A placeholder is replaced only if it is the whole argument, in any letter case;
    // "x#OUT_FILE#" stays. As the splitting is already done, a path with blanks remains one
    // argument.
    EXPECT_EQ(FfmpegArgs::fillPlaceholders({"-i", "#in_file#", "#OUT_FILE#", "x#OUT_FILE#", "#IN_FILE#"}, "/a b.ts",
                                           "/c d.mp4"),
              (QStringList{"-i", "/a b.ts", "/c d.mp4", "x#OUT_FILE#", "/a b.ts"}));
    // Quotes just the words that need it: the colons and the equals sign of the crop do not. A
    // single quote inside a word closes the quoting, is written with a backslash, and opens it
    // again.
    EXPECT_EQ(FfmpegArgs::displayLine("/usr/bin/ffmpeg", {"-i", "/a b's.ts", "-vf", "crop=1:2:0:0"}),
              "/usr/bin/ffmpeg -i '/a b'\\''s.ts' -vf crop=1:2:0:0");
    // A name that ends in a line feed is no plain word of the log line.
    EXPECT_EQ(FfmpegArgs::displayLine("", {"-i", "/m/x\n", "-y"}), "-i '/m/x\n' -y");
}

// What goes into the code field is read back by the splitter as it stood, whatever bytes a name
// holds: the receiver's shell form ($(printf ...)) would reach ffmpeg as literal text.
TEST(FfmpegArgsTest, AWordIsReadBackAsItStands) {
    // The byte E9 alone is not valid UTF-8. decode() keeps it in the string in a form that
    // encode() turns back into the same byte.
    const QString keptE9 = PathBytes::decode("caf\xE9.ts");
    const QString words[] = {
        "/m/plain.ts",
        "/m/a b.ts",
        "/m/it's.ts",
        QString("/m/tab\there.ts"),
        QString("/m/esc\x1b[1m.ts"),
        QString("/m/del\x7f.ts"),
        QString("/m/line\nbreak\r.ts"),
        QString("/m/\x01\x02'\x03\t'.ts"),
        QString("\t1"),
        keptE9,
        QString::fromUtf8("/m/\xC3\xA9t\xC3\xA9 \xF0\x9F\x93\xBA.ts"),
        "$HOME \\ \"x\" `id` $'y'",
        "",
        // What the code field shows otherwise: a no-break space as a blank, the others as line
        // breaks (and U+2029, U+FDD0 and U+FDD1 it cannot hold at all).
        QString::fromUtf8("/m/a\xC2\xA0"
                          "b.ts"),
        QString::fromUtf8("/m/Qui\xC2\xA0?\xE2\x80\xA8l\xE2\x80\xA9p.ts"),
        QString::fromUtf8("/m/\xEF\xB7\x90"
                          "f\xEF\xB7\x91.ts"),
        QString("/m/x\n"),
        QString("x\n"),
    };
    // These characters must not stand in the code text as they are: word() has to write them as
    // escapes, since a text field would change or lose them.
    const auto shownWell = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u != 0x7F && u != 0xA0 && u != 0x2028 && u != 0x2029 && u != 0xFDD0 &&
               u != 0xFDD1;
    };
    for (const QString& w : words) {
        // An argument on either side shows whether the word stays one argument: an empty word that
        // vanished, or one that split, would change the count.
        const QString code = "-i " + FfmpegArgs::word(w) + " -y";
        QString error;
        EXPECT_EQ(FfmpegArgs::split(code, &error), (QStringList{"-i", w, "-y"})) << code.toStdString();
        EXPECT_TRUE(error.isEmpty()) << code.toStdString();
        // Goes by index because isKeptByteAt() is asked about a place in the text, not about a
        // character.
        for (qsizetype i = 0; i < code.size(); ++i)
            EXPECT_TRUE(shownWell(code.at(i)) && !PathBytes::isKeptByteAt(code, i))
                << "a field shows every byte of " << code.toStdString();
    }
    // The no-break space is the two bytes C2 A0 in UTF-8, 302 and 240 in octal. Just these go into
    // $'...'; the letters beside them stand in ordinary quotes, and the three parts touch, so they
    // are read as one argument.
    EXPECT_EQ(FfmpegArgs::word(QString::fromUtf8("a\xC2\xA0"
                                                 "b")),
              "'a'$'\\302\\240''b'");
    // The line feed is 012 in octal. It ends the word, so no empty pair of quotes follows it.
    EXPECT_EQ(FfmpegArgs::word("x\n"), "'x'$'\\012'");
    EXPECT_EQ(FfmpegArgs::word(QString("a\tb")), "'a'$'\\011''b'");
    EXPECT_EQ(FfmpegArgs::codeLine({"-vf", "crop=1:2", "a b"}), "-vf crop=1:2 'a b'");

    // $'...' as a POSIX shell reads it.
    const struct {
        // An octal escape takes three digits at most, a hex one two: \101 is A, \060 is 0 and the
        // 1 after it is a plain digit, \x4a is J and again a 1 follows. Bytes are put together
        // before they are decoded, so \xC3\xA9 gives one letter. An unknown escape such as \q
        // keeps its backslash, and a $ that is not directly before a quote is a plain character.
        const char* code;
        QStringList args;
    } cases[] = {
        {"$'a\\tb\\nc'", {"a\tb\nc"}},
        {"$'\\e[0m\\E\\a\\b\\f\\v\\r'", {"\x1b[0m\x1b\a\b\f\v\r"}},
        {"$'\\101\\0601\\x41\\x4a1' x", {"A01AJ1", "x"}},
        {"$'it\\'s' $'\\\\' $'\\\"'", {"it's", "\\", "\""}},
        {"a$'\\q'b", {"a\\qb"}},
        {"$'\\xC3\\xA9'", {QString::fromUtf8("\xC3\xA9")}},
        {"$", {"$"}},
        {"$x'y'", {"$xy"}},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(FfmpegArgs::split(QString::fromUtf8(c.code), &error), c.args) << c.code;
        EXPECT_TRUE(error.isEmpty()) << c.code;
    }
    QString error;
    // An open $' is refused like any other open quote.
    EXPECT_TRUE(FfmpegArgs::split("-i $'open", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FfmpegArgs::split(FfmpegArgs::word(keptE9)), QStringList{keptE9});
    // Compares bytes, not strings: the name has to reach the file system as the same byte E9 it
    // came with.
    EXPECT_EQ(PathBytes::encode(FfmpegArgs::split(FfmpegArgs::word(keptE9)).value(0)),
              QByteArray("caf\xE9.ts"));
}

// The path is set before CreateInitString(), which writes it into InitArgs; the export command
// starts with those arguments.
ffmpegClass probeWithPath() {
    ffmpegClass p(QString::fromUtf8(kProbe51), "News");
    p.myPath = "/m/in.ts";
    p.CreateInitString(false, QString());
    return p;
}

// Each case changes a fresh ConvertSettings and lists the complete arguments, so an option too
// many fails as surely as a missing one.
TEST(ConvertCommandTest, OptionsTable) {
    const ffmpegClass probe = probeWithPath();
    struct Case {
        const char* name;
        std::function<void(ConvertSettings&)> set;
        QStringList args;
    };
    // "-strict experimental" belongs to aac: the cases with libmp3lame and mp2 come without it.
    const QStringList audioDefault{"-ac", "2", "-acodec", "aac", "-strict", "experimental", "-b:a", "192k", "-ar", "44100"};
    // The order is the same throughout: video, audio, the arguments of the own code, then the
    // filter chains. A -map stands before the options of its track.
    const Case cases[] = {
        {"defaults: first track, no map; the size is a scale filter",
         [](ConvertSettings&) {},
         QStringList{"-vcodec", "mpeg4", "-b:v", "1024k"} + audioDefault + QStringList{"-vf", "scale=720:576"}},
        {"video and audio off",
         [](ConvertSettings& s) {
             s.videoOn = false;
             s.audioOn = false;
         },
         {"-vn", "-an"}},
        {"pass-through with blanks drops every other video option",
         [](ConvertSettings& s) {
             // The codec's name is compared without outer blanks and letter case. A copied stream
             // is not decoded, and ffmpeg cannot filter it, so size and deinterlacing drop out
             // with the speed preset; the audio likewise loses channels, bit rate and sample rate.
             s.vCodec = " Pass through ";
             s.h264PresetRow = 6;
             s.deinterlace = true;
             s.aCodec = "pass THROUGH";
         },
         {"-vcodec", "copy", "-acodec", "copy"}},
        {"width alone keeps the ratio; 1500k loses its k; deinterlace and crop share one chain",
         [](ConvertSettings& s) {
             // The unit is not doubled: "1500k" goes out as 1500k.
             s.vBitrate = "1500k";
             // A missing height becomes -2, with which ffmpeg works out the height from the ratio
             // and keeps it even. Cropping comes before scaling because 704:576:8:0 is measured in
             // the pixels of the source.
             s.height.clear();
             s.ratioWidth = "16";
             s.ratioHeight = "9";
             s.deinterlace = true;
             s.cropOn = true;
             s.crop = "704:576:8:0";
             s.audioOn = false;
         },
         {"-vcodec", "mpeg4", "-b:v", "1500k", "-aspect", "16:9", "-an", "-vf",
          "yadif=1,crop=704:576:8:0,scale=720:-2"}},
        {"megabits and an empty ratio term",
         [](ConvertSettings& s) {
             s.vBitrate = "2M";
             // Without a width there is no scale filter, even though the height is still set.
             s.width.clear();
             s.ratioWidth = "16";
             // One blank term is enough to drop -aspect altogether.
             s.ratioHeight = " ";
             s.audioOn = false;
         },
         {"-vcodec", "mpeg4", "-b:v", "2M", "-an"}},
        {"auto: the encoder's quality scale; x264 speed preset",
         [](ConvertSettings& s) {
             s.vCodec = "libx264";
             // "auto" sends -crf 18 in place of a bit rate, and row 6 is the x264 preset "medium".
             s.vBitrate = "auto";
             s.h264PresetRow = 6;
             s.width.clear();
             s.audioOn = false;
         },
         {"-preset", "medium", "-vcodec", "libx264", "-crf", "18", "-an"}},
        {"speed preset ignored for other encoders; empty codec and bitrate",
         [](ConvertSettings& s) {
             // An empty codec or bit rate leaves its option out, and without libx264 as the codec
             // row 6 has no effect.
             s.vCodec.clear();
             s.vBitrate.clear();
             s.h264PresetRow = 6;
             s.width.clear();
             s.aCodec = "libmp3lame";
             // Zero channels means no -ac, just as the empty sample rate means no -ar.
             s.aChannels = 0;
             s.aBitrate = "128k";
             s.aSampleRate.clear();
         },
         {"-acodec", "libmp3lame", "-b:a", "128kk"}},
        {"all audio tracks are mapped with the video, each with its settings",
         [](ConvertSettings& s) {
             // The values are indexes of audio tracks in the probe: 0 becomes 0:1 and 1 becomes
             // 0:2. Once a -map is given, ffmpeg no longer picks streams itself, so the video must
             // be mapped too or it would be missing from the output.
             s.audioRowTracks = {0, 1};
             s.allAudioTracks = true;
             s.width.clear();
             s.vCodec = "Pass through";
             s.aCodec = "mp2";
             s.aChannels = 1;
             s.aSampleRate.clear();
             s.aBitrate.clear();
         },
         {"-map", "0:0", "-vcodec", "copy", "-map", "0:1", "-ac", "1", "-acodec", "mp2", "-map", "0:2", "-ac", "1",
          "-acodec", "mp2"}},
        {"own code is added as arguments; its filters join the chains",
         [](ConvertSettings& s) {
             // -vf and -af are taken out of the own code and merged, because ffmpeg uses one
             // simple filter chain per output stream and a second -vf would replace the first. The
             // own filter goes between crop and scale.
             s.ownCode = " -vf \"hflip\"  -af volume=1 -metadata title='Tom & Jerry'";
             s.cropOn = true;
             s.crop = "100:50:0:0";
             s.aCodec = "Pass through";
         },
         {"-vcodec", "mpeg4", "-b:v", "1024k", "-acodec", "copy", "-metadata", "title=Tom & Jerry", "-vf",
          "crop=100:50:0:0,hflip,scale=720:576", "-af", "volume=1"}},
        {"end minus start; a duration as typed",
         [](ConvertSettings& s) {
             s.videoOn = false;
             s.audioOn = false;
             // -t is a length, not a point in time: 11:30 less 1:00 gives 10:30.
             s.startOn = true;
             s.start = "00:01:00";
             s.endOn = true;
             s.end = "00:11:30";
         },
         {"-vn", "-an", "-t", "00:10:30"}},
        {"with the start off the end is the length",
         [](ConvertSettings& s) {
             s.videoOn = false;
             s.audioOn = false;
             s.endOn = true;
             s.end = "00:11:30";
         },
         {"-vn", "-an", "-t", "00:11:30"}},
    };
    for (const Case& c : cases) {
        ConvertSettings s;
        // Set before the case runs, so a case can replace it. With row 0 chosen the first audio
        // track is what is wanted, and no -map is needed.
        s.audioRowTracks = {0, 1};
        c.set(s);
        const ConvertOptions o = ConvertCommand::outputOptions(s, probe);
        EXPECT_TRUE(o.ok()) << c.name << ": " << o.error.toStdString();
        EXPECT_EQ(o.args, c.args) << c.name << "\n got: " << o.args.join(' ').toStdString();
    }
}

TEST(ConvertCommandTest, ChosenRowMapsItsOwnTrackAndRangeAndErrors) {
    // A track without channels has no row: row 1 lists probe track 2.
    const ffmpegClass probe(QStringLiteral("  Duration: 01:00:00.00, start: 0, bitrate: 1 kb/s\n"
                                           "  Stream #0:0: Video: mpeg2video, yuv420p, 720x576\n"
                                           "  Stream #0:1: Audio: mp2, 0 channels\n"
                                           "  Stream #0:2: Audio: mp2, 48000 Hz, stereo, fltp, 192 kb/s\n"
                                           "  Stream #0:3: Audio: ac3, 48000 Hz, stereo, fltp, 448 kb/s\n"),
                            "x");
    ConvertSettings s;
    // Row 0 stands for audio track 1 and row 1 for track 2, which is stream 0:3. Using the row
    // itself as track index would map 0:2.
    s.audioRowTracks = {1, 2};
    s.audioRow = 1;
    s.videoOn = false;
    s.aCodec = "Pass through";
    ConvertOptions o = ConvertCommand::outputOptions(s, probe);
    EXPECT_EQ(o.args, (QStringList{"-vn", "-map", "0:3", "-acodec", "copy"}));
    // Nothing limits the range yet, so the length is that of the whole input, one hour.
    EXPECT_DOUBLE_EQ(o.realDuration, 3600);

    struct Range {
        bool startOn, endOn, endIsDuration;
        const char *start, *end;
        double seconds;
    };
    // The input has 3600 seconds. A start of one minute leaves 3540; an end at 11:30 gives 690, or
    // 630 with the start taken off. If the end is a duration, 300 stays 300 whether the start is
    // on or not.
    const Range ranges[] = {
        {true, false, false, "00:01:00", "0:0:0", 3540},  {true, true, false, "00:01:00", "00:11:30", 630},
        {false, true, false, "00:01:00", "00:11:30", 690}, {true, true, true, "00:01:00", "00:05:00", 300},
        {false, true, true, "00:01:00", "00:05:00", 300},
    };
    for (const Range& r : ranges) {
        s.startOn = r.startOn;
        s.endOn = r.endOn;
        s.endIsDuration = r.endIsDuration;
        s.start = r.start;
        s.end = r.end;
        EXPECT_DOUBLE_EQ(ConvertCommand::outputOptions(s, probe).realDuration, r.seconds) << r.start << " " << r.end;
    }

    // An end before the start is refused, not sent as a negative length.
    s.startOn = true;
    s.endOn = true;
    s.endIsDuration = false;
    s.start = "00:05:00";
    s.end = "00:01:00";
    o = ConvertCommand::outputOptions(s, probe);
    EXPECT_FALSE(o.ok());
    // An open quote in the own code is refused.
    s.endOn = false;
    s.ownCode = "-metadata title='x";
    EXPECT_FALSE(ConvertCommand::outputOptions(s, probe).ok());
}

TEST(ConvertCommandTest, ExportCommandsAndOwnCode) {
    ffmpegClass probe = probeWithPath();
    probe.CreateInitString(true, "0:0:5");
    ConvertSettings s;
    s.videoOn = false;
    s.audioOn = false;
    ConvertCommand::Command c = ConvertCommand::forExport(s, probe, "/out/My Film.mp4");
    ASSERT_TRUE(c.ok());
    // The input arguments come first, with the start in them, then -y, the options and last the
    // output path, which stays one argument despite its blank.
    EXPECT_EQ(c.args, (QStringList{"-ss", "0:0:5", "-i", "/m/in.ts", "-y", "-vn", "-an", "/out/My Film.mp4"}));

    // "Use code:": the own code alone, placeholders per argument, only the first output.
    s.codeMode = ConvertSettings::Code::Use;
    // In this mode neither the probe's input arguments nor the dialog's options are used: the -ss
    // 0:0:5 and -vn from above are gone. The output name is not added at the end either, it comes
    // in through its placeholder. Both inputs are filled in, but just the first output; the second
    // stays as text.
    s.ownCode = "-i #IN_FILE# -i #in_file# -map 0 #OUT_FILE# #OUT_FILE#";
    s.endOn = true; // ignored in this mode
    c = ConvertCommand::forExport(s, probe, "/out/My Film.mp4");
    EXPECT_EQ(c.args, (QStringList{"-y", "-i", "/m/in.ts", "-i", "/m/in.ts", "-map", "0", "/out/My Film.mp4",
                                   "#OUT_FILE#"}));
    // The end is switched on but does not shorten anything here: the length is the full 2712.34
    // seconds.
    EXPECT_DOUBLE_EQ(c.duration, probe.DurationSeconds);
}

TEST(ConvertCommandTest, PresetsReachTheSettingsAsTheDialogTakesThem) {
    ConversionPresetClass p;
    // The 26 fields in the order a preset writes them. The start is empty, the end and the crop
    // are both "1:2", and their own flags follow each of them.
    p.setPresetFromString("x", QString::fromUtf8(".mp4∆libx264∆3000∆1280∆720∆aac∆160∆48000∆True∆True∆True∆2∆True∆"
                                                 "False∆∆False∆6∆False∆16∆9∆∆True∆1:2∆True∆1:2∆False"));
    const ConvertSettings s = ConvertSettings::fromPreset(p);
    // The text has 3000 as bit rate, but row 6 in the 17th field wins over it.
    EXPECT_EQ(s.vBitrate, "") << "a speed preset empties the bitrate";
    EXPECT_EQ(s.h264PresetRow, 6);
    EXPECT_TRUE(s.h264PresetShown());
    EXPECT_EQ(s.start, "0:0:0");
    // "1:2" lacks the third part of a time and is replaced by zero, not completed.
    EXPECT_EQ(s.end, "0:0:0");
    // A crop needs four numbers, so "1:2" falls back to zeros as well.
    EXPECT_EQ(s.crop, "0:0:0:0");
    EXPECT_TRUE(s.deinterlace);
    EXPECT_EQ(s.codeMode, ConvertSettings::Code::Add);
}

TEST(ConvertCommandTest, FreeOutputNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The files just have to exist. Opening them for writing creates them empty, and the temporary
    // QFile closes each at the end of its statement.
    QFile(dir.filePath("a.mp4")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("a_01.mp4")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ConvertCommand::freeOutputName(dir.path(), "b.mp4", {}), dir.filePath("b.mp4"));
    // Both a.mp4 and a_01.mp4 exist, so counting goes on to 02; the number has two digits and
    // stands before the suffix.
    EXPECT_EQ(ConvertCommand::freeOutputName(dir.path(), "a.mp4", {}), dir.filePath("a_02.mp4"));
    // The list holds names already given away that are not on the disk yet: a_02.mp4 is passed
    // over although no such file exists.
    EXPECT_EQ(ConvertCommand::freeOutputName(dir.path(), "a.mp4", {dir.filePath("a_02.mp4")}),
              dir.filePath("a_03.mp4"));
    // A name without a suffix is taken as it is, with no dot added.
    EXPECT_EQ(ConvertCommand::freeOutputName(dir.path(), "noext", {}), dir.filePath("noext"));
}

} // namespace
