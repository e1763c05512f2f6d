#include "platform/ftp/FtpEngine.h"

#include "platform/ftp/FTPModule.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>

#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace ftpinternal {

namespace {

constexpr int kMaxDepth = 64;
constexpr int kTranscriptLines = 2000;
constexpr int kTransferReportMs = 100;
// Socket error numbers as the panes know them from the framework's sockets.
constexpr int kLostConnection = 102;
constexpr int kNameResolution = 103;

// Task texts of ProgressChange; the panes replace some of them by localized ones.
const QString kTaskLogin = QStringLiteral("Logging In...");
const QString kTaskList = QStringLiteral("Listing...");
const QString kTaskPwd = QStringLiteral("Getting Current Directory...");
const QString kTaskCwd = QStringLiteral("Changing Directory...");
const QString kTaskDownload = QStringLiteral("Downloading File...");
const QString kTaskDownloadDir = QStringLiteral("Downloading Directory...");
const QString kTaskUpload = QStringLiteral("Uploading File...");
const QString kTaskUploadDir = QStringLiteral("Uploading Directory...");
const QString kTaskDelete = QStringLiteral("Deleting File...");
const QString kTaskDeleteDir = QStringLiteral("Deleting Directory...");
const QString kTaskMkdir = QStringLiteral("Creating New Directory...");
const QString kTaskRename = QStringLiteral("Renaming File...");
const QString kTaskChmod = QStringLiteral("Changing Permissions...");
const QString kTaskCommand = QStringLiteral("Sending Command...");
const QString kStatusCwd = QStringLiteral("Changing Directories");
// A name that the local disk takes for one this download has written already (%1 the new, %2 the earlier).
const QString kNotBeside = QStringLiteral(
    "Cannot keep %1 beside %2: the disk takes both names for one (it does not tell letter cases apart)");
// The same where that cannot be told (%3 why).
const QString kNotToldApart = QStringLiteral(
    "Cannot keep %1 beside %2: whether the disk takes both names for one could not be told (%3)");
// A local file or folder (%1) that cannot be read, and why (%2).
const QString kCannotRead = QStringLiteral("Cannot read %1: %2");
const QString kCannotReadFolder = QStringLiteral("Cannot read the folder %1: %2");
// A local file or folder (%1) that cannot be written.
const QString kCannotWrite = QStringLiteral("Cannot write %1");
const QString kCannotMakeFolder = QStringLiteral("Cannot create the folder %1");
// An upload whose target (%1) is a folder, or a link (%1) whose file cannot be told.
const QString kNotInPlaceOfFolder = QStringLiteral("Cannot put a file in place of the folder %1");
const QString kLinkUnresolved = QStringLiteral("Cannot tell which file the link %1 names");
constexpr int kMaxLinks = 16;
// Of a file's name in its part file's name: room for the rest within a file system's 255 bytes.
constexpr int kPartStemBytes = 200;

// The mode of an "ls -l" permission text ("-rwsr-xr-x") as SITE CHMOD takes it ("4755"); empty
// when the text is none that ls writes.
QString modeDigits(QString permissions) {
    // Some servers mark an access list or a security context after the bits.
    if (permissions.size() == 11 && QStringLiteral("+.@").contains(permissions.back()))
        permissions.chop(1);
    if (permissions.size() != 10)
        return {};
    int mode = 0;
    for (int i = 0; i < 9; ++i) {
        const QChar c = permissions.at(1 + i);
        const int bit = 1 << (8 - i);
        const int place = i % 3;
        const int special = 04000 >> (i / 3);
        if (c == '-')
            continue;
        if (place == 0 && c == 'r')
            mode |= bit;
        else if (place == 1 && c == 'w')
            mode |= bit;
        else if (place == 2 && c == 'x')
            mode |= bit;
        else if (place == 2 && c == (i == 8 ? 't' : 's'))
            mode |= bit | special;
        else if (place == 2 && c == (i == 8 ? 'T' : 'S'))
            mode |= special;
        else
            return {};
    }
    return QString::number(mode, 8).rightJustified(mode > 0777 ? 4 : 3, '0');
}

// An absolute path with "." and ".." taken out (a link's target joined to its folder).
QString normalizedPath(const QString& path) {
    QStringList parts;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    return '/' + parts.join('/');
}

// Whether the local disk refused one name (an encoding, a character or a length that it does not
// take, as an exFAT or FAT stick does) rather than every file (full, read-only, not writable).
bool refusesName(const QString& why) {
    for (const int error : {EILSEQ, EINVAL, ENAMETOOLONG})
        if (why == PathBytes::errorText(error))
            return true;
    return false;
}

// Why a local folder cannot be sent (empty when it can): it must be a folder, not a link, whose
// items can be listed and reached.
QString unreadableFolder(const QString& folder) {
    struct stat st;
    if (!PathBytes::linkStat(folder, &st))
        return PathBytes::errorText(errno);
    if (!S_ISDIR(st.st_mode))
        return PathBytes::errorText(ENOTDIR);
    if (::access(PathBytes::encode(folder).constData(), R_OK | X_OK) != 0)
        return PathBytes::errorText(errno);
    return {};
}

QString quotedName(const QString& path) {
    return '"' + (path == "/" ? path : path.section('/', -1)) + '"';
}

QString cleanPath(const QString& path) {
    QString p;
    p.reserve(path.size());
    for (QChar c : path)
        if (c != '/' || !p.endsWith('/'))
            p += c;
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return p;
}

// "123 text" ends a reply, "123-text" opens a multi-line one; 0 when the line has no code.
int replyCode(const QString& line, bool* more) {
    if (line.size() < 3 || !line[0].isDigit() || !line[1].isDigit() || !line[2].isDigit())
        return 0;
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-')
        return 0;
    *more = line.size() > 3 && line[3] == '-';
    return line.left(3).toInt();
}

QString pwdFrom(const FTPResponse& r) {
    // 257 "/path with ""quotes""" is the current directory.
    const QString& t = r.Text;
    const qsizetype open = t.indexOf('"');
    if (open < 0)
        return {};
    QString path;
    for (qsizetype i = open + 1; i < t.size(); ++i) {
        if (t[i] == '"') {
            if (i + 1 < t.size() && t[i + 1] == '"') {
                path += '"';
                ++i;
                continue;
            }
            return path;
        }
        path += t[i];
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- transcript

void Transcript::append(const QString& line) {
    std::lock_guard lock(m_mutex);
    m_lines.append(line);
    if (m_lines.size() > kTranscriptLines)
        m_lines.remove(0, m_lines.size() - kTranscriptLines);
}

QStringList Transcript::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void Transcript::clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

// ---------------------------------------------------------------- one perform

struct Engine::Request {
    QString path; // remote path of a file transfer; empty for commands and listings
    QList<QByteArray> quote;
    QByteArray customRequest; // "LIST -a"
    bool nobody = false;
    QByteArray* sink = nullptr;
    PathBytes::SaveFile* target = nullptr;
    QFile* source = nullptr;
    qint64 sourceSize = -1;
    bool reportTransfer = false;
    bool listing = false;
    bool ignoreJobAbort = false; // clearing up after a stopped job: only a hard stop stops it
};

struct Engine::Outcome {
    CURLcode code = CURLE_OK;
    bool aborted = false;
    bool idle = false;
    bool localFailed = false;
    QString localError;
    QString error;
    FTPResponse lastReply;
    QList<FTPResponse> replies;
    FTPCommand lastCommand;
    qint64 uploaded = 0; // bytes libcurl sent
    bool ok() const { return code == CURLE_OK && !localFailed; }
};

struct Engine::PerformState {
    Engine* engine = nullptr;
    const Request* request = nullptr;
    Outcome* outcome = nullptr;
    FTPResponse partial;
    QByteArray pending; // an incomplete line
    qint64 actionSeq = 0;
    QElapsedTimer sinceReport;
    QElapsedTimer started;
};

namespace {

size_t curlWrite(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* st = static_cast<Engine::PerformState*>(userdata);
    const size_t n = size * nmemb;
    const Engine::Request& r = *st->request;
    if (r.sink) {
        r.sink->append(ptr, qsizetype(n));
    } else if (r.target) {
        if (!r.target->write(ptr, qint64(n))) {
            st->outcome->localFailed = true;
            st->outcome->localError = r.target->errorString();
            return 0;
        }
    }
    return n;
}

size_t curlRead(char* buffer, size_t size, size_t nitems, void* userdata) {
    auto* st = static_cast<Engine::PerformState*>(userdata);
    const qint64 n = st->request->source->read(buffer, qint64(size * nitems));
    if (n < 0) {
        st->outcome->localFailed = true;
        st->outcome->localError = st->request->source->errorString();
        return CURL_READFUNC_ABORT;
    }
    return size_t(n);
}

int curlProgress(void* p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* st = static_cast<Engine::PerformState*>(p);
    if (st->engine->abortRequested(*st)) {
        st->outcome->aborted = true;
        return 1;
    }
    const curl_off_t seen = dlnow + ulnow;
    if (st->request->reportTransfer && st->sinceReport.elapsed() >= kTransferReportMs && seen > 0) {
        st->sinceReport.restart();
        Event e;
        e.kind = Event::Transfer;
        const bool upload = st->request->source != nullptr;
        e.x = double(upload ? ulnow : dlnow);
        e.y = double(upload ? (st->request->sourceSize >= 0 ? st->request->sourceSize : ultotal) : dltotal);
        const double seconds = qMax<qint64>(1, st->started.elapsed()) / 1000.0;
        e.z = e.x / seconds;
        st->engine->emitEvent(e);
    }
    return 0;
}

curl_socket_t curlOpenSocket(void* engine, curlsocktype, curl_sockaddr* address) {
    return curl_socket_t(
        static_cast<Engine*>(engine)->openSocket(address->family, address->socktype, address->protocol));
}

int curlCloseSocket(void* engine, curl_socket_t fd) {
    static_cast<Engine*>(engine)->closeSocket(int(fd));
    return 0;
}

int curlDebug(CURL*, curl_infotype type, char* data, size_t size, void* userp) {
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    auto* st = static_cast<Engine::PerformState*>(userp);
    QByteArray chunk(data, qsizetype(size));
    if (type == CURLINFO_HEADER_IN) {
        st->pending += chunk;
        qsizetype nl;
        while ((nl = st->pending.indexOf('\n')) >= 0) {
            QByteArray line = st->pending.left(nl);
            st->pending.remove(0, nl + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            st->engine->onLine(*st, true, line);
        }
    } else {
        for (QByteArray line : chunk.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (!line.isEmpty())
                st->engine->onLine(*st, false, line);
        }
    }
    return 0;
}

} // namespace

void Engine::onLine(PerformState& st, bool incoming, const QByteArray& line) {
    if (!incoming) {
        QString text = decode(line);
        if (text.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive))
            text = QStringLiteral("PASS ****");
        st.outcome->lastCommand = FTPCommand{text};
        m_transcript->append("> " + text);
        if (st.request->listing && text.startsWith(QLatin1String("LIST"), Qt::CaseInsensitive))
            progress(kTaskList, QStringLiteral("Transferring List"));
        return;
    }
    const QString text = decode(line);
    m_transcript->append("< " + text);
    st.partial.Lines.append(text);
    st.partial.Text = text;
    bool more = false;
    const int code = replyCode(text, &more);
    if (code) {
        if (st.partial.Lines.size() == 1 || st.partial.Code == 0)
            st.partial.Code = code;
        if (!more && code == st.partial.Code) {
            st.outcome->lastReply = st.partial;
            st.outcome->replies.append(st.partial);
            st.partial = FTPResponse();
        }
    }
}

bool Engine::abortRequested(const PerformState& st) const {
    if (m_hardStop.load())
        return true;
    if (st.request->ignoreJobAbort)
        return false;
    if (m_abortAll.load() || m_abortJob.load() == m_currentJob.load())
        return true;
    return st.actionSeq != 0 && m_abortAction.load() == st.actionSeq;
}

Engine::Outcome Engine::perform(const Request& r) {
    Outcome o;
    CURL* curl = static_cast<CURL*>(m_curl);
    // Reset drops the options of the last perform but keeps the open connection.
    curl_easy_reset(curl);

    PerformState st;
    st.engine = this;
    st.request = &r;
    st.outcome = &o;
    st.actionSeq = m_actionSeq.load();
    st.sinceReport.start();
    st.started.start();

    QString host = m_settings.host;
    if (host.contains(':') && !host.startsWith('['))
        host = '[' + host + ']';
    QByteArray url = "ftp://" + host.toUtf8() + ':' + QByteArray::number(m_settings.port) + '/';
    if (!r.path.isEmpty()) {
        // %2F makes the path absolute; with the no-CWD method libcurl sends it as it stands.
        QString rel = r.path;
        while (rel.startsWith('/'))
            rel.remove(0, 1);
        url += "%2F" + encode(rel).toPercentEncoding("/");
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(qMax(1, m_settings.connectTimeoutSeconds)));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, m_settings.timeoutSeconds)));
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, curlDebug);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, curlOpenSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, curlCloseSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &st);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, curlProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &st);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, curlWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &st);
    // A stalled data connection: nothing for the time-out counts as timed out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, m_settings.timeoutSeconds)));

    curl_slist* quote = nullptr;
    for (const QByteArray& q : r.quote)
        quote = curl_slist_append(quote, q.constData());
    if (quote)
        curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
    if (!r.customRequest.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.customRequest.constData());
    if (r.nobody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (m_freshConnection) {
        // libcurl would take the dropped connection for a live one (its last reply still waits
        // unread) and send the command into the void.
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        m_freshConnection = false;
    }
    if (r.source) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, curlRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &st);
        if (r.sourceSize >= 0)
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.sourceSize));
    }

    o.code = curl_easy_perform(curl);
    curl_slist_free_all(quote);
    if (curl_off_t sent = 0; r.source && curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK)
        o.uploaded = qint64(sent);
    if (!st.partial.Lines.isEmpty())
        o.lastReply = st.partial;
    if (o.code != CURLE_OK)
        o.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(o.code));
    if (o.code == CURLE_OPERATION_TIMEDOUT)
        o.idle = true;
    if (o.code == CURLE_ABORTED_BY_CALLBACK && !o.aborted)
        o.aborted = true;
    // A shutdown cuts the connection: the failure that follows is the abort.
    if (o.code != CURLE_OK && m_abortAll.load())
        o.aborted = true;
    return o;
}

