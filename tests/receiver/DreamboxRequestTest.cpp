#include "receiver/BoxAddress.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"

#include "support/RefusingPort.h"
#include "support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Collects the debug-log entries of the requests.
struct LogCapture {
    QMutex mutex;
    QStringList lines;
    LogCapture() {
        Dreambox::setLogSink([this](const QString& s) {
            QMutexLocker lock(&mutex);
            lines << s;
        });
    }
    ~LogCapture() { Dreambox::setLogSink({}); }
    QString all() {
        QMutexLocker lock(&mutex);
        return lines.join("\n");
    }
};

class DreamboxRequestTest : public ::testing::Test {
protected:
    // Seconds a request that is answered may go without data: far above what any run needs.
    static constexpr int kAnswerSec = 60;

    void SetUp() override { Dreambox::reset(); }
    void TearDown() override { Dreambox::reset(); }

    void pointAt(const TestHttpServer& server, const QString& os = "enigma2") {
        auto& s = Dreambox::state();
        s.BoxName = "Test box";
        s.BoxIP = "127.0.0.1";
        s.BoxPort = QString::number(server.port());
        s.BoxUserName = "root";
        s.BoxPassword = "s3cr:t@pw";
        s.BoxOS = os;
    }
};

TEST_F(DreamboxRequestTest, RequestLineHeadersAndEscaping) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = "<e2state>True</e2state>";
        return r;
    });
    pointAt(server);
    LogCapture log;
    const QString answer = Dreambox::getUrlTextFromBox(
        "/web/getservices?sRef=1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"b.tv\"&x=1+2", kAnswerSec);
    EXPECT_EQ(answer, "<e2state>True</e2state>");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].version, "HTTP/1.0");
    // Blanks and quotes escaped, "&" and "=" of the query untouched, "+" escaped.
    EXPECT_EQ(reqs[0].target,
              "/web/getservices?sRef=1:7:1:0:0:0:0:0:0:0:FROM%20BOUQUET%20%22b.tv%22&x=1%2b2");
    EXPECT_EQ(reqs[0].headers.value("authorization"), "Basic " + QByteArray("root:s3cr:t@pw").toBase64());
    EXPECT_TRUE(reqs[0].headers.value("host").startsWith("127.0.0.1"));

    // Two entries, the address without login, never the password.
    const QString logged = log.all();
    EXPECT_TRUE(logged.contains("------- ## COMMAND ## ------- \rhttp://127.0.0.1/web/getservices?sRef="));
    EXPECT_TRUE(logged.contains("------- ## RESULT ## -------  Total Time: "));
    EXPECT_TRUE(logged.contains("<e2state>True</e2state>\r\r"));
    EXPECT_FALSE(logged.contains("s3cr"));
    EXPECT_FALSE(logged.contains(QByteArray("root:s3cr:t@pw").toBase64()));
}

TEST_F(DreamboxRequestTest, HashAndNonAsciiReachTheReceiverWhole) {
    TestHttpServer server([](const TestHttpServer::Request&) { return TestHttpServer::Reply{}; });
    pointAt(server);
    Dreambox::getUrlTextFromBox("/web/epgsearch?search=Größe #1&sRef=", kAnswerSec);
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].target, QString("/web/epgsearch?search=Größe%20%231&sRef=").toUtf8());
}

TEST_F(DreamboxRequestTest, OfflineSendsAndLogsNothing) {
    TestHttpServer server([](const TestHttpServer::Request&) { return TestHttpServer::Reply{}; });
    pointAt(server);
    Dreambox::state().OFFLINE = true;
    LogCapture log;
    EXPECT_EQ(Dreambox::getUrlTextFromBox("/web/getcurrent", kAnswerSec), "");
    EXPECT_TRUE(Dreambox::HasPassword());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(log.all().isEmpty());
}

TEST_F(DreamboxRequestTest, ErrorStatusGivesItsBodyAndRefusedConnectionGivesEmpty) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.status = 401;
        r.body = "Unauthorized";
        return r;
    });
    pointAt(server);
    EXPECT_EQ(Dreambox::getUrlTextFromBox("/web/about", kAnswerSec), "Unauthorized");

    RefusingPort refusing; // no test beside this one can take it meanwhile
    Dreambox::state().BoxPort = QString::number(refusing.port());
    LogCapture log;
    EXPECT_EQ(Dreambox::getUrlTextFromBox("/web/about", kAnswerSec), "");
    EXPECT_TRUE(log.all().contains("## RESULT ##"));
}

