#include "streaming/StreamAddress.h"

#include "core/QuarnPrefs.h"
#include "support/QtPrinting.h"
#include "support/TestHttpServer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(StreamAddress, TheLoginGoesInOnlyWithBothPartsAndIsEncoded) {
    struct Case {
        const char* host;
        const char* user;
        const char* password;
        bool include;
        const char* address;
        const char* shown;
    } cases[] = {
        {"home.example.org", "viewer", "pw", true, "http://viewer:pw@home.example.org:8181",
         "http://viewer:\u2022\u2022\u2022\u2022\u2022\u2022@home.example.org:8181"},
        {"home.example.org", "viewer", "pw", false, "http://home.example.org:8181",
         "http://home.example.org:8181"},
        {"home.example.org", "viewer", "", true, "http://home.example.org:8181",
         "http://home.example.org:8181"},
        {"home.example.org", "", "pw", true, "http://home.example.org:8181", "http://home.example.org:8181"},
        {"203.0.113.7", "v@x", "p:w@evil", true, "http://v%40x:p%3Aw%40evil@203.0.113.7:8181",
         "http://v%40x:\u2022\u2022\u2022\u2022\u2022\u2022@203.0.113.7:8181"},
        {"unknown", "", "", true, "http://unknown:8181", "http://unknown:8181"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamAddress::compose(c.host, "8181", c.user, c.password, c.include), c.address)
            << c.address;
        EXPECT_EQ(StreamAddress::composeMasked(c.host, "8181", c.user, c.password, c.include),
                  QString::fromUtf8(c.shown));
    }
}

TEST(StreamAddress, PlaylistHasTwoCarriageReturnsAndNoneAtTheEnd) {
    EXPECT_EQ(StreamAddress::playlist("http://home.example.org:8181"),
              "#EXTM3U\r#EXTINF:0,Quarnell - Veltrano - Live Stream\rhttp://home.example.org:8181");
}

TEST(StreamAddress, OnlyADottedIPv4AddressIsTaken) {
    struct Case {
        const char* answer;
        const char* address;
    } cases[] = {{"203.0.113.7", "203.0.113.7"},
                 // the service's answer may end its line; nothing else may follow
                 {" 203.0.113.7\r\n", "203.0.113.7"},
                 {"203.0.113.7\n", "203.0.113.7"},
                 {"203.0.113.7\n1", ""},
                 {"203.0.\n113.7", ""},
                 {"203.0.113.7\n203.0.113.8\n", ""},
                 {"1.2.3", ""},
                 {"a.b.c.d", ""},
                 {"256.1.1.1", ""},
                 {"2001:db8::1", ""},
                 {"<html>203.0.113.7</html>", ""},
                 {"", ""},
                 {"203.0.113.7 -x", ""},
                 // every number in decimal, never octal
                 {"192.168.001.020", "192.168.1.20"},
                 {"010.0.0.1", "10.0.0.1"},
                 {"000.000.000.000", "0.0.0.0"},
                 {"008.1.1.1", "8.1.1.1"},
                 {"0255.1.1.1", ""},
                 // digits of other scripts are no address
                 {"\xd9\xa2\xd9\xa0\xd9\xa3.0.113.7", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(StreamAddress::ipv4From(c.answer), QString(c.address)) << c.answer;
}

TEST(StreamAddress, ThePublicAddressIsAskedOffTheGuiThread) {
    QuarnPrefs::reset();
    QObject context;
    const auto fetch = [&] {
        QString got = "none";
        bool called = false;
        StreamAddress::fetchPublicAddress(&context, [&](const QString& a) {
            got = a;
            called = true;
        });
        EXPECT_FALSE(called); // never before the event loop runs
        EXPECT_TRUE(QTest::qWaitFor([&] { return called; }, 120000));
        return got;
    };
    EXPECT_EQ(fetch(), ""); // no service set
    TestHttpServer server([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = "198.51.100.20\n";
        return r;
    });
    QuarnPrefs::SetPref("PublicAddressServiceURL", server.url("/"));
    EXPECT_EQ(fetch(), "198.51.100.20");
    QuarnPrefs::SetPref("PublicAddressServiceURL", QString("file:///etc/hostname"));
    EXPECT_EQ(fetch(), "");
    QuarnPrefs::reset();
}

} // namespace
