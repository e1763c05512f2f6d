// The phone pages' request table against the emulator: the session check, the log lines,
// and what each path does.
#include "MobileFixture.h"

#include "core/BundleResourcesTexts.h"
#include "receiver/StreamRuns.h"
#include "receiver/VLCShell.h"
#include "support/TestScript.h"
#include "webif/MobileFiles.h"
#include "webif/WebIfModule.h"
#include "webif/WebSessions.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace MobileTest;

// One row is one request. Two tests walk the rows from top to bottom, once as a stranger and once
// within a session. The order carries state from row to row: a bouquet is selected before its
// channels are shown, and a channel before the stream is readied. The logout row ends the session
// and has to stay last, because a row placed after it would get the login page.
struct PathCase {
    const char* path;
    const char* query;
    const char* logLine; // the table's own line (nullptr: none of its own)
    // The session walk turns this into the request method. The stranger walk ignores it and sends
    // each row through page().
    bool posted = false;  // sent by a form that posts
};

// Every page path of the table, in an order a phone could send them.
const PathCase kPaths[] = {
    {"MobileTV", "", "entered mobile tv"},
    {"MobileTV", "", "entered mobile tv"},
    {"MobileRadio", "", "entered mobile Radio"},
    {"ShowBouquets", "", nullptr},
    {"selectBouquet", "selected=0", nullptr},
    {"ShowChannels", "", nullptr},
    {"ShowLastChannels", "", nullptr},
    {"selectChannel", "selected=1", nullptr},
    {"ReadyToStream", "", nullptr},
    {"ShowReadyToStream", "", nullptr},
    {"selectSubChannel", "selected=0", nullptr},
    {"ReadyToStreamSubChannel", "", nullptr},
    {"selectEpg", "selected=1", "entered epg list..."},
    {"selectChannelEpg", "selected=0", "entered epg description..."},
    {"setTimer", "selected=0", "set timer...", true},
    {"ShowTimers", "", "entered timer list..."},
    {"deleteTimer", "selected=0", "deleted timer...", true},
    {"CleanUpTimers", "", "cleanup timers...", true},
    {"SelectAudioTrack.html", "", "entered select audio"},
    {"getAudioTracks", "", nullptr},
    {"setAudioTrack", "track=1", nullptr},
    {"doSetAudioTrack", "", nullptr},
    {"mobileStreamSetup", "", "entered mobile stream setup"},
    {"doMobileStreamSetup", "VideoBitrate=free", nullptr, true},
    {"StartStream", "", "start streaming"},
    {"PlayStream", "", nullptr},
    {"PlayStream.m3u", "", "playing stream..."},
    {"mobilePortal.html", "stop=StopStream", "entered mobile main menu"},
    {"MobilePortal2", "", "entered mobile more streams"},
    {"MobileBoxControl", "", "entered box controol"},
    {"doShowMobileBoxControl", "", nullptr},
    {"RemoteMobile.html", "", "entered remote..."},
    {"MobileMessage.html", "", "entered message..."},
    {"SendMessage", "text=Hi+there&time=5&Type=1", "send message...", true},
    {"MessageAnswer", "", "message answer..."},
    {"MobileMovie", "", "entered mobile movie"},
    {"ShowMovieLocations", "", nullptr},
    {"GetMovieList", "selected=0", "getting mobile movie list"},
    {"ShowMovieList", "", "entered mobile movie list"},
    {"ReadyToStreamMovie", "selected=0", nullptr},
    {"setMovieStart", "", "entered 'Set Movie Position'..."},
    {"doSetMobileMoviePosition", "back=back", nullptr},
    {"MobileFile", "", "entered mobile file..."},
    {"MobileFileHome", "", "entered mobile file from home button..."},
    {"MobileFileRoot", "", "entered mobile file from root button..."},
    {"MobileFileVolumes", "", "entered mobile file from volumes button..."},
    {"MobileiSight", "", nullptr},
    {"MobileScreen", "", nullptr},
    {"SelectBox.html", "box=Living%20room", "entered box selection"},
    {"ZapBoxMenu", "sZap=2", "select don't zap to: True"},
    {"picon/1_0_19_283D_3FB_1_C00000_0_0_0.png", "", nullptr},
    {"RestartHTTP", "", nullptr},
    {"logoutMobile", "", "logged out..."},
};

class MobileDispatchTest : public Fixture {};

