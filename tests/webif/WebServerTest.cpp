#include "webif/WebServer.h"

#include "core/QuarnPrefs.h"
#include "platform/sys/Paths.h"
#include "webif/WebCertificate.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "support/Wait.h"

namespace {

class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuarnPrefs::reset();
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
        WebServer::answerer() = {};
        QuarnPrefs::reset();
    }

    // What openssl's client gets from the server with the given protocol switch.
    QByteArray tlsClient(quint16 port, const QString& protocol) {
        QProcess client;
        client.start("openssl", {"s_client", "-connect", QStringLiteral("127.0.0.1:%1").arg(port), protocol,
                                 "-cipher", "DEFAULT@SECLEVEL=0", "-ign_eof", "-quiet"});
        if (!client.waitForStarted())
            return "no openssl";
        client.write("GET /tls HTTP/1.1\r\nHost: localhost\r\n\r\n");
        client.closeWriteChannel();
        // The server answers from this thread's events: wait without blocking them.
        waitUntil([&] { return client.state() == QProcess::NotRunning; });
        return client.readAllStandardOutput();
    }

    QStringList answered;
    QStringList clients;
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

TEST_F(WebServerTest, TheTwentyFirstClientWaitsForAFreePlace) {
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < WebServer::MaximumSocketsConnected; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost("127.0.0.1", server.serverPort());
        held.back()->write(QStringLiteral("GET /held%1 HTTP/1.1\r\n").arg(i).toLatin1()); // not ended yet
    }
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == WebServer::MaximumSocketsConnected; }));

    QTcpSocket late;
    late.connectToHost("127.0.0.1", server.serverPort());
    late.write("GET /late HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(late.waitForConnected(kEventWaitMs)); // the system queue takes it
    // The first client ends its request after the late one sent its whole request: a server
    // without a limit would have answered the late one first.
    held[0]->write("\r\n");
    ASSERT_TRUE(waitUntil([&] { return late.bytesAvailable() > 0; }));
    EXPECT_EQ(answered, (QStringList{"GET /held0 HTTP/1.1", "GET /late HTTP/1.1"}));
    EXPECT_LE(server.connectionCount(), WebServer::MaximumSocketsConnected);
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
    EXPECT_EQ(answered, QStringList{"GET /tls HTTP/1.1"});

    // The next start takes the same key and certificate.
    server.stopListening();
    ASSERT_TRUE(server.listen(0, true));
    QFile again(WebCertificate::certificatePath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), certText);
    EXPECT_TRUE(tlsClient(server.serverPort(), "-tls1_3").contains("\r\n\r\nok"));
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

// A client that never ends its head is dropped after the read time-out, unanswered, and its
// place is free again.
TEST_F(WebServerTest, ASlowClientIsDropped) {
    const int saved = WebServer::readTimeOutMs();
    WebServer::readTimeOutMs() = 300;
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));
    QTcpSocket slow;
    slow.connectToHost("127.0.0.1", server.serverPort());
    slow.write("GET /never-ends HTTP/1.1\r\nHost:");
    EXPECT_TRUE(waitUntil([&] { return slow.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(slow.readAll().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
    EXPECT_TRUE(answered.isEmpty());
    WebServer::readTimeOutMs() = saved;
}