int Engine::openSocket(int family, int type, int protocol) {
    const std::lock_guard lock(m_socketsMutex);
    // After a hard stop no new connection is begun (a clearing up would make one).
    if (m_hardStop.load()) {
        errno = ECONNABORTED;
        return -1;
    }
    const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (fd >= 0)
        m_sockets.push_back(fd);
    return fd;
}

void Engine::closeSocket(int fd) {
    const std::lock_guard lock(m_socketsMutex);
    std::erase(m_sockets, fd);
    ::close(fd);
}

void Engine::cutConnections() {
    // Under the lock no socket is closed, so no number can have been given to another file.
    const std::lock_guard lock(m_socketsMutex);
    // A part file being removed is let go only by a hard stop.
    if (m_clearing && !m_hardStop.load())
        return;
    for (int fd : m_sockets)
        ::shutdown(fd, SHUT_RDWR);
}

// ---------------------------------------------------------------- life

namespace {

// Every engine alive, so that those whose socket outlives the application object are stopped
// and joined before it goes.
struct Engines {
    std::mutex mutex;
    std::vector<std::weak_ptr<Engine>> alive;
};

Engines& engines() {
    // Never destroyed: engines may end after static destruction began.
    static Engines* e = [] {
        auto* list = new Engines;
        qAddPostRoutine([] {
            std::vector<std::shared_ptr<Engine>> running;
            {
                std::lock_guard lock(engines().mutex);
                for (const std::weak_ptr<Engine>& w : engines().alive)
                    if (std::shared_ptr<Engine> engine = w.lock())
                        running.push_back(std::move(engine));
            }
            for (const std::shared_ptr<Engine>& engine : running)
                engine->join();
        });
        return list;
    }();
    return *e;
}

} // namespace