// The reference is the login page as the same stranger gets it, and each answer has to equal it as
// a whole. That nothing happened is then read from four places: the log, the requests at the
// receiver, the zap setting and the session's address.
TEST_F(MobileDispatchTest, WithoutTheSessionEveryPageIsTheLoginPageAndNothingHappens) {
    auto box = startBox();
    // The phone's session has to exist first, or there would be nothing for the stranger's logout
    // row to end.
    login();
    const QString loginPage = page("mobile", QString(), kStranger);
    ASSERT_TRUE(loginPage.contains("action=\"loginMobile\""));
    // Counted after the login page was fetched, so that only requests caused by the loop can
    // change the number.
    const int receiverRequests = box->httpPaths().size();
    logLines.clear();
    // The ZapBoxMenu row with sZap=2 would switch this on, so an unchanged value shows that the
    // row had no effect.
    const bool dontZap = WebIfMobileModule::state().dontZap;
    for (const PathCase& c : kPaths) {
        EXPECT_EQ(page(c.path, c.query, kStranger), loginPage) << c.path;
        // Paths compare without regard to case.
        EXPECT_EQ(page(QString(c.path).toUpper(), c.query, kStranger), loginPage) << c.path;
    }
    // Work put on the receiver's queue is sent later than the page is answered. Without this wait
    // a request caused by a stranger could arrive after the count was compared.
    ReceiverQueue::waitForIdle();
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join("\n").toStdString();
    EXPECT_EQ(box->httpPaths().size(), receiverRequests);
    EXPECT_EQ(WebIfMobileModule::state().dontZap, dontZap);
    EXPECT_EQ(WebIfModule::shared().PassedIP, kPhone) << "a stranger's logout ended the session";
}

// The log is emptied before each row, so a matching line must come from that row and not from an
// earlier one. Rows without a line of their own are checked for not being the login page and for
// keeping the password out of the log.
TEST_F(MobileDispatchTest, TheSessionWalksEveryPathWithItsLogLine) {
    FakeBox::Options o;
    o.extraArgs = {"--message-answer", "yes", "--message-answer-after", "1"};
    auto box = startBox(o);
    QTemporaryDir share;
    // Without a shared folder the file pages answer that they are switched off, so the walk gives
    // them an empty one.
    MobileFiles::setSharedFolder(share.path());
    QuarnPrefs::SetPref("efNetWorkVideoBitRate", QString("400"));
    QuarnPrefs::SetPref("efNetworkAudioBitrate", QString("64"));
    QuarnPrefs::SetPref("efNetworkVideoWidth", QString("320"));
    bool asked = false;
    // Takes the place of the question on the desktop. It notes that it was asked and says no at
    // once, so the walk neither waits for a person nor goes on to a capture.
    WebIfMobileModule::hooks().askDesktop = [&](const QString&, std::function<void(bool)> answer) {
        asked = true;
        answer(false);
    };
    login();
    const QString loginPage = page("mobile", QString(), kStranger);
    for (const PathCase& c : kPaths) {
        logLines.clear();
        // The method has to follow the row: sent by GET, a row such as setTimer or deleteTimer is
        // answered with a notice to use the buttons, and its request never reaches the receiver.
        const WebIfMobileModule::Answer a = ask(c.path, c.query, kPhone, c.posted ? "POST" : "GET");
        const QString body = QString::fromUtf8(a.body);
        // Logging out answers with the very page a stranger sees, so the comparison is turned
        // round for this row.
        if (QString(c.path) == "logoutMobile") {
            EXPECT_EQ(body, loginPage);
        } else {
            EXPECT_NE(body, loginPage) << c.path;
        }
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << c.path << ": " << logLines.join(" | ").toStdString();
        }
        EXPECT_FALSE(logLines.join("\n").contains("s3cret")) << c.path;
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(WebIfModule::shared().PassedIP.isEmpty());
    // What the walk sent to the receiver, in order.
    const QString sent = box->httpPaths().join("\n");
    // Each request is searched for on its own in the joined text, so this proves that it was sent,
    // not its place in the sequence.
    for (const char* request : {"/web/getservices", "/web/epgbouquet", "/web/zap", "/web/epgservice",
                                "/web/timeradd", "/web/timerlist", "/web/timerdelete", "/web/timercleanup",
                                "/web/message?", "/web/messageanswer", "/web/movielist", "/web/powerstate"})
        EXPECT_TRUE(sent.contains(request)) << request;
}

