// The phone streams' VLC argument lists, per kind of device, from good and hostile settings.
#include "webif/MobileStreamArgs.h"

#include "platform/sys/PathBytes.h"

#include <gtest/gtest.h>

namespace {

using MobileStreamArgs::Device;

// Every value is text, so a test can put any string, however broken, into one field. The allAudio
// and deinterlace flags stay untouched here; a test that needs them sets them itself.
MobileStreamArgs::Settings goodSettings() {
    MobileStreamArgs::Settings s;
    s.videoRate = "400";
    s.audioRate = "64";
    s.width = "320";
    s.port = "8181";
    s.codec = "h264";
    // Carries its own leading comma because it lands directly behind the audio rate: "ab=64" and
    // ",channels=2" become "ab=64,channels=2" in the expected chains.
    s.channels = ",channels=2";
    return s;
}

// The chain is the argument right after "--sout". A list without that option, or with nothing
// behind it, gives an empty string, so the comparison fails instead of reading past the end.
QString chainOf(const MobileStreamArgs::Args& a) {
    const qsizetype i = a.args.indexOf("--sout");
    return i < 0 ? QString() : a.args.value(i + 1);
}

// The first flag outranks the second: with all three set the answer is still an Android kind,
// while the second without the first means a Windows phone. The third flag alone leaves Other.
TEST(MobileStreamArgsTest, DeviceKindFollowsTheFlagsInTheirOrder) {
    EXPECT_EQ(MobileStreamArgs::deviceKind(true, true, true), Device::AndroidInternet);
    EXPECT_EQ(MobileStreamArgs::deviceKind(true, false, false), Device::AndroidLocal);
    EXPECT_EQ(MobileStreamArgs::deviceKind(false, true, true), Device::WindowsPhone);
    EXPECT_EQ(MobileStreamArgs::deviceKind(false, false, true), Device::Other);
}

TEST(MobileStreamArgsTest, EachDeviceGetsItsChainWithTheSettingsInIt) {
    struct Case {
        Device device;
        bool withAudio;
        QString chain;
    };
    // Holds the number 400, the same as the video rate in goodSettings(), so this text fits only
    // those settings: whoever changes the rate there has to look here as well.
    const QString baseline = "venc=x264{profile=baseline,keyint=50,bframes=0,no-cabac,ref=1,vbv-maxrate=400,"
                             "vbv-bufsize=128,aq-mode=0,"
                             "no-mbtree,partitions=none,no-weightb,weightp=0,me=dia,subme=0,no-mixed-refs,no-"
                             "8x8dct,trellis=0,level=1.3}";
    // Chains are compared as whole strings, so the order of the parts counts too: with sound,
    // AndroidInternet has ab before vb, the others vb first. Other without sound is not in this
    // table; the next test covers its remaining options.
    const Case cases[] = {
        {Device::AndroidInternet, true,
         "#transcode{vcodec=h264,ab=64,channels=2,vb=400}:standard{access=http,mux=ts{use-key-frames},dst=:"
         "8181}"},
        {Device::AndroidLocal, true,
         "#transcode{vcodec=h264,vb=400," + baseline +
             ",acodec=mp4a,ab=64,channels=2,samplerate=44100}:rtp{sdp=rtsp://0.0.0.0:8181/stream.sdp,"
             "caching=2000}"},
        {Device::WindowsPhone, true,
         "#transcode{vcodec=mp1v,vb=400,acodec=mp3,ab=64,channels=2}:std{access=mmsh,mux=asfh,dst=0.0.0.0:"
         "8181/"
         "stream.asf}"},
        {Device::Other, true,
         "#transcode{vcodec=h264,vb=400,acodec=mp4a,ab=64,channels=2}:standard{mux=ts,dst=:8181,access="
         "http}"},
        // Without sound each device still gets the stream its address names: Android its
        // baseline picture (over HTTP from the internet, RTSP at home), a Windows phone MMS.
        {Device::AndroidInternet, false,
         "#transcode{vcodec=h264,vb=400," + baseline + "}:standard{mux=ts,dst=:8181,access=http}"},
        {Device::AndroidLocal, false,
         "#transcode{vcodec=h264,vb=400," + baseline +
             "}:rtp{sdp=rtsp://0.0.0.0:8181/stream.sdp,caching=2000}"},
        {Device::WindowsPhone, false,
         "#transcode{vcodec=mp1v,vb=400}:std{access=mmsh,mux=asfh,dst=0.0.0.0:8181/stream.asf}"},
    };
    for (const Case& c : cases) {
        const MobileStreamArgs::Args a = MobileStreamArgs::output(c.device, goodSettings(), c.withAudio);
        ASSERT_TRUE(a.ok()) << a.error.toStdString();
        EXPECT_EQ(chainOf(a), c.chain) << int(c.device) << " audio " << c.withAudio;
        // The width travels as an option of its own, outside the chain, so the comparison above
        // cannot see it.
        EXPECT_TRUE(a.args.contains("--sout-transcode-width=320"));
        // Comparing the two truth values checks both directions: the option has to be there
        // without sound and absent with it.
        EXPECT_EQ(a.args.contains("--no-audio"), !c.withAudio);
    }
}

TEST(MobileStreamArgsTest, OptionsAfterTheChainFollowTheSettings) {
    MobileStreamArgs::Settings s = goodSettings();
    s.codec = "mp2v";
    s.allAudio = true;
    s.deinterlace = true;
    // The leading zero shows that the rate is read as a number and written anew: "0400" has to
    // come out as vb=400.
    s.videoRate = "0400";
    const MobileStreamArgs::Args a = MobileStreamArgs::output(Device::Other, s, true);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(
        a.args,
        QStringList({"--sout",
                     "#transcode{vcodec=mp2v,vb=400,acodec=mp4a,ab=64,channels=2}:standard{mux=ts,dst=:8181,"
                     "access=http}",
                     "--sout-all", "--sout-transcode-width=320", "--sout-transcode-deinterlace"}));
    // Sound-free streams leave out what only concerns sound.
    const MobileStreamArgs::Args quiet = MobileStreamArgs::output(Device::Other, s, false);
    // Skips "--sout" and its chain. Both allAudio and deinterlace are still true in s, yet neither
    // option is expected here.
    EXPECT_EQ(quiet.args.mid(2), QStringList({"--sout-transcode-width=320", "--no-audio"}));
}

TEST(MobileStreamArgsTest, HostileOrBrokenSettingsStartNothing) {
    struct Case {
        const char* what;
        // A pointer to member lets each row name the one setting it spoils; the loop writes
        // through it with s.*c.field.
        QString MobileStreamArgs::Settings::*field;
        QString value;
    };
    // The first two values contain a closing brace, which would end the transcode block early and
    // let the rest of the text name another output. 70000 lies above 65535, the highest port.
    const Case cases[] = {
        {"chain break in the video rate", &MobileStreamArgs::Settings::videoRate,
         "400}:std{access=file,dst=/tmp/x}"},
        {"second output in the audio rate", &MobileStreamArgs::Settings::audioRate,
         "64,dst=:9999}:duplicate{"},
        {"option in the port", &MobileStreamArgs::Settings::port, "8181 --x"},
        {"port out of range", &MobileStreamArgs::Settings::port, "70000"},
        {"negative width", &MobileStreamArgs::Settings::width, "-1"},
        {"empty width", &MobileStreamArgs::Settings::width, ""},
        {"letters", &MobileStreamArgs::Settings::videoRate, "fast"},
    };
    for (const Case& c : cases) {
        // Fresh settings for each row, so that a refusal can come only from the one spoiled field.
        MobileStreamArgs::Settings s = goodSettings();
        s.*c.field = c.value;
        for (Device d :
             {Device::AndroidInternet, Device::AndroidLocal, Device::WindowsPhone, Device::Other}) {
            const MobileStreamArgs::Args live = MobileStreamArgs::live("input.m3u", d, s, "--audio-track=0");
            EXPECT_FALSE(live.ok()) << c.what;
            // The list must be empty as well, so a caller that overlooks the error holds no
            // half-built command.
            EXPECT_TRUE(live.args.isEmpty()) << c.what;
        }
        EXPECT_FALSE(MobileStreamArgs::file("/films/a.mkv", 0, 0, Device::Other, s).ok()) << c.what;
    }
    // The audio rate does not matter where nothing is heard.
    MobileStreamArgs::Settings s = goodSettings();
    s.audioRate = "x}";
    EXPECT_TRUE(MobileStreamArgs::camera(Device::Other, s).ok());
    // The same settings that the camera just accepted: a film is streamed with its sound, so here
    // the bad audio rate counts.
    EXPECT_FALSE(MobileStreamArgs::file("/films/a.mkv", 0, 0, Device::Other, s).ok());
}

TEST(MobileStreamArgsTest, WholeListsKeepSourcesAsSingleArguments) {
    const MobileStreamArgs::Settings s = goodSettings();
    const MobileStreamArgs::Args live =
        MobileStreamArgs::live("/tmp/private.m3u", Device::Other, s, "--audio-track=2");
    ASSERT_TRUE(live.ok());
    EXPECT_EQ(live.args.first(), "/tmp/private.m3u");
    EXPECT_EQ(live.args.mid(live.args.size() - 2),
              QStringList({"--audio-track=2", "--sout-transcode-soverlay"}));
    // All audio tracks: no track option at all.
    EXPECT_EQ(MobileStreamArgs::live("in", Device::Other, s, QString()).args.last(),
              "--sout-transcode-soverlay");

    // Spaces, a semicolon and $(x) have to arrive unchanged and unquoted, as one element of the
    // list.
    const QString odd = "/films/My film; rm -rf ~ $(x).mkv";
    // The start comes before the source, in seconds: 5400 is an hour and a half. Track -1 has to
    // end up as 0.
    const MobileStreamArgs::Args file = MobileStreamArgs::file(odd, 5400, -1, Device::Other, s);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.args.mid(0, 3), QStringList({"--start-time", "5400", odd}));
    EXPECT_TRUE(file.args.contains("--audio-track=0"));

