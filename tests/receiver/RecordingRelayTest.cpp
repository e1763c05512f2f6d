// The recording relay's threads: a stop ends every connection, also one that waits for a
// receiver that does not answer, and waits for the threads; the relay then listens anew.
// What of a player's request goes on to the receiver.
#include "receiver/RecordingRelay.h"

#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A player's connection to a relay address: the request goes out at once.
class Player {
public:
    explicit Player(const QString& address, const QByteArray& headerLines = {}) {
        const QUrl url(address);
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(url.port()));
        connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        const QByteArray request =
            "GET " + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.0\r\n" + headerLines + "\r\n";
        connected = connected && ::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) > 0;
    }
    ~Player() { ::close(m_fd); }

    // True once the relay has closed the connection (whatever it sent before).
    bool ended() const {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return false;
        char buf[4096];
        return ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT) <= 0;
    }

    bool connected = false;

private:
    int m_fd = -1;
};

TEST(RecordingRelayTest, AStopEndsEveryConnectionAndTheRelayListensAgain) {
    // A receiver that takes the request and never answers: without the stop the relay would
    // wait a minute for it.
    TestHttpServer silent([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.stallMs = 600000;
        return r;
    });
    HttpClient::Request upstream;
    upstream.url = silent.url("/hdd/movie/Evening.ts");
    Player player(RecordingRelay::addressFor(upstream, "Evening.ts"));
    ASSERT_TRUE(player.connected);
    ASSERT_TRUE(waitUntil([&] { return silent.requests().size() == 1; }));

    RecordingRelay::shutdown();
    EXPECT_TRUE(waitUntil([&] { return player.ended(); }));

    TestHttpServer receiver([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = "recording";
        return r;
    });
    HttpClient::Request again;
    again.url = receiver.url("/hdd/movie/Morning.ts");
    HttpClient::Request player2;
    player2.url = RecordingRelay::addressFor(again, "Morning.ts");
    player2.timeoutSeconds = 60;
    const HttpClient::Response got = HttpClient::get(player2);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "recording");
}

// Only a plain byte range goes on to the receiver: nothing the player put after it on its
// line, and no line of the player's own.
TEST(RecordingRelayTest, OnlyAPlainRangeGoesOnToTheReceiver) {
    TestHttpServer receiver([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = "recording";
        return r;
    });
    HttpClient::Request upstream;
    upstream.url = receiver.url("/hdd/movie/Seek.ts");
    const QString address = RecordingRelay::addressFor(upstream, "Seek.ts");
    const struct {
        QByteArray headerLines;
        QByteArray forwarded;
    } cases[] = {
        {"Range: bytes=0-3\r\n", "bytes=0-3"},
        {"Range: bytes=188-\r\n", "bytes=188-"},
        // a bare line feed ends the header's line, as HTTP readers allow
        {"Range: bytes=0-3\nAccept: */*\r\n", "bytes=0-3"},
        {"Range: bytes=0-3\nX-Injected: 1\r\n", "bytes=0-3"},
        {"Range: bytes=0-3\r\r\n", ""},
        {"Range: bytes=0-3\rX-Injected: 1\r\n", ""},
        {"Range: bytes=0-3, 8-9\r\n", ""},
        {"Range: bytes=0-3 x\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headerLines.toStdString());
        const qsizetype before = receiver.requests().size();
        Player player(address, c.headerLines);
        ASSERT_TRUE(player.connected);
        ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == before + 1; }));
        const TestHttpServer::Request got = receiver.requests().last();
        EXPECT_EQ(got.headers.value("range"), c.forwarded);
        EXPECT_FALSE(got.headers.contains("x-injected"));
    }
}

} // namespace
