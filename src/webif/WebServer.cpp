#include "webif/WebServer.h"

#include "core/LanguageConstants.h"
#include "receiver/GlobalsPrograms.h"
#include "webif/WebCertificate.h"

#include <QHostAddress>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A request head or body beyond this is not waited for.
constexpr qsizetype kMaxRequest = 1 << 20;

// Whether buffer holds a whole request: the head and as much body as it announces.
bool requestComplete(const QByteArray& buffer) {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return buffer.size() >= kMaxRequest;
    const QByteArray head = buffer.left(end).toLower();
    qsizetype length = 0;
    const qsizetype field = head.indexOf("\r\ncontent-length:");
    if (field >= 0) {
        const qsizetype from = field + 17;
        const qsizetype lineEnd = head.indexOf("\r\n", from);
        length = head.mid(from, lineEnd < 0 ? -1 : lineEnd - from).trimmed().toLongLong();
    }
    return buffer.size() - (end + 4) >= qMin(length, kMaxRequest);
}

QByteArray unavailable() {
    const QByteArray body = "The web interface is not available.\r\n";
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Connection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

WebServer::WebServer(QObject* parent) : WebServerSocket(parent) {}

WebServer::~WebServer() = default;

WebServer::Answerer& WebServer::answerer() {
    static Answerer a;
    return a;
}

std::function<QStringList()>& WebServer::certificateAddresses() {
    static std::function<QStringList()> f = [] { return QStringList{Globals::getLocalIP()}; };
    return f;
}

bool WebServer::listen(quint16 port, bool secure) {
    stopListening();
    if (secure) {
        const WebCertificate::Identity id =
            WebCertificate::ensure(certificateAddresses() ? certificateAddresses()() : QStringList());
        if (!id.error.isEmpty()) {
            emit failed(LanguageConstants::kWebIfNoCertificate() + id.error);
            return false;
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setProtocol(QSsl::TlsV1_2OrLater);
        config.setLocalCertificate(id.certificate);
        config.setPrivateKey(id.key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        auto* ssl = new QSslServer;
        ssl->setSslConfiguration(config);
        m_server.reset(ssl);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &WebServer::takePending);
    if (!m_server->listen(QHostAddress::Any, port)) {
        const QString reason = m_server->serverError() == QAbstractSocket::AddressInUseError
                                   ? LanguageConstants::kWebIfPortTaken()
                                   : m_server->errorString();
        m_server.reset();
        emit failed(LanguageConstants::kWebIfCannotListen() + QString::number(port) + QStringLiteral(": ") +
                    reason);
        return false;
    }
    return true;
}

void WebServer::stopListening() {
    if (!m_server)
        return;
    m_server->close();
    // Clients taken in stay with this object and finish; the server object goes.
    m_server.release()->deleteLater();
}

bool WebServer::isListening() const {
    return m_server && m_server->isListening();
}

quint16 WebServer::serverPort() const {
    return m_server ? m_server->serverPort() : 0;
}

void WebServer::takePending() {
    if (!m_server)
        return;
    while (m_connections < MaximumSocketsConnected && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        serve(socket);
    }
    // A full house leaves further clients in the system's queue until one leaves.
    if (m_connections >= MaximumSocketsConnected)
        m_server->pauseAccepting();
    else
        m_server->resumeAccepting();
}

void WebServer::serve(QTcpSocket* socket) {
    socket->setParent(this);
    ++m_connections;
    emit connectionAccepted();
    auto buffer = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    const auto answer = [this, socket, buffer, answered] {
        if (*answered)
            return;
        buffer->append(socket->readAll());
        if (!requestComplete(*buffer))
            return;
        *answered = true;
        const QByteArray reply =
            answerer() ? answerer()(*buffer, socket->peerAddress().toString()) : unavailable();
        socket->write(reply);
        socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::readyRead, this, answer);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        socket->deleteLater();
        --m_connections;
        emit connectionClosed();
        takePending();
    });
    if (socket->bytesAvailable() > 0)
        answer();
}
