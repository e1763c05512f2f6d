#include "WebIfTestSupport.h"

#include "core/GlobalsParse.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"

#include <QScopeGuard>
#include <QRegularExpression>

#include "support/FakeBox.h"

namespace {

// The desktop pages against the receiver emulator, whose first TV bouquet, first channel and
// that channel's EPG carry markup, quotes and "&".
class PagesTest : public WebIfFixture {
protected:
    void SetUp() override {
        WebIfFixture::SetUp();
        BoxesTable::reset();
        Dreambox::reset();
        Globals::hooks().setPrefsControl = [this](const QString& name, const QVariant& v) {
            prefs[name] = v;
            return true;
        };
        WebIfModule::hooks().ping = [this](const QString& address, qint32) {
            return !silent.contains(address);
        };
        WebIfModule::hooks().streamToNetWork = [this](const QString& ref, const auto& tell) {
            streamed << ref;
            if (!streamProblem.isEmpty())
                tell(streamProblem);
        };
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfFixture::TearDown();
    }

    void start(FakeBox::Options o, const QString& name = "Wohnzimmer") {
        o.extraArgs << "--hostile-names";
        box = std::make_unique<FakeBox>(o);
        ASSERT_TRUE(box->started()) << qPrintable(box->errorString());
        const bool e1 = o.generation == FakeBox::Generation::Enigma1;
        BoxesTable& t = BoxesTable::instance();
        t.AddRow({name, "127.0.0.1", QString::number(box->httpPort()), o.user, o.password, "",
                  e1 ? "enigma1" : "enigma2", "0"});
        t.AddRow({"Remote", "203.0.113.9", "80", "root", "x", "", "enigma2", "1"});
        t.AddRow({"Off", "192.0.2.44", "80", "root", "x", "", "enigma2", "0"});
        silent << "192.0.2.44";
        t.setListIndex(0);
        login();
    }
    QString page(const QString& path) { return QString::fromUtf8(body(get(path))); }
    QStringList pathsSince(qsizetype from) const { return box->httpPaths().mid(from); }
    static bool hasPath(const QStringList& paths, const QString& start) {
        for (const QString& p : paths)
            if (p.startsWith(start))
                return true;
        return false;
    }

    // Another receiver, Kitchen, a copy of the first at the end of the list; what the receiver
    // table asks of the desktop answered by the members below.
    void addKitchenWatchingTheDesktop() {
        BoxesTable& t = BoxesTable::instance();
        QStringList kitchen = t.Row(0);
        kitchen[0] = "Kitchen";
        t.AddRow(kitchen);
        t.hooks.holdsUnsavedWork = [this] { return unsavedOnDesktop; };
        t.hooks.askToDropUnsavedWork = [this](const QString& question, const QString&) {
            desktopQuestions << question;
            return true;
        };
        t.hooks.initGUI = [this] { ++panesAfresh; };
    }

