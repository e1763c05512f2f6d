#include "webif/WebServer.h"

#include "core/LanguageConstants.h"
#include "receiver/GlobalsPrograms.h"
#include "webif/WebAnswer.h"
#include "webif/WebCertificate.h"
#include "webif/WebRequest.h"

#include <QHostAddress>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray unavailable() {
    const QByteArray body = "The web interface is not available.\r\n";
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Connection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The refusal of a request that is too large or malformed.
QByteArray refusal(RequestReader::State state) {
    WebAnswer answer = WebAnswer::error(state == RequestReader::State::HeadTooLarge   ? 431
                                        : state == RequestReader::State::BodyTooLarge ? 413
                                                                                      : 400);
    return WebAnswerFraming::frame(answer, QString(), QString());
}

// The client's address as the web interface names it: IPv4 clients of a dual-stack socket in
// dotted decimal.
QString clientAddress(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

WebServer::WebServer(QObject* parent) : WebServerSocket(parent) {}

WebServer::~WebServer() = default;

int& WebServer::readTimeOutMs() {
    static int ms = 10000;
    return ms;
}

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
        ssl->setHandshakeTimeout(readTimeOutMs());
        m_server.reset(ssl);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    m_secure = secure;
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
    auto reader = std::make_shared<RequestReader>();
    auto answered = std::make_shared<bool>(false);
    const QString client = clientAddress(socket->peerAddress());
    const bool secure = m_secure;
    // A client that has not sent its whole request in time is dropped without an answer.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
    deadline->start(readTimeOutMs());
    const auto answer = [this, socket, reader, answered, client, secure, deadline] {
        if (*answered)
            return;
        const RequestReader::State state = reader->feed(socket->readAll());
        if (state == RequestReader::State::Reading)
            return;
        *answered = true;
        deadline->stop();
        if (state != RequestReader::State::Complete) {
            socket->write(refusal(state));
            socket->disconnectFromHost();
            return;
        }
        if (!answerer()) {
            socket->write(unavailable());
            socket->disconnectFromHost();
            return;
        }
        QPointer<QTcpSocket> alive(socket);
        answerer()(reader->bytes(), client, secure, [alive](const QByteArray& reply) {
            // A client that left meanwhile loses its answer.
            if (!alive || alive->state() != QAbstractSocket::ConnectedState)
                return;
            alive->write(reply);
            alive->disconnectFromHost();
        });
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