std::shared_ptr<Engine> Engine::start(const Settings& settings, Post post,
                                      std::shared_ptr<Transcript> transcript) {
    HttpClient::globalInit();
    std::shared_ptr<Engine> engine(new Engine(settings, std::move(post), std::move(transcript)));
    {
        Engines& list = engines();
        std::lock_guard lock(list.mutex);
        std::erase_if(list.alive, [](const std::weak_ptr<Engine>& w) { return w.expired(); });
        list.alive.push_back(engine);
    }
    engine->m_thread = std::thread([raw = engine.get()] { raw->run(); });
    return engine;
}

Engine::Engine(const Settings& settings, Post post, std::shared_ptr<Transcript> transcript)
    : m_settings(settings), m_post(std::move(post)), m_transcript(std::move(transcript)) {}

Engine::~Engine() {
    join();
}

void Engine::join() {
    if (!m_thread.joinable())
        return;
    if (!waitFinished(0))
        shutdown(false, true);
    m_thread.join();
}

void Engine::submit(Job job) {
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_cv.notify_all();
}

void Engine::abortJob(quint64 jobId) {
    m_abortJob.store(jobId);
    std::lock_guard lock(m_mutex);
    std::erase_if(m_jobs, [jobId](const Job& j) { return j.id == jobId; });
}

void Engine::abortCurrentAction() {
    m_abortAction.store(m_actionSeq.load());
}

void Engine::shutdown(bool sendQuit, bool hard) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.clear();
        Job j;
        j.kind = sendQuit ? Job::Quit : Job::Drop;
        m_jobs.push_back(j);
    }
    if (hard)
        m_hardStop.store(true);
    m_abortAll.store(true);
    // libcurl asks whether to go on only now and then (not while it waits for a reply to a
    // command): without goodbye, the connection is cut at once.
    if (!sendQuit || hard)
        cutConnections();
    m_cv.notify_all();
}

bool Engine::waitFinished(int ms) {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_finished; });
}

void Engine::run() {
    m_curl = curl_easy_init();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return !m_jobs.empty(); });
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (job.kind == Job::Quit || job.kind == Job::Drop) {
            m_abortAll.store(false);
            closeConnection(job.kind == Job::Quit);
            break;
        }
        m_currentJob.store(job.id);
        m_jobGeneration = job.generation;
        m_freshConnection = job.freshConnection;
        m_fd.store(-1);
        if (!m_curl)
            reportNoHandle();
        else if (!m_abortAll.load())
            execute(job);
        m_currentJob.store(0);
        if (m_dead || !m_curl) {
            closeConnection(false);
            break;
        }
        curl_socket_t fd = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_ACTIVESOCKET, &fd) == CURLE_OK &&
            fd != CURL_SOCKET_BAD)
            m_fd.store(int(fd));
    }
    m_fd.store(-1);
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_jobs.clear();
    }
    m_cv.notify_all();
    // Whatever generation it served: the socket learns that a connection on its way out is gone
    // (it joins this thread before it goes, so it is there to hear it).
    Event ended;
    ended.kind = Event::Ended;
    m_post(std::move(ended));
}

void Engine::closeConnection(bool sendQuit) {
    if (!m_curl)
        return;
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!sendQuit) {
        // Closing without goodbye: cut the socket, so the QUIT that libcurl would send goes nowhere.
        curl_socket_t fd = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &fd) == CURLE_OK && fd != CURL_SOCKET_BAD)
            ::shutdown(fd, SHUT_RDWR);
    } else {
        // Cleanup sends QUIT on a live connection; keep the debug hook out of it. A server that
        // does not answer the goodbye holds up whoever waits for this thread only briefly.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                         long(qMin(3, qMax(1, m_settings.timeoutSeconds))));
        m_transcript->append(QStringLiteral("> QUIT"));
    }
    curl_easy_cleanup(curl);
    m_curl = nullptr;
}

void Engine::emitEvent(Event e) {
    e.generation = m_jobGeneration;
    m_post(std::move(e));
}

namespace {
Event plainEvent(Event::Kind kind, const QString& a, const QString& b, bool f1, bool last) {
    Event e;
    e.kind = kind;
    e.a = a;
    e.b = b;
    e.f1 = f1;
    e.last = last;
    return e;
}
} // namespace

void Engine::emitEvent(Event::Kind kind, const QString& a, const QString& b, bool f1) {
    emitEvent(plainEvent(kind, a, b, f1, false));
}

void Engine::emitLast(Event::Kind kind, const QString& a, const QString& b, bool f1) {
    emitEvent(plainEvent(kind, a, b, f1, true));
}

void Engine::progress(const QString& task, const QString& status) {
    emitEvent(Event::Progress, task, status);
}

bool Engine::jobAborted() const {
    return m_abortAll.load() || m_abortJob.load() == m_currentJob.load();
}

// ---------------------------------------------------------------- paths

QString Engine::resolve(const QString& path) const {
    if (path.isEmpty())
        return m_cwd;
    if (path.startsWith('/'))
        return cleanPath(path);
    return cleanPath(FTPModule::JoinPath(m_cwd, path));
}

// In UTF-8, a name's bytes that are no UTF-8 are kept as such (as file names on disk are): a file a
// receiver holds under a Latin-1 name can be named again, and one of a settings folder arrives
// under its own bytes.
QByteArray Engine::encode(const QString& text) const {
    if (m_settings.encoding == QStringConverter::Utf8)
        return PathBytes::encode(text);
    QStringEncoder enc(m_settings.encoding);
    return enc(text);
}

QString Engine::decode(const QByteArray& bytes) const {
    if (m_settings.encoding == QStringConverter::Utf8)
        return PathBytes::decode(bytes);
    QStringDecoder dec(m_settings.encoding);
    return dec(bytes);
}

bool Engine::safe(const QString& path, Outcome* o) const {
    // A line break would end the command and let the rest of the name run as a command of its own.
    if (path.contains('\r') || path.contains('\n') || path.contains(QChar(0))) {
        if (o) {
            o->localFailed = true;
            o->localError = QStringLiteral("Refused a name with a line break: ") +
                            QString(path).replace('\r', ' ').replace('\n', ' ');
        }
        return false;
    }
    return true;
}