// Three parts share one fixture: which logins pass, what each kind of browser sets in the state,
// and what a desktop browser keeps over a logout. A filled PassedIP is the sign that a login
// passed.
TEST_F(MobileDispatchTest, LoginChecksThePasswordByPostAndTellsTheDevice) {
    auto box = startBox();
    struct Case {
        const char* method;
        const char* query;
        bool passes;
    };
    // Name and password are compared with regard to case, and a missing password or an empty form
    // fails like a wrong one.
    const Case cases[] = {
        {"POST", "user=phone&password=s3cret", true},
        {"GET", "user=phone&password=s3cret", false}, // never in an address
        {"POST", "user=Phone&password=s3cret", false},
        {"POST", "user=phone&password=S3cret", false},
        {"POST", "user=phone", false},
        {"POST", "", false},
    };
    for (const Case& c : cases) {
        // The first case passes and would leave its address here, which would make the refused
        // case after it look logged in.
        WebIfModule::shared().PassedIP.clear();
        logLines.clear();
        ask("loginMobile", c.query, kPhone, c.method);
        EXPECT_EQ(!WebIfModule::shared().PassedIP.isEmpty(), c.passes) << c.method << " " << c.query;
        EXPECT_FALSE(logLines.join("\n").contains("s3cret")) << c.query;
        EXPECT_FALSE(logLines.join("\n").contains("S3cret")) << c.query;
        if (c.passes) {
            EXPECT_TRUE(logged("passed login: user=phone passw.=*******")) << c.query;
        } else if (QString(c.method) == "GET") {
            // The name and password are right here, so the separate log line shows that the
            // request was turned away for its method and not for its content.
            EXPECT_TRUE(logged("refused login: Please log in with the form.")) << c.query;
        } else {
            EXPECT_TRUE(logLines.join("\n").contains("failed login: user=")) << c.query;
        }
    }
    // No password set on the desktop: nobody gets in.
    WebIfModule::shared().WebIfPassword.clear();
    WebIfModule::shared().PassedIP.clear();
    // The empty password sent equals the empty one that is set, so a plain comparison would let
    // this through. An unset password has to refuse before comparing.
    ask("loginMobile", "user=phone&password=", kPhone, "POST");
    EXPECT_TRUE(WebIfModule::shared().PassedIP.isEmpty());

    WebIfModule::shared().WebIfPassword = "s3cret";
    struct Device {
        const char* agent;
        const char* line;
        bool android, windows, desktop;
    };
    // The name is found without regard to case, as the lower-case "android" shows. Symbian shares
    // the Android flag, and an iPad whose agent also names Android counts as Android. The iPhone
    // sets none of the three flags, so iOS is what is left when all are false.
    const Device devices[] = {
        {"Mozilla/5.0 (Linux; android 14; Pixel 8) Mobile", "Android device logged in...", true, false,
         false},
        {"Mozilla/5.0 (SymbianOS/9.4; Series60/5.0)", "Symbian device logged in...", true, false, false},
        {"Mozilla/5.0 (compatible; MSIE 9.0; Windows Phone OS 7.5; IEMobile/9.0)",
         "Windows Mobile 7 device logged in...", false, true, false},
        {kIPhone, "iOS device logged in...", false, false, false},
        {"Mozilla/5.0 (iPad; Android-like)", "Android device logged in...", true, false, false},
        {"Mozilla/5.0 (X11; Linux x86_64) Firefox/128.0", "Desktop or unknown Browser logged in...", false,
         false, true},
    };
    for (const Device& d : devices) {
        logLines.clear();
        login(d.agent);
        EXPECT_TRUE(logged(d.line)) << d.agent;
        // The closing \r ties the match to the end of the header line, so an agent that was cut
        // short or had text added in the log would fail.
        EXPECT_TRUE(logLines.join("\n").contains(QString("User-Agent: ") + d.agent + "\r")) << d.agent;
        const auto& s = WebIfMobileModule::state();
        EXPECT_EQ(s.isAndroid, d.android) << d.agent;
        EXPECT_EQ(s.isWindowsMobile7, d.windows) << d.agent;
        EXPECT_EQ(s.isDesktopBrowser, d.desktop) << d.agent;
        // Either wording will do, so the test does not depend on how the phone's address is
        // classed.
        EXPECT_TRUE(logged("logged in from local network") || logged("logged in via internet"));
        // Every session's streams have a login.
        EXPECT_FALSE(s.streamLogin.isEmpty());
    }
    // A desktop browser's stream choice survives its logout.
    login("Mozilla/5.0 (X11; Linux x86_64) Firefox/128.0");
    // The device table above shows that this same agent leaves isAndroid false at login. After the
    // second login the flag can therefore be true only because the choice made here was kept.
    posted("doMobileStreamSetup", "sStreamType=2");
    ask("logoutMobile");
    login("Mozilla/5.0 (X11; Linux x86_64) Firefox/128.0");
    EXPECT_TRUE(WebIfMobileModule::state().isAndroid);
}