    const MobileStreamArgs::Args movie =
        MobileStreamArgs::recording("/tmp/p.m3u", 90, 1, Device::AndroidLocal, s);
    EXPECT_EQ(movie.args.mid(0, 4), QStringList({"--input-fast-seek", "--start-time", "90", "/tmp/p.m3u"}));
    EXPECT_EQ(movie.args.last(), "--audio-track=1");

    const MobileStreamArgs::Args picture = MobileStreamArgs::picture("/pics/b.jpg", Device::Other, s);
    EXPECT_EQ(picture.args.mid(0, 3), QStringList({"/pics/b.jpg", "--image-duration=-1", "--image-fps=25"}));
    EXPECT_EQ(chainOf(picture),
              "#transcode{vcodec=h264,vb=400,fps=25}:standard{mux=ts,dst=:8181,access=http}");
    // The brace after level=1.3 closes only the encoder's own options; fps=25 must follow it while
    // the transcode block is still open.
    EXPECT_TRUE(chainOf(MobileStreamArgs::picture("/pics/b.jpg", Device::AndroidLocal, s))
                    .contains("level=1.3},fps=25}:rtp{sdp=rtsp://"));

    EXPECT_EQ(MobileStreamArgs::camera(Device::Other, s).args.first(), "v4l2://");
    EXPECT_EQ(MobileStreamArgs::screen(Device::Other, s).args.first(), "screen://");
    EXPECT_EQ(MobileStreamArgs::audioTrack(-3), "--audio-track=0");
}

