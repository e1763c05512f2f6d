/*
 * Turns requests made on the GUI thread into jobs for an engine thread, and the engine's events
 * back into signals. Login starts an engine; later requests pass canStart and go to it through
 * submitJob, and the events come back as queued calls to deliver. Job and event carry a generation
 * number, and deliver drops an event whose number is no longer current, which is how closed
 * connections and aborted jobs fall silent. An engine that is done or told to stop moves to
 * m_retired, so that the GUI thread need not wait for its thread to end.
 */
#include "platform/ftp/FTPSocket.h"

#include "platform/ftp/FtpEngine.h"
#include "platform/sys/QueuedCall.h"

#include <QElapsedTimer>
#include <QPointer>

#include <poll.h>
#include <sys/socket.h>

using ftpinternal::Engine;
using ftpinternal::Event;
using ftpinternal::Job;

FTPSocket::FTPSocket(QObject* parent)
    : QObject(parent), m_transcript(std::make_shared<ftpinternal::Transcript>()) {
    qRegisterMetaType<FTPResponse>();
    qRegisterMetaType<FTPCommand>();
    qRegisterMetaType<FTPListing>();
    qRegisterMetaType<FTPQueuePtr>();
    qRegisterMetaType<FTPListItemPtr>();
}

FTPSocket::~FTPSocket() {
    // Each engine's thread ends within a moment once told (a goodbye still under way waits a
    // few seconds at most) and is joined here, so none posts to this socket once it is gone.
    if (m_engine)
        m_engine->shutdown(false);
    // Releasing an engine runs its destructor, which joins the thread, after a hard stop if it is
    // still running.
    m_engine.reset();
    m_retired.clear();
}

QStringList FTPSocket::Transcript() const {
    return m_transcript->lines();
}

void FTPSocket::Login(const QString& host, int port, const QString& user, const QString& password) {
    dropConnection(false);
    m_address = host;
    m_port = port;
    m_user = user;
    m_password = password;
    ftpinternal::Settings s;
    s.host = host;
    s.port = port;
    s.user = user;
    s.password = password;
    s.timeoutSeconds = TimeoutSeconds;
    s.connectTimeoutSeconds = ConnectTimeoutSeconds;
    s.encoding = Encoding;
    // Events travel to the socket's thread as queued calls on the socket, in order. The socket
    // joins every engine's thread before it goes, so it outlives each call.
    auto post = [this](Event e) {
        QueuedCall::post(this, [this, e = std::move(e)]() mutable { deliver(e); });
    };
    m_engine = Engine::start(s, post, m_transcript);
    // Set before the server has answered, so IsConnected is already true during the login; a login
    // that fails clears it through endSession.
    m_connected = true;
    m_peerGone = false;
    submitJob(Job::Login);
}

bool FTPSocket::canStart() const {
    // A connection the server dropped while idle is made again (and logged in again) by the
    // next request; IsConnected tells callers that want to ask first.
    return m_engine && m_loggedIn && !m_busy;
}

// Needs an engine: the requests make sure of it with canStart, and Login has just started one. A
// queue's actions and options go into the job, so the engine thread works without touching
// m_queue.
quint64 FTPSocket::submitJob(int kind, const QString& path, const QString& path2, bool allFiles) {
    Job job;
    job.kind = Job::Kind(kind);
    job.id = m_nextJob++;
    job.generation = m_generation;
    job.path = path;
    job.path2 = path2;
    job.allFiles = allFiles;
    if (kind == Job::Queue && m_queue) {
        job.actions = m_queue->Actions();
        job.stopOnError = m_queue->StopOnError;
        job.viaPartFile = m_queue->UploadsViaPartFile;
    }
    // Must come before m_busy is set, because peerGone does not look at the connection of a busy
    // socket and the job would reuse a dead one. The remembered result is cleared below, once the
    // job carries it.
    job.freshConnection = peerGone();
    m_currentJob = job.id;
    m_busy = true;
    m_peerGone = false;
    m_engine->submit(std::move(job));
    return m_currentJob;
}

bool FTPSocket::ListFiles(const QString& path, bool allFiles) {
    if (!canStart())
        return false;
    submitJob(Job::List, path, {}, allFiles);
    return true;
}

bool FTPSocket::GetDirectory() {
    if (!canStart())
        return false;
    // The reply does not update m_cwd. The job's last event raises no signal of its own, so
    // success shows only in Ready.
    submitJob(Job::Pwd);
    return true;
}

bool FTPSocket::ChangeDirectory(const QString& path) {
    if (!canStart())
        return false;
    submitJob(Job::Cwd, path);
    return true;
}

