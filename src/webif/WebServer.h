#pragma once
#include <QByteArray>
#include <QPointer>
#include <QSslConfiguration>
#include <functional>
#include <memory>

#include "ui/WebServerSocket.h"

class QTcpServer;
class QTcpSocket;

// The web server's listening socket: HTTP or HTTPS on one port, at most 20 clients at a time
// (a further client waits until one leaves). Each client sends one request, gets one answer
// and is closed. HTTPS speaks TLS 1.2 or later with the install's own certificate.
class WebServer : public WebServerSocket {
    Q_OBJECT
public:
    static constexpr int MaximumSocketsConnected = 20;

    explicit WebServer(QObject* parent = nullptr);
    ~WebServer() override;

    bool listen(quint16 port, bool secure) override;
    void stopListening() override;
    bool isListening() const override;

    // The port it listens on (the one chosen by the system when listen got 0).
    quint16 serverPort() const;
    // Clients being served now.
    int connectionCount() const { return m_connections; }

    // The answer to one whole request (head and body) from the client's address; the web
    // interface installs it. Without one every request gets "503 Service Unavailable".
    using Answerer = std::function<QByteArray(const QByteArray& request, const QString& client)>;
    static Answerer& answerer();
    // The addresses the certificate names besides localhost and 127.0.0.1; default: this
    // computer's local address.
    static std::function<QStringList()>& certificateAddresses();

signals:
    // A client was taken in (after its TLS handshake when secure).
    void connectionAccepted();
    void connectionClosed();

private:
    void takePending();
    void serve(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    int m_connections = 0;
};