// The first bytes tell the pictures apart: "GIF8" for a GIF and "\x89PNG" for a PNG. In the picon
// checks at the end this also separates a picture that was found from the default one.
TEST_F(MobileDispatchTest, ResourcesAreServedToAnyoneAndNothingOutsideTheBundle) {
    auto box = startBox();
    const auto logo = ask("appLogo.gif", QString(), kStranger);
    EXPECT_TRUE(logo.body.startsWith("GIF8"));
    EXPECT_TRUE(ask("apple-touch-icon.png", QString(), kStranger).body.startsWith("\x89PNG"));
    // These mix names that lead upwards, plain and percent-encoded, with names of certificate and
    // key files and one that simply does not exist. All get the same 404, so the answer does not
    // tell which of them exist.
    for (const char* path : {"ssl_cert.txt", "picon/../x.png", "images/../../x", "..", "%2e%2e/etc/passwd",
                             "webif_key.pem", "no such file.gif"}) {
        EXPECT_TRUE(ask(path, QString(), kStranger).body.contains("404: File Not Found")) << path;
        EXPECT_TRUE(ask(path).body.contains("404: File Not Found")) << path;
    }
    // A picon needs the session; with it an unknown one is the default picture.
    EXPECT_TRUE(page("picon/1_0_1_1_1_1_C00000_0_0_0.png", QString(), kStranger).contains("loginMobile"));
    login();
    QTemporaryDir picons;
    // The file name is the channel's reference with underscores. The size of the picture does not
    // matter, since only the kind of file is looked at afterwards.
    QImage(8, 8, QImage::Format_RGB32).save(picons.path() + "/1_0_1_1_1_1_C00000_0_0_0.png");
    Globals::state().ExternalPiconFolder = picons.path();
    QuarnPrefs::SetPref("rbPicons", 2);
    // A renamed entry's picon is found by its reference; an unknown one is the default picture.
    EXPECT_TRUE(ask("picon/1_0_1_1_1_1_C00000_0_0_0__Some_Name.png").body.startsWith("\x89PNG"));
    // This reference differs from the stored file in its fourth number alone, 2 in place of 1, so
    // a loose match on the rest would wrongly return the PNG.
    EXPECT_TRUE(ask("picon/1_0_1_2_1_1_C00000_0_0_0.png").body.startsWith("GIF8"));
}

// Choosing a channel and zapping are two requests. selectChannel remembers the choice and answers
// with a waiting page, and ReadyToStream then does the receiver's part, so the phone has something
// to show while the zap runs.
TEST_F(MobileDispatchTest, ZapSelectsTheChannelAndListsSubChannels) {
    FakeBox::Options o;
    o.subservices = 3;
    auto box = startBox(o);
    login();
    // The first request answers with a loading page and the second with the list itself. That is
    // why MobileTV is asked for twice here before a bouquet is selected.
    ASSERT_TRUE(page("MobileTV").contains("loading tv bouquets"));
    ASSERT_TRUE(page("MobileTV").contains("selectBouquet?selected=0"));
    page("selectBouquet", "selected=0");
    const QString channels = page("ShowChannels");
    ASSERT_TRUE(channels.contains("selectChannel?selected=1")) << channels.toStdString();
    const QString wait = page("selectChannel", "selected=1");
    EXPECT_TRUE(wait.contains("zapping channel to: "));
    EXPECT_FALSE(box->httpPaths().join("\n").contains("/web/zap"));
    const QString next = page("ReadyToStream");
    EXPECT_TRUE(box->httpPaths().join("\n").contains("/web/zap"));
    EXPECT_TRUE(next.contains("selectSubChannel?selected=0")) << next.toStdString();
    EXPECT_TRUE(logLines.join("\n").contains("entered subchannels from: "));

    // Not zapping: the receiver is left alone.
    page("ZapBoxMenu", "sZap=2");
    // The earlier zap stays in the list of requests, so the check compares counts and does not
    // look for absence.
    const int zaps = box->httpPaths().filter("/web/zap").size();
    EXPECT_TRUE(page("selectChannel", "selected=1").contains("preparing stream for: "));
    // The first zap already logged the same sub-channel line. Emptying the log makes the check
    // below depend on this request.
    logLines.clear();
    const QString kept = page("ReadyToStream");
    EXPECT_EQ(box->httpPaths().filter("/web/zap").size(), zaps);
    // The last zap's sub-channels are offered again, with their log line.
    EXPECT_TRUE(kept.contains("selectSubChannel?selected=0")) << kept.toStdString();
    EXPECT_TRUE(logLines.join("\n").contains("entered subchannels from: "));
    page("ZapBoxMenu", "sZap=1");
    EXPECT_FALSE(WebIfMobileModule::state().dontZap);
    // Positions outside the list answer empty.
    EXPECT_TRUE(page("selectChannel", "selected=999").isEmpty());
    // Sent by POST on purpose: by GET the answer would be the notice about the buttons, which is
    // not empty, and the position would never be looked at.
    EXPECT_TRUE(posted("deleteTimer", "selected=999").isEmpty());
}

