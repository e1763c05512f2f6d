#include "receiver/BoxAddress.h"
#include "receiver/Dreambox.h"

#include "BoxEmulator.h"
#include "CannedBox.h"
#include "core/GlobalsState.h"
#include "core/GlobalsTime.h"
#include "support/QtPrinting.h"
#include "support/ReceiverStateTest.h"

#include <gtest/gtest.h>

namespace {

using DreamboxServiceTest = ReceiverStateTest;

const QByteArray kGetCurrent =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<e2currentserviceinformation><e2service><e2servicereference>1:0:19:283D:3FB:1:C00000:0:0:0:</e2servicereference>
<e2servicename>Das Erste &amp; HD</e2servicename></e2service><e2eventlist>
<e2event><e2eventid>1</e2eventid><e2eventname>Tom &amp; Jerry</e2eventname><e2eventdescription>A &amp; B</e2eventdescription>
<e2eventstart>1700000000</e2eventstart><e2eventduration>3600</e2eventduration><e2eventremaining>1200</e2eventremaining>
<e2eventdescriptionextended>line1)"
    "\xC2\x8A"
    R"(line2</e2eventdescriptionextended></e2event>
<e2event><e2eventid>2</e2eventid><e2eventname>Tom &amp; Jerry</e2eventname><e2eventdescription>C &amp; D</e2eventdescription>
<e2eventstart>1700003600</e2eventstart><e2eventduration>1800</e2eventduration><e2eventremaining>1800</e2eventremaining>
<e2eventdescriptionextended>next1)"
    "\xC2\x8A"
    R"(next2</e2eventdescriptionextended></e2event></e2eventlist></e2currentserviceinformation>
)";

