#include "webif/WebServer.h"

#include "core/QuarnPrefs.h"
#include "platform/sys/Paths.h"
#include "webif/WebCertificate.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/Wait.h"

namespace {

// What a client gets for bytes sent in one go (empty when dropped unanswered).
QByteArray exchange(WebServer& server, const QByteArray& bytes) {
    QTcpSocket client;
    client.connectToHost("127.0.0.1", server.serverPort());
    if (!client.waitForConnected(kEventWaitMs))
        return "not connected";
    client.write(bytes);
    QByteArray got;
    waitUntil([&] {
        got += client.readAll();
        return client.state() == QAbstractSocket::UnconnectedState;
    });
    return got + client.readAll();
}

} // namespace

namespace {

class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A client's time for its request (a TLS handshake by a program started for it, a
        // request held unfinished on purpose) is no test's business but the one that sets it.
        savedReadTimeOutMs = WebServer::readTimeOutMs();
        WebServer::readTimeOutMs() = 10 * 60 * 1000;
        QuarnPrefs::reset();
        WebCertificate::PassPhraseStore::set(WebCertificate::PassPhraseStore::preferences());
        QFile::remove(WebCertificate::keyPath());
        QFile::remove(WebCertificate::certificatePath());
        WebServer::answerer() = [this](const QByteArray& request, const QString& client, bool,
                                       const WebServer::Reply& reply) {
            answered << request.left(request.indexOf('\n')).trimmed();
            clients << client;
            reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        };
        WebServer::certificateAddresses() = [] { return QStringList{QStringLiteral("192.0.2.7")}; };
    }
    void TearDown() override {
        WebServer::readTimeOutMs() = savedReadTimeOutMs;
        WebServer::answerer() = {};
        WebCertificate::PassPhraseStore::set(nullptr);
        QuarnPrefs::reset();
    }

    // What openssl's client gets from the server with the given protocol switch (and more
    // switches: a cipher, a session file).
    QByteArray tlsClient(quint16 port, const QString& protocol, QStringList more = {"-quiet"}) {
        QProcess client;
        client.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args{"s_client", "-connect", QStringLiteral("127.0.0.1:%1").arg(port), protocol, "-ign_eof"};
        if (!more.contains("-cipher"))
            more << "-cipher" << "DEFAULT@SECLEVEL=0";
        client.start("openssl", args + more);
        if (!client.waitForStarted())
            return "no openssl";
        client.write("GET /tls HTTP/1.1\r\nHost: localhost\r\n\r\n");
        client.closeWriteChannel();
        // The server answers from this thread's events: wait without blocking them.
        waitUntil([&] { return client.state() == QProcess::NotRunning; });
        return client.readAll();
    }

    QStringList answered;
    QStringList clients;
    int savedReadTimeOutMs = 0;
};

TEST_F(WebServerTest, ServesOneRequestPerClientAndClosesIt) {
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    QTcpSocket client;
    client.connectToHost("127.0.0.1", server.serverPort());
    client.write("POST /login HTTP/1.1\r\nContent-Length: 5\r\n\r\nab");
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 1; }));
    // The body is not whole yet: no answer.
    client.write("cde");
    ASSERT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(client.readAll().endsWith("\r\n\r\nok"));
    EXPECT_EQ(answered, QStringList{"POST /login HTTP/1.1"});
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));

    server.stopListening();
    EXPECT_FALSE(server.isListening());
}

// Clients still sending their request do not keep out a client whose request is whole.
TEST_F(WebServerTest, SlowClientsDoNotHoldUpAWholeRequest) {
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < WebServer::MaximumSocketsConnected + 5; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost("127.0.0.1", server.serverPort());
        held.back()->write(QStringLiteral("GET /held%1 HTTP/1.1\r\n").arg(i).toLatin1()); // not ended yet
    }
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == int(held.size()); }));

    QTcpSocket late;
    late.connectToHost("127.0.0.1", server.serverPort());
    late.write("GET /late HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(late.readAll().endsWith("ok"));
    held[0]->write("\r\n");
    ASSERT_TRUE(waitUntil([&] { return answered.size() == 2; }));
    EXPECT_EQ(answered, (QStringList{"GET /late HTTP/1.1", "GET /held0 HTTP/1.1"}));
}

