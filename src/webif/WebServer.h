#pragma once
#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "ui/WebServerSocket.h"

class QThread;
class TlsContext;
namespace WebServerNet {
class Worker;
}

// The web server's listening socket: HTTP or HTTPS on one port. Each client sends one request,
// gets one answer and is closed. HTTPS speaks TLS 1.3, or TLS 1.2 with AEAD suites, with the
// install's own certificate, and resumes the sessions of returning browsers.
//
// Sockets, TLS and the reading of requests live on a network thread of their own; only whole
// requests reach this object's thread (the GUI thread), where the answerer builds the answer.
// At most MaximumSocketsConnected requests are with the answerer at a time; whole requests
// beyond that wait their turn.
//
// A client has readTimeOutMs from its connection to the end of its request (TLS handshake,
// head and body together; bytes trickling in do not extend it), then it is dropped unanswered.
// One larger than 64 KB is answered 431 or 413 and closed. One address holds at most
// MaximumPerClient places, so slow clients of one address leave room for everyone else. A client
// that finds no place takes that of the client that has waited longest without sending its
// request (or reading its answer), once that one has had slowClientMs: of its own address when
// that address holds its share, else of the address holding the most places. Otherwise it waits
// its turn, the address holding the fewest places first, and the server keeps taking in clients
// meanwhile (a flood of connections does not fill the system's queue of waiting connections).
class WebServer : public WebServerSocket {
    Q_OBJECT
public:
    static constexpr int MaximumSocketsConnected = 20;
    static constexpr int MaximumOpen = 200;
    static constexpr int MaximumPerClient = MaximumOpen / 2;
    // How long a client may take for its request (and TLS handshake), in ms: 10 s.
    static int& readTimeOutMs();
    // How long a client that is slow to send or to read may hold its place once another needs
    // it, in ms: 1 s. Both are read when the server starts listening.
    static int& slowClientMs();
    // A client that reads nothing of its answer for this long is dropped.
    static constexpr int kStalledWriteMs = 30000;

    explicit WebServer(QObject* parent = nullptr);
    ~WebServer() override;

    bool listen(quint16 port, bool secure) override;
    void stopListening() override;
    bool isListening() const override;

    // The port it listens on (the one chosen by the system when listen got 0).
    quint16 serverPort() const;
    // Client sockets taken in now, whatever they are doing (not those waiting for a place).
    int connectionCount() const;
    // Requests with the answerer now.
    int requestsBeingAnswered() const;
    // TLS connections that resumed an earlier session (tests, benchmark).
    int resumedSessions() const;

    // The answer to one whole request (head and body) from the client's address (dotted
    // decimal for IPv4 clients), handed to reply when it is ready (at once or later, on this
    // thread); the web interface installs it. Without one every request gets "503 Service
    // Unavailable".
    using Reply = std::function<void(const QByteArray& answer)>;
    using Answerer = std::function<void(const QByteArray& request, const QString& client, bool secure,
                                        const Reply& reply)>;
    static Answerer& answerer();
    // The addresses the certificate names besides localhost and 127.0.0.1; default: this
    // computer's local address.
    static std::function<QStringList()>& certificateAddresses();

private:
    friend class WebServerNet::Worker;
    // A whole request from the network thread.
    void handle(quint64 id, const QByteArray& request, const QString& client, bool secure);
    void useTls(quint64 generation, const std::shared_ptr<TlsContext>& context, const QString& error);

    QThread* m_thread = nullptr;
    WebServerNet::Worker* m_worker = nullptr;
    // Counts a listen, so that a key made for an earlier one is not used.
    quint64 m_generation = 0;
};