TEST_F(DreamboxServiceTest, CurrentValuesEnigma2) {
    CannedBox box;
    box.set("/web/getcurrent", kGetCurrent);
    box.select("enigma2");
    Dreambox::setCurrentValues();
    const auto& s = Dreambox::state();
    EXPECT_EQ(s.CurrenteServiceReference, "1:0:19:283D:3FB:1:C00000:0:0:0:");
    EXPECT_EQ(s.CurrentServiceName, "Das Erste & HD");
    EXPECT_EQ(s.CurrentEventName, "Tom & Jerry");
    EXPECT_EQ(s.NextEventName, "Tom & Jerry");
    EXPECT_EQ(s.CurrentEventDescription, "A & B");
    EXPECT_EQ(s.NextEventDescription, "C & D");
    EXPECT_EQ(s.CurrentEventDescriptionExtended, "line1\rline2");
    EXPECT_EQ(s.NextEventDescriptionExtended, QString("next1") + QChar(0x8A) + "next2");
    EXPECT_EQ(s.CurrentEventDuration, 3600);
    EXPECT_EQ(s.CurrentEventRemaining, 1200);
    EXPECT_EQ(s.CurrentEventStartDate.toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(s.CurrentEventEndDate.toSecsSinceEpoch(), 1700003600);
    EXPECT_EQ(s.NextEventStartDate.toSecsSinceEpoch(), 1700003600);
    EXPECT_EQ(s.NextEventEndDate.toSecsSinceEpoch(), 1700005400);
    EXPECT_EQ(s.NextEventDuration, 1800);
    EXPECT_FALSE(s.CurrentEventStart.isEmpty());
}

TEST_F(DreamboxServiceTest, CurrentValuesEnigma2WithoutServiceOrAnswer) {
    CannedBox box;
    QByteArray noName = kGetCurrent;
    noName.replace("<e2servicename>Das Erste &amp; HD</e2servicename>", "");
    box.set("/web/getcurrent", noName);
    box.select("enigma2");
    Dreambox::setCurrentValues();
    auto& s = Dreambox::state();
    EXPECT_EQ(s.CurrenteServiceReference, "1:0:19:283D:3FB:1:C00000:0:0:0:");
    EXPECT_EQ(s.CurrentServiceName, "");
    EXPECT_EQ(s.CurrentEventName, "");
    EXPECT_EQ(s.NextEventName, "");
    EXPECT_EQ(s.CurrentEventStart, "");
    EXPECT_EQ(s.CurrentEventDuration, 3600); // numbers stay

    // Offline: everything "not found".
    s.OFFLINE = true;
    Dreambox::setCurrentValues();
    EXPECT_EQ(s.CurrenteServiceReference, "not!found");
    EXPECT_EQ(s.NextEventDescriptionExtended, "not!found");
    EXPECT_EQ(s.CurrentEventDuration, 0);
    EXPECT_EQ(s.CurrentEventStartDate.toSecsSinceEpoch(), 0);

    // Cut off in the first event: no hang, values not found.
    s.OFFLINE = false;
    box.set("/web/getcurrent", kGetCurrent.left(kGetCurrent.indexOf("<e2eventstart>") + 20));
    Dreambox::setCurrentValues();
    EXPECT_EQ(s.CurrentServiceName, "Das Erste & HD");
    EXPECT_EQ(s.CurrentEventDuration, 0);
}

TEST_F(DreamboxServiceTest, CurrentValuesEnigma1) {
    CannedBox box;
    box.set("/data",
            "var serviceName = \"ZDF\";\nvar nowT = \"00:00\";\nvar nowD = \"(60)\";\n"
            "var nowSt = \"Heute &amp; Morgen\";\nvar nextT = \"00:00\";\nvar nextD = \"(45)\";\n"
            "var nextSt = \"Krimi &amp; Co\";\nvar serviceReference = \"1:0:1:6dca:44d:1:c00000:0:0:0:\";\n");
    box.set("/cgi-bin/channelinfo", "<html><span class=\"description\">Now long &amp; more</span>"
                                    "<span class=\"description\">Next long</span></html>");
    box.select("enigma1");
    Dreambox::setCurrentValues();
    const auto& s = Dreambox::state();
    EXPECT_EQ(s.CurrentServiceName, "ZDF");
    EXPECT_EQ(s.CurrentEventName, "Heute &amp; Morgen");
    EXPECT_EQ(s.NextEventName, "Krimi & Co");
    EXPECT_EQ(s.NextEventDuration, 45 * 60);
    EXPECT_EQ(s.CurrenteServiceReference, "1:0:1:6dca:44d:1:c00000:0:0:0:");
    EXPECT_EQ(s.CurrentEventDescriptionExtended, "Now long & more");
    EXPECT_EQ(s.NextEventDescriptionExtended, "Next long");
    EXPECT_EQ(s.CurrentEventDescription, "");
    // One minute more than start plus length, and the next event follows on.
    EXPECT_EQ(s.CurrentEventStartDate.secsTo(s.CurrentEventEndDate), qint64(s.CurrentEventDuration) + 60);
    EXPECT_EQ(s.NextEventStartDate, s.CurrentEventEndDate);
    EXPECT_EQ(s.NextEventStartDate.secsTo(s.NextEventEndDate), 45 * 60);
    EXPECT_EQ(s.CurrentEventStartDate.time(), QTime(0, 0));
}

TEST_F(DreamboxServiceTest, Enigma1RemainingTimeAcrossMidnight) {
    auto& s = Dreambox::state();
    s.CurrentEventStart = "23:50";
    s.NextEventStart = "00:30";
    Dreambox::CalculateEventRemaining(QDateTime(QDate(2024, 5, 10), QTime(0, 10, 15)));
    EXPECT_EQ(s.CurrentEventDuration, 40 * 60 - 15);
    EXPECT_EQ(s.CurrentEventRemaining, 20 * 60 - 15);
    s.CurrentEventStart = "20:15";
    s.NextEventStart = "21:45";
    Dreambox::CalculateEventRemaining(QDateTime(QDate(2024, 5, 10), QTime(21, 0, 0)));
    EXPECT_EQ(s.CurrentEventDuration, 90 * 60);
    EXPECT_EQ(s.CurrentEventRemaining, 45 * 60);
}

TEST_F(DreamboxServiceTest, ZapThenCurrentServiceOnTheEmulator) {
    for (auto generation : {FakeBox::Generation::OpenWebif, FakeBox::Generation::WebInterface}) {
        FakeBox box(boxOptions(generation));
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        selectBox(box, "enigma2");
        const QString ref = "1:0:19:7863:41A:1:C00000:0:0:0:";
        Dreambox::zap(ref);
        Dreambox::setCurrentValues();
        EXPECT_EQ(Dreambox::state().CurrenteServiceReference, ref);
        EXPECT_EQ(Dreambox::state().CurrentServiceName, "LA 1 HD");
        EXPECT_TRUE(box.httpPaths().contains("/web/zap?sRef=" + ref));
    }
    FakeBox e1(boxOptions(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(e1.started());
    selectBox(e1, "enigma1");
    Dreambox::setCurrentValues();
    EXPECT_FALSE(Dreambox::state().CurrenteServiceReference.isEmpty());
    EXPECT_FALSE(Dreambox::state().CurrentServiceName.isEmpty());
    EXPECT_TRUE(e1.httpPaths().contains("/cgi-bin/channelinfo"));
}

TEST_F(DreamboxServiceTest, ZapEncodesTheReference) {
    CannedBox box;
    box.select("enigma2");
    Dreambox::zap("4097:0:1:0:0:0:0:0:0:0:http%3a//x/live?a=1&b=2:My TV #1");
    box.select("enigma1");
    Dreambox::zap("1:0:1:6dca:44d:1:c00000:0:0:0:");
    Dreambox::state().BoxOS = "";
    Dreambox::zap("1:0:1:6dca:44d:1:c00000:0:0:0:");
    const QStringList t = box.targets();
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0], "/web/zap?sRef=4097:0:1:0:0:0:0:0:0:0:http%253a//x/live%3Fa%3D1%26b%3D2:My%20TV%20%231");
    EXPECT_EQ(t[1], "/cgi-bin/zapTo?path=1:0:1:6dca:44d:1:c00000:0:0:0:");
}

TEST_F(DreamboxServiceTest, StreamAddressFromAnM3uAnswer) {
    struct Case {
        const char* answer;
        const char* address;
    } cases[] = {
        {"#EXTM3U\n#EXTINF:-1,\nhttp://10.0.0.2:8001/1:0:1:0:0:0:0:0:0:0:\n",
         "http://10.0.0.2:8001/1:0:1:0:0:0:0:0:0:0:"},
        {"#EXTM3U\r\nHTTP://box:8001/1:0:1:0:0:0:0:0:0:0:\r\n", "HTTP://box:8001/1:0:1:0:0:0:0:0:0:0:"},
        // The last character goes whatever it is (the answer's line end).
        {"http://box/ref", "http://box/re"},
        {"#EXTM3U\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dreambox::streamAddressFromM3u(c.answer), c.address) << c.answer;
}

TEST_F(DreamboxServiceTest, StreamAddresses) {
    CannedBox box;
    box.set("/web/stream.m3u", "#EXTM3U\n#EXTVLCOPT:http-reconnect=true\n#EXTINF:-1,\n"
                               "http://10.0.0.2:8001/1:0:19:283D:3FB:1:C00000:0:0:0:\n");
    box.set("/video.m3u", "http://10.0.0.2:31339/0,65,1ff,200");
    box.select("enigma2");
    auto& s = Dreambox::state();
    s.CurrenteServiceReference = "1:0:19:283D:3FB:1:C00000:0:0:0:";
    s.BoxPassword = "p@ss";
    EXPECT_EQ(Dreambox::getStreamURL(""), "http://root:p%40ss@10.0.0.2:8001/1:0:19:283D:3FB:1:C00000:0:0:0:");
    EXPECT_EQ(box.targets().last(), "/web/stream.m3u?ref=1:0:19:283D:3FB:1:C00000:0:0:0:&name=");
    s.BoxUserName = "";
    s.BoxPassword = "";
    EXPECT_EQ(Dreambox::getStreamURL("1:0:1:1:1:1:0:0:0:0:"),
              "http://:@10.0.0.2:8001/1:0:19:283D:3FB:1:C00000:0:0:0:");

    box.select("enigma1");
    EXPECT_EQ(Dreambox::getStreamURL("ignored"), "http://10.0.0.2:31339/0,65,1ff,200");
    s.BoxIsInternet = true;
    s.BoxIP = "box.example.org";
    s.BoxServerHttpPort = "1"; // not used by the stream
    s.BoxPort = "1";
    s.OFFLINE = false;
    // Not reachable now: the answer is empty and so is the address's rest.
    EXPECT_EQ(Dreambox::getStreamURL(""), "http://box.example.org");
    s.BoxOS = "";
    EXPECT_EQ(Dreambox::getStreamURL(""), "");
}

TEST_F(DreamboxServiceTest, Enigma1StreamOverTheInternetKeepsPortAndPath) {
    CannedBox box;
    box.set("/video.m3u", "http://192.168.0.5:31339/0,65,1ff,200");
    box.select("enigma1");
    // The forwarded port is the canned server itself, so the request still arrives.
    auto& s = Dreambox::state();
    s.BoxIsInternet = true;
    s.BoxServerHttpPort = s.BoxPort;
    s.BoxIP = "127.0.0.1";
    EXPECT_EQ(Dreambox::getStreamURL(""), "http://127.0.0.1:31339/0,65,1ff,200");
}

TEST_F(DreamboxServiceTest, RecordingAddresses) {
    auto& s = Dreambox::state();
    s.BoxIP = "192.0.2.9";
    s.BoxPort = "80";
    s.BoxUserName = "root";
    s.BoxPassword = "pw";
    s.BoxOS = "enigma2";
    EXPECT_EQ(Dreambox::getMovieStreamURLBegin(), "http://root:pw@192.0.2.9:80/file?file=");
    EXPECT_EQ(Dreambox::getMovieStreamURL("/hdd/movie/a.ts"),
              "http://root:pw@192.0.2.9:80/file?file=/hdd/movie/a.ts");
    EXPECT_EQ(Dreambox::getMovieDownloadUrlBegin(), "http://192.0.2.9/file?file=");
    s.BoxUsingHTTPS = true;
    EXPECT_EQ(Dreambox::getMovieStreamURLBegin(), "https://root:pw@192.0.2.9:80/file?file=");
    EXPECT_EQ(Dreambox::getMovieDownloadUrlBegin(), "https://192.0.2.9/file?file=");
    s.BoxUsingHTTPS = false;
    s.BoxIsInternet = true;
    s.BoxServerHttpPort = "8081";
    EXPECT_EQ(Dreambox::getMovieStreamURLBegin(), "http://root:pw@192.0.2.9:8081/file?file=");
    EXPECT_EQ(Dreambox::getMovieDownloadUrlBegin(), "http://192.0.2.9:8081/file?file=");
    s.BoxOS = "enigma1";
    EXPECT_EQ(Dreambox::getMovieDownloadUrlBegin(), "http://192.0.2.9:8081/rootX");
    s.BoxOS = "";
    EXPECT_EQ(Dreambox::getMovieStreamURLBegin(), "");
    EXPECT_EQ(Dreambox::getMovieStreamURL("/x"), "");
    EXPECT_EQ(Dreambox::getMovieDownloadUrlBegin(), "");
}

} // namespace