TEST_F(DreamboxRequestTest, StallEndsAfterTimeoutWithWhatArrived) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = "<e2servicelist><e2service>cut";
        r.stallAfterBytes = 15;
        r.stallMs = 600000; // ended with the server
        return r;
    });
    pointAt(server);
    // The rest of the answer comes only after the stall; the limit leaves a busy machine time for
    // the first bytes.
    const QString got = Dreambox::getUrlTextFromBox("/web/getservices", 5);
    EXPECT_EQ(got, "<e2servicelist>");
}

TEST_F(DreamboxRequestTest, InternetReceiverUsesForwardedPort) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = "forwarded";
        return r;
    });
    pointAt(server);
    auto& s = Dreambox::state();
    s.BoxPort = "1"; // would fail: the forwarded port counts
    s.BoxIsInternet = true;
    s.BoxServerHttpPort = QString::number(server.port());
    LogCapture log;
    EXPECT_EQ(Dreambox::getUrlTextFromBox("/web/about", kAnswerSec), "forwarded");
    EXPECT_TRUE(log.all().contains(QString("http://127.0.0.1:%1/web/about").arg(server.port())));
}

TEST_F(DreamboxRequestTest, LongBodiesAndFileReadsAreNotLogged) {
    const QByteArray exact(300000, 'a');
    TestHttpServer server([&](const TestHttpServer::Request& req) {
        TestHttpServer::Reply r;
        if (req.target.startsWith("/exact"))
            r.body = exact;
        else if (req.target.startsWith("/longer"))
            r.body = exact + "b";
        else
            r.body = "root:x:0:0::/home/root:/bin/sh\n";
        return r;
    });
    pointAt(server);
    {
        LogCapture log;
        EXPECT_EQ(Dreambox::getUrlTextFromBox("/exact", kAnswerSec).size(), 300000);
        EXPECT_TRUE(log.all().contains(QString(exact)));
    }
    {
        LogCapture log;
        EXPECT_EQ(Dreambox::getUrlTextFromBox("/longer", kAnswerSec).size(), 300001);
        EXPECT_TRUE(log.all().contains("###FILE DATA###"));
        EXPECT_FALSE(log.all().contains(QString(exact)));
    }
    {
        LogCapture log;
        EXPECT_EQ(Dreambox::getFile("/etc/passwd").text, "root:x:0:0::/home/root:/bin/sh\n");
        EXPECT_TRUE(log.all().contains("###FILE DATA###"));
        EXPECT_FALSE(log.all().contains("/bin/sh"));
    }
}

TEST_F(DreamboxRequestTest, GetFileEncodesThePathOnce) {
    TestHttpServer server([](const TestHttpServer::Request&) { return TestHttpServer::Reply{}; });
    pointAt(server);
    Dreambox::getFile("/media/hdd/my movie&more.ts");
    Dreambox::state().BoxOS = "enigma1";
    Dreambox::getFile("/var/etc/my file");
    Dreambox::state().BoxOS = "";
    EXPECT_FALSE(Dreambox::getFile("/etc/passwd").ok());
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs[0].target, "/file?file=/media/hdd/my%20movie%26more.ts");
    EXPECT_EQ(reqs[1].target, "/root/var/etc/my%20file");
}

// A file that could not be read is no empty file and no error page: the caller learns why.
TEST_F(DreamboxRequestTest, AFileThatCannotBeReadSaysWhy) {
    int status = 200;
    TestHttpServer server([&](const TestHttpServer::Request& r) {
        TestHttpServer::Reply reply;
        reply.status = status;
        reply.body = status == 200 ? QByteArray() : "File '" + r.target.mid(11) + "' not found";
        return reply;
    });
    pointAt(server);
    const Dreambox::FileText empty = Dreambox::getFile("/etc/empty");
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.text, "");
    const struct {
        int status;
        const char* failure;
    } cases[] = {{404, "The file /etc/x is not on the receiver."},
                 {500, "The receiver could not send /etc/x (HTTP status 500)."}};
    for (const auto& c : cases) {
        status = c.status;
        const Dreambox::FileText f = Dreambox::getFile("/etc/x");
        EXPECT_FALSE(f.ok()) << c.status;
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.text, "") << c.status;
        EXPECT_EQ(f.failure("/etc/x"), c.failure);
    }
    Dreambox::state().OFFLINE = true;
    const Dreambox::FileText none = Dreambox::getFile("/etc/x");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.failure("/etc/x"), "The receiver did not answer when /etc/x was read.");
}