// VLC's argument list cannot carry a byte that is not UTF-8: a film or picture whose name holds
// one (Latin-1, from an older PC tool) goes as its file address, the byte percent-encoded.
TEST(MobileStreamArgsTest, AFileNamedInLatin1GoesAsItsAddress) {
    const MobileStreamArgs::Settings s = goodSettings();
    // The byte E9 has to survive decoding to come out as %E9 below. The space and the # are
    // encoded too, since a bare # would start a fragment and cut the address short.
    const QString film = PathBytes::decode("/films/caf\xe9 #1.mkv");
    // Index 2 because "--start-time" and its value still come first, even with a start of 0.
    EXPECT_EQ(MobileStreamArgs::file(film, 0, 0, Device::Other, s).args.at(2),
              "file:///films/caf%E9%20%231.mkv");
    // A hex escape swallows every hex digit that follows it; here "t" and "." end it. A name with
    // a letter from a to f behind the byte would need its literal split.
    const QString picture = PathBytes::decode("/pics/\xe9t\xe9.jpg");
    EXPECT_EQ(MobileStreamArgs::picture(picture, Device::Other, s).args.first(), "file:///pics/%E9t%E9.jpg");
    // A name in UTF-8 stays the path it is.
    EXPECT_EQ(MobileStreamArgs::file("/films/caf\u00e9.mkv", 0, 0, Device::Other, s).args.at(2),
              "/films/caf\u00e9.mkv");
}

} // namespace
