/*
 * Runs HttpClient against real servers on the loopback address and checks what a caller gets back.
 * Plain HTTP tests start a TestHttpServer whose lambda makes the reply, send one request and read
 * the response; the TLS test talks to an openssl child process that its fixture starts and stops.
 * A response's ok tells whether the exchange succeeded, and the HTTP status is checked apart from
 * it. The last test needs no server: it hands raw header blocks straight to the header parser.
 */
#include "platform/net/HttpClient.h"
#include "support/RefusingPort.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
// Sets the body alone, so the status stays at Reply's default, which the first test sees as 200.
TestHttpServer::Reply ok(const QByteArray& body) {
    TestHttpServer::Reply r;
    r.body = body;
    return r;
}
} // namespace

TEST(HttpClient, SendsHttp10RequestWithHostAndAuthorization) {
    TestHttpServer server([](const auto&) { return ok("<e2abouts/>"); });
    HttpClient::Request req;
    // The escaped space must reach the server as it was written: decoding %20 or escaping it again
    // would change the target compared below.
    req.url = server.url("/web/about?x=a%20b");
    // The password itself holds a colon. Basic credentials split at the first one, so "root:p:w"
    // still means user root and password p:w.
    req.headers.append({"Authorization", HttpClient::basicAuthorization("root", "p:w")});
    const auto resp = HttpClient::get(req);
    ASSERT_TRUE(resp.ok) << resp.error.toStdString();
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.body, "<e2abouts/>");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].target, "/web/about?x=a%20b");
    EXPECT_EQ(reqs[0].version, "HTTP/1.0");
    EXPECT_EQ(reqs[0].headers.value("host"), "127.0.0.1:" + QByteArray::number(server.port()));
    EXPECT_EQ(reqs[0].headers.value("authorization"), "Basic " + QByteArray("root:p:w").toBase64());
}

// libcurl and its TLS, Kerberos and LDAP libraries join the process with its first request.
TEST(HttpClient, LibcurlIsLoadedByTheFirstRequest) {
    // If the map can't be read this returns false, so the final check fails rather than passing
    // unproven.
    auto mapped = [] {
        QFile maps("/proc/self/maps");
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcurl.so");
    };
    // A library already mapped would make the check after the request prove nothing, so the test
    // needs a process that has sent no request yet.
    if (mapped())
        GTEST_SKIP() << "an earlier test in this process sent a request";
    TestHttpServer server([](const auto&) { return ok("up"); });
    HttpClient::Request req;
    req.url = server.url("/");
    const auto resp = HttpClient::get(req);
    ASSERT_TRUE(resp.ok) << resp.error.toStdString();
    EXPECT_EQ(resp.body, "up");
    EXPECT_TRUE(mapped());
}

// A 401 is a completed exchange: ok is true and error pages keep their body. Callers that need
// success must look at the status too.
TEST(HttpClient, ErrorStatusStillReturnsBody) {
    TestHttpServer server([](const auto&) {
        TestHttpServer::Reply r;
        r.status = 401;
        r.body = "Unauthorized";
        return r;
    });
    HttpClient::Request req;
    req.url = server.url("/web/about");
    const auto resp = HttpClient::get(req);
    EXPECT_TRUE(resp.ok);
    EXPECT_EQ(resp.status, 401);
    EXPECT_EQ(resp.body, "Unauthorized");
}

TEST(HttpClient, TimeoutBoundsEachWaitForData) {
    // Answers half the body, then goes silent for longer than the time-out.
    TestHttpServer server([](const auto&) {
        TestHttpServer::Reply r;
        r.body = QByteArray(2000, 'x');
        r.stallAfterBytes = 1000;
        // Eight seconds of silence against a limit of one: the server's own resumption can't come
        // in time to rescue the request.
        r.stallMs = 8000;
        return r;
    });
    HttpClient::Request req;
    req.url = server.url("/slow");
    req.timeoutSeconds = 1;
    const auto resp = HttpClient::get(req);
    EXPECT_FALSE(resp.ok);
    EXPECT_TRUE(resp.timedOut);
}

TEST(HttpClient, SlowButSteadyAnswerIsNotCutOff) {
    // Silent for less than the time-out before answering: a per-wait bound, not a total one.
    TestHttpServer server([](const auto&) {
        TestHttpServer::Reply r;
        r.body = "done";
        r.stallMs = 500;
        return r;
    });
    HttpClient::Request req;
    req.url = server.url("/");
    req.timeoutSeconds = 3;
    const auto resp = HttpClient::get(req);
    EXPECT_TRUE(resp.ok);
    EXPECT_EQ(resp.body, "done");
}

TEST(HttpClient, ConnectionRefusedFailsWithEmptyBody) {
    RefusingPort refusing;
    // Without a real port number the request could fail for some reason other than a refused
    // connection.
    ASSERT_NE(refusing.port(), 0);
    HttpClient::Request req;
    req.url = QStringLiteral("http://127.0.0.1:%1/web/about").arg(refusing.port());
    const auto resp = HttpClient::get(req);
    EXPECT_FALSE(resp.ok);
    EXPECT_TRUE(resp.body.isEmpty());
    EXPECT_FALSE(resp.error.isEmpty());
}

