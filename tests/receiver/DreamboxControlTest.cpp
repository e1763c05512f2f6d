#include "receiver/DreamboxControl.h"

#include "BoxEmulator.h"
#include "CannedBox.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

class DreamboxControlTest : public ::testing::Test {
protected:
    // The state is global to the process, so a BoxOS or OFFLINE value set by one test would
    // otherwise carry over into the next.
    void SetUp() override { Dreambox::reset(); }
    void TearDown() override { Dreambox::reset(); }
};

// Waking and sleeping send the same command, newstate=0, so the current state has to be read first
// to decide whether to send it. With the box in standby, WakeUp reads and sends while Sleep reads
// and stops, which gives three requests. The trailing tab in the answer must not spoil the
// comparison.
TEST_F(DreamboxControlTest, PowerOnEnigma2FollowsTheStandbyAnswer) {
    CannedBox box;
    box.select("enigma2");
    box.set("/web/powerstate", "<e2powerstate><e2instandby>true\t</e2instandby></e2powerstate>");
    Dreambox::WakeUp();
    Dreambox::Sleep();
    EXPECT_EQ(box.targets(),
              QStringList({"/web/powerstate", "/web/powerstate?newstate=0", "/web/powerstate"}));

    // The mirror case: the box is awake, so WakeUp stops after its query and Sleep sends the
    // command. The upper-case FALSE has to be understood as well.
    CannedBox awake;
    awake.select("enigma2");
    awake.set("/web/powerstate", "<e2powerstate><e2instandby>FALSE</e2instandby></e2powerstate>");
    Dreambox::WakeUp();
    Dreambox::Sleep();
    EXPECT_EQ(awake.targets(),
              QStringList({"/web/powerstate", "/web/powerstate", "/web/powerstate?newstate=0"}));
}

// Enigma1 has separate wakeup and standby commands, and the choice comes from the standby variable
// in the script of /data: 1 leads to wakeup, 0 to standby. Shutdown, reboot and restart go out
// without reading that page first.
TEST_F(DreamboxControlTest, PowerOnEnigma1ReadsTheDataPage) {
    CannedBox box;
    box.select("enigma1");
    box.set("/data", "var standby = 1;\nvar x = 2;");
    Dreambox::ToggleStandby();
    box.set("/data", "var standby = 0;\n");
    Dreambox::ToggleStandby();
    Dreambox::DeepSleep();
    Dreambox::Reboot();
    Dreambox::RestartEnigma();
    EXPECT_EQ(box.targets(),
              QStringList({"/data", "/cgi-bin/admin?command=wakeup", "/data",
                           "/cgi-bin/admin?command=standby", "/cgi-bin/admin?command=shutdown",
                           "/cgi-bin/admin?command=reboot", "/cgi-bin/admin?command=restart"}));
}

// The order matters here: the command goes out first and the state is queried after it, the
// reverse of waking and sleeping.
TEST_F(DreamboxControlTest, RebootOnEnigma2AsksThePowerStateAfterwards) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2");
    Dreambox::Reboot();
    EXPECT_EQ(box.httpPaths(), QStringList({"/web/powerstate?newstate=2", "/web/powerstate"}));
}

// Callers use one set of key codes, and Enigma1 gets some of them translated. 385 and 377 change
// places, so the translation must be applied exactly once; a second pass would undo it. 352 has no
// translation and passes unchanged.
TEST_F(DreamboxControlTest, RemoteKeysAndTheirEnigma1Translation) {
    CannedBox box;
    box.select("enigma1");
    for (const char* code : {"385", "377", "139", "388", "174", "352"})
        Dreambox::RemoteControlKey(code);
    EXPECT_EQ(box.targets(), QStringList({"/cgi-bin/rc?377", "/cgi-bin/rc?385", "/cgi-bin/rc?141",
                                          "/cgi-bin/rc?66", "/cgi-bin/rc?1", "/cgi-bin/rc?352"}));

    CannedBox e2;
    e2.select("enigma2");
    Dreambox::RemoteControlKey("385");
    // The code is a string, not a number, so that an extra query argument can travel with it; its
    // ampersand must stay unescaped.
    Dreambox::RemoteControlKey("352&type=long");
    Dreambox::VolumeUp();
    EXPECT_EQ(e2.targets(),
              QStringList({"/web/remotecontrol?command=385", "/web/remotecontrol?command=352&type=long",
                           "/web/remotecontrol?command=115"}));
    // For an unknown BoxOS no key request is sent, so the count stays at the three from above.
    Dreambox::state().BoxOS = "enigma3";
    Dreambox::RemoteControlKey("352");
    EXPECT_EQ(e2.targets().size(), 3);
}