bool Engine::carried(const QString& path, Outcome* o) const {
    if (!safe(path, o))
        return false;
    const auto control = std::find_if(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x20; });
    if (control == path.cend())
        return true;
    if (o) {
        QString shown = path;
        for (QChar& c : shown)
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        o->localFailed = true;
        o->localError = (control->unicode() == '\t' ? QStringLiteral("Refused a name with a tab: ")
                                                      : QStringLiteral("Refused a name with a control character: ")) +
                        shown;
    }
    return false;
}

// ---------------------------------------------------------------- failures

bool Engine::reportFailure(const Outcome& o, bool last, bool duringLogin) {
    if (o.aborted && !o.idle && !o.localFailed)
        return false;
    Event e;
    e.last = last;
    if (o.localFailed) {
        e.kind = Event::ProtocolError;
        e.response = FTPResponse::local(o.localError);
    } else if (o.idle || o.code == CURLE_OPERATION_TIMEDOUT) {
        e.kind = Event::TimedOut;
        e.command = o.lastCommand;
        e.response = o.lastReply;
        e.sessionEnded = duringLogin;
    } else if (o.code == CURLE_COULDNT_RESOLVE_HOST) {
        e.kind = Event::TCPError;
        e.code = kNameResolution;
        e.sessionEnded = true;
    } else if (o.code == CURLE_COULDNT_CONNECT || o.code == CURLE_RECV_ERROR || o.code == CURLE_SEND_ERROR ||
               o.code == CURLE_GOT_NOTHING || o.code == CURLE_PARTIAL_FILE) {
        e.kind = Event::TCPError;
        e.code = kLostConnection;
        e.sessionEnded = true;
    } else if (o.code == CURLE_LOGIN_DENIED) {
        e.kind = duringLogin ? Event::LoginFailed : Event::ProtocolError;
        e.response = o.lastReply.Lines.isEmpty() ? FTPResponse::local(o.error) : o.lastReply;
        e.sessionEnded = true;
    } else if (duringLogin) {
        e.kind = Event::LoginFailed;
        e.response = o.lastReply.Code >= 400 ? o.lastReply : FTPResponse::local(o.error);
        e.sessionEnded = true;
    } else {
        e.kind = Event::ProtocolError;
        e.response = o.lastReply.Code >= 400 ? o.lastReply : FTPResponse::local(o.error);
    }
    if (e.sessionEnded)
        m_dead = true;
    emitEvent(e);
    return true;
}

// Without a handle (libcurl missing or broken) the session ends at its first job, saying why.
void Engine::reportNoHandle() {
    Event e;
    e.kind = Event::LoginFailed;
    const QString why = CurlLibrary::loadError();
    e.response = FTPResponse::local(why.isEmpty() ? QStringLiteral("cannot create a connection")
                                                  : QStringLiteral("cannot create a connection: ") + why);
    e.sessionEnded = true;
    e.last = true;
    emitEvent(e);
}

bool Engine::fail(const Outcome& o, FTPResponse& response, bool last) {
    reportFailure(o, last);
    // A cut or silent connection leaves the server's last good reply behind ("125 Data connection
    // already open"), which is not what went wrong. Its code stays: it refused nothing, and callers
    // tell a cut from a refusal (and a server's failure from a local one) by it.
    const QString broken = brokenText(o);
    if (o.localFailed)
        response = FTPResponse::local(o.localError);
    else if (!broken.isEmpty())
        response = FTPResponse{o.lastReply.Code, broken, {broken}};
    else
        response = o.lastReply;
    return false;
}

QString Engine::brokenText(const Outcome& o) const {
    if (o.localFailed)
        return {};
    // The server named its passive port and libcurl failed to reach it: no command followed.
    const QString passive = o.lastCommand.Text.section(' ', 0, 0).toUpper();
    const bool dataConnect = (passive == QLatin1String("EPSV") || passive == QLatin1String("PASV")) &&
                             (o.lastReply.Code == 227 || o.lastReply.Code == 229);
    if (dataConnect && (o.idle || o.code == CURLE_OPERATION_TIMEDOUT))
        return QStringLiteral("the receiver's data connection could not be opened in %1 seconds")
            .arg(qMax(1, m_settings.connectTimeoutSeconds));
    if (dataConnect && o.code == CURLE_COULDNT_CONNECT)
        return QStringLiteral("the receiver's data connection could not be opened");
    if (o.idle || o.code == CURLE_OPERATION_TIMEDOUT)
        return QStringLiteral("nothing came through for %1 seconds, so it was stopped")
            .arg(qMax(1, m_settings.timeoutSeconds));
    if (o.code == CURLE_RECV_ERROR || o.code == CURLE_SEND_ERROR || o.code == CURLE_GOT_NOTHING ||
        o.code == CURLE_PARTIAL_FILE || o.code == CURLE_COULDNT_CONNECT ||
        (o.code == CURLE_UPLOAD_FAILED && o.lastReply.Code < 400))
        return QStringLiteral("the connection to the receiver was cut");
    return {};
}

bool Engine::failLocally(const QString& error, FTPResponse& response) {
    Outcome o;
    o.localFailed = true;
    o.localError = error;
    return fail(o, response);
}

// ---------------------------------------------------------------- jobs

void Engine::execute(const Job& job) {
    switch (job.kind) {
    case Job::Login:
        doLogin();
        break;
    case Job::List:
        doList(job);
        break;
    case Job::Pwd:
        doPwd();
        break;
    case Job::Cwd:
        doCwd(job);
        break;
    case Job::Rename:
        doRename(job);
        break;
    case Job::Queue:
        doQueue(job);
        break;
    case Job::Quit:
    case Job::Drop:
        break;
    }
}