// Follows a question from the form to the shown answer. SendMessage leads to MessageAnswer, which
// asks the receiver repeatedly and answers with a link that carries the result back to the message
// page.
TEST_F(MobileDispatchTest, MessageQuestionWaitsForTheAnswerWithoutHoldingTheProgram) {
    FakeBox::Options o;
    o.extraArgs = {"--message-answer", "yes", "--message-answer-after", "2"};
    auto box = startBox(o);
    login();
    EXPECT_TRUE(posted("SendMessage", "Type=0&time=30&text=Ready+now%3F").contains("MessageAnswer"));
    EXPECT_EQ(QuarnPrefs::GetPref("SelectedMassageTime", 0), 30);
    // The GUI keeps running while the answer is awaited.
    int ticks = 0;
    // page() returns only once the answer is there. Ticks counted in between show that the event
    // loop was running during the wait; a blocking wait would leave the count at 0.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    const QString answer = page("MessageAnswer");
    ticker.stop();
    EXPECT_GT(ticks, 0);
    // This number goes with the 2 given to --message-answer-after when the box was started, so the
    // two have to be changed together.
    EXPECT_EQ(box->httpPaths().filter("/web/messageanswer").size(), 3);
    const qsizetype at = answer.indexOf("MobileMessage.html?answer=");
    ASSERT_GE(at, 0) << answer.toStdString();
    // The link is cut out of the page, from its start up to the closing quote, and its query is
    // sent on unchanged. Building the query here would miss an error in how the page encodes it.
    const QString link = answer.mid(at, answer.indexOf('"', at) - at);
    const QString shown = page("MobileMessage.html", link.mid(link.indexOf('?') + 1));
    EXPECT_TRUE(shown.contains(">Answer is YES!<")) << shown.toStdString();
    const QString sent = box->httpPaths().filter("/web/message?").value(0);
    EXPECT_TRUE(sent.contains("Ready%20now%3F")) << sent.toStdString();
    // In the form "+" is a space and has to reach the receiver as %20. Encoding that a second time
    // turns its percent sign into %25 and gives %2520, which the receiver would show as text.
    EXPECT_FALSE(sent.contains("%2520"));
}

// The phone names entries by number and the program remembers the folder it is in. The same
// request, path=1, therefore opens Films from the top and picks a.mkv inside Films.
TEST_F(MobileDispatchTest, FileBrowserIsOffUntilAFolderIsSharedAndStaysInIt) {
    auto box = startBox();
    login();
    EXPECT_TRUE(page("MobileFileRoot").contains("switched off"));
    QTemporaryDir tmp;
    QDir().mkpath(tmp.path() + "/share/Films");
    QFile(tmp.path() + "/share/Films/a.mkv").open(QIODevice::WriteOnly);
    MobileFiles::setSharedFolder(tmp.path() + "/share");
    QString list = page("MobileFileRoot");
    EXPECT_TRUE(list.contains("<h1>/</h1>"));
    EXPECT_TRUE(list.contains("MobileFile?path=1"));
    list = page("MobileFile", "path=1");
    EXPECT_TRUE(list.contains("<h1>/Films</h1>")) << list.toStdString();
    EXPECT_TRUE(page("MobileFile", "action=back").contains("<h1>/</h1>"));
    // Up from the top stays at the top.
    EXPECT_TRUE(page("MobileFile", "action=back").contains("<h1>/</h1>"));
    // A value that is no number from the list leaves the phone where it was, at the top.
    EXPECT_TRUE(page("MobileFile", "path=..").contains("<h1>/</h1>"));
    page("MobileFile", "path=1");
    const QString ready = page("MobileFile", "path=1");
    EXPECT_TRUE(ready.contains("a.mkv"));
    EXPECT_TRUE(WebIfMobileModule::state().isFileStream);
    EXPECT_TRUE(ready.contains("setMovieStart"));
}

