#include "movies/DownloadSocket.h"

#include "core/GlobalsLog.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/PathBytes.h"
#include "receiver/BoxAddress.h"
#include "receiver/ReceiverCertificates.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Outcome { Complete, Failed, NoSpace, Aborted };

// "bytes 100-199/1000": the first byte and the whole size (0 when "*").
bool parseContentRange(const QByteArray& value, quint64& first, quint64& size) {
    const QByteArray v = value.trimmed();
    if (!v.startsWith("bytes "))
        return false;
    const QByteArray rest = v.mid(6);
    const qsizetype dash = rest.indexOf('-');
    const qsizetype slash = rest.indexOf('/');
    if (dash < 0 || slash < dash)
        return false;
    bool ok = false;
    first = rest.left(dash).toULongLong(&ok);
    if (!ok)
        return false;
    size = rest.mid(slash + 1).toULongLong(&ok);
    if (!ok)
        size = 0;
    return true;
}

// The size of the part file under its own name, never of what a link there leads to.
quint64 partSize(const QString& part) {
    struct stat st;
    return PathBytes::look(part, &st, false) && S_ISREG(st.st_mode) ? quint64(st.st_size) : 0;
}

// Opens the part file for writing (made where it is missing), emptied unless append: a regular
// file under its own name only. What took its name (a FIFO, whose open for writing waits for a
// reader, a device, a link to any of them or to a user's file) is looked at and never written to;
// why in *why where it cannot be opened. *made gets the file's identity, to know it at the end.
bool openPart(QFile& file, const QString& part, bool append, QString* why, struct stat* made) {
    const auto fail = [why](int error) {
        *why = PathBytes::errorText(error);
        return false;
    };
    struct stat st;
    if (PathBytes::look(part, &st, false) && !S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? EISDIR : PathBytes::kNotRegular);
    // Without waiting or following, for what took the name after the look.
    const QByteArray p = PathBytes::encode(part);
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | (append ? O_APPEND : 0);
    const int fd = PathBytes::keepIfRegular(PathBytes::retried([&] { return ::open(p.constData(), flags, 0666); }));
    if (fd < 0)
        return fail(errno == ELOOP ? PathBytes::kNotRegular : errno);
    if (::fstat(fd, made) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    if (!append && PathBytes::retried([&] { return ::ftruncate(fd, 0); }) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append) : QIODevice::WriteOnly;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        *why = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

QString mb(quint64 bytes) {
    return QString::number(qRound64(double(bytes) / 1024.0 / 1024.0));
}

} // namespace

// The transfer of one download, on its own thread. The socket stops and joins it before it
// goes away, so the thread may hand events to the socket until it ends.
class DownloadWorker {
public:
    HttpClient::Request request;
    QString certificateProfile;
    QString part;
    QString folder;
    int timeoutSeconds = 60;
    // The part file as the worker made or opened it last; read once the worker has ended.
    dev_t partDevice = 0;
    ino_t partInode = 0;
    std::atomic<bool> cancel{false};
    QThread* thread = nullptr;

    void run(DownloadSocket* socket);
};

void DownloadWorker::run(DownloadSocket* socket) {
    const auto post = [socket](auto fn) {
        QMetaObject::invokeMethod(socket, std::move(fn), Qt::QueuedConnection);
    };
    int refusedStatus = 0;
    bool keyRefused = false;
    bool noSpace = false;
    bool writeFailed = false;
    QString writeError;
    bool hasLength = false;
    quint64 expected = 0, base = 0, received = 0;
    HttpClient::Response resp;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const quint64 offset = partSize(part);
        HttpClient::Request req = request;
        if (offset > 0)
            req.headers.append({"Range", "bytes=" + QByteArray::number(offset) + "-"});
        req.timeoutSeconds = timeoutSeconds;
        refusedStatus = 0;
        noSpace = writeFailed = hasLength = false;
        expected = base = received = 0;
        QFile file(part);
        QElapsedTimer sinceProgress;
        sinceProgress.start();

        HttpClient::StreamSink sink;
        sink.headers = [&](int status, const QByteArray& headers) {
            bool lengthOk = false;
            const quint64 length = HttpClient::headerValue(headers, "Content-Length").toULongLong(&lengthOk);
            bool append = false;
            if (offset > 0 && status == 206) {
                quint64 first = 0, size = 0;
                if (!parseContentRange(HttpClient::headerValue(headers, "Content-Range"), first, size) ||
                    first != offset) {
                    refusedStatus = status;
                    return false;
                }
                base = offset;
                hasLength = size > 0 || lengthOk;
                expected = size > 0 ? size : offset + length;
                append = true;
            } else if (status == 200) {
                hasLength = lengthOk;
                expected = length;
            } else {
                refusedStatus = status;
                return false;
            }
            const qint64 free = DownloadSocket::freeSpace()(folder);
            // Unknown free space lets the download try.
            if (hasLength && free >= 0 && quint64(free) <= expected - base) {
                noSpace = true;
                return false;
            }
            struct stat made;
            if (!openPart(file, part, append, &writeError, &made)) {
                writeFailed = true;
                return false;
            }
            partDevice = made.st_dev;
            partInode = made.st_ino;
            post([socket, expected, base] { socket->Event_HeadersReceived(expected, base); });
            return true;
        };
        sink.data = [&](const char* data, qint64 size) {
            if (file.write(data, size) != size) {
                writeFailed = true;
                writeError = file.errorString();
                return false;
            }
            received += quint64(size);
            if (sinceProgress.elapsed() >= 200) {
                sinceProgress.restart();
                const quint64 done = base + received, total = expected;
                post([socket, done, total] { socket->Event_ReceiveProgress(done, total); });
            }
            return true;
        };
        resp = HttpClient::stream(req, sink, [this](qint64, qint64) { return !cancel.load(); });
        file.close();
        if (!certificateProfile.isEmpty() && !ReceiverCertificates::checkAnswer(certificateProfile, req, resp)) {
            keyRefused = true;
            break;
        }
        // A part file the receiver cannot go on from (it may be whole already): start over.
        if (refusedStatus == 416 && offset > 0 && attempt == 0 && !cancel.load()) {
            QFile::remove(part);
            continue;
        }
        break;
    }
    const quint64 done = base + received, total = expected;
    post([socket, done, total] { socket->Event_ReceiveProgress(done, total); });
    int outcome = Complete;
    QString code;
    if (cancel.load()) {
        outcome = Aborted;
    } else if (keyRefused) {
        outcome = Failed;
        code = QStringLiteral("the receiver's HTTPS certificate has changed");
    } else if (noSpace) {
        outcome = NoSpace;
    } else if (refusedStatus != 0) {
        outcome = Failed;
        code = "HTTP " + QString::number(refusedStatus);
    } else if (writeFailed) {
        outcome = Failed;
        code = writeError;
    } else if (!resp.ok) {
        outcome = Failed;
        code = resp.timedOut ? QStringLiteral("time-out") : QString::number(resp.curlCode);
    } else if (hasLength && done != expected) {
        outcome = Failed;
        code = QStringLiteral("incomplete");
    }
    post([socket, outcome, code] { socket->finished(outcome, code); });
}