TEST_F(DreamboxRequestTest, HasPasswordReadsTheRootEntry) {
    QByteArray passwd;
    TestHttpServer server([&](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = passwd;
        return r;
    });
    pointAt(server);
    passwd = "root::0:0:root:/home/root:/bin/sh\n";
    EXPECT_FALSE(Dreambox::HasPassword());
    passwd = "root:$1$abc$def:0:0:root:/home/root:/bin/sh\n";
    EXPECT_TRUE(Dreambox::HasPassword());
    Dreambox::state().BoxOS = "enigma1";
    passwd = "ROOT::0:0::/:/bin/sh\n";
    EXPECT_FALSE(Dreambox::HasPassword());
    EXPECT_EQ(server.requests().last().target, "/root/var/etc/passwd");
}

TEST_F(DreamboxRequestTest, SetDreamboxLoginAddsPortAndAuthorization) {
    Dreambox::state().BoxPort = "8080";
    Dreambox::state().BoxUserName = "root";
    Dreambox::state().BoxPassword = "pw";
    HttpClient::Request r;
    r.url = "http://192.0.2.1/file?file=/hdd/movie/a.ts";
    Dreambox::SetDreamboxLogin(r);
    EXPECT_EQ(r.url, "http://192.0.2.1:8080/file?file=/hdd/movie/a.ts");
    ASSERT_EQ(r.headers.size(), 1);
    EXPECT_EQ(r.headers[0].second, "Basic " + QByteArray("root:pw").toBase64());

    HttpClient::Request forwarded;
    forwarded.url = "http://192.0.2.1:9000/file?file=x";
    Dreambox::SetDreamboxLogin(forwarded);
    EXPECT_EQ(forwarded.url, "http://192.0.2.1:9000/file?file=x");
}