// At most twenty requests are with the web interface at a time; the next whole request waits
// for one of them to be answered.
TEST_F(WebServerTest, TwentyRequestsAtATimeGoToTheAnswerer) {
    QList<WebServer::Reply> waiting;
    WebServer::answerer() = [&](const QByteArray& request, const QString&, bool, const WebServer::Reply& reply) {
        answered << request.left(request.indexOf('\n')).trimmed();
        waiting << reply;
    };
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < WebServer::MaximumSocketsConnected + 1; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost("127.0.0.1", server.serverPort());
        clients.back()->write(QStringLiteral("GET /r%1 HTTP/1.1\r\n\r\n").arg(i).toLatin1());
    }
    ASSERT_TRUE(waitUntil([&] { return answered.size() == WebServer::MaximumSocketsConnected; }));
    EXPECT_EQ(server.requestsBeingAnswered(), WebServer::MaximumSocketsConnected);
    waiting.takeFirst()("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    ASSERT_TRUE(waitUntil([&] { return answered.size() == WebServer::MaximumSocketsConnected + 1; }));
    while (!waiting.isEmpty())
        waiting.takeFirst()("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    for (auto& c : clients) {
        ASSERT_TRUE(waitUntil([&] { return c->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_TRUE(c->readAll().endsWith("ok"));
    }
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0 && server.requestsBeingAnswered() == 0; }));
}

TEST_F(WebServerTest, APortHeldByAnotherSocketIsToldNotHidden) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    WebServer server;
    QSignalSpy failed(&server, &WebServerSocket::failed);
    EXPECT_FALSE(server.listen(other.serverPort(), false));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0][0].toString().contains(QString::number(other.serverPort())))
        << failed[0][0].toString().toStdString();
    EXPECT_TRUE(failed[0][0].toString().contains("Another program uses this port."));
    EXPECT_FALSE(server.isListening());
}

TEST_F(WebServerTest, HttpsMakesItsOwnKeyOnceAndSpeaksOnlyModernTls) {
    WebServer server;
    ASSERT_TRUE(server.listen(0, true));
    QFile key(WebCertificate::keyPath());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QByteArray keyText = key.readAll();
    EXPECT_TRUE(keyText.contains("ENCRYPTED PRIVATE KEY")) << "the key is kept enciphered";
    QFile certFile(WebCertificate::certificatePath());
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly));
    const QByteArray certText = certFile.readAll();
    const QSslCertificate cert(certText, QSsl::Pem);
    const auto names = cert.subjectAlternativeNames();
    EXPECT_TRUE(names.values(QSsl::DnsEntry).contains("localhost"));
    EXPECT_TRUE(names.values(QSsl::IpAddressEntry).contains("127.0.0.1"));
    EXPECT_TRUE(names.values(QSsl::IpAddressEntry).contains("192.0.2.7"));
    EXPECT_FALSE(QuarnPrefs::GetPref("WebIfKeyPassPhrase", QString()).isEmpty());

    EXPECT_TRUE(tlsClient(server.serverPort(), "-tls1_2").contains("\r\n\r\nok"));
    EXPECT_FALSE(tlsClient(server.serverPort(), "-tls1_1").contains("ok"));
    // TLS 1.2 only with AEAD suites: CBC with SHA-1 (or SHA-256) is refused.
    EXPECT_TRUE(tlsClient(server.serverPort(), "-tls1_2", {"-quiet", "-cipher", "ECDHE-ECDSA-AES128-GCM-SHA256"})
                    .contains("\r\n\r\nok"));
    for (const char* cbc : {"ECDHE-ECDSA-AES128-SHA", "ECDHE-ECDSA-AES256-SHA384", "AES128-SHA"})
        EXPECT_FALSE(tlsClient(server.serverPort(), "-tls1_2", {"-quiet", "-cipher", cbc}).contains("ok")) << cbc;
    EXPECT_EQ(answered, (QStringList{"GET /tls HTTP/1.1", "GET /tls HTTP/1.1"}));

    // The next start takes the same key and certificate.
    server.stopListening();
    ASSERT_TRUE(server.listen(0, true));
    QFile again(WebCertificate::certificatePath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), certText);
    EXPECT_TRUE(tlsClient(server.serverPort(), "-tls1_3").contains("\r\n\r\nok"));
    // Bytes that are no TLS: the connection ends, and so does its count.
    for (int i = 0; i < 3; ++i)
        exchange(server, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
}