void Engine::doLogin() {
    progress(kTaskLogin, QStringLiteral("Connecting"));
    Request r;
    r.nobody = true;
    const Outcome o = perform(r);
    if (!o.ok()) {
        reportFailure(o, true, true);
        m_dead = true;
        return;
    }
    char* entry = nullptr;
    if (curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
        m_cwd = cleanPath(decode(QByteArray(entry)));
    if (m_cwd.isEmpty())
        m_cwd = QStringLiteral("/");
    removeLeftParts();
    emitLast(Event::LoggedIn, m_cwd);
}

void Engine::doList(const Job& job) {
    const QString folder = resolve(job.path);
    Outcome check;
    if (!safe(folder, &check)) {
        reportFailure(check, true);
        return;
    }
    progress(kTaskList, kStatusCwd);
    QByteArray data;
    Request r;
    r.quote = {"CWD " + encode(folder), "PWD"};
    r.customRequest = job.allFiles ? "LIST -a" : "LIST";
    r.sink = &data;
    r.listing = true;
    const Outcome o = perform(r);
    if (!o.ok()) {
        reportFailure(o, true);
        return;
    }
    QString listed = folder;
    for (const FTPResponse& reply : o.replies)
        if (reply.Code == 257 && !pwdFrom(reply).isEmpty())
            listed = pwdFrom(reply);
    m_cwd = listed;
    emitLast(Event::ListReceived, listed, decode(data), job.allFiles);
}

void Engine::doPwd() {
    progress(kTaskPwd, QStringLiteral("Requesting"));
    FTPResponse response;
    if (simpleCommands({"PWD"}, response)) {
        emitLast(Event::JobDone);
    }
}

void Engine::doCwd(const Job& job) {
    const QString folder = resolve(job.path);
    progress(kTaskCwd, kStatusCwd);
    FTPResponse response;
    QString pwd;
    if (!simpleCommands({"CWD " + encode(folder), "PWD"}, response, &pwd))
        return;
    m_cwd = pwd.isEmpty() ? folder : pwd;
    emitLast(Event::ChangedDirectory, m_cwd);
}

void Engine::doRename(const Job& job) {
    const QString from = resolve(job.path);
    const QString to = resolve(job.path2);
    progress(kTaskRename, "Renaming " + quotedName(from));
    FTPResponse response;
    if (!simpleCommands({"RNFR " + encode(from), "RNTO " + encode(to)}, response))
        return;
    emitLast(Event::RenameSuccess, from, to);
}

// Runs commands on the control connection; reports a failure (by default as the job's last event).
bool Engine::simpleCommands(const QList<QByteArray>& commands, FTPResponse& response, QString* pwd,
                            bool last) {
    Outcome check;
    for (const QByteArray& c : commands)
        if (!safe(decode(c), &check))
            return fail(check, response, last);
    Request r;
    r.quote = commands;
    r.nobody = true;
    const Outcome o = perform(r);
    response = o.lastReply;
    if (!o.ok())
        return fail(o, response, last);
    if (pwd)
        for (const FTPResponse& reply : o.replies)
            if (reply.Code == 257)
                *pwd = pwdFrom(reply);
    return true;
}

void Engine::doQueue(const Job& job) {
    bool stopped = false;
    m_written.clear();
    m_listedFolders.clear();
    m_viaPartFile = job.viaPartFile;
    const auto plainAgain = qScopeGuard([this] {
        m_viaPartFile = false;
        m_listedFolders.clear();
    });
    for (int i = 0; i < job.actions.size(); ++i) {
        if (jobAborted())
            return;
        const qint64 seq = m_actionSeq.fetch_add(1) + 1;
        Event started;
        started.kind = Event::ActionStarted;
        started.index = i;
        emitEvent(started);

        FTPResponse response;
        m_leftOut.clear();
        m_modesNotKept.clear();
        // A run of file uploads lists each folder once; anything else may change the folders.
        if (job.actions[i].kind != FTPAction::Kind::UploadFile)
            m_listedFolders.clear();
        const bool ok = runAction(job.actions[i], job.stopOnError, response);
        if (jobAborted())
            return;
        Event finished;
        finished.kind = Event::ActionFinished;
        finished.index = i;
        finished.f1 = ok;
        finished.response = response;
        finished.list = std::exchange(m_leftOut, {});
        finished.notes = std::exchange(m_modesNotKept, {});
        emitEvent(finished);
        const bool actionAborted = m_abortAction.load() == seq;
        if (!ok && !actionAborted && (job.stopOnError || m_dead)) {
            stopped = true;
            break;
        }
    }
    m_written.clear();
    emitLast(Event::QueueCompleted, {}, {}, stopped);
}

// Failures inside an action are reported as they happen (ProtocolError, TCPError, TimedOut);
// the queue's outcome follows from the result.
bool Engine::runAction(const FTPAction& a, bool stopOnError, FTPResponse& response) {
    const auto commands = [&](const QList<QByteArray>& cmds, QString* pwd = nullptr) {
        return simpleCommands(cmds, response, pwd, false);
    };

    switch (a.kind) {
    case FTPAction::Kind::DownloadFile:
        return downloadFile(resolve(a.RemotePath), a.LocalPath, a, false, response);

    case FTPAction::Kind::UploadFile:
        return uploadFile(a.LocalPath, resolve(a.RemotePath), a, response);

    case FTPAction::Kind::DownloadDirectory: {
        const QString remote = resolve(a.RemotePath);
        if (!downloadTree(remote, a.LocalPath, a, stopOnError, 0, response))
            return false;
        directoryDone(remote, a.LocalPath, a, false);
        return true;
    }

    case FTPAction::Kind::UploadFolder: {
        const QString remote = resolve(a.RemotePath);
        if (!uploadTree(a.LocalPath, remote, a, stopOnError, 0, response))
            return false;
        directoryDone(remote, a.LocalPath, a, true);
        return true;
    }

    case FTPAction::Kind::Delete: {
        const QString remote = resolve(a.RemotePath);
        bool ok = false;
        if (!a.IsFolder) {
            ok = deleteFile(remote, response);
        } else {
            if (remote == "/")
                return failLocally(QStringLiteral("Refused to delete the root folder"), response);
            // A link is removed itself: find out what the path is before going into it.
            QList<FTPListItemOriginal> siblings;
            const QString parent = FTPModule::ParentDirectory(remote);
            const QString name = remote.section('/', -1);
            const FTPListItemOriginal* entry = nullptr;
            if (listFolder(parent, siblings, response, false))
                for (const auto& s : siblings)
                    if (s.Name() == name)
                        entry = &s;
            if (m_dead || jobAborted())
                return false;
            if (entry && !entry->IsDirectory())
                ok = deleteFile(remote, response);
            else
                ok = deleteTree(remote, 0, response);
        }
        if (!ok)
            return false;
        emitEvent(Event::DeleteSuccess, remote, {}, a.IsFolder);
        return true;
    }

    case FTPAction::Kind::DeleteMatching: {
        const QString pattern = resolve(a.RemotePath);
        const QString folder = FTPModule::ParentDirectory(pattern);
        const QString glob = pattern.section('/', -1);
        QList<FTPListItemOriginal> entries;
        if (!listFolder(folder, entries, response))
            return false;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(glob));
        bool ok = true;
        for (const auto& entry : entries) {
            const QString name = entry.Name();
            if (!FileNames::isPlain(name) || (name.startsWith('.') && !glob.startsWith('.')))
                continue;
            if (entry.IsDirectory() || !re.match(name).hasMatch())
                continue;
            const QString path = FTPModule::JoinPath(folder, name);
            if (!deleteFile(path, response)) {
                ok = false;
                if (stopOnError || m_dead || jobAborted())
                    return false;
                continue;
            }
            emitEvent(Event::DeleteSuccess, path);
        }
        return ok;
    }

    case FTPAction::Kind::Rename: {
        const QString from = resolve(a.RemotePath);
        const QString to = resolve(a.NewPath);
        progress(kTaskRename, "Renaming " + quotedName(from));
        if (!commands({"RNFR " + encode(from), "RNTO " + encode(to)}))
            return false;
        emitEvent(Event::RenameSuccess, from, to);
        return true;
    }

    case FTPAction::Kind::CreateDirectory: {
        const QString remote = resolve(a.RemotePath);
        progress(kTaskMkdir, "Creating " + quotedName(remote));
        if (!commands({"MKD " + encode(remote)}))
            return false;
        emitEvent(Event::DirectoryCreated, remote);
        return true;
    }

    case FTPAction::Kind::ChangeDirectory: {
        const QString remote = resolve(a.RemotePath);
        progress(kTaskCwd, kStatusCwd);
        QString pwd;
        if (!commands({"CWD " + encode(remote), "PWD"}, &pwd))
            return false;
        m_cwd = pwd.isEmpty() ? remote : pwd;
        emitEvent(Event::ChangedDirectory, m_cwd);
        return true;
    }

    case FTPAction::Kind::ChangePermissions: {
        const QString remote = resolve(a.RemotePath);
        progress(kTaskChmod, "Changing " + quotedName(remote));
        return commands({"SITE CHMOD " + encode(a.Permissions) + ' ' + encode(remote)});
    }

    case FTPAction::Kind::Command:
        progress(kTaskCommand, "Sending \"" + a.Command.section(' ', 0, 0) + '"');
        return commands({encode(a.Command)});
    }
    return false;
}