// Each bad value is tried with each of four agents, and after each the stream is asked for with no
// run expected. Since the hooks store whatever comes, the refusal has to come from the start of
// the stream.
TEST_F(MobileDispatchTest, HostileStreamSettingsFromThePhoneStartNoVlc) {
    auto box = startBox();
    // A settings page that takes whatever it is given: the chains still refuse it.
    QHash<QString, QVariant> prefs{{"efNetWorkVideoBitRate", "400"},
                                   {"efNetworkAudioBitrate", "64"},
                                   {"efNetworkVideoWidth", "320"},
                                   {"efNetworkStreamPort", "8181"}};
    // Both hooks work on the local map, so it has to outlive the requests below. Returning true
    // reports the value as accepted, which lets even a bad one through to the stream.
    Globals::hooks().prefsControl = [&](const QString& name) { return prefs.value(name); };
    Globals::hooks().setPrefsControl = [&](const QString& name, const QVariant& value) {
        prefs[name] = value;
        return true;
    };
    QTemporaryDir tmp;
    QFile(tmp.path() + "/a.mkv").open(QIODevice::WriteOnly);
    MobileFiles::setSharedFolder(tmp.path());
    // One agent for each outcome of the device check: the Android flag, the Windows flag, none,
    // and the desktop flag.
    for (const char* agent :
         {"Mozilla/5.0 (Linux; Android 14)", "Mozilla/5.0 (Windows Phone OS 7.5; IEMobile/9.0)", kIPhone,
          "Mozilla/5.0 (X11; Linux x86_64) Firefox/128.0"}) {
        login(agent);
        // The folder is remembered between requests, so going back to the top makes path=1 mean
        // a.mkv again for each agent.
        page("MobileFileRoot");
        ASSERT_TRUE(page("MobileFile", "path=1").contains("StartStream")) << agent;
        // Most of these begin with a usable number and go on with the braces, commas or options of
        // a VLC command. A check that reads just the leading digits would pass them. The negative
        // width is a number, but out of range.
        for (const char* setup : {"VideoBitrate=400%7D%3Astd%7Baccess%3Dfile%2Cdst%3D%2Ftmp%2Fx%7D",
                                  "AudioBitrate=64%2Cdst%3D%3A9999%7D%3Aduplicate%7B", "VideoWidth=-1",
                                  "VideoBitrate=400+--sout-keep"}) {
            posted("doMobileStreamSetup", QString(setup) + "&SetButton=Set");
            page("StartStream");
            EXPECT_TRUE(VLCRuns::instance().shells().isEmpty()) << agent << " " << setup;
            // The hook stored the bad value. Left there, it would stop the next stream by itself,
            // and the next setting would seem refused without having been tested.
            prefs["efNetWorkVideoBitRate"] = "400";
            prefs["efNetworkAudioBitrate"] = "64";
            prefs["efNetworkVideoWidth"] = "320";
        }
    }
    // The same walk with good settings does start a run.
    page("StartStream");
    // The counterpart to the loop: without it the checks above would also pass if no stream could
    // start for some other reason.
    ASSERT_EQ(VLCRuns::instance().shells().size(), 1);
    EXPECT_TRUE(VLCRuns::instance().shells().first()->StreamFileToNetwork);
}