// A browser that comes back resumes its TLS session: no full handshake for every request.
TEST_F(WebServerTest, ReturningTlsClientsResumeTheirSession) {
    WebServer server;
    ASSERT_TRUE(server.listen(0, true));
    QTemporaryDir dir;
    const QString session = dir.filePath("session.pem");
    for (const char* protocol : {"-tls1_3", "-tls1_2"}) {
        QFile::remove(session);
        const QByteArray first = tlsClient(server.serverPort(), protocol, {"-sess_out", session});
        ASSERT_TRUE(first.contains("\r\n\r\nok")) << first.constData();
        EXPECT_TRUE(first.contains("New, TLSv1.")) << first.constData();
        const QByteArray again = tlsClient(server.serverPort(), protocol, {"-sess_in", session});
        EXPECT_TRUE(again.contains("Reused, TLSv1.")) << again.constData();
        EXPECT_TRUE(again.contains("\r\n\r\nok"));
    }
    EXPECT_EQ(server.resumedSessions(), 2);
}

// The key's pass phrase goes to the Secret Service where there is one: a store that answers
// later, and a pass phrase an earlier version left in the preference file moves there.
TEST_F(WebServerTest, TheKeysPassPhraseMovesToTheSecretService) {
    struct Store : WebCertificate::PassPhraseStore {
        std::optional<QByteArray>* kept;
        explicit Store(std::optional<QByteArray>* k) : kept(k) {}
        void read(std::function<void(std::optional<QByteArray>)> done) override {
            const auto value = *kept;
            QTimer::singleShot(20, [done, value] { done(value); });
        }
        void write(const QByteArray& phrase, std::function<void(bool)> done) override {
            *kept = phrase;
            QTimer::singleShot(20, [done] { done(true); });
        }
        QString name() const override { return "Secret Service"; }
    };
    // Made by an earlier version: pass phrase in the preference file.
    {
        WebServer server;
        ASSERT_TRUE(server.listen(0, true));
    }
    const QString legacy = QuarnPrefs::GetPref("WebIfKeyPassPhrase", QString());
    ASSERT_FALSE(legacy.isEmpty());
    QFile cert(WebCertificate::certificatePath());
    ASSERT_TRUE(cert.open(QIODevice::ReadOnly));
    const QByteArray certText = cert.readAll();

    std::optional<QByteArray> kept;
    WebCertificate::PassPhraseStore::set(std::make_unique<Store>(&kept));
    WebServer server;
    ASSERT_TRUE(server.listen(0, true));
    // Clients wait until the key is ready, then are served.
    EXPECT_TRUE(tlsClient(server.serverPort(), "-tls1_3").contains("\r\n\r\nok"));
    ASSERT_TRUE(waitUntil([&] { return kept.has_value(); }));
    EXPECT_EQ(*kept, legacy.toLatin1());
    EXPECT_TRUE(waitUntil([] { return QuarnPrefs::GetPref("WebIfKeyPassPhrase", QString()).isEmpty(); }));
    QFile again(WebCertificate::certificatePath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), certText) << "the same key, its pass phrase moved";

    // The next start reads it from there.
    server.stopListening();
    ASSERT_TRUE(server.listen(0, true));
    EXPECT_TRUE(tlsClient(server.serverPort(), "-tls1_2").contains("\r\n\r\nok"));
    EXPECT_TRUE(QuarnPrefs::GetPref("WebIfKeyPassPhrase", QString()).isEmpty());
}

TEST_F(WebServerTest, AKeyThatNoLongerReadsIsMadeAnew) {
    WebServer server;
    ASSERT_TRUE(server.listen(0, true));
    server.stopListening();
    QFile cert(WebCertificate::certificatePath());
    ASSERT_TRUE(cert.open(QIODevice::ReadOnly));
    const QByteArray first = cert.readAll();
    cert.close();
    // The pass phrase went with a lost preference file.
    QuarnPrefs::reset();
    ASSERT_TRUE(server.listen(0, true));
    ASSERT_TRUE(cert.open(QIODevice::ReadOnly));
    EXPECT_NE(cert.readAll(), first);
}

} // namespace


TEST_F(WebServerTest, ReadsHeadsEndedByLfAndNamesIpv4ClientsDotted) {
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    EXPECT_TRUE(exchange(server, "GET /lf HTTP/1.1\nHost: x\n\n").endsWith("ok"));
    EXPECT_EQ(answered, QStringList{"GET /lf HTTP/1.1"});
    EXPECT_EQ(clients, QStringList{"127.0.0.1"});
}