bool Engine::listFolder(const QString& folder, QList<FTPListItemOriginal>& entries, FTPResponse& response,
                        bool report) {
    Outcome check;
    if (!safe(folder, &check)) {
        if (report)
            reportFailure(check, false);
        response = FTPResponse::local(check.localError);
        return false;
    }
    QByteArray data;
    Request r;
    r.quote = {"CWD " + encode(folder)};
    r.customRequest = "LIST -a";
    r.sink = &data;
    const Outcome o = perform(r);
    response = o.lastReply;
    if (!o.ok()) {
        if (report || o.code != CURLE_QUOTE_ERROR)
            reportFailure(o, false);
        // Not the server's last good reply ("227 Entering passive mode") when that is not what failed.
        if (const QString broken = brokenText(o); !broken.isEmpty())
            response = FTPResponse{o.lastReply.Code, broken, {broken}};
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& line : decode(data).split('\n', Qt::SkipEmptyParts)) {
        FTPListItemOriginal item;
        if (item.Parse(line, folder, now))
            entries.append(item);
    }
    return true;
}

bool Engine::cannotWrite(const QString& what, const QString& local, const QString& why, bool inWalk,
                         FTPResponse& response) {
    const QString error = what.arg(local) + QStringLiteral(": ") + PathBytes::nameRefusal(local, why);
    if (inWalk && refusesName(why)) {
        leaveOut(error);
        return true;
    }
    return failLocally(error, response);
}

bool Engine::downloadFile(const QString& remote, const QString& local, const FTPAction& a, bool inWalk,
                          FTPResponse& response) {
    progress(kTaskDownload, "Transferring " + quotedName(remote));
    Outcome o;
    if (!carried(remote, &o))
        return fail(o, response);
    // Two files of the receiver whose names differ in letter case only are one on a stick: the
    // second would replace the first.
    if (QString why, other = writtenAs(local, &why); !other.isEmpty())
        return failLocally(
            why.isEmpty() ? kNotBeside.arg(local, other) : kNotToldApart.arg(local, other, why), response);
    // The old local file stays until the new one is complete; the name is written as the
    // receiver spells it.
    PathBytes::SaveFile target(local);
    if (!target.open())
        return cannotWrite(kCannotWrite, local, target.errorString(), inWalk, response);
    Request r;
    r.path = remote;
    r.target = &target;
    r.reportTransfer = true;
    o = perform(r);
    if (!o.ok()) {
        target.cancel();
        return o.localFailed ? cannotWrite(kCannotWrite, local, o.localError, inWalk, response)
                             : fail(o, response);
    }
    response = o.lastReply;
    const qint64 size = target.size();
    if (!target.commit())
        return cannotWrite(kCannotWrite, local, target.errorString(), inWalk, response);
    written(local);
    fileDone(remote, local, a, size, false);
    return true;
}

bool Engine::uploadFile(const QString& local, const QString& remote, const FTPAction& a,
                        FTPResponse& response) {
    QFile source;
    const bool isFile = PathBytes::isFile(local);
    QString why = QStringLiteral("not a file");
    if (!isFile || !PathBytes::openForReading(source, local, &why)) {
        progress(kTaskUpload, "Transferring " + quotedName(remote));
        return failLocally(kCannotRead.arg(local, why), response);
    }
    return sendFile(source, local, remote, a, response);
}

bool Engine::sendFile(QFile& source, const QString& local, const QString& remote, const FTPAction& a,
                      FTPResponse& response, const QList<FTPListItemOriginal>* listed) {
    if (m_viaPartFile)
        return sendViaPartFile(source, local, remote, a, listed, response);
    progress(kTaskUpload, "Transferring " + quotedName(remote));
    Outcome o;
    if (!carried(remote, &o))
        return fail(o, response);
    Request r;
    r.path = remote;
    r.source = &source;
    r.sourceSize = source.size();
    r.reportTransfer = true;
    o = perform(r);
    if (!o.ok())
        return fail(o, response);
    response = o.lastReply;
    fileDone(remote, local, a, r.sourceSize, true);
    return true;
}

bool Engine::findLanding(const QString& remote, const QList<FTPListItemOriginal>* listed, Landing& landing,
                         FTPResponse& response) {
    // A folder the server does not list (a refused CWD) holds nothing known: the upload goes in as
    // a new file, or fails where the folder is missing.
    // Files the run of uploads has put in since its listing (their mode unknown).
    QStringList added;
    const auto look = [&](const QString& folder, QList<FTPListItemOriginal>& entries) {
        if (const auto known = m_listedFolders.constFind(folder); known != m_listedFolders.constEnd()) {
            entries = known->entries;
            added = known->added;
            return true;
        }
        added.clear();
        if (!listFolder(folder, entries, response, false) && (m_dead || jobAborted()))
            return false;
        m_listedFolders.insert(folder, {entries, {}});
        return true;
    };
    QString path = remote;
    QList<FTPListItemOriginal> entries;
    if (listed)
        entries = *listed;
    else if (!look(FTPModule::ParentDirectory(path), entries))
        return false;
    for (int hops = 0;; ++hops) {
        const QString name = path.section('/', -1);
        const FTPListItemOriginal* entry = nullptr;
        landing.namesBeside = added;
        for (const auto& e : entries) {
            landing.namesBeside << e.Name();
            if (!entry && e.Name() == name)
                entry = &e;
        }
        if (name.isEmpty() || (entry && entry->IsDirectory()))
            return failLocally(kNotInPlaceOfFolder.arg(path), response);
        if (!entry || !entry->IsLink()) {
            landing.path = path;
            landing.exists = entry != nullptr || added.contains(name);
            landing.mode = entry ? modeDigits(entry->Permissions()) : QString();
            return true;
        }
        // The link stays; the file it names is what gets replaced.
        const QString target = entry->LinksTo();
        if (target.isEmpty() || hops >= kMaxLinks)
            return failLocally(kLinkUnresolved.arg(remote), response);
        path = normalizedPath(target.startsWith('/') ? target
                                                     : FTPModule::ParentDirectory(path) + '/' + target);
        entries.clear();
        added.clear();
        if (!look(FTPModule::ParentDirectory(path), entries))
            return false;
    }
}

