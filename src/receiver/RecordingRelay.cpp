/*
 * Runs a small HTTP/1.0 server on the loopback address that exchanges a token in the requested
 * path for a stored upstream request and streams the receiver's answer back. addressFor() stores
 * the request and, when nothing is listening yet, opens the socket and starts an acceptor thread.
 * The acceptor gives each player a thread of its own, which reads the request head, looks up the
 * token, fetches from the receiver and closes the socket. One mutex guards the maps, the listening
 * state and the connection list; serving holds it just for the lookup, so a slow player does not
 * hold up the others.
 */
#include "receiver/RecordingRelay.h"

#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverCertificates.h"

#include <QCoreApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace RecordingRelay {

namespace {

// What a token stands for. An empty certificateProfile means that serve() neither applies a pinned
// key nor checks the answer for a changed one.
struct Entry {
    HttpClient::Request upstream;
    QString certificateProfile;
};

class Relay;
// Declared ahead because listening() names it in the routine it registers for the application's
// end.
Relay& relay();

// One player's connection and the thread that serves it.
struct Connection {
    std::thread thread;
    int fd = -1;       // closed (-1) by the thread when it is done, under the relay's mutex
    bool done = false; // the thread has nothing left to do but end
};

// Never destroyed; its threads (the acceptor and one per connection) are owned here and are
// stopped and joined by stop(), at the latest when the application object goes.
class Relay {
public:
    QString add(const HttpClient::Request& upstream, const QString& name, const QString& certificateProfile) {
        const std::lock_guard lock(m_mutex);
        if (!listening())
            return {};
        // The login is part of what the entry fetches with, so another login gets another token.
        QByteArray key = certificateProfile.toUtf8();
        // The parts are joined by line breaks: profile, address, then one "name:value" per header.
        // The shown name is not among them, so the same request under another name gets the same
        // token.
        key += '\n' + upstream.url.toUtf8();
        for (const auto& h : upstream.headers)
            key += '\n' + h.first + ':' + h.second;
        QString token = m_tokenByKey.value(key);
        if (token.isEmpty()) {
            token = newToken();
            m_tokenByKey.insert(key, token);
            m_entries.insert(token, Entry{upstream, certificateProfile});
        }
        const QString shownName = name.isEmpty() ? QStringLiteral("recording") : name;
        // The encoded name goes in with the last arg call, so a "%20" in it is not taken for a
        // place marker.
        return QStringLiteral("http://127.0.0.1:%1/%2/%3")
            .arg(m_port)
            .arg(token, QString::fromLatin1(QUrl::toPercentEncoding(shownName)));
    }

    bool lookup(const QString& token, Entry& out) {
        const std::lock_guard lock(m_mutex);
        const auto it = m_entries.constFind(token);
        if (it == m_entries.constEnd())
            return false;
        // A copy, so serve() can add a Range header and a timeout without changing what the next
        // request for this token starts from.
        out = *it;
        return true;
    }

private:
    // Under m_mutex.
    bool listening() {
        if (m_fd >= 0)
            return true;
        if (m_failed || m_closed)
            return false;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname() below writes the chosen one
        // back into addr.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd, 16) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            if (fd >= 0)
                ::close(fd);
            // Remembered for good: later calls return an empty address without trying to open a
            // socket again.
            m_failed = true;
            return false;
        }
        m_fd = fd;
        m_port = ntohs(addr.sin_port);
        m_acceptor = std::thread([this, fd] { acceptLoop(fd); });
        // The relay can listen again after shutdown(), but a static initializer runs once, so the
        // routine is registered a single time.
        static const bool stopsWithTheApplication = [] {
            qAddPostRoutine([] { relay().stop(true); });
            return true;
        }();
        Q_UNUSED(stopsWithTheApplication);
        return true;
    }

public:
    // Wakes every thread (a shut-down socket ends accept, recv and send at once; the request to
    // the receiver gives up) and joins them. closeForGood: the relay never listens again.
    void stop(bool closeForGood) {
        std::thread acceptor;
        {
            const std::lock_guard lock(m_mutex);
            if (closeForGood)
                m_closed = true;
            if (m_fd < 0)
                return;
            // Set before the sockets are shut down: a connection accepted in between is then
            // closed by acceptLoop() instead of being served.
            m_stopping.store(true);
            ::shutdown(m_fd, SHUT_RDWR);
            for (const auto& c : m_connections)
                if (c->fd >= 0)
                    ::shutdown(c->fd, SHUT_RDWR);
            acceptor = std::move(m_acceptor);
        }
        // Joined without the mutex, because acceptLoop() takes it for each connection and would
        // otherwise wait forever.
        acceptor.join();
        std::list<std::unique_ptr<Connection>> connections;
        {
            // With the acceptor gone no connection comes any more.
            const std::lock_guard lock(m_mutex);
            connections.swap(m_connections);
        }
        // Also without the mutex: each connection thread needs it at its end to close its socket
        // and set done.
        for (const auto& c : connections)
            c->thread.join();
        // The listening socket is closed after all joins, so its number cannot be reused while the
        // acceptor still calls accept on it. m_stopping is cleared here too, since the connection
        // threads' stop scopes point to it until they end.
        const std::lock_guard lock(m_mutex);
        ::close(m_fd);
        m_fd = -1;
        m_port = 0;
        m_stopping.store(false);
    }

private:
    // Four random 32-bit words, each padded to 8 hex digits, give 32 characters: the word 0x2a
    // becomes "0000002a". Without the padding the length would vary.
    static QString newToken() {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        QString token;
        for (quint32 w : words)
            token += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
        return token;
    }

