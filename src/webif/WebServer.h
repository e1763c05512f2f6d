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
//
// A request is read whole (head up to its empty line, body by Content-Length) before it is
// answered. One larger than 64 KB is answered 431 or 413 and closed; a client that has not
// finished its head (or its TLS handshake) within 10 seconds is dropped.
class WebServer : public WebServerSocket {
    Q_OBJECT
public:
    static constexpr int MaximumSocketsConnected = 20;
    // How long a client may take for its head (and TLS handshake), in ms: 10 s.
    static int& readTimeOutMs();

    explicit WebServer(QObject* parent = nullptr);
    ~WebServer() override;

    bool listen(quint16 port, bool secure) override;
    void stopListening() override;
    bool isListening() const override;

    // The port it listens on (the one chosen by the system when listen got 0).
    quint16 serverPort() const;
    // Clients being served now.
    int connectionCount() const { return m_connections; }

    // The answer to one whole request (head and body) from the client's address (dotted
    // decimal for IPv4 clients), handed to reply when it is ready (at once or later); the web
    // interface installs it. Without one every request gets "503 Service Unavailable".
    using Reply = std::function<void(const QByteArray& answer)>;
    using Answerer = std::function<void(const QByteArray& request, const QString& client, bool secure,
                                        const Reply& reply)>;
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
    bool m_secure = false;
};