bool FTPSocket::Rename(const QString& fromPath, const QString& toPath) {
    if (!canStart())
        return false;
    submitJob(Job::Rename, fromPath, toPath);
    return true;
}

bool FTPSocket::Perform(const FTPQueuePtr& queue) {
    if (!queue || queue->Count() == 0 || !canStart())
        return false;
    queue->resetResults();
    // submitJob reads the actions from m_queue, so it is set first. A refused call has returned by
    // now and leaves the queue untouched.
    m_queue = queue;
    submitJob(Job::Queue);
    return true;
}

void FTPSocket::Abort(bool dropQueue) {
    if (!m_engine || !m_busy)
        return;
    if (!m_loggedIn) {
        Close();
        return;
    }
    if (dropQueue) {
        m_engine->abortJob(m_currentJob);
        ++m_generation; // whatever the aborted job still reports is dropped
        // The aborted job's last event will be dropped as stale, so nothing else would free the
        // socket. A new request can follow at once and waits in the engine until the aborted job
        // has ended.
        m_busy = false;
        m_queue.reset();
    } else {
        // The generation stays and the socket remains busy: an aborted action does not stop the
        // queue, even with StopOnError, and its later events must still arrive.
        m_engine->abortCurrentAction();
    }
}

void FTPSocket::Disconnect() {
    dropConnection(true);
}

void FTPSocket::DisconnectFromServer() {
    dropConnection(true);
}

void FTPSocket::Close() {
    dropConnection(false);
}

void FTPSocket::WaitForClosedConnections(int msecs) {
    QElapsedTimer clock;
    clock.start();
    // The time is shared by all engines: of 3000 ms, a first one that takes 1200 leaves the second
    // at most 1800. Once it is used up, the rest are only checked.
    for (const auto& engine : std::as_const(m_retired))
        engine->waitFinished(int(qMax<qint64>(0, msecs - clock.elapsed())));
    m_retired.removeIf([](const std::shared_ptr<Engine>& e) { return e->waitFinished(0); });
}

int FTPSocket::ConnectionThreads() const {
    // A wait of 0 ms only asks. The current engine may have finished before deliver has seen its
    // closing events.
    int n = m_engine && !m_engine->waitFinished(0) ? 1 : 0;
    for (const auto& engine : m_retired)
        n += engine->waitFinished(0) ? 0 : 1;
    return n;
}

int FTPSocket::ClosingConnections() const {
    int n = 0;
    for (const auto& engine : m_retired)
        n += engine->waitFinished(0) ? 0 : 1;
    return n;
}

void FTPSocket::JoinClosedConnections() {
    for (const auto& engine : std::as_const(m_retired))
        engine->join();
    m_retired.clear();
}

void FTPSocket::dropConnection(bool sendQuit) {
    if (m_engine)
        retire(true, sendQuit && m_loggedIn);
    // Events of the old engine still waiting in the event loop become stale here; only Ended is
    // heard whatever its generation.
    ++m_generation;
    m_connected = false;
    m_loggedIn = false;
    m_busy = false;
    m_queue.reset();
}

void FTPSocket::retire(bool shutdown, bool sendQuit) {
    if (shutdown)
        m_engine->shutdown(sendQuit);
    // Kept rather than released, since the destructor would block the GUI thread until the
    // engine's thread ends.
    m_retired.append(std::move(m_engine));
    m_engine.reset();
    m_retired.removeIf([](const std::shared_ptr<Engine>& e) { return e->waitFinished(0); });
}

// Unlike dropConnection, this keeps the generation and m_queue: when a connection breaks within a
// queue, ActionFinished and QueueCompleted are still to come and need both.
void FTPSocket::endSession() {
    // The engine ended the connection itself and its thread is on its way out.
    if (m_engine)
        retire(false, false);
    m_connected = false;
    m_loggedIn = false;
    m_busy = false;
}

bool FTPSocket::peerGone() const {
    if (m_peerGone)
        return true;
    if (m_busy || !m_engine)
        return false;
    const int fd = m_engine->controlSocket();
    if (fd < 0)
        return false;
    // A server that closed an idle connection (a receiver's FTP server drops them after a while).
    pollfd p{fd, short(POLLIN | POLLRDHUP), 0};
    // Returns at once; nothing to report, or a failed poll, counts as still connected.
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) {
        m_peerGone = true;
        return true;
    }
    char peek[4];
    // Peeking leaves the bytes for libcurl to read. An end of stream (0) or a reply starting with
    // 421, with which a server announces that it closes the connection, means gone; other waiting
    // bytes do not.
    const ssize_t n = ::recv(fd, peek, sizeof peek, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n >= 3 && QByteArray(peek, 3) == "421"))
        m_peerGone = true;
    return m_peerGone;
}