// The shift flag, not the case of the letter, separates the two meanings of S: "s" with shift
// gives 377, "S" without it gives 31. Control characters stand for special keys, and a character
// without a key gives 0.
TEST_F(DreamboxControlTest, TypedCharacters) {
    struct Case {
        QString ch;
        bool shift;
        qint32 code;
    } cases[] = {
        {"s", true, 377},        {"S", false, 31},       {"5", false, 6},         {"0", false, 11},
        {"#", false, 0},         {"q", true, 398},       {"t", true, 20},         {" ", true, 113},
        {QChar(27), false, 174}, {QChar(29), true, 115}, {QChar(31), false, 108}, {QChar(13), false, 352},
        {QChar(3), true, 352},   {"<", false, 412},      {"/", false, 53},        {QChar(8), false, 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dreambox::DreamKeyboardCode(c.ch, c.shift), c.code) << c.ch.toStdString() << " " << c.shift;

    // A typed character passes through the same Enigma1 translation as a remote key: "s" with
    // shift becomes 377 and leaves as 385. "#" maps to 0, and then nothing is sent.
    CannedBox box;
    box.select("enigma1");
    Dreambox::DreamKeyboard("s", true);
    Dreambox::DreamKeyboard("#", false);
    EXPECT_EQ(box.targets(), QStringList({"/cgi-bin/rc?385"}));
}

// Enigma1 reports attenuation from 0 (loudest) to 63 (silent), which is turned round into a
// percentage and cut to a whole number: 21 gives 100 - 33.3, so 66. An empty page reads like
// attenuation 0 and therefore gives 100, not muted.
TEST_F(DreamboxControlTest, VolumeEnigma1) {
    struct Case {
        const char* page;
        qint32 volume;
        bool muted;
    } cases[] = {
        {"volume: 21<br>\nmute: 0<br>\n", 66, false},
        {"volume: 0<br>\nmute: 1<br>\n", 100, true},
        {"volume: 63<br>\nmute: 0<br>\n", 0, false},
        {"", 100, false},
    };
    CannedBox box;
    box.select("enigma1");
    for (const auto& c : cases) {
        box.set("/cgi-bin/audio", c.page);
        EXPECT_EQ(Dreambox::VolumeGet(), c.volume) << c.page;
        EXPECT_EQ(Dreambox::state().VolumeMute, c.muted) << c.page;
    }
    // The way back is cut down too: 50 percent of 63 is 31.5, sent as 31. Just the last two
    // targets are compared, because the loop above has already added its own reads.
    Dreambox::VolumeSet(50);
    Dreambox::VolumeToggleMute();
    EXPECT_EQ(box.targets().mid(box.targets().size() - 2),
              QStringList({"/setVolume?volume=31", "/setVolume?mute=?"}));
    // Offline gives the same 100 as an empty page, so callers cannot tell full volume from no
    // answer by this value.
    Dreambox::state().OFFLINE = true;
    EXPECT_EQ(Dreambox::VolumeGet(), 100);
}

// Enigma2 already works in percent, so 35 and 50 pass through without conversion. The mute flag is
// accepted in either letter case.
TEST_F(DreamboxControlTest, VolumeEnigma2) {
    CannedBox box;
    box.select("enigma2");
    box.set("/web/vol", "<e2volume><e2current>35</e2current><e2ismuted>False</e2ismuted></e2volume>");
    EXPECT_EQ(Dreambox::VolumeGet(), 35);
    EXPECT_FALSE(Dreambox::state().VolumeMute);
    box.set("/web/vol", "<e2volume><e2current>35</e2current><e2ismuted>true</e2ismuted></e2volume>");
    // Called for its side effect: VolumeMute in the state changes when the volume is read.
    Dreambox::VolumeGet();
    EXPECT_TRUE(Dreambox::state().VolumeMute);
    Dreambox::VolumeSet(50);
    Dreambox::VolumeToggleMute();
    EXPECT_EQ(box.targets().mid(box.targets().size() - 2),
              QStringList({"/web/vol?set=set50", "/web/vol?set=mute"}));

    // The canned box would repeat its fixed answer, so the check that a set volume is read back
    // needs the emulator, which keeps it.
    FakeBox real;
    ASSERT_TRUE(real.started());
    selectBox(real, "enigma2");
    Dreambox::VolumeSet(40);
    EXPECT_EQ(Dreambox::VolumeGet(), 40);
}

// Message text is percent-encoded as a whole. A bare & would end the text argument and a bare #
// would end the query, so "Tom & Jerry #1 100%" must arrive as one value. Open Webif gets the /api
// path, and the Enigma1 form has no type argument.
TEST_F(DreamboxControlTest, ScreenMessagesAreEncodedWhole) {
    CannedBox box;
    box.select("enigma2");
    Dreambox::sendMessage("two words", 10, 1);
    Dreambox::state().BoxWebinterface = "Open Webif 1.5";
    Dreambox::sendMessage("Tom & Jerry #1 100%", 10, 2);
    box.select("enigma1");
    Dreambox::sendMessage("two words", 10, 1);
    EXPECT_EQ(box.targets(),
              QStringList({"/web/message?text=two%20words&timeout=10&type=1",
                           "/api/message?text=Tom%20%26%20Jerry%20%231%20100%25&timeout=10&type=2",
                           "/cgi-bin/xmessage?caption=Veltrano&body=two%20words&timeout=10"}));
}

// Checks the same encoding against a server that parses the request. The size is asserted first
// because log[0] is read next.
TEST_F(DreamboxControlTest, MessageReachesTheEmulatorIntact) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::WebInterface;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2");
    Dreambox::sendMessage("Rock & Roll #1", 5, 1);
    const auto log = box.requests("http");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].value("status").toInt(), 200);
    EXPECT_TRUE(log[0].value("path").toString().startsWith("/web/message?text=Rock%20%26%20Roll%20%231"));
}

