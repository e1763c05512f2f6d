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

// How many connections the system keeps waiting to be taken in, and how many clients the server
// keeps waiting for a place before it stops taking in more.
constexpr int kListenBacklog = 1024;
constexpr int kMaximumWaiting = 1000;

// The listening socket.
class Listener : public QTcpServer {
public:
    Listener() { setListenBacklogSize(kListenBacklog); }
    std::function<void(qintptr)> onIncoming;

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
    ListenResult listen(quint16 port, bool secure, int readTimeOutMs, int slowClientMs);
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
    // A client taken in but waiting for a place; its time counts from its connection.
    struct Waiting {
        QTcpSocket* socket;
        QString client;
        qint64 since;
    };

    void incoming(qintptr descriptor);
    void serve(QTcpSocket* socket, const QString& client, qint64 since);
    void read(Connection* c);
    // Sends bytes (enciphered when TLS) and closes the connection once they are out.
    void respond(Connection* c, const QByteArray& bytes);
    // Every end of a connection comes here, once: drop() ends it, finish() also lets a waiting
    // client in.
    void finish(Connection* c);
    void drop(Connection* c);
    void handOver();
    // Whether a client of that address may have a place now; makes one when it may by dropping
    // the client of victim().
    bool admit(const QString& client);
    // The client that has waited longest without sending its request or taking its answer,
    // once it has had its time: of the address given, or (empty) of the address holding the most
    // places. nullptr when there is none.
    Connection* victim(const QString& ofClient) const;
    void wait(QTcpSocket* socket, const QString& client);
    void endWaiting(QTcpSocket* socket);
    void closeWaiting();
    // Lets in waiting clients while there is room, the address holding the fewest places first.
    void takeWaiting();
    void updateAccepting();
    void sweep();
    qint64 now() const { return m_clock.elapsed(); }

    WebServer* m_front;
    std::shared_ptr<Mailbox> m_mailbox;
    std::unique_ptr<Listener> m_listener;
    bool m_secure = false;
    std::shared_ptr<TlsContext> m_tls;
    int m_readTimeOutMs = 10000;
    int m_slowClientMs = 1000;
    QHash<quint64, Connection*> m_connections;
    // Places held by each client address.
    QHash<QString, int> m_places;
    QList<Waiting> m_waiting;
    QList<quint64> m_ready;
    QTimer* m_sweep = nullptr;
    QElapsedTimer m_clock;
    quint64 m_nextId = 1;
    bool m_updating = false;
};

} // namespace WebServerNet