// The start minute of a recording from the phone is a number that lies within the recording
// (any number of 0 or more when its length is not known); anything else gets the page's error
// and starts nothing.
TEST_F(MobileDispatchTest, TheStartMinuteOfARecordingLiesWithinIt) {
    auto box = startBox();
    const QHash<QString, QVariant> prefs{{"efNetWorkVideoBitRate", "400"},
                                         {"efNetworkAudioBitrate", "64"},
                                         {"efNetworkVideoWidth", "320"},
                                         {"efNetworkStreamPort", "8181"}};
    Globals::hooks().prefsControl = [&](const QString& name) { return prefs.value(name); };
    login();
    // Each page prepares what the next one uses: the locations, the list of one location, then the
    // recording at a position in that list. The two asserts after them guard the pointer that the
    // loop writes through.
    page("MobileMovie");
    page("ShowMovieLocations");
    page("GetMovieList", "selected=0");
    page("ShowMovieList");
    page("ReadyToStreamMovie", "selected=0");
    ASSERT_TRUE(WebIfMobileModule::state().isMovie);
    ASSERT_TRUE(WebIfMobileModule::state().myStreamMovie);
    struct Case {
        const char* minutes;
        const char* length;
        // In seconds, minutes times 60. A length of 45:12 is 2712 seconds, so 45.2 minutes is just
        // allowed and 45.3, which is 2718, is not. An empty field means 0. With an unknown length
        // the limit is what fits in 64 bits: 1e17 minutes gives 6e18 and fits, while twenty nines
        // give about 6e21 and do not.
        qint64 start; // -1: refused
    } cases[] = {
        {"10", "45:12", 600},
        {"", "45:12", 0},
        {"45.2", "45:12", 2712},
        {"12.5", "?:??", 750},
        {"100000", "2000:00:00", 6000000},
        {"1e17", "?:??", 6000000000000000000},
        {"45.3", "45:12", -1},
        {"-5", "45:12", -1},
        {"abc", "45:12", -1},
        {"12abc", "?:??", -1},
        {"1e300", "?:??", -1},
        {"99999999999999999999", "?:??", -1},
        {"-99999999999999999999", "?:??", -1},
        {"inf", "?:??", -1},
        {"nan", "?:??", -1},
    };
    QTemporaryDir tmp;
    const QString argsFile = tmp.filePath("args");
    Globals::state().VlcPath = tmp.filePath("vlc");
    // A script takes VLC's place and writes its arguments to the file, one on each line, so the
    // start time can be read as VLC would get it.
    ASSERT_TRUE(TestScript::argsPrinter(Globals::state().VlcPath, argsFile));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minutes) + " of " + c.length);
        // The run and the arguments file of the case before have to go, or they would satisfy this
        // case's checks even if it started nothing.
        VLCRuns::reset();
        QFile::remove(argsFile);
        WebIfMobileModule::state().myStreamMovie->Length = c.length;
        const QString answer = page("doSetMobileMoviePosition", QString("minutes=") + c.minutes);
        if (c.start < 0) {
            // The limit is named in whole minutes, so 45:12 reads as 45 although 45.2 is accepted.
            // With an unknown length no upper limit is named.
            EXPECT_TRUE(answer.contains(QString(c.length) == "?:??"
                                            ? "Choose a start minute of 0 or more."
                                            : "Choose a start minute from 0 to 45: the "
                                              "recording is not longer."))
                << answer.toStdString();
            EXPECT_TRUE(answer.contains("setMovieStart")) << "the way back";
            EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
            continue;
        }
        ASSERT_EQ(VLCRuns::instance().shells().size(), 1) << answer.toStdString();
        QStringList args;
        // The script runs as a process of its own, so the file may be missing or incomplete at
        // first. It is read afresh on each try until the option appears.
        ASSERT_TRUE(waitUntil([&] {
            QFile f(argsFile);
            args = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n') : QStringList();
            return args.contains("--start-time");
        }));
        const qsizetype at = args.indexOf("--start-time");
        EXPECT_EQ(args.value(at + 1), QString::number(c.start));
    }
}

// What changes the receiver's power, timers or the stream set-up comes only by the page's form
// (a POST): a link or a picture on another page cannot do it.
TEST_F(MobileDispatchTest, CommandsComeOnlyByTheirForms) {
    auto box = startBox();
    login();
    // One query serves all five paths by carrying fields for each of them. That way the refusal is
    // due to the method and not to a missing field.
    for (const char* path : {"SendMessage", "setTimer", "deleteTimer", "CleanUpTimers", "doMobileStreamSetup"}) {
        logLines.clear();
        EXPECT_TRUE(page(path, "text=Hi&selected=0&VideoBitrate=free").contains("Please use the buttons of the pages."))
            << path;
        EXPECT_TRUE(logged(QString("refused ") + path + ": not sent by its form")) << path;
    }
    // The remote's page may be opened by GET, so it is shown as usual instead of the notice, and
    // only its command is dropped.
    EXPECT_TRUE(page("RemoteMobile.html", "cmd=toggleStandby").contains("Deep Standby"));
    // A command that had slipped through would still be on the queue, so the queue is emptied
    // before the list of requests is read.
    ReceiverQueue::waitForIdle();
    const QString sent = box->httpPaths().join("\n");
    // The last entry is just "newstate=", which catches a change of power to any state and leaves
    // requests that merely read the state alone.
    for (const char* request : {"/web/message?", "/web/timeradd", "/web/timerdelete", "/web/timercleanup",
                                "newstate="})
        EXPECT_FALSE(sent.contains(request)) << request;
    // The remote's own button posts.
    posted("RemoteMobile.html", "cmd=toggleStandby&x=3&y=4");
    EXPECT_TRUE(box->httpPaths().join("\n").contains("/web/powerstate?newstate=0"));
}