// The same flags lead to different commands: (false, true) starts an endless recording on Enigma2
// but sends stop on Enigma1. In the file name the slashes stay as they are while the space and &
// are encoded.
TEST_F(DreamboxControlTest, RecordingAndMediaPlayer) {
    CannedBox box;
    box.select("enigma2");
    Dreambox::Record(true, false);
    Dreambox::Record(false, true);
    Dreambox::Play("/media/hdd/movie/a b&c.ts");
    // Enigma2 answers false without a request, as the target list at the end shows. Play on
    // Enigma1 likewise leaves no entry there.
    EXPECT_FALSE(Dreambox::isRecording());
    box.set("/web/pluginlistread", "<e2simplexmlresult><e2state>True</e2state></e2simplexmlresult>");
    EXPECT_TRUE(Dreambox::ReadPluginList());
    box.select("enigma1");
    Dreambox::Record(true, false);
    Dreambox::Record(false, true);
    Dreambox::Play("/x.ts");
    box.set("/cgi-bin/status", "<tr><td>Recording:</td><td>ON</td></tr>");
    EXPECT_TRUE(Dreambox::isRecording());
    box.set("/cgi-bin/status", "<tr><td>Recording:</td><td>OFF</td></tr>");
    EXPECT_FALSE(Dreambox::isRecording());
    EXPECT_EQ(box.targets(),
              QStringList({"/web/recordnow?recordnow=current", "/web/recordnow?recordnow=infinite",
                           "/web/mediaplayerplay?file=/media/hdd/movie/a%20b%26c.ts", "/web/pluginlistread",
                           "/cgi-bin/videocontrol?command=record", "/cgi-bin/videocontrol?command=stop",
                           "/cgi-bin/status", "/cgi-bin/status"}));
}

