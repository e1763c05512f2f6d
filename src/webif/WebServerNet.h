#pragma once
// The web server's network thread: the listening socket, the client sockets, TLS and the
// reading of requests (files of this folder only; WebServer is the face of it).
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QTcpSocket;
class RequestReader;
class TlsChannel;
class TlsContext;
class WebServer;

namespace WebServerNet {

class Worker;

// How whole requests and answers pass between the threads. The front (on the GUI thread)
// receives requests; an answer finds the worker only while it lives.
class Mailbox {
public:
    explicit Mailbox(Worker* worker) : m_worker(worker) {}
    // The answer to request id, from any thread.
    void answer(quint64 id, const QByteArray& bytes);
    void close();

private:
    std::mutex m_mutex;
    Worker* m_worker;
};

// One client socket, from its connection to its end.
class Connection : public QObject {
public:
    enum class Stage { Reading, Ready, Answering, Writing };
    Connection(quint64 id, QTcpSocket* socket, QObject* parent);
    ~Connection() override;

    quint64 id;
    QTcpSocket* socket;
    std::unique_ptr<TlsChannel> tls;
    std::unique_ptr<RequestReader> reader;
    Stage stage = Stage::Reading;
    QString client;
    // When it came (while reading) or last made progress taking its answer (while writing).
    qint64 since = 0;
    bool done = false;
};

// The listening socket. A client that finds the house full is parked in the server's own
// queue, which ends the system's taking in of further clients until there is room again.
class Listener : public QTcpServer {
public:
    Listener() { setMaxPendingConnections(1); }
    ~Listener() override;
    std::function<void(qintptr)> onIncoming;
    void park(QTcpSocket* socket) { addPendingConnection(socket); }

protected:
    void incomingConnection(qintptr descriptor) override { onIncoming(descriptor); }
};

class Worker : public QObject {
public:
    explicit Worker(WebServer* front);
    ~Worker() override;

    // All of these run on the worker's thread.
    struct ListenResult {
        bool ok = false;
        bool portTaken = false;
        QString error;
    };
    ListenResult listen(quint16 port, bool secure, int readTimeOutMs);
    // TLS is ready: clients are taken in from now on.
    void setTls(const std::shared_ptr<TlsContext>& context);
    void stop();
    void answered(quint64 id, const QByteArray& bytes);

    const std::shared_ptr<Mailbox>& mailbox() const { return m_mailbox; }

    std::atomic<int> open{0};
    std::atomic<int> answering{0};
    std::atomic<int> resumed{0};
    std::atomic<quint16> port{0};
    std::atomic<bool> listening{false};

private:
    void incoming(qintptr descriptor);
    void serve(QTcpSocket* socket);
    void read(Connection* c);
    // Sends bytes (enciphered when TLS) and closes the connection once they are out.
    void respond(Connection* c, const QByteArray& bytes);
    // Every end of a connection comes here, once.
    void finish(Connection* c);
    void handOver();
    // Drops the client that has waited longest without sending its request or taking its
    // answer, once it has had kSlowClientMs; false when there is none.
    bool makeRoom();
    Connection* slowest(qint64 olderThan) const;
    void updateAccepting();
    void sweep();
    qint64 now() const { return m_clock.elapsed(); }

    WebServer* m_front;
    std::shared_ptr<Mailbox> m_mailbox;
    std::unique_ptr<Listener> m_listener;
    bool m_secure = false;
    std::shared_ptr<TlsContext> m_tls;
    int m_readTimeOutMs = 10000;
    QHash<quint64, Connection*> m_connections;
    QList<quint64> m_ready;
    QTimer* m_sweep = nullptr;
    QElapsedTimer m_clock;
    quint64 m_nextId = 1;
    bool m_updating = false;
};

} // namespace WebServerNet