TEST(HttpClient, DownloadWritesFileReportsProgressAndCancels) {
    const QByteArray payload(300000, 'z');
    TestHttpServer server([&](const auto&) { return ok(payload); });
    QTemporaryDir dir;
    HttpClient::Request req;
    req.url = server.url("/file");
    qint64 last = 0;
    // The callback's result steers the transfer: true carries on, false cancels. Its last call
    // must report all 300000 bytes.
    auto resp = HttpClient::download(req, dir.filePath("a.ts"), [&](qint64 now, qint64) {
        last = now;
        return true;
    });
    ASSERT_TRUE(resp.ok);
    QFile f(dir.filePath("a.ts"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), payload);
    EXPECT_EQ(last, payload.size());

    // A call made before any data arrives (now is 0) lets the transfer go on; the first one that
    // reports bytes cancels it. A cancelled download must leave no partial file behind.
    resp = HttpClient::download(req, dir.filePath("b.ts"), [](qint64 now, qint64) { return now == 0; });
    EXPECT_FALSE(resp.ok);
    EXPECT_FALSE(QFile::exists(dir.filePath("b.ts")));
}

// Makes a throwaway key and self-signed certificate, then serves them with openssl s_server, so
// the openssl command must be on the path. The test body may use port only because SetUp fails
// unless the server has announced one.
class HttpsServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QProcess gen;
        // -nodes leaves the key without a passphrase, so the server can start with nobody there to
        // type one.
        gen.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=receiver", "-days", "2",
                              "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
        ASSERT_TRUE(gen.waitForFinished(30000));
        ASSERT_EQ(gen.exitCode(), 0);
        // Port 0: the server picks a free port and tells it ("ACCEPT 127.0.0.1:<port>").
        server.setProcessChannelMode(QProcess::MergedChannels);
        // -www makes s_server answer requests with a status page, which gives the test its 200.
        server.start("openssl", {"s_server", "-accept", "127.0.0.1:0", "-cert", dir.filePath("cert.pem"),
                                 "-key", dir.filePath("key.pem"), "-www"});
        ASSERT_TRUE(server.waitForStarted());
        QByteArray said;
        while (port == 0 && server.waitForReadyRead(kEventWaitMs)) {
            said += server.readAll();
            const qsizetype at = said.indexOf("ACCEPT 127.0.0.1:");
            const qsizetype end = said.indexOf('\n', at);
            if (at >= 0 && end > at)
                port = quint16(said.mid(at + 17, end - at - 17).trimmed().toUInt());
        }
        ASSERT_NE(port, 0) << "openssl s_server did not start: " << said.toStdString();
    }
    // GoogleTest calls this even after a failed assertion in SetUp, when the server may never have
    // started. Waiting after the kill lets the process end before its QProcess is destroyed.
    void TearDown() override {
        server.kill();
        server.waitForFinished();
    }
    QTemporaryDir dir;
    QProcess server;
    quint16 port = 0;
};

TEST_F(HttpsServer, SelfSignedRefusedUnlessPinnedOrTrusted) {
    HttpClient::Request req;
    req.url = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    auto resp = HttpClient::get(req);
    EXPECT_FALSE(resp.ok) << "self-signed certificate must not verify";

    // First use: accepted without verification, the key is reported for pinning.
    req.verifyPeer = false;
    resp = HttpClient::get(req);
    ASSERT_TRUE(resp.ok) << resp.error.toStdString();
    EXPECT_EQ(resp.status, 200);
    ASSERT_FALSE(resp.peerPublicKeySha256.isEmpty());

    // Pinned to the right key: accepted.
    HttpClient::Request pinned;
    // A new request, because req has verification switched off. Here it keeps its default, so
    // success shows that a matching pin is enough for a self-signed certificate.
    pinned.url = req.url;
    pinned.pinnedPublicKey = resp.peerPublicKeySha256;
    EXPECT_TRUE(HttpClient::get(pinned).ok);

    // Pinned to another key: refused.
    pinned.pinnedPublicKey = QByteArray(32, 'A').toBase64();
    // The wrong pin is still base64 of 32 bytes, so the refusal comes from the mismatch and not
    // from a malformed pin.
    EXPECT_FALSE(HttpClient::get(pinned).ok);
}

// A header line with a CR inside it or a NUL is refused, as if absent: its value would carry
// the rest of the line on into whatever head it is copied into.
TEST(HttpClient, HeaderLinesWithABareCarriageReturnOrNulAreRefused) {
    struct Case {
        const char* what;
        // A QByteArray can carry a NUL, where a C string would end. That row passes its length,
        // 46, explicitly for the same reason.
        QByteArray block;
        // The value expected for Content-Type, empty when no acceptable line has it. A refused
        // line doesn't end the search: after "a\rb" the next Content-Type line still gives
        // video/mp2t.
        QByteArray type;
    } cases[] = {
        {"plain", "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\n\r\n", "video/mp2t"},
        {"LF only, any case", "HTTP/1.0 200 OK\ncontent-TYPE:video/mp2t \n\n", "video/mp2t"},
        {"last line without an end", "HTTP/1.1 200 OK\r\nContent-Type: text/plain", "text/plain"},
        {"bare CR in the value", "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\rX-Injected: 1\r\n\r\n", ""},
        {"bare CR before the value", "HTTP/1.1 200 OK\r\nContent-Type:\rX-Injected: 1\r\n\r\n", ""},
        {"NUL in the value", QByteArray("HTTP/1.1 200 OK\r\nContent-Type: video\0/mp2t\r\n\r\n", 46), ""},
        {"refused line, then a good one",
         "HTTP/1.1 200 OK\r\nContent-Type: a\rb\r\nContent-Type: video/mp2t\r\n\r\n", "video/mp2t"},
        {"a bare CR elsewhere", "HTTP/1.1 200 OK\r\nX-Other: a\rb\r\nContent-Type: video/mp2t\r\n\r\n",
         "video/mp2t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpClient::headerValue(c.block, "Content-Type"), c.type) << c.what;
}