// A track is spread over parallel lists that share one index. Enigma2 fills ID and Pid and leaves
// Value empty, and selecting a track sends its ID.
TEST_F(DreamboxControlTest, AudioTracksEnigma2) {
    CannedBox box;
    box.select("enigma2");
    box.set(
        "/web/getaudiotracks",
        "<e2audiotracklist><e2audiotrack><e2audiotrackdescription>Deutsch</e2audiotrackdescription>"
        "<e2audiotrackid>0</e2audiotrackid><e2audiotrackpid>101</e2audiotrackpid>"
        "<e2audiotrackactive>False</e2audiotrackactive></e2audiotrack><e2audiotrack>"
        "<e2audiotrackdescription>English</e2audiotrackdescription><e2audiotrackid>1</e2audiotrackid>"
        "<e2audiotrackpid>102</e2audiotrackpid><e2audiotrackactive>True</e2audiotrackactive></e2audiotrack>"
        "</e2audiotracklist>");
    const AudioTracksClass t = Dreambox::getAudioTracks();
    EXPECT_EQ(t.Name, QStringList({"Deutsch", "English"}));
    EXPECT_EQ(t.ID, QList<qint32>({0, 1}));
    EXPECT_EQ(t.Pid, QList<qint32>({101, 102}));
    EXPECT_EQ(t.isActive, QList<bool>({false, true}));
    EXPECT_TRUE(t.Value.isEmpty());
    EXPECT_EQ(t.TrackCount(), 2);
    EXPECT_EQ(t.ActiveTrack(), 1);
    Dreambox::setAudioTrack(t, 1);
    EXPECT_EQ(box.targets().last(), "/web/selectaudiotrack?id=1");

    // Cut off inside the second track: the first stays, the loop ends.
    box.set("/web/getaudiotracks",
            "<e2audiotracklist><e2audiotrack><e2audiotrackdescription>Deutsch</e2audiotrackdescription>"
            "<e2audiotrackid>0</e2audiotrackid></e2audiotrack><e2audiotrack><e2audiotrackdescription>Engl");
    EXPECT_EQ(Dreambox::getAudioTracks().Name, QStringList({"Deutsch"}));
    box.set("/web/getaudiotracks", "");
    EXPECT_EQ(Dreambox::getAudioTracks().TrackCount(), 0);
    // Without tracks ActiveTrack still returns 0, so check TrackCount before using it as an index.
    EXPECT_EQ(AudioTracksClass().ActiveTrack(), 0);
}

// Enigma1 names a track by its option value, which goes back unchanged as the language argument.
// ID is filled with zeros, so it has as many entries as Name.
TEST_F(DreamboxControlTest, AudioTracksEnigma1) {
    CannedBox box;
    box.select("enigma1");
    box.set("/cgi-bin/audioChannels", "<select><option value=\"0x0065\">Deutsch</option>"
                                      "<option selected value=\"0x0066\">English</option></select>");
    const AudioTracksClass t = Dreambox::getAudioTracks();
    EXPECT_EQ(t.Name, QStringList({"Deutsch", "English"}));
    EXPECT_EQ(t.Value, QStringList({"0x0065", "0x0066"}));
    EXPECT_EQ(t.isActive, QList<bool>({false, true}));
    EXPECT_EQ(t.ID, QList<qint32>({0, 0}));
    Dreambox::setAudioTrack(t, 0);
    EXPECT_EQ(box.targets().last(), "/cgi-bin/setAudio?channel=1&language=0x0065");

    FakeBox real(boxOptions(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(real.started());
    selectBox(real, "enigma1");
    const AudioTracksClass live = Dreambox::getAudioTracks();
    ASSERT_GE(live.TrackCount(), 1);
    // Selecting the last track and reading the list again shows that the choice reached the box;
    // live itself keeps the older reading.
    Dreambox::setAudioTrack(live, live.TrackCount() - 1);
    EXPECT_EQ(Dreambox::getAudioTracks().ActiveTrack(), live.TrackCount() - 1);
}

// Units and line breaks are stripped: "75 %" becomes 75, and the newline inside the dB text
// disappears.
TEST_F(DreamboxControlTest, SignalValues) {
    CannedBox box;
    box.select("enigma2");
    box.set("/web/signal",
            "<e2frontendstatus><e2snrdb>12.50\n dB</e2snrdb><e2snr>75 %</e2snr><e2ber>0</e2ber>"
            "<e2acg>90 %</e2acg></e2frontendstatus>");
    SatFinderClass v = Dreambox::getSatFinder();
    EXPECT_EQ(v.SnrDB, "12.50 dB");
    EXPECT_EQ(v.SNR, 75);
    EXPECT_EQ(v.BER, 0);
    EXPECT_EQ(v.AGC, 90);
    EXPECT_TRUE(v.Valid);
    // A bit error rate of 0 is also a good reading, so Valid is what tells a failed answer from a
    // real one.
    box.set("/web/signal", "");
    v = Dreambox::getSatFinder();
    EXPECT_EQ(v.SnrDB, "not!found");
    EXPECT_EQ(v.SNR + v.AGC + v.BER, 0);
    EXPECT_FALSE(v.Valid);

    FakeBox real(boxOptions(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(real.started());
    selectBox(real, "enigma1");
    v = Dreambox::getSatFinder();
    EXPECT_EQ(v.SNR, 78);
    EXPECT_EQ(v.AGC, 90);
    EXPECT_EQ(v.BER, 0);
    // Enigma1 leaves the dB text empty, and the reading still counts as valid.
    EXPECT_EQ(v.SnrDB, "");
    EXPECT_TRUE(v.Valid);
}

} // namespace