bool Engine::sendViaPartFile(QFile& source, const QString& local, const QString& remote, const FTPAction& a,
                             const QList<FTPListItemOriginal>* listed, FTPResponse& response) {
    progress(kTaskUpload, "Transferring " + quotedName(remote));
    Outcome o;
    if (!carried(remote, &o))
        return fail(o, response);
    Landing landing;
    if (!findLanding(remote, listed, landing, response))
        return false;
    // A link's file is written under its own name, which the transfer may not carry either.
    if (landing.path != remote && !carried(landing.path, &o))
        return fail(o, response);
    // Hidden, and named after the file, so one left by a cut connection tells what it was.
    QString stem = landing.path.section('/', -1);
    while (encode(stem).size() > kPartStemBytes)
        stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    QString partName;
    do {
        // In one pass: a "%1" or "%2" in the name is the name's own.
        partName = QStringLiteral(".%1.%2.part")
                       .arg(stem, QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                           QLatin1Char('0')));
    } while (landing.namesBeside.contains(partName));
    const QString part = FTPModule::JoinPath(FTPModule::ParentDirectory(landing.path), partName);

    Request r;
    r.path = part;
    r.source = &source;
    r.sourceSize = source.size();
    r.reportTransfer = true;
    o = perform(r);
    if (!o.ok()) {
        removeQuietly(part, o.uploaded);
        fail(o, response);
        // The target was never touched: what was there stays.
        if (landing.exists && !brokenText(o).isEmpty()) {
            response.Text += QStringLiteral("; the old file is kept");
            response.Lines = {response.Text};
        }
        return false;
    }
    // The file keeps its mode (an execute bit above all). A server that refuses SITE CHMOD gives
    // the new one its own default; the upload still goes in (writing over the target instead would
    // leave it cut short by a cut), and the end of the transfer names the mode that went.
    bool modeRefused = false;
    if (landing.exists && !landing.mode.isEmpty() && !jobAborted())
        modeRefused = !quietCommands({"SITE CHMOD " + landing.mode.toLatin1() + ' ' + encode(part)});
    if (jobAborted()) {
        removeQuietly(part, r.sourceSize);
        return false;
    }
    Request rename;
    rename.quote = {"RNFR " + encode(part), "RNTO " + encode(landing.path)};
    rename.nobody = true;
    o = perform(rename);
    if (!o.ok()) {
        removeQuietly(part, r.sourceSize);
        return fail(o, response);
    }
    response = o.lastReply;
    if (const auto known = m_listedFolders.find(FTPModule::ParentDirectory(landing.path));
        known != m_listedFolders.end() && !landing.exists)
        known->added << landing.path.section('/', -1);
    if (modeRefused && !m_dead && !jobAborted())
        noteModeNotKept(landing);
    fileDone(remote, local, a, r.sourceSize, true);
    return true;
}

void Engine::noteModeNotKept(const Landing& landing) {
    const auto shown = [](const QString& digits) {
        return QString::number(digits.toInt(nullptr, 8), 8).rightJustified(4, '0');
    };
    // The mode a new file gets is the server's own: looked at once per connection.
    if (m_serverFileMode.isEmpty()) {
        QList<FTPListItemOriginal> entries;
        FTPResponse ignored;
        const QString name = landing.path.section('/', -1);
        if (listFolder(FTPModule::ParentDirectory(landing.path), entries, ignored, false))
            for (const auto& e : entries)
                if (e.Name() == name)
                    m_serverFileMode = modeDigits(e.Permissions());
    }
    if (!m_serverFileMode.isEmpty() && m_serverFileMode.toInt(nullptr, 8) == landing.mode.toInt(nullptr, 8))
        return;
    m_modesNotKept << landing.path + QStringLiteral(": ") + shown(landing.mode) +
                          QStringLiteral(" before, now ") +
                          (m_serverFileMode.isEmpty() ? QStringLiteral("the server's own mode")
                                                      : shown(m_serverFileMode));
}

bool Engine::quietCommands(const QList<QByteArray>& commands, bool ignoreJobAbort) {
    Request r;
    r.quote = commands;
    r.nobody = true;
    r.ignoreJobAbort = ignoreJobAbort;
    return perform(r).ok();
}

namespace {

// Part files whose removal did not reach their server (a stalled or stopped receiver), per
// server and login, with the bytes sent into each: the next login there removes them, so they do
// not pile up on the receiver's flash.
struct LeftPart {
    QString path;
    qint64 sent = 0;
};

struct LeftParts {
    std::mutex mutex;
    QHash<QString, QList<LeftPart>> byServer;
};

LeftParts& leftParts() {
    // Never destroyed: engines may end after static destruction began.
    static LeftParts* parts = new LeftParts;
    return *parts;
}

// Whether a failed command of a removal was refused for good (5xx: not there, not a file, not
// allowed). A passing refusal (4xx: busy, closing down) leaves the command to be tried again,
// as does a server that did not answer at all.
bool refusedForGood(const Engine::Outcome& o) {
    return o.code == CURLE_QUOTE_ERROR && o.lastReply.Code >= 500;
}

} // namespace

QString Engine::serverKey() const {
    return m_settings.user + QLatin1Char('@') + m_settings.host.toLower() + QLatin1Char(':') +
           QString::number(m_settings.port);
}

void Engine::removeQuietly(const QString& remote, qint64 leftSize) {
    const auto remember = [&] {
        if (leftSize < 0)
            return;
        LeftParts& parts = leftParts();
        const std::lock_guard lock(parts.mutex);
        parts.byServer[serverKey()].append({remote, leftSize});
    };
    // Also after the connection was closed or the job stopped (over a new connection where the
    // old one is gone); only a hard stop leaves the part file behind.
    if (m_hardStop.load()) {
        remember();
        return;
    }
    {
        const std::lock_guard lock(m_socketsMutex);
        m_clearing = true;
    }
    Request r;
    r.quote = {"DELE " + encode(remote)};
    r.nobody = true;
    r.ignoreJobAbort = true;
    const Outcome o = perform(r);
    {
        const std::lock_guard lock(m_socketsMutex);
        m_clearing = false;
    }
    // A server that refused for good (the file was never made, or it is not ours to remove) has
    // nothing left to remove.
    if (!o.ok() && !o.localFailed && !refusedForGood(o))
        remember();
}

void Engine::removeLeftParts() {
    QList<LeftPart> left;
    {
        LeftParts& parts = leftParts();
        const std::lock_guard lock(parts.mutex);
        left = parts.byServer.take(serverKey());
    }
    QList<LeftPart> again;
    // A server that does not answer holds the login up once, not once for each file: the rest
    // wait for the next login.
    bool unanswered = false;
    // Kept for the next login, where not refused for good; the rest too where there was no answer
    // (a refusal is the server's answer; silent, cut or gone is not).
    const auto keep = [&](const LeftPart& part, const Outcome& o) {
        if (!refusedForGood(o))
            again.append(part);
        if (!(o.code == CURLE_QUOTE_ERROR && o.lastReply.Code >= 400))
            unanswered = true;
    };
    for (const LeftPart& part : left) {
        if (unanswered || m_hardStop.load()) {
            again.append(part);
            continue;
        }
        Request size;
        size.quote = {"TYPE I", "SIZE " + encode(part.path)};
        size.nobody = true;
        size.ignoreJobAbort = true;
        const Outcome o = perform(size);
        if (!o.ok()) {
            // Not there any more, or no size to tell: left alone.
            keep(part, o);
            continue;
        }
        bool known = false;
        qint64 now = -1;
        for (const FTPResponse& reply : o.replies)
            if (reply.Code == 213)
                now = reply.Text.trimmed().mid(4).trimmed().toLongLong(&known);
        // What the server kept of the upload is at most what was sent; anything else was written
        // by someone else since and stays.
        if (!known || now < 0 || now > part.sent)
            continue;
        Request dele;
        dele.quote = {"DELE " + encode(part.path)};
        dele.nobody = true;
        dele.ignoreJobAbort = true;
        if (const Outcome gone = perform(dele); !gone.ok())
            keep(part, gone);
    }
    if (!again.isEmpty()) {
        LeftParts& parts = leftParts();
        const std::lock_guard lock(parts.mutex);
        parts.byServer[serverKey()].append(again);
    }
}