TEST_F(DreamboxRequestTest, QueryValueKeepsValuesWhole) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Tom & Jerry", "Tom%20%26%20Jerry"},
        // Values come decoded from the answers: what reads "&amp;" now is meant so.
        {"Tom &amp; Jerry", "Tom%20%26amp%3B%20Jerry"},
        {"50% #1+2", "50%25%20%231%2B2"},
        {"1:0:19:2B66:3F3:1:C00000:0:0:0:", "1:0:19:2B66:3F3:1:C00000:0:0:0:"},
        {"4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Name", "4097:0:1:0:0:0:0:0:0:0:http%253a//x/y:Name"},
        {"Größe", "Gr%C3%B6%C3%9Fe"},
        {"FROM BOUQUET \"a.tv\"", "FROM%20BOUQUET%20%22a.tv%22"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dreambox::QueryValue(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(BoxAddressTest, LoginGoesInAndComesOut) {
    EXPECT_EQ(BoxAddress::withLogin("http://", "root", "", "box:80/x"), "http://root:@box:80/x");
    EXPECT_EQ(BoxAddress::withLogin("http://", "", "", "box/x"), "http://:@box/x");
    EXPECT_EQ(BoxAddress::withLogin("http://", "root", "p@ss:w/d", "box/x"),
              "http://root:p%40ss%3Aw%2Fd@box/x");
    EXPECT_EQ(BoxAddress::insertLogin("#EXTM3U\nhttp://10.0.0.2:8001/1:0:1:", "http://", "u", "p"),
              "#EXTM3U\nhttp://u:p@10.0.0.2:8001/1:0:1:");
    EXPECT_EQ(BoxAddress::stripLogin("vlc http://root:p%40ss@box:8001/1:0:1: --x https://a:b@h/"),
              "vlc http://box:8001/1:0:1: --x https://h/");
    EXPECT_EQ(BoxAddress::stripLogin("http://box/file?file=/a@b"), "http://box/file?file=/a@b");
}

// What decides whether a saved list holds a login: an address's user part, in the forms an
// M3U list, a bouquet file and a web page write it, or a query parameter that carries one.
TEST(BoxAddressTest, ALoginIsSeenInEveryFormAListWritesItIn) {
    const struct {
        const char* text;
        bool login;
    } cases[] = {
        {"#EXTINF:-1,TV\nhttp://viewer:Secret.9@iptv.example/live", true},
        {"rtmp://viewer@iptv.example/live", true},
        {"#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//viewer%3aSecret.9@iptv.example/live:TV", true},
        {"#SERVICE 4097:0:1:0:0:0:0:0:0:0:HTTP%3A//viewer@iptv.example/live:TV", true},
        {"http://iptv.example/get.php?username=viewer&password=Secret.9", true},
        {"<a href=\"http://iptv.example/get.php?type=m3u&amp;Password=Secret.9\">TV</a>", true},
        {"http://iptv.example/play?token=abc", true},
        {"http://iptv.example/play.m3u8?access_token=abc", true},
        {"http://iptv.example/play?channel=1&auth_token=abc", true},
        {"<a href=\"http://iptv.example/play?channel=1&amp;API_KEY=abc\">TV</a>", true},
        {"http://iptv.example/play?my_api_key_hint=none", false},
        {"#EXTINF:-1,TV\nhttp://iptv.example/live/1.ts", false},
        {"#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//iptv.example/live:user@home", false},
        {"http://box/file?file=/a@b", false},
        {"ffmpeg -i http://127.0.0.1:8001/relay -f mpegts", false},
        {"mail viewer@example.org", false},
        {"http://iptv.example/get.php?type=m3u&output=ts", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxAddress::holdsLogin(QString::fromUtf8(c.text)), c.login) << c.text;
}

// The work queue: a job sees a snapshot, its result comes back on the GUI thread, and a
// result for a receiver the user switched away from is dropped.
TEST_F(DreamboxRequestTest, WorkQueueRunsOffTheGuiThreadAndDropsStaleResults) {
    TestHttpServer server([](const TestHttpServer::Request& req) {
        TestHttpServer::Reply r;
        r.body = req.target;
        r.stallMs = 200;
        return r;
    });
    pointAt(server);
    QObject context;
    QStringList delivered;
    Qt::HANDLE guiThread = QThread::currentThreadId();
    Qt::HANDLE workThread = nullptr;

    ReceiverQueue::post(
        &context,
        [&] {
            workThread = QThread::currentThreadId();
            return Dreambox::getUrlTextFromBox("/first", kAnswerSec);
        },
        [&](const QString& body) {
            EXPECT_EQ(QThread::currentThreadId(), guiThread);
            delivered << body;
        });
    ReceiverQueue::post(
        &context, [] { return Dreambox::getUrlTextFromBox("/second", kAnswerSec); },
        [&](const QString& body) { delivered << body; });
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_EQ(delivered, QStringList({"/first", "/second"}));
    EXPECT_NE(workThread, guiThread);

    // Switch receivers while a job runs: the job still talks to the old one, its result is dropped.
    ReceiverQueue::post(
        &context, [] { return Dreambox::getUrlTextFromBox("/stale", kAnswerSec); },
        [&](const QString& body) { delivered << body; });
    Dreambox::state().BoxName = "Another box";
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_EQ(delivered.size(), 2);
    EXPECT_EQ(server.requests().last().target, "/stale");

    // A job changes only its snapshot; the GUI adopts what it wants.
    Dreambox::state().BoxName = "Test box";
    ReceiverQueue::post(
        &context,
        [] {
            Dreambox::state().CurrentServiceName = "Das Erste";
            Dreambox::state().VolumeMute = true;
            return Dreambox::state();
        },
        [](const Dreambox::State& s) { Dreambox::adopt(s, Dreambox::Adopt::RunningService); });
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_EQ(Dreambox::state().CurrentServiceName, "Das Erste");
    EXPECT_FALSE(Dreambox::state().VolumeMute);
}

TEST_F(DreamboxRequestTest, WorkQueueDropsResultsForAGoneContext) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.stallMs = 100;
        return r;
    });
    pointAt(server);
    bool delivered = false;
    auto context = std::make_unique<QObject>();
    ReceiverQueue::post(
        context.get(), [] { return Dreambox::getUrlTextFromBox("/x", kAnswerSec); },
        [&](const QString&) { delivered = true; });
    context.reset();
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_FALSE(delivered);
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