DownloadSocket::DownloadSocket(QObject* parent) : QObject(parent) {}

DownloadSocket::~DownloadSocket() {
    if (m_worker) {
        m_worker->cancel = true;
        m_worker->thread->wait();
        delete m_worker->thread;
        delete m_worker;
    }
}

std::function<qint64(const QString&)>& DownloadSocket::freeSpace() {
    static std::function<qint64(const QString&)> f = [](const QString& folder) -> qint64 {
        const QStorageInfo info(folder);
        return info.isValid() && info.isReady() ? info.bytesAvailable() : -1;
    };
    return f;
}

QString DownloadSocket::freeName(const QString& path) {
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo fi(path);
    return FileNames::freeName(fi.dir().path(), fi.fileName());
}

QString DownloadSocket::partFile() const {
    // One recording's part file is never taken for another's.
    const QByteArray id =
        QCryptographicHash::hash(myRequest.url.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return myFile + "." + QString::fromLatin1(id) + ".part";
}

QString DownloadSocket::shownAddress() const {
    return BoxAddress::stripLogin(myRequest.url);
}

void DownloadSocket::StartDownload() {
    if (isDownloading)
        return;
    myFile = freeName(myFile);
    Waiting = false;
    isDownloading = true;
    Successfull = false;
    StatusText.clear();
    TimeRemainingText.clear();
    Start_Ticks = Globals::Ticks();
    m_resumedAt = 0;
    Globals::WriteToDebugWindow("Download: " + shownAddress() + " -> " + myFile);

    if (m_worker) {
        m_worker->thread->wait();
        delete m_worker->thread;
        delete m_worker;
        m_worker = nullptr;
    }
    // The key pinned when it starts, not when it was queued: one forgotten meanwhile is not asked for.
    // Where the saved keys cannot be read nothing is sent (the user is told once why).
    HttpClient::Request request = myRequest;
    if (!CertificateProfile.isEmpty() && !ReceiverCertificates::applyPin(CertificateProfile, request)) {
        isDownloading = false;
        Event_Error(QStringLiteral("the saved HTTPS keys of the receivers could not be read"));
        return;
    }
    m_worker = new DownloadWorker;
    m_worker->request = request;
    m_worker->certificateProfile = CertificateProfile;
    m_worker->part = partFile();
    m_worker->folder = QFileInfo(myFile).absolutePath();
    m_worker->timeoutSeconds = DataTimeoutSeconds;
    DownloadWorker* w = m_worker;
    m_worker->thread = QThread::create([w, this] { w->run(this); });
    m_worker->thread->start();
    emit Changed();
}

void DownloadSocket::StopDownload() {
    if (!isDownloading)
        return;
    // The outcome arrives from the worker as Aborted; show the state at once.
    m_worker->cancel = true;
    isDownloading = false;
    StatusText = LanguageConstants::kDownloadAborted();
    Successfull = false;
    emit Changed();
}

void DownloadSocket::Event_HeadersReceived(quint64 total, quint64 alreadyThere) {
    mTotalBytes = total;
    m_resumedAt = alreadyThere;
    Start_Ticks = Globals::Ticks();
    Event_ReceiveProgress(alreadyThere, total);
}

void DownloadSocket::Event_ReceiveProgress(quint64 received, quint64 total) {
    if (!isDownloading)
        return;
    mBytesReceived = received;
    if (total > 0)
        mTotalBytes = total;
    totalMegaBytes = qint32(double(mTotalBytes) / 1024.0 / 1024.0);
    receivedMegabytes = qint32(double(received) / 1024.0 / 1024.0);
    ProgressText = mb(received) + " MB of " + mb(mTotalBytes) + " MB";
    TimeRemainingText = Globals::TimeRemainingStr(Start_Ticks, double(received - m_resumedAt),
                                                  double(mTotalBytes - qMin(mTotalBytes, m_resumedAt)));
    emit Changed();
}

void DownloadSocket::finished(int outcome, const QString& code) {
    isDownloading = false;
    switch (outcome) {
    case Complete:
        Event_DownloadComplete();
        break;
    case NoSpace:
        Event_NoSpace();
        break;
    case Aborted:
        StatusText = LanguageConstants::kDownloadAborted();
        Successfull = false;
        Globals::WriteToDebugWindow("Download aborted: " + shownAddress());
        end();
        break;
    default:
        Event_Error(code);
        break;
    }
}

void DownloadSocket::Event_DownloadComplete() {
    // The name may have been taken while the download ran.
    const QString target = freeName(myFile);
    // Only the file the worker wrote goes into the recording's place, not what took its name since.
    struct stat st;
    if (!m_worker || !PathBytes::look(partFile(), &st, false) || !S_ISREG(st.st_mode) ||
        st.st_dev != m_worker->partDevice || st.st_ino != m_worker->partInode) {
        Event_Error(QStringLiteral("the part file was removed or replaced meanwhile"));
        return;
    }
    if (!QFile::rename(partFile(), target)) {
        Event_Error(QStringLiteral("cannot rename the part file"));
        return;
    }
    myFile = target;
    StatusText = LanguageConstants::kDownloadComplete();
    Successfull = true;
    Globals::WriteToDebugWindow("Download complete: " + shownAddress() + " -> " + myFile);
    end();
}

void DownloadSocket::Event_NoSpace() {
    StatusText = QStringLiteral("Not enough disk space...");
    Successfull = false;
    Globals::WriteToDebugWindow("Download refused, not enough disk space: " + myFile);
    end();
}

void DownloadSocket::Event_Error(const QString& code) {
    StatusText = "Download failed... (ERROR: " + code + ")";
    Successfull = false;
    Globals::WriteToDebugWindow("Download failed: " + shownAddress() + " (" + code + ")");
    end();
}

void DownloadSocket::end() {
    emit Changed();
    // A failed or singly stopped download lets the next one start too: otherwise the waiting
    // ones would wait with nothing in the window to start them.
    if (!DontStartNextDownload)
        emit NextDownloadWanted();
}