void Engine::fileDone(const QString& remote, const QString& local, const FTPAction& a, qint64 size,
                      bool upload) {
    Event t;
    t.kind = Event::Transfer;
    t.x = t.y = double(size);
    emitEvent(t);
    Event e;
    e.kind = Event::FileComplete;
    e.a = remote;
    e.b = local;
    e.f1 = a.CustomMode;
    e.f2 = a.IsText;
    e.f3 = upload;
    e.f4 = false;
    emitEvent(e);
}

void Engine::directoryDone(const QString& remote, const QString& local, const FTPAction& a, bool upload) {
    Event e;
    e.kind = Event::DirectoryComplete;
    e.a = remote;
    e.b = local;
    e.f1 = a.CustomMode;
    e.f2 = a.IsText;
    e.f3 = upload;
    emitEvent(e);
}

bool Engine::downloadTree(const QString& remote, const QString& local, const FTPAction& a, bool stopOnError,
                          int depth, FTPResponse& response) {
    if (depth > kMaxDepth)
        return failLocally(kCannotMakeFolder.arg(local), response);
    // Merged into one on a stick, the two folders' files would replace each other.
    if (QString why, other = writtenAs(local, &why); !other.isEmpty())
        return failLocally(
            why.isEmpty() ? kNotBeside.arg(local, other) : kNotToldApart.arg(local, other, why), response);
    if (!PathBytes::makePath(local))
        return cannotWrite(kCannotMakeFolder, local, PathBytes::errorText(errno), depth > 0, response);
    written(local);
    progress(kTaskDownloadDir, kStatusCwd);
    QList<FTPListItemOriginal> entries;
    if (!listFolder(remote, entries, response))
        return false;
    for (const auto& entry : entries) {
        const QString name = entry.Name();
        // Hidden entries stay behind; links are never followed.
        if (!FileNames::isPlain(name) || !entry.Visible() || !(entry.IsDirectory() || entry.IsFile()))
            continue;
        const QString childRemote = FTPModule::JoinPath(remote, name);
        const QString childLocal = local + '/' + name;
        // Of two names the disk takes for one, the first stays and the second is left out.
        if (QString why, other = writtenAs(childLocal, &why); !other.isEmpty()) {
            leaveOut(why.isEmpty() ? kNotBeside.arg(childLocal, other)
                                   : kNotToldApart.arg(childLocal, other, why));
            continue;
        }
        const bool done = entry.IsDirectory()
                              ? downloadTree(childRemote, childLocal, a, stopOnError, depth + 1, response)
                              : downloadFile(childRemote, childLocal, a, true, response);
        if (!done && stopsWalk(childRemote, stopOnError, response))
            return false;
    }
    return true;
}

bool Engine::stopsWalk(const QString& item, bool stopOnError, const FTPResponse& response) {
    if (stopOnError || m_dead || jobAborted())
        return true;
    // A local failure names its file; a server's reply does not.
    leaveOut(response.Code == 0 ? response.Text : item + QStringLiteral(": ") + response.Text);
    return false;
}

namespace {

// Where names that differ in letter case only are looked up together.
QString writtenKey(const QString& local) {
    const qsizetype slash = local.lastIndexOf(QLatin1Char('/'));
    return local.left(slash + 1) + FolderWalk::toUpper(local.mid(slash + 1));
}

} // namespace

QString Engine::writtenAs(const QString& local, QString* why) const {
    for (const QString& earlier : m_written.value(writtenKey(local))) {
        if (earlier == local)
            continue;
        // One that cannot be told apart from the earlier one may replace it as well.
        QString unknown;
        const FolderWalk::Same same = FolderWalk::whetherSameFile(earlier, local, &unknown);
        if (same == FolderWalk::Same::Yes)
            return earlier;
        if (same == FolderWalk::Same::Unknown) {
            *why = unknown;
            return earlier;
        }
    }
    return {};
}

void Engine::written(const QString& local) {
    QStringList& spellings = m_written[writtenKey(local)];
    if (!spellings.contains(local))
        spellings << local;
}

bool Engine::uploadTree(const QString& local, const QString& remote, const FTPAction& a, bool stopOnError,
                        int depth, FTPResponse& response) {
    if (depth > kMaxDepth)
        return failLocally(kCannotReadFolder.arg(local, PathBytes::errorText(ELOOP)), response);
    if (const QString why = unreadableFolder(local); !why.isEmpty())
        return failLocally(kCannotReadFolder.arg(local, why), response);
    progress(kTaskUploadDir, "Creating " + quotedName(remote));
    Outcome check;
    if (!safe(remote, &check))
        return fail(check, response);
    // The folder may exist already; a real failure shows in the uploads that follow.
    Request r;
    r.quote = {"*MKD " + encode(remote)};
    r.nobody = true;
    const Outcome o = perform(r);
    if (!o.ok()) {
        reportFailure(o, false);
        response = o.lastReply;
        return false;
    }
    // What the folder holds already, where uploads replace what is there.
    QList<FTPListItemOriginal> present;
    if (m_viaPartFile && !listFolder(remote, present, response, false) && (m_dead || jobAborted()))
        return false;
    // Visible files and folders, listed by their bytes; symbolic links are not followed. One that
    // cannot be read is left out, and the rest goes.
    QStringList names = PathBytes::list(local);
    names.sort();
    for (const QString& name : names) {
        const QString item = local + '/' + name;
        struct stat entry;
        if (name.startsWith('.') || !PathBytes::linkStat(item, &entry) ||
            !(S_ISDIR(entry.st_mode) || S_ISREG(entry.st_mode)))
            continue;
        const QString childRemote = FTPModule::JoinPath(remote, name);
        bool done;
        if (S_ISDIR(entry.st_mode)) {
            if (const QString why = unreadableFolder(item); !why.isEmpty()) {
                leaveOut(kCannotReadFolder.arg(item, why));
                continue;
            }
            done = uploadTree(item, childRemote, a, stopOnError, depth + 1, response);
        } else {
            QFile source;
            QString why;
            if (!PathBytes::openForReading(source, item, &why)) {
                leaveOut(kCannotRead.arg(item, why));
                continue;
            }
            done = sendFile(source, item, childRemote, a, response, m_viaPartFile ? &present : nullptr);
        }
        if (!done && stopsWalk(childRemote, stopOnError, response))
            return false;
    }
    return true;
}

bool Engine::deleteFile(const QString& remote, FTPResponse& response) {
    progress(kTaskDelete, "Deleting " + quotedName(remote));
    Outcome check;
    if (!safe(remote, &check))
        return fail(check, response);
    return simpleCommands({"DELE " + encode(remote)}, response, nullptr, false);
}

bool Engine::deleteTree(const QString& remote, int depth, FTPResponse& response) {
    if (depth > kMaxDepth)
        return false;
    QList<FTPListItemOriginal> entries;
    if (!listFolder(remote, entries, response))
        return false;
    for (const auto& entry : entries) {
        const QString name = entry.Name();
        if (name == "." || name == "..")
            continue;
        if (!FileNames::isPlain(name))
            return failLocally(QStringLiteral("Refused the listed name %1").arg(name), response);
        const QString child = FTPModule::JoinPath(remote, name);
        // A link inside is removed itself, never followed.
        const bool done =
            entry.IsDirectory() ? deleteTree(child, depth + 1, response) : deleteFile(child, response);
        if (!done)
            return false;
    }
    progress(kTaskDeleteDir, "Deleting " + quotedName(remote));
    return simpleCommands({"RMD " + encode(remote)}, response, nullptr, false);
}

} // namespace ftpinternal