    void acceptLoop(int fd) {
        for (;;) {
            const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                // An interrupted call or a player that left before it was accepted does not end
                // the loop; any other error does, including the one that follows the shutdown in
                // stop().
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            const std::lock_guard lock(m_mutex);
            // Connections that have ended are joined as new ones come.
            for (auto it = m_connections.begin(); it != m_connections.end();) {
                // done is set under the mutex held here, so such a thread has already let go of it
                // and the join does not block on it.
                if ((*it)->done) {
                    (*it)->thread.join();
                    it = m_connections.erase(it);
                } else {
                    ++it;
                }
            }
            if (m_stopping.load()) {
                ::close(client);
                return;
            }
            auto connection = std::make_unique<Connection>();
            connection->fd = client;
            Connection* c = connection.get();
            // The mutex is still held, so even a thread that finishes at once cannot mark itself
            // done before it is in the list. The pointer stays valid because the list owns the
            // object through a unique_ptr.
            c->thread = std::thread([this, c] {
                {
                    const HttpClient::StopScope giveUp(&m_stopping);
                    serve(c->fd);
                }
                const std::lock_guard lock(m_mutex);
                ::close(c->fd);
                // With -1 stop() skips this connection; the old number may by then belong to
                // another open file.
                c->fd = -1;
                c->done = true;
            });
            m_connections.push_back(std::move(connection));
        }
    }