    std::unique_ptr<FakeBox> box;
    QStringList silent;
    QStringList streamed;
    QString streamProblem; // what the streaming pane answers a stream of the web interface
    // The desktop as the receiver table sees it: whether its bouquet editor holds unsaved
    // changes, the questions it was asked, and how often its panes started afresh.
    bool unsavedOnDesktop = false;
    QStringList desktopQuestions;
    int panesAfresh = 0;
};

const char* const kScript = "<script>";

TEST_F(PagesTest, ReceiverBouquetAndChannelListsCarryNamesAsText) {
    start({});
    const QString tv = page("WebTv.html");
    EXPECT_TRUE(tv.contains("<option value=\"0\" selected>Wohnzimmer</option>")) << qPrintable(tv);
    EXPECT_TRUE(tv.contains("<option value=\"1\" disabled>Remote</option>"));
    EXPECT_TRUE(tv.contains("<option value=\"2\" disabled>Off</option>"));
    // (The receiver client leaves "&quot;" of an answer as it stands; the page escapes what it gets.)
    EXPECT_TRUE(tv.contains("<option value=\"0\" selected>&lt;script&gt;alert(")) << qPrintable(tv);
    EXPECT_TRUE(tv.contains("&lt;/script&gt; Sport &amp; "));
    EXPECT_TRUE(tv.contains("-SELECT CHANNEL-"));
    EXPECT_TRUE(tv.contains("&lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_FALSE(tv.contains(kScript));
    EXPECT_FALSE(tv.contains("<img"));
    EXPECT_TRUE(tv.contains("No network stream is running!"));
    EXPECT_TRUE(tv.contains("href=\"http://u:p@127.0.0.1:8181\"")); // the player gets the login
    EXPECT_TRUE(tv.contains(" disabled>") && tv.contains("-SUBCHANNEL-"));
    EXPECT_EQ(logLines.last(), "10.0.0.2 | opened Web-TV: ");
}

// A channel choice with the zap box ticked stops the streams, zaps, reads the sub-channels and
// starts the network stream; unticked it does all but the zap and the sub-channels.
TEST_F(PagesTest, ChoosingAChannelZapsAndStreamsIt) {
    start({});
    page("WebTv.html");
    page("SelectBouquet?bouquet=0");
    const auto bouquet = Dreambox::state().UserTvBouquet.value(0);
    ASSERT_TRUE(bouquet);
    int channel = 0;
    while (channel < bouquet->Channels.size() && bouquet->Channels.at(channel)->isMarker())
        ++channel;
    ASSERT_LT(channel, bouquet->Channels.size());
    const QString ref = bouquet->Channels.at(channel)->Service;

    const qsizetype before = box->httpPaths().size();
    const int killsBefore = streamsKilled;
    const QString zapped =
        page(QString("SelectChannel?SelectedChannel=%1&SelectedSubChannel=-1&doZap=Checked").arg(channel));
    QStringList paths = pathsSince(before);
    EXPECT_TRUE(paths.contains("/web/zap?sRef=" + ref)) << qPrintable(paths.join('\n'));
    EXPECT_TRUE(hasPath(paths, "/web/subservices"));
    EXPECT_EQ(streamed, QStringList{ref});
    EXPECT_EQ(streamsKilled, killsBefore + 1);
    EXPECT_TRUE(zapped.contains("<b>&lt;img src=x onerror=alert(1)&gt; ")) << qPrintable(zapped);
    EXPECT_FALSE(zapped.contains("<img"));
    EXPECT_TRUE(logLines.filter("10.0.0.2 | changed channel to: <img src=x onerror=alert(1)> ").size() == 1);

    const qsizetype again = box->httpPaths().size();
    page(QString("SelectChannel?SelectedChannel=%1&SelectedSubChannel=-1").arg(channel));
    paths = pathsSince(again);
    EXPECT_FALSE(hasPath(paths, "/web/zap"));
    EXPECT_FALSE(hasPath(paths, "/web/subservices"));
    EXPECT_EQ(streamed.size(), 2);

    // A number that names nothing ends the request: empty answer, no log line, nothing stopped.
    const qsizetype lines = logLines.size();
    const int kills = streamsKilled;
    EXPECT_TRUE(page("SelectChannel?SelectedChannel=9999").isEmpty());
    EXPECT_TRUE(page("SelectBouquet?bouquet=77").isEmpty());
    EXPECT_TRUE(page("SelectBox?box=5").isEmpty());
    EXPECT_EQ(logLines.size(), lines);
    EXPECT_EQ(streamsKilled, kills);
}

// Enigma1: the programme guide is built from the receiver's EPG, every text escaped, each channel
// a zap link that comes back to the server.
TEST_F(PagesTest, EnigmaOneGuideIsEscapedAndItsLinksZap) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    start(o);
    page("WebTv.html");
    const QString guide = page("epg.html");
    EXPECT_FALSE(guide.contains(kScript)) << qPrintable(guide.left(2000));
    EXPECT_TRUE(guide.contains("<b>&lt;script&gt;alert(")) << qPrintable(guide.left(3000));
    static const QRegularExpression link("href=\"(WebTv\\.html\\?ref=[^\"]+)\"");
    const QString target = link.match(guide).captured(1);
    ASSERT_FALSE(target.isEmpty());
    EXPECT_FALSE(target.contains(' '));

    const qsizetype before = box->httpPaths().size();
    const QString tv = page(target);
    EXPECT_TRUE(hasPath(pathsSince(before), "/cgi-bin/zapTo?path="))
        << qPrintable(pathsSince(before).join('\n'));
    EXPECT_EQ(streamed.size(), 1);
    EXPECT_TRUE(logLines.last().startsWith("10.0.0.2 | changed channel in epg to: "));
    EXPECT_TRUE(tv.contains("checked disabled"));
}

// What a request cannot do goes to its page and the web-interface log: a guide link with no
// channel ("WebTv.html?ref=") showed "No channel is running on" in a message box on the desktop.
TEST_F(PagesTest, ARequestThatCannotStreamSaysSoOnItsPageAndInTheLog) {
    start({});
    page("WebTv.html");
    const qsizetype before = box->httpPaths().size();
    const int kills = streamsKilled;
    logLines.clear();
    const QString empty = page("WebTv.html?ref=");
    const QString said = "No channel is running on: \"" + Dreambox::state().BoxName + "\"";
    EXPECT_TRUE(empty.contains("No network stream is running: " + said.toHtmlEscaped())) << qPrintable(empty);
    EXPECT_EQ(logLines, QStringList{"10.0.0.2 | no network stream: " + said});
    EXPECT_FALSE(hasPath(pathsSince(before), "/web/zap"));
    EXPECT_EQ(streamsKilled, kills);
    EXPECT_TRUE(streamed.isEmpty());
    // Said once: the next page shows the plain state.
    EXPECT_TRUE(page("WebTv.html").contains("No network stream is running!"));

    // The streaming pane cannot make the stream: the same way, never a box.
    const auto bouquet = Dreambox::state().UserTvBouquet.value(0);
    ASSERT_TRUE(bouquet);
    QString ref;
    for (const auto& c : bouquet->Channels)
        if (!c->isMarker() && ref.isEmpty())
            ref = c->Service;
    streamProblem = "This channel is not playable!";
    logLines.clear();
    const QString zapped = page("WebTv.html?ref=" + WebQuery::encode(ref));
    EXPECT_EQ(streamed, QStringList{ref});
    EXPECT_TRUE(zapped.contains("No network stream is running: This channel is not playable!"))
        << qPrintable(zapped);
    EXPECT_TRUE(logLines.contains("10.0.0.2 | no network stream: This channel is not playable!"))
        << qPrintable(logLines.join('\n'));
}

TEST_F(PagesTest, EnigmaTwoGuideIsTheFixedMessage) {
    start({});
    page("WebTv.html");
    EXPECT_EQ(page("epg.html"), "No EPG for enigma2 boxes yet! Sorry! :-(");
}

TEST_F(PagesTest, BoxControlSwitchesPowerAndSwitchingOffEndsTheSession) {
    start({}, "<script>alert('box')</script> & Co");
    const QString control = page("BoxControl.html");
    EXPECT_FALSE(control.contains(kScript));
    EXPECT_TRUE(control.contains("&lt;script&gt;alert('box')&lt;/script&gt; &amp; Co"));
    EXPECT_TRUE(control.contains("value=\"Standby\""));

    // A link cannot switch the receiver: the power buttons post their action.
    qsizetype before = box->httpPaths().size();
    EXPECT_TRUE(page("BoxControl.html?action=toggleStandby").contains("value=\"Standby\""));
    EXPECT_FALSE(hasPath(pathsSince(before), "/web/powerstate?newstate=0"));
    EXPECT_FALSE(logLines.contains("10.0.0.2 | box Control: toggle standby"));

    before = box->httpPaths().size();
    EXPECT_TRUE(QString::fromUtf8(body(post("BoxControl.html", "action=toggleStandby"))).contains("value=\"Wake Up\""));
    EXPECT_TRUE(hasPath(pathsSince(before), "/web/powerstate?newstate=0"));
    EXPECT_TRUE(logLines.contains("10.0.0.2 | box Control: toggle standby"));

    before = box->httpPaths().size();
    EXPECT_TRUE(QString::fromUtf8(body(post("BoxControl.html", "action=switchOffBox"))).contains("Box Control"));
    EXPECT_TRUE(hasPath(pathsSince(before), "/web/powerstate?newstate=1"));
    EXPECT_TRUE(WebIfModule::shared().PassedIP.isEmpty());
    EXPECT_TRUE(page("BoxControl.html").contains("Please enter user name and password!"));
}

// While the desktop's bouquet editor holds unsaved changes, a receiver chosen on the TV page or
// on the box-control page is not switched to: the page shows the receiver in use, says why
// under its heading, and nothing asks on the desktop. Saved or dropped there, the same choice
// switches.
TEST_F(PagesTest, WithUnsavedBouquetChangesAReceiverChoiceKeepsTheReceiverAndSaysWhy) {
    start({});
    addKitchenWatchingTheDesktop();
    BoxesTable& t = BoxesTable::instance();
    const QString notice = "</h1>\n<p class=\"message\">The computer holds unsaved bouquet changes: save or "
                           "drop them there first, then choose the receiver again.</p>";

    struct Choice {
        const char* name;
        QString request;
        // The page's heading as it starts with the receiver in use.
        QString heading;
        // The same page asked for again without a choice.
        QString again;
    };
    const Choice choices[] = {
        {"the TV page", "SelectBox?box=3", "<h1>Web-TV ", "SelectBouquet?bouquet=0"},
        {"the box-control page", "BoxControl.html?SelectedBox=3", "<h1>Box Control: Wohnzimmer</h1>",
         "BoxControl.html"},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        page("WebTv.html");
        unsavedOnDesktop = true;
        panesAfresh = 0;
        logLines.clear();
        const QString kept = page(c.request);
        EXPECT_TRUE(kept.contains(notice)) << qPrintable(kept);
        EXPECT_TRUE(logLines.filter("changed box to:").isEmpty()) << qPrintable(logLines.join('\n'));
        EXPECT_EQ(logLines.filter("refused box change to: Kitchen").size(), 1) << qPrintable(logLines.join('\n'));
        EXPECT_TRUE(kept.contains(c.heading));
        EXPECT_TRUE(kept.contains("<option value=\"0\" selected>Wohnzimmer</option>"));
        EXPECT_TRUE(kept.contains("<option value=\"3\">Kitchen</option>"));
        EXPECT_EQ(t.ListIndex(), 0);
        EXPECT_EQ(Dreambox::state().BoxName, "Wohnzimmer");
        EXPECT_EQ(WebIfModule::state().LastSelectedBoxNumber, 0);
        EXPECT_EQ(panesAfresh, 0);
        EXPECT_TRUE(desktopQuestions.isEmpty());
        // Said once: the next page of the receiver in use is as always.
        const QString next = page(c.again);
        EXPECT_FALSE(next.contains("unsaved bouquet changes"));
        EXPECT_TRUE(next.contains("<option value=\"0\" selected>Wohnzimmer</option>"));

        unsavedOnDesktop = false;
        const QString switched = page(c.request);
        EXPECT_FALSE(switched.contains("unsaved bouquet changes"));
        EXPECT_TRUE(switched.contains("<option value=\"3\" selected>Kitchen</option>"));
        EXPECT_EQ(t.ListIndex(), 3);
        EXPECT_EQ(Dreambox::state().BoxName, "Kitchen");
        EXPECT_EQ(panesAfresh, 1);
        EXPECT_TRUE(desktopQuestions.isEmpty());
        t.setListIndex(0);
    }
}

// A refused receiver choice leaves the page as it was: the bouquet, its channels and the
// sub-channels of the running service stay, on the page that answers it and on the next one. A
// request that chose no receiver is told nothing, also after the desktop switched receivers and
// then edited: the page shows the desktop's receiver.
TEST_F(PagesTest, ARefusedReceiverChoiceKeepsThePagesBouquetAndChannel) {
    FakeBox::Options o;
    o.subservices = 3;
    start(o);
    addKitchenWatchingTheDesktop();
    BoxesTable& t = BoxesTable::instance();
    const QString notice = "unsaved bouquet changes";

    page("WebTv.html");
    const auto& bouquets = Dreambox::state().UserTvBouquet;
    ASSERT_GE(bouquets.size(), 2);
    const auto second = bouquets.at(1);
    int channel = 0;
    while (channel < second->Channels.size() && second->Channels.at(channel)->isMarker())
        ++channel;
    ASSERT_LT(channel, second->Channels.size());
    const QString secondsBouquet = "<option value=\"1\" selected>" + Globals::StringToHTML(second->Name);
    const QString secondsChannel = Globals::StringToHTML(second->Channels.at(channel)->Name) + "</option>";
    page("SelectBouquet?bouquet=1");
    const QString zapped =
        page(QString("SelectChannel?SelectedChannel=%1&SelectedSubChannel=-1&doZap=Checked").arg(channel));
    ASSERT_TRUE(zapped.contains(secondsBouquet)) << qPrintable(zapped);
    const auto subChannels = WebIfModule::state().mySubChannels;
    ASSERT_TRUE(subChannels && !subChannels->Channels.isEmpty()) << "the emulator lists sub-channels";
    const QString firstSubChannel =
        "<option value=\"0\">" + Globals::StringToHTML(subChannels->Channels.at(0)->Name) + "</option>";
    ASSERT_TRUE(zapped.contains(firstSubChannel)) << qPrintable(zapped);

    unsavedOnDesktop = true;
    // The TV page as the user left it: the receiver in use, the bouquet, its channels, the
    // sub-channels.
    const auto asLeft = [&](const QString& tv) {
        EXPECT_TRUE(tv.contains("<option value=\"0\" selected>Wohnzimmer</option>")) << qPrintable(tv);
        EXPECT_TRUE(tv.contains(secondsBouquet));
        EXPECT_TRUE(tv.contains(secondsChannel));
        EXPECT_TRUE(tv.contains(firstSubChannel));
    };
    struct Choice {
        const char* name;
        QString request;
        bool answersWithTheTvPage;
    };
    const Choice choices[] = {
        {"the TV page", "SelectBox?box=3", true},
        {"the box-control page", "BoxControl.html?SelectedBox=3", false},
    };
    // The streams watched on this receiver go on too.
    int streamStops = 0;
    const auto stopStreams = WebIfModule::hooks().killAllStreams;
    WebIfModule::hooks().killAllStreams = [&streamStops] { ++streamStops; };
    const auto restoreStops = qScopeGuard([stopStreams] { WebIfModule::hooks().killAllStreams = stopStreams; });
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        streamStops = 0;
        const QString refused = page(c.request);
        EXPECT_EQ(streamStops, 0);
        EXPECT_TRUE(refused.contains(notice)) << qPrintable(refused);
        if (c.answersWithTheTvPage)
            asLeft(refused);
        EXPECT_EQ(t.ListIndex(), 0);
        EXPECT_EQ(panesAfresh, 0);
        EXPECT_EQ(WebIfModule::state().LastSelectedBoxNumber, 0);
        EXPECT_EQ(WebIfModule::state().LastSelectedBouquet, 1);
        EXPECT_EQ(WebIfModule::state().mySubChannels, subChannels);
        // The next request, a sub-channel of the bouquet's channel, finds the page as it was.
        const QString next =
            page(QString("SelectChannel?SelectedChannel=%1&SelectedSubChannel=0").arg(channel));
        EXPECT_FALSE(next.contains(notice));
        asLeft(next);
    }
    EXPECT_TRUE(desktopQuestions.isEmpty());

    // The desktop switches receivers, then edits.
    unsavedOnDesktop = false;
    t.setListIndex(3);
    unsavedOnDesktop = true;
    panesAfresh = 0;
    for (const QString& request : {QString("SelectBouquet?bouquet=0"), QString("BoxControl.html")}) {
        SCOPED_TRACE(qPrintable(request));
        const QString shown = page(request);
        EXPECT_FALSE(shown.contains(notice)) << qPrintable(shown);
        EXPECT_TRUE(shown.contains("<option value=\"3\" selected>Kitchen</option>")) << qPrintable(shown);
        EXPECT_EQ(t.ListIndex(), 3);
        EXPECT_EQ(Dreambox::state().BoxName, "Kitchen");
        EXPECT_EQ(panesAfresh, 0);
    }
    EXPECT_TRUE(desktopQuestions.isEmpty());
    t.setListIndex(0);
}

// The stream set-up: every value checked before any is written; the password never travels
// back to the page nor into the log.
TEST_F(PagesTest, StreamSetupTakesCheckedValuesByPostOnly) {
    start({});
    prefs["efNetWorkVideoBitRate"] = "1000";
    prefs["efNetworkStreamUsername"] = "viewer";
    prefs["efNetworkStreamPassword"] = "old secret";
    prefs["rbNetWorkStreamVideoCodec"] = 0;
    const QString setup = page("StreamSetup.html");
    EXPECT_TRUE(setup.contains("value=\"1000\""));
    EXPECT_TRUE(setup.contains("value=\"viewer\""));
    EXPECT_FALSE(setup.contains("old secret"));
    EXPECT_TRUE(setup.contains("method=\"post\""));

    EXPECT_TRUE(
        page("doStreamSetup?VideoBitrate=5").contains("Please change the stream set-up with the form."));
    EXPECT_EQ(prefs["efNetWorkVideoBitRate"], "1000");

    const int kills = streamsKilled;
    const QString refused = QString::fromUtf8(body(post(
        "doStreamSetup", "VideoBitrate=400%7D%3Aduplicate%7B&vCompression=h264&StreamLoginPassword=new")));
    EXPECT_TRUE(refused.contains("Nothing was changed"));
    EXPECT_EQ(prefs["efNetWorkVideoBitRate"], "1000");
    EXPECT_EQ(prefs["rbNetWorkStreamVideoCodec"], 0);
    EXPECT_EQ(prefs["efNetworkStreamPassword"], "old secret");
    EXPECT_EQ(streamsKilled, kills);
    for (const char* bad :
         {"vCompression=theora", "AudioType=Surround", "VideoWidth=-5", "StreamLoginName=a%0Ab"})
        EXPECT_TRUE(QString::fromUtf8(body(post("doStreamSetup", bad))).contains("Nothing was changed"))
            << bad;

    const QString done = QString::fromUtf8(
        body(post("doStreamSetup", "VideoBitrate=2000&vCompression=H264&AudioType=Mono&StreamLoginName=v%26w&"
                                   "StreamLoginPassword=p%25w%3D&VideoWidth=720")));
    EXPECT_TRUE(done.contains("The new settings are in use."));
    EXPECT_EQ(prefs["efNetWorkVideoBitRate"], "2000");
    EXPECT_EQ(prefs["rbNetWorkStreamVideoCodec"], 1);
    EXPECT_EQ(prefs["rbAudioMono"], true);
    EXPECT_EQ(prefs["cbNetworkAllAudioTracks"], false);
    EXPECT_EQ(prefs["efNetworkStreamUsername"], "v&w");
    EXPECT_EQ(prefs["efNetworkStreamPassword"], "p%w=");
    EXPECT_EQ(streamsKilled, kills + 1);
    EXPECT_EQ(logLines.last(), "10.0.0.2 | changed Stream Setup to: VideoBitrate=2000, vCompression=H264, "
                               "AudioType=Mono, StreamLoginName=v%26w, VideoWidth=720");

    // An empty password field keeps the stored one.
    post("doStreamSetup", "VideoBitrate=2000&StreamLoginPassword=");
    EXPECT_EQ(prefs["efNetworkStreamPassword"], "p%w=");
}

} // namespace