// A phone asking for what the receiver cannot give gets a page that says so, not the address
// of a stream that never comes.
TEST_F(MobileDispatchTest, APhoneIsToldWhenNoStreamCanBeMade) {
    auto box = startBox();
    login();
    page("MobileTV");
    page("MobileTV");
    page("selectBouquet", "selected=0");
    page("ShowChannels");
    page("selectChannel", "selected=1");
    page("ReadyToStream");
    // Set after the channel was readied, so the pages before this run as with any receiver and the
    // refusal belongs to StartStream.
    Dreambox::state().BoxIsInternet = true;
    const QString told = page("StartStream");
    EXPECT_TRUE(told.contains("This receiver is reached over the internet: it cannot stream to the phone."))
        << told.toStdString();
    EXPECT_FALSE(told.contains("PlayStream"));
    EXPECT_TRUE(told.contains("ShowReadyToStream")) << "the way back";
    EXPECT_TRUE(logLines.join("\n").contains("no stream: This receiver is reached over the internet"));
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
}

// The screen is grabbed through X11 only: in a Wayland session the phone is told, and the
// desktop is not even asked.
TEST_F(MobileDispatchTest, TheScreenIsNotOfferedInAWaylandSession) {
    auto box = startBox();
    login();
    int asked = 0;
    // Counts instead of noting a yes or no, and refuses, so even a question asked by mistake would
    // start no capture.
    WebIfMobileModule::hooks().askDesktop = [&](const QString&, std::function<void(bool)> answer) {
        ++asked;
        answer(false);
    };
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    qputenv("XDG_SESSION_TYPE", "wayland");
    const QString told = page("MobileScreen");
    // The environment belongs to the whole process, so it is put back right after the one request
    // that needs it. A null value means that the variable was not set, and it is then removed and
    // not left behind as an empty string.
    if (session.isNull())
        qunsetenv("XDG_SESSION_TYPE");
    else
        qputenv("XDG_SESSION_TYPE", session);
    EXPECT_TRUE(told.contains("The screen cannot be streamed on Wayland.")) << told.toStdString();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
}

// The phone's login page says why a login did not pass: a wrong password, too many of them, a
// login not sent by the form.
TEST_F(MobileDispatchTest, TheLoginPageSaysWhyTheLoginFailed) {
    // Sends whole HTTP requests through the server's own entry, because the method, the Origin
    // header and the count of failures all take part in the answer. The steps build on each other:
    // the failures counted early on are what locks the login later.
    WebIfModule::reset();
    WebIfMobileModule::install(); // the server's own login, with its lock-out
    // The answer comes through a callback that may run after the call returns, so the lambda waits
    // for it. Only the body is kept: the 4 skips the blank line that ends the headers.
    const auto raw = [](const QByteArray& request) {
        QByteArray got;
        bool done = false;
        WebIfModule::answerRawRequest(request, kPhone, false, [&](const QByteArray& a) {
            got = a.mid(a.indexOf("\r\n\r\n") + 4);
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return QString::fromUtf8(got);
    };
    const auto loginWith = [&raw](const QByteArray& password) {
        const QByteArray body = "user=phone&password=" + password;
        // Origin names the same host as Host, which is what marks the form as this server's own.
        return raw("POST /mobile/loginMobile HTTP/1.1\r\nHost: x\r\nOrigin: http://x\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body);
    };
    const QString blank = raw("GET /mobile/ HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(blank.contains("action=\"loginMobile\""));
    const QString wrong = loginWith("guess");
    EXPECT_NE(wrong, blank);
    EXPECT_TRUE(wrong.contains("Wrong user name or password."));
    // Starts at 1 because the wrong login above was already the first failure. After the loop
    // kFreeFailures failures have been made, and the next login is refused even with the right
    // password.
    for (int i = 1; i < WebSessions::kFreeFailures; ++i)
        loginWith("guess");
    EXPECT_TRUE(loginWith("s3cret").contains("Too many failed logins. Please try again later."));
    // Sent while the login is locked, yet the answer is about the form, so how a login was sent is
    // judged before the lock-out.
    EXPECT_TRUE(raw("GET /mobile/loginMobile?user=phone&password=s3cret HTTP/1.1\r\nHost: x\r\n\r\n")
                    .contains("Please log in with the form."));
    // A login form on another site's page is no login form of this server.
    EXPECT_TRUE(raw("POST /mobile/loginMobile HTTP/1.1\r\nHost: x\r\nOrigin: http://x:9999\r\nContent-Length: "
                    "26\r\n\r\nuser=phone&password=s3cret")
                    .contains("Please log in with the form."));
    for (const char* said : {"Wrong user", "Too many", "Please log in with the form."})
        EXPECT_FALSE(blank.contains(said)) << said;
    WebIfModule::reset();
}

} // namespace