bool FTPSocket::IsConnected() const {
    return m_engine && m_connected && !peerGone();
}

bool FTPSocket::IsLoggedIn() const {
    return m_engine && m_loggedIn && !peerGone();
}

void FTPSocket::deliver(Event& e) {
    // Comes before the generation check, because the engine that ended usually belongs to an older
    // generation. It marks itself finished before posting this, so it is not counted below.
    if (e.kind == Event::Ended) {
        m_retired.removeIf([](const std::shared_ptr<Engine>& engine) { return engine->waitFinished(0); });
        if (ClosingConnections() == 0)
            emit ConnectionsClosed();
        return;
    }
    if (e.generation != m_generation)
        return;
    // A handler may delete the socket, log in anew or abort; both values are compared after the
    // signal to notice it.
    QPointer<FTPSocket> self(this);
    const quint64 generation = m_generation;
    // Cleared before the signal, so that a handler of the final signal can make the next request
    // directly.
    if (e.last)
        m_busy = false;
    // A connection that never came up is gone before anyone hears of it; one that broke is
    // still "connected" while the handlers learn of it.
    const bool endFirst = e.sessionEnded && !m_loggedIn;
    if (endFirst)
        endSession();

    switch (e.kind) {
    case Event::Progress:
        emit ProgressChange(e.a, e.b);
        break;
    case Event::Transfer:
        emit TransferProgress(e.x, e.y, e.z);
        break;
    case Event::LoggedIn:
        m_loggedIn = true;
        m_cwd = e.a;
        emit LoggedIn();
        break;
    case Event::LoginFailed:
        emit LoginFailed(e.response);
        break;
    case Event::ListReceived:
        m_cwd = e.a;
        emit ListReceived(FTPListing::Parse(e.a, e.b), e.f1);
        break;
    case Event::FileComplete:
        emit FileComplete(e.a, e.b, e.f1, e.f2, e.f3, e.f4);
        break;
    case Event::DirectoryComplete:
        emit DirectoryComplete(e.a, e.b, e.f1, e.f2, e.f3);
        break;
    case Event::DirectoryCreated:
        emit DirectoryCreated(e.a);
        break;
    case Event::DeleteSuccess:
        emit DeleteSuccess(e.a, e.f1);
        break;
    case Event::RenameSuccess:
        emit RenameSuccess(e.a, e.b);
        break;
    case Event::ChangedDirectory:
        m_cwd = e.a;
        emit ChangedDirectory(e.a);
        break;
    case Event::ProtocolError:
        emit ProtocolError(e.response);
        break;
    case Event::TCPError:
        emit TCPError(e.code);
        break;
    case Event::TimedOut:
        emit TimedOut(e.command, e.response);
        break;
    case Event::ActionStarted:
        if (m_queue && e.index >= 0 && e.index < m_queue->Count())
            m_queue->m_last = e.index;
        break;
    case Event::ActionFinished:
        if (m_queue && e.index >= 0 && e.index < m_queue->Count()) {
            FTPAction& a = m_queue->m_actions[e.index];
            a.Done = e.f1;
            a.LeftOut = e.list;
            a.ModesNotKept = e.notes;
            // An action that ran to its end but left items out counts as failed too: Done is true
            // and Failed is true with one entry in LeftOut. Modes not kept do not count.
            a.Failed = !e.f1 || !e.list.isEmpty();
            a.Response = e.response;
        }
        break;
    case Event::QueueCompleted: {
        // Taken out of m_queue before the signal, so that a handler can call Perform with another
        // queue without having it cleared afterwards.
        FTPQueuePtr queue = std::move(m_queue);
        m_queue.reset();
        if (queue) {
            queue->m_completed = true;
            // The flag tells that the engine broke the queue off at a failure; otherwise the last
            // action decides.
            queue->m_failed = e.f1 || queue->LastAction().Failed;
            emit QueueCompleted(queue);
        }
        break;
    }
    case Event::JobDone:
    case Event::Ended:
        break;
    }
    // The pointer is tested first, as m_generation cannot be read once the socket is deleted.
    if (!self || m_generation != generation)
        return;
    if (e.sessionEnded && !endFirst)
        endSession();
    // Busy again means that a handler made a new request, whose own last event will raise Ready.
    // After a lost connection m_loggedIn is false and nothing is raised.
    if (e.last && !m_busy && m_loggedIn)
        emit Ready();
}
