/*
 * Takes in clients, reads their requests and writes their answers, all on the network thread. A
 * new socket goes from incoming() either straight to serve() or into m_waiting until admit() finds
 * it a place. A served connection moves through the stages Reading, Ready, Answering and Writing:
 * read() collects the request, handOver() posts it to the front, and answered() brings the bytes
 * back for respond(). Connections end in drop(), which keeps m_connections, m_places and m_ready
 * in step. updateAccepting() must follow a change that frees a place, since it lets waiting
 * clients in and pauses or resumes the listener.
 */
#include "webif/WebServerNet.h"

#include "platform/sys/QueuedCall.h"
#include "webif/TlsChannel.h"
#include "webif/WebAnswer.h"
#include "webif/WebRequest.h"
#include "webif/WebServer.h"

#include <QHostAddress>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTcpSocket>

#include <algorithm>

namespace WebServerNet {

namespace {

// The refusal of a request that is too large or malformed.
QByteArray refusal(RequestReader::State state) {
    const WebAnswer answer = WebAnswer::error(state == RequestReader::State::HeadTooLarge   ? 431
                                              : state == RequestReader::State::BodyTooLarge ? 413
                                                                                            : 400);
    return WebAnswerFraming::frame(answer, QString(), QString());
}

// The client's address as the web interface names it: IPv4 clients of a dual-stack socket in
// dotted decimal.
QString clientAddress(const QHostAddress& address) {
    // An IPv4 client of a dual-stack socket shows up as an IPv4-mapped IPv6 address. Turning it
    // back gives such a client one spelling, which matters because places are counted by this
    // string.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

void Mailbox::answer(quint64 id, const QByteArray& bytes) {
    // The lock is held until the call is posted. The worker's destructor takes the same lock in
    // close(), so the worker cannot go away between the check and the post.
    const std::lock_guard lock(m_mutex);
    if (!m_worker)
        return;
    Worker* worker = m_worker;
    QueuedCall::post(worker, [worker, id, bytes] { worker->answered(id, bytes); });
}

void Mailbox::close() {
    const std::lock_guard lock(m_mutex);
    m_worker = nullptr;
}

Connection::Connection(quint64 id_, QTcpSocket* socket_, QObject* parent)
    : QObject(parent), id(id_), socket(socket_), reader(std::make_unique<RequestReader>()) {
    // The connection owns its socket from here on: deleting the connection deletes both.
    socket->setParent(this);
}

// Defined here because TlsChannel and RequestReader are only declared in the header, and the
// unique_ptr members need the whole types to delete them.
Connection::~Connection() = default;

Worker::Worker(WebServer* front) : m_front(front), m_mailbox(std::make_shared<Mailbox>(this)) {
    m_clock.start();
}

Worker::~Worker() {
    // First of all, so that answers from other threads find no worker while the rest is taken
    // down.
    m_mailbox->close();
    for (Connection* c : std::as_const(m_connections)) {
        // Set before abort(), which can signal the disconnection at once: finish() would otherwise
        // remove the connection from the table this loop walks.
        c->done = true;
        c->socket->disconnect(this);
        c->socket->abort();
    }
    qDeleteAll(m_connections);
    closeWaiting();
}

Worker::ListenResult Worker::listen(quint16 portNumber, bool secure, int readTimeOutMs, int slowClientMs) {
    stop();
    ListenResult result;
    // Made by the first listen and kept for later ones. It runs only while there are clients,
    // started by serve() and wait() and stopped by sweep().
    if (!m_sweep) {
        m_sweep = new QTimer(this);
        m_sweep->setInterval(100);
        connect(m_sweep, &QTimer::timeout, this, &Worker::sweep);
    }
    m_readTimeOutMs = readTimeOutMs;
    m_slowClientMs = slowClientMs;
    m_secure = secure;
    m_tls.reset();
    m_listener = std::make_unique<Listener>();
    m_listener->onIncoming = [this](qintptr descriptor) { incoming(descriptor); };
    if (!m_listener->listen(QHostAddress::Any, portNumber)) {
        result.portTaken = m_listener->serverError() == QAbstractSocket::AddressInUseError;
        result.error = m_listener->errorString();
        m_listener.reset();
        return result;
    }
    port = m_listener->serverPort();
    listening = true;
    // A secure server takes clients once its key is ready.
    updateAccepting();
    result.ok = true;
    return result;
}

void Worker::setTls(const std::shared_ptr<TlsContext>& context) {
    m_tls = context;
    updateAccepting();
}

void Worker::stop() {
    // Clients taken in stay and get their answers; those still waiting for a place go.
    m_listener.reset();
    m_tls.reset();
    closeWaiting();
    listening = false;
    port = 0;
}

void Worker::incoming(qintptr descriptor) {
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QString client = clientAddress(socket->peerAddress());
    // Behind the clients already waiting (a secure server takes none before its key is ready);
    // one of an address holding fewer places goes ahead of them.
    if (!m_waiting.isEmpty() || (m_secure && !m_tls) || !admit(client)) {
        wait(socket, client);
        updateAccepting();
        return;
    }
    serve(socket, client, now());
}

void Worker::wait(QTcpSocket* socket, const QString& client) {
    // Read into memory no further than a request may be long.
    socket->setReadBufferSize(RequestReader::kMaxRequest);
    m_waiting.append({socket, client, now()});
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { endWaiting(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { endWaiting(socket); });
    if (!m_sweep->isActive())
        m_sweep->start();
    if (m_waiting.size() >= kMaximumWaiting && m_listener)
        m_listener->pauseAccepting();
}

void Worker::endWaiting(QTcpSocket* socket) {
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting.at(i).socket != socket)
            continue;
        m_waiting.removeAt(i);
        socket->disconnect(this);
        socket->abort();
        // Deleted later, not here, because this may be running inside one of the socket's own
        // signals.
        socket->deleteLater();
        updateAccepting();
        return;
    }
}

void Worker::closeWaiting() {
    for (const Waiting& w : std::as_const(m_waiting)) {
        w.socket->disconnect(this);
        w.socket->abort();
        // Deleted at once, unlike in endWaiting(): this is called by stop() and the destructor,
        // not from a signal of the socket.
        delete w.socket;
    }
    m_waiting.clear();
}

// Gives the socket a place; the caller must have had a yes from admit() just before. For a client
// that waited, since is the time it came, so one that queued for 4 s starts with 4 s used.
void Worker::serve(QTcpSocket* socket, const QString& client, qint64 since) {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setReadBufferSize(0);
    auto* c = new Connection(m_nextId++, socket, this);
    c->client = client;
    c->since = since;
    if (m_secure && m_tls)
        c->tls = std::make_unique<TlsChannel>(m_tls);
    m_connections.insert(c->id, c);
    ++m_places[client];
    open = int(m_connections.size());
    connect(socket, &QTcpSocket::readyRead, c, [this, c] { read(c); });
    connect(socket, &QTcpSocket::bytesWritten, c, [this, c] { c->since = now(); });
    connect(socket, &QTcpSocket::disconnected, c, [this, c] { finish(c); });
    connect(socket, &QTcpSocket::errorOccurred, c, [this, c] { finish(c); });
    if (!m_sweep->isActive())
        m_sweep->start();
    updateAccepting();
    // Bytes that came while the client waited have already been signalled, with nobody reading
    // them. Without this call they could lie there until the client sent more.
    if (socket->bytesAvailable() > 0)
        read(c);
}

void Worker::read(Connection* c) {
    if (c->done)
        return;
    const QByteArray in = c->socket->readAll();
    // Whatever follows a whole request is read and dropped: unread bytes would make the close
    // a reset that can cost the client its answer.
    if (c->stage != Connection::Stage::Reading)
        return;
    QByteArray plain;
    if (c->tls) {
        QByteArray out;
        const bool ok = c->tls->receive(in, &plain, &out);
        if (!ok) {
            // The alert (if any) goes out, then the connection closes: no answer.
            c->stage = Connection::Stage::Writing;
            c->since = now();
            c->socket->write(out);
            c->socket->disconnectFromHost();
            return;
        }
        if (!out.isEmpty())
            c->socket->write(out);
    } else {
        plain = in;
    }
    // Handshake bytes alone yield no plain text, so there is nothing for the reader yet.
    if (plain.isEmpty())
        return;
    const RequestReader::State state = c->reader->feed(plain);
    if (state == RequestReader::State::Reading)
        return;
    if (state != RequestReader::State::Complete) {
        respond(c, refusal(state));
        return;
    }
    if (c->tls && c->tls->resumed())
        ++resumed;
    c->stage = Connection::Stage::Ready;
    m_ready.append(c->id);
    handOver();
}

void Worker::handOver() {
    // With 25 requests ready and none being answered, 20 go out and 5 stay in m_ready. Each answer
    // that comes back then lets the next one go.
    while (answering < WebServer::MaximumSocketsConnected && !m_ready.isEmpty()) {
        Connection* c = m_connections.value(m_ready.takeFirst());
        if (!c)
            continue;
        c->stage = Connection::Stage::Answering;
        ++answering;
        WebServer* front = m_front;
        const quint64 id = c->id;
        const QByteArray request = c->reader->bytes();
        const QString client = c->client;
        const bool secure = c->tls != nullptr;
        QueuedCall::post(
            front, [front, id, request, client, secure] { front->handle(id, request, client, secure); });
        c->reader = std::make_unique<RequestReader>(); // the request's bytes went with it
    }
}

void Worker::answered(quint64 id, const QByteArray& bytes) {
    // Counted down even when the client has gone meanwhile: the place with the answerer belongs to
    // the request, not to the connection. Each request handed over must therefore come back here
    // exactly once.
    --answering;
    Connection* c = m_connections.value(id);
    if (c && c->stage == Connection::Stage::Answering)
        respond(c, bytes);
    handOver();
}

void Worker::respond(Connection* c, const QByteArray& bytes) {
    c->stage = Connection::Stage::Writing;
    c->since = now();
    c->socket->write(c->tls ? c->tls->send(bytes, true) : bytes);
    // The write may have failed and ended the connection through finish(). Otherwise the socket
    // closes after the written bytes have gone out.
    if (!c->done)
        c->socket->disconnectFromHost();
}

void Worker::finish(Connection* c) {
    if (c->done)
        return;
    drop(c);
    updateAccepting();
}

// Frees the place without letting anyone in, because admit() and sweep() call it in the middle of
// their own work. They or their callers see to updateAccepting() afterwards.
void Worker::drop(Connection* c) {
    c->done = true;
    m_connections.remove(c->id);
    m_ready.removeOne(c->id);
    // An address without places leaves the table, so it does not grow with each address ever seen;
    // value() gives 0 for a missing one.
    if (--m_places[c->client] <= 0)
        m_places.remove(c->client);
    open = int(m_connections.size());
    // The handlers go before abort(), whose signals would lead back into finish(). The object
    // itself is deleted later because the call may come from its own socket.
    c->socket->disconnect(this);
    c->socket->disconnect(c);
    c->socket->abort();
    c->deleteLater();
}

Connection* Worker::victim(const QString& ofClient) const {
    // With the clock at 5000 and 1000 ms allowed, a client qualifies if its since is 4000 or less.
    const qint64 olderThan = now() - m_slowClientMs;
    Connection* found = nullptr;
    int foundPlaces = 0;
    for (Connection* c : m_connections) {
        // Ready and Answering connections are spared: there the client is waiting for the server,
        // not the other way round.
        const bool slow = c->stage == Connection::Stage::Reading || c->stage == Connection::Stage::Writing;
        if (!slow || c->since > olderThan || (!ofClient.isEmpty() && c->client != ofClient))
            continue;
        const int places = m_places.value(c->client);
        if (!found || places > foundPlaces || (places == foundPlaces && c->since < found->since)) {
            found = c;
            foundPlaces = places;
        }
    }
    return found;
}

bool Worker::admit(const QString& client) {
    // An address with 100 places has its share even when only 150 of the 200 are taken. It then
    // gets another only in exchange for a slow client of its own.
    const bool ownShare = m_places.value(client) >= WebServer::MaximumPerClient;
    if (!ownShare && m_connections.size() < WebServer::MaximumOpen)
        return true;
    Connection* c = victim(ownShare ? client : QString());
    if (!c)
        return false;
    drop(c);
    return true;
}

void Worker::takeWaiting() {
    // The addresses in order of the places they hold; each one's clients in the order they came.
    QStringList clients;
    for (const Waiting& w : std::as_const(m_waiting))
        if (!clients.contains(w.client))
            clients << w.client;
    // The sort is stable, so addresses with equally many places keep the order in which they first
    // queued. The order is settled once, although places change as clients are let in.
    std::stable_sort(clients.begin(), clients.end(), [this](const QString& a, const QString& b) {
        return m_places.value(a) < m_places.value(b);
    });
    for (const QString& client : std::as_const(clients)) {
        for (qsizetype i = 0; i < m_waiting.size();) {
            if (m_waiting.at(i).client != client) {
                ++i;
                continue;
            }
            // Ends this address's turn only: another address may still have room when this one has
            // its full share.
            if (!admit(client))
                break;
            // i stays as it is, since the next waiting client moves up into this position.
            const Waiting w = m_waiting.takeAt(i);
            w.socket->disconnect(this);
            serve(w.socket, w.client, w.since);
        }
    }
}

void Worker::updateAccepting() {
    // Letting a waiting client in ends in here again.
    if (!m_listener || m_updating)
        return;
    const QScopedValueRollback<bool> busy(m_updating, true);
    const bool ready = !m_secure || m_tls;
    if (ready)
        takeWaiting();
    if (ready && m_waiting.size() < kMaximumWaiting)
        m_listener->resumeAccepting();
    else
        m_listener->pauseAccepting();
}

void Worker::sweep() {
    const qint64 t = now();
    // Gathered first and dropped afterwards, as drop() removes from the table being walked.
    QList<Connection*> late;
    for (Connection* c : std::as_const(m_connections)) {
        // A head's time counts from the connection, whatever trickles in; an answer nobody
        // takes is given up.
        if ((c->stage == Connection::Stage::Reading && t - c->since >= m_readTimeOutMs) ||
            (c->stage == Connection::Stage::Writing && t - c->since >= WebServer::kStalledWriteMs))
            late << c;
    }
    for (Connection* c : late)
        drop(c);
    // A client that waited for a place all its time is given up unanswered, as one taken in.
    QList<QTcpSocket*> given;
    for (const Waiting& w : std::as_const(m_waiting))
        if (t - w.since >= m_readTimeOutMs)
            given << w.socket;
    // Ending one may let in a client further down this list. That one is no longer in m_waiting
    // then, and endWaiting() does nothing for it.
    for (QTcpSocket* socket : given)
        endWaiting(socket);
    if (m_connections.isEmpty() && m_waiting.isEmpty())
        m_sweep->stop();
    // drop() leaves the freed places unfilled, so the waiting clients get them here.
    updateAccepting();
}

} // namespace WebServerNet
