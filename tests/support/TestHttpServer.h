#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// A small HTTP server on 127.0.0.1 in its own thread, for testing clients that block.
// Each connection gets one answer from the handler and is closed.
class TestHttpServer {
public:
    struct Request {
        QByteArray method, target, version;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray raw;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int stallMs = 0;            // wait before answering
        int stallAfterBytes = -1;   // send this many body bytes, then wait stallMs
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit TestHttpServer(Handler handler);
    ~TestHttpServer();

    quint16 port() const { return m_port; }
    QString url(const QString& target = "/") const;
    QList<Request> requests() const;

private:
    void run();
    void serve(int fd);
    bool sleepInterruptibly(int ms);

    Handler m_handler;
    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable QMutex m_mutex;
    QList<Request> m_requests;
};
