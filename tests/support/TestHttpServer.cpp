/*
 * Answers HTTP requests on a loopback port, one connection after another, on a thread the
 * constructor starts and the destructor joins. run() accepts a connection; serve() reads up to the
 * blank line after the headers, records the request, asks the handler on this same thread and
 * sends its reply. The list of requests is shared with the test's thread under m_mutex, and m_stop
 * cuts the waits short.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

TestHttpServer::TestHttpServer(Handler handler) : m_handler(std::move(handler)) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, so test binaries running at once do not collide;
    // getsockname() reads the choice back.
    addr.sin_port = 0;
    ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listenFd, 16);
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { run(); });
}

TestHttpServer::~TestHttpServer() {
    m_stop = true;
    ::shutdown(m_listenFd, SHUT_RDWR);
    ::close(m_listenFd);
    if (m_thread.joinable())
        m_thread.join();
}

QString TestHttpServer::url(const QString& target) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(target);
}

QList<TestHttpServer::Request> TestHttpServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

bool TestHttpServer::sleepInterruptibly(int ms) {
    // Sleeps in slices of 10 ms, so that a long stall does not hold up the destructor's join.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (m_stop)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void TestHttpServer::run() {
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        // Wakes at least every 50 ms to look at m_stop when no client connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_listenFd, nullptr, nullptr);
        if (fd < 0)
            continue;
        serve(fd);
        ::close(fd);
    }
}

void TestHttpServer::serve(int fd) {
    QByteArray raw;
    char buf[4096];
    while (!raw.contains("\r\n\r\n") && !m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        raw.append(buf, n);
    }
    Request req;
    req.raw = raw;
    // Splitting at LF leaves a CR on the lines, which trimmed() takes off.
    const QList<QByteArray> lines = raw.left(raw.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.target = first.value(1);
    req.version = first.value(2);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        // A header sent twice keeps its last value, as insert() replaces.
        if (colon > 0)
            req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    {
        QMutexLocker lock(&m_mutex);
        // Recorded before the handler and the stalls, so a test can see a request that is still
        // unanswered.
        m_requests.append(req);
    }
    const Reply reply = m_handler(req);
    if (reply.stallAfterBytes < 0 && reply.stallMs > 0 && !sleepInterruptibly(reply.stallMs))
        return;
    QByteArray head = "HTTP/1.0 " + QByteArray::number(reply.status) + " X\r\n";
    // Gives the whole body's length even when the reply stalls partway, so the client knows more
    // is due.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& h : reply.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "\r\n";
    ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
    if (reply.stallAfterBytes >= 0) {
        const QByteArray part = reply.body.left(reply.stallAfterBytes);
        ::send(fd, part.constData(), size_t(part.size()), MSG_NOSIGNAL);
        if (!sleepInterruptibly(reply.stallMs))
            return;
        const QByteArray rest = reply.body.mid(reply.stallAfterBytes);
        ::send(fd, rest.constData(), size_t(rest.size()), MSG_NOSIGNAL);
    } else {
        ::send(fd, reply.body.constData(), size_t(reply.body.size()), MSG_NOSIGNAL);
    }
}