    // One send may take just a part: of 10000 bytes with 4000 taken, the loop goes on with the
    // remaining 6000. MSG_NOSIGNAL turns a player that has closed its end into a false result
    // instead of a SIGPIPE that would end the program.
    static bool sendAll(int fd, const char* data, qint64 size) {
        while (size > 0) {
            const ssize_t n =
                PathBytes::retried([&] { return ::send(fd, data, size_t(size), MSG_NOSIGNAL); });
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    static void answer(int fd, int status, const QByteArray& reason) {
        const QByteArray text = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason +
                                "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        sendAll(fd, text.constData(), text.size());
    }

    static QByteArray reasonOf(int status) {
        switch (status) {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 416:
            return "Range Not Satisfiable";
        default:
            return "Status";
        }
    }

    // Reads the request head (at most 16 KB, 30 s); empty when none came.
    static QByteArray readHead(int fd) {
        timeval tv{30, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        QByteArray head;
        char buf[2048];
        while (!head.contains("\r\n\r\n") && head.size() < 16384) {
            const ssize_t n = PathBytes::retried([&] { return ::recv(fd, buf, sizeof buf, 0); });
            // A closed connection, an error or the timeout discards a partly read head, and
            // serve() then ends without an answer.
            if (n <= 0)
                return {};
            head.append(buf, n);
        }
        return head;
    }

    void serve(int fd) {
        const QByteArray head = readHead(fd);
        if (head.isEmpty())
            return;
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray method = requestLine.value(0);
        if (method != "GET" && method != "HEAD") {
            answer(fd, 405, "Method Not Allowed");
            return;
        }
        const QString target = QString::fromLatin1(requestLine.value(1));
        // For "/ab12/News.ts" section 0 is the empty text before the first slash and section 1 is
        // "ab12". The name after it is for the player and is not checked.
        const QString token = target.section('/', 1, 1);
        Entry entry;
        if (token.isEmpty() || !lookup(token, entry)) {
            answer(fd, 404, "Not Found");
            return;
        }
        HttpClient::Request& upstream = entry.upstream;
        const QString& profile = entry.certificateProfile;
        // The key pinned now: after the user forgot a changed one, the next request trusts anew.
        // Where the saved keys cannot be read nothing goes to the receiver (the user is told once).
        if (!profile.isEmpty() && !ReceiverCertificates::applyPin(profile, upstream)) {
            answer(fd, 502, "Bad Gateway");
            return;
        }
        // Only a plain byte range goes on to the receiver.
        static const QRegularExpression rangeForm(
            QRegularExpression::anchoredPattern(QStringLiteral("bytes=[0-9]*-[0-9]*")));
        const QByteArray range = HttpClient::headerValue(head, "Range");
        // "bytes=100-" passes; a list such as "bytes=0-99,200-299" does not match and is left out,
        // so the request goes on without a range.
        if (!range.isEmpty() && rangeForm.match(QString::fromLatin1(range)).hasMatch())
            upstream.headers.append({"Range", range});
        upstream.timeoutSeconds = 60;

        // Tells whether a status line was already attempted; a second one would land in the middle
        // of the player's data.
        bool headSent = false;
        HttpClient::StreamSink sink;
        sink.headers = [&](int status, const QByteArray& headers) {
            QByteArray out = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
            // Just these headers are copied. A WWW-Authenticate header stays behind, which is why
            // a 401 does not make the player ask for a login.
            for (const char* name : {"Content-Type", "Content-Length", "Content-Range", "Accept-Ranges"}) {
                const QByteArray value = HttpClient::headerValue(headers, name);
                if (!value.isEmpty())
                    out += QByteArray(name) + ": " + value + "\r\n";
            }
            out += "Connection: close\r\n\r\n";
            headSent = true;
            // False for HEAD even when the sending worked, since such an answer has no body.
            return sendAll(fd, out.constData(), out.size()) && method == "GET";
        };
        sink.data = [fd](const char* data, qint64 size) { return sendAll(fd, data, size); };
        const HttpClient::Response response = HttpClient::stream(upstream, sink);
        // A changed key: nothing reached the player, and the user is asked as for every request.
        if (!profile.isEmpty())
            ReceiverCertificates::checkAnswer(profile, upstream, response);
        // No answer head came from the receiver, so the player gets an error status instead of a
        // connection that closes without a word.
        if (!headSent)
            answer(fd, 502, "Bad Gateway");
    }

    std::mutex m_mutex;
    int m_fd = -1;
    quint16 m_port = 0;
    bool m_failed = false;
    // Set by stop(true) and not reset, so listening() refuses from then on.
    bool m_closed = false;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::list<std::unique_ptr<Connection>> m_connections;
    // Request key to token, and below it token to entry; add() fills both together. stop() leaves
    // them alone, so the same request keeps its token when the relay listens anew, though the port
    // may differ.
    QHash<QByteArray, QString> m_tokenByKey;
    QHash<QString, Entry> m_entries;
};

// The static is initialized once even if several threads make the first call together.
Relay& relay() {
    static Relay* r = new Relay;
    return *r;
}

} // namespace

void shutdown() {
    relay().stop(false);
}

QString addressFor(const HttpClient::Request& upstream, const QString& name, const QString& certificateProfile) {
    return relay().add(upstream, name, certificateProfile);
}

QString addressFor(const QString& receiverPath) {
    HttpClient::Request upstream;
    upstream.url = Dreambox::getMovieFileAddress(receiverPath);
    if (upstream.url.isEmpty())
        return {};
    Dreambox::SetDreamboxLogin(upstream);
    // The last part of the path is the shown name: "/hdd/movie/News.ts" gives "News.ts". A path
    // ending in a slash gives an empty name, which add() replaces with "recording".
    return addressFor(upstream, receiverPath.section('/', -1), ReceiverCertificates::profileOf(Dreambox::state()));
}

} // namespace RecordingRelay