// Too large: refused with the status that says why, never handed to the web interface.
TEST_F(WebServerTest, OversizedRequestsAreRefusedAndClosed) {
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    const QByteArray head = exchange(server, "GET / HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'a'));
    EXPECT_TRUE(head.startsWith("HTTP/1.1 431 ")) << head.left(40).constData();
    const QByteArray body = exchange(server, "POST /login HTTP/1.1\r\nContent-Length: 999999\r\n\r\nuser=");
    EXPECT_TRUE(body.startsWith("HTTP/1.1 413 ")) << body.left(40).constData();
    EXPECT_TRUE(answered.isEmpty());
}

// A client that never ends its request is dropped when its time is up, however it trickles
// bytes in, unanswered; a client with a whole request is answered meanwhile.
TEST_F(WebServerTest, ASlowHeadIsCutAtItsDeadlineWhileOthersAreServed) {
    // Long enough for the quick client's request to be read on a busy machine.
    WebServer::readTimeOutMs() = 5000;
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    QTcpSocket slow;
    slow.connectToHost("127.0.0.1", server.serverPort());
    slow.write("GET /never-ends HTTP/1.1\r\n");
    // A byte every 50 ms: 1200 lines would take a minute.
    int sent = 0;
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        if (slow.state() == QAbstractSocket::ConnectedState && sent < 1200) {
            slow.write(sent % 2 ? "\n" : "a");
            ++sent;
        }
    });
    trickle.start(50);
    ASSERT_TRUE(waitUntil([&] { return sent >= 2; }));
    EXPECT_TRUE(exchange(server, "GET /quick HTTP/1.1\r\n\r\n").endsWith("ok"));
    EXPECT_TRUE(waitUntil([&] { return slow.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_LT(sent, 1200) << "the trickle kept the client in";
    EXPECT_TRUE(slow.readAll().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
    EXPECT_EQ(answered, QStringList{"GET /quick HTTP/1.1"});
}

// Three hundred slow clients of one address (none of them given up while the test runs) hold at
// most their share of the places, and the server keeps taking in connections: a client of
// another address gets its answer. They took every place and filled the system's queue, so the
// other client waited until one of them was dropped.
TEST_F(WebServerTest, SlowClientsOfOneAddressLeaveRoomForAnother) {
    struct Patience {
        int read = WebServer::readTimeOutMs(), slow = WebServer::slowClientMs();
        Patience() { WebServer::readTimeOutMs() = WebServer::slowClientMs() = 10 * 60 * 1000; }
        ~Patience() {
            WebServer::readTimeOutMs() = read;
            WebServer::slowClientMs() = slow;
        }
    } patience;
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<QTcpSocket>());
        slow.back()->connectToHost("127.0.0.1", server.serverPort());
        slow.back()->write("GET /slow HTTP/1.1\r\nHost: x\r\n");
    }
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(slow.begin(), slow.end(),
                           [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
    }));
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == WebServer::MaximumPerClient; }));

    // Every address of 127/8 is this computer's loopback.
    QTcpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress("127.0.0.2")));
    other.connectToHost("127.0.0.1", server.serverPort());
    other.write("GET /other HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return other.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(other.readAll().endsWith("ok"));
    EXPECT_EQ(answered, QStringList{"GET /other HTTP/1.1"});
    EXPECT_EQ(clients, QStringList{"127.0.0.2"});
    for (const auto& s : slow)
        EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
    for (const auto& s : slow)
        s->abort();
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
}

// Clients that connect and stop half-way, and clients that leave before they are taken in,
// all end: the count follows the sockets that exist and comes back to 0, and the server answers
// after it all.
TEST_F(WebServerTest, TheCountComesBackToZeroAfterAFloodOfHalfOpenClientsAndLoad) {
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 300; ++i) {
        flood.push_back(std::make_unique<QTcpSocket>());
        flood.back()->connectToHost("127.0.0.1", server.serverPort());
        flood.back()->write("GET /login.html HTTP/1.1\r\nHost: x\r\nX-a: b\r\n");
        // Every third leaves at once, some before the server took it in.
        if (i % 3 == 0) {
            flood.back()->waitForConnected(kEventWaitMs);
            flood.back()->abort();
        }
    }
    // Load meanwhile: every whole request is answered.
    std::vector<std::unique_ptr<QTcpSocket>> load;
    for (int i = 0; i < 100; ++i) {
        load.push_back(std::make_unique<QTcpSocket>());
        load.back()->connectToHost("127.0.0.1", server.serverPort());
        load.back()->write("GET /webif.css HTTP/1.1\r\n\r\n");
    }
    for (auto& c : load) {
        ASSERT_TRUE(waitUntil([&] { return c->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_TRUE(c->readAll().endsWith("ok"));
    }
    EXPECT_LE(server.connectionCount(), WebServer::MaximumOpen + 60);
    for (auto& c : flood)
        c->abort();
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; })) << server.connectionCount();
    EXPECT_TRUE(exchange(server, "GET /after HTTP/1.1\r\n\r\n").endsWith("ok"));
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
}

