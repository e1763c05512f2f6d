#include "control/FeedDownload.h"

#include "control/LogoTools.h"
#include "core/GlobalsFiles.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/OwnedThreads.h"
#include "platform/sys/PathBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FeedDownload::FeedDownload(const QList<Item>& items, const QString& folder, QObject* parent)
    : QObject(parent), m_items(items), m_folder(folder),
      m_cancel(std::make_shared<std::atomic<bool>>(false)) {}

FeedDownload::~FeedDownload() {
    cancel();
    // The download speaks to this object until it ends.
    if (m_worker)
        m_worker->wait();
}

bool FeedDownload::addressAllowed(const QString& url) {
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString FeedDownload::targetPath(const QString& folder, const QString& feedFileName) {
    // The feed names a path inside its own folder; only its last part becomes our file name.
    const QString last = feedFileName.section(QLatin1Char('/'), -1);
    const QString name = Globals::SafeFileName(last);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    // Not QDir::filePath: it takes a name that begins with ":" for a path of its own.
    return QDir(folder).path() + QLatin1Char('/') + name;
}

namespace {
// ".NAME.XXXXXXXX.part": the name a download of NAME is written under.
QString partPrefix(const QString& target) {
    return QStringLiteral(".") + QFileInfo(target).fileName() + QLatin1Char('.');
}
bool isPartOf(const QString& item, const QString& prefix) {
    if (item.size() != prefix.size() + 8 + 5 || !item.startsWith(prefix) || !item.endsWith(QLatin1String(".part")))
        return false;
    for (const QChar c : QStringView(item).mid(prefix.size(), 8)) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}
} // namespace

QString FeedDownload::partBeside(const QString& target, int* lockFd) {
    const QFileInfo t(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString part = t.path() + QLatin1Char('/') + partPrefix(target) +
                             QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".part");
        // Made here, exclusively, so that no item of the same name is ever written over; locked
        // while the download runs, so that only one a run left behind is taken for a leftover.
        const int fd = ::open(PathBytes::encode(part).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return QString();
        }
        if (lockFd && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            *lockFd = fd;
        else
            ::close(fd);
        return part;
    }
    errno = EEXIST;
    return QString();
}

void FeedDownload::removeLeftParts(const QString& target) {
    const QString folder = QFileInfo(target).path();
    const QString prefix = partPrefix(target);
    bool whole = false;
    for (const QString& item : PathBytes::list(folder, &whole)) {
        if (!isPartOf(item, prefix))
            continue;
        const QByteArray path = PathBytes::encode(folder + QLatin1Char('/') + item);
        // Only a regular file that no download holds, and only the one opened.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat own, now;
        if (::fstat(fd, &own) == 0 && S_ISREG(own.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.constData(), &now) == 0 && now.st_dev == own.st_dev && now.st_ino == own.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
}

void FeedDownload::start() {
    m_next = 0;
    m_succeeded = 0;
    m_errors.clear();
    runNext();
}

void FeedDownload::cancel() {
    m_cancel->store(true);
}

void FeedDownload::runNext() {
    if (m_cancel->load() || m_next >= m_items.size()) {
        emit finished(m_succeeded, m_errors);
        return;
    }
    const int index = m_next++;
    const Item item = m_items.at(index);
    const QString target = targetPath(m_folder, item.fileName);
    emit started(index + 1, int(m_items.size()), QUrl(item.url).fileName());
    QString refused;
    if (!addressAllowed(item.url))
        refused = QStringLiteral("Not an http or https address: ") + item.url;
    else if (target.isEmpty())
        refused = QStringLiteral("No usable file name in: ") + item.fileName;
    if (!refused.isEmpty()) {
        m_errors << refused;
        emit itemDone(index + 1, false, refused);
        QMetaObject::invokeMethod(
            this, [this] { runNext(); }, Qt::QueuedConnection);
        return;
    }
    const auto cancelled = m_cancel;
    QThread* worker = QThread::create([this, cancelled, item, target, index] {
        HttpClient::globalInit();
        HttpClient::Request request;
        request.url = item.url;
        request.timeoutSeconds = 30;
        request.followRedirects = true;
        request.http10 = false;
        // A name of its own beside the target: "<name>.part" may be the user's (browsers name
        // their downloads in progress so), and neither it nor anything else there is touched.
        // What a download of this name cut short (the program killed) left goes first.
        removeLeftParts(target);
        int lockFd = -1;
        const QString part = partBeside(target, &lockFd);
        const int partError = part.isEmpty() ? errno : 0;
        QString error;
        // Written through the file made, not its name: a link or a FIFO put in its place while the
        // download runs is neither written through nor waited on.
        QString writeTo = part;
        if (lockFd >= 0) {
            const QString own = QStringLiteral("/proc/self/fd/%1").arg(lockFd);
            if (::access(own.toLatin1().constData(), W_OK) == 0)
                writeTo = own;
        }
        // Whether the name is still the file made: what took its place is not the program's.
        const auto partIsOurs = [&part, lockFd] {
            struct stat own, now;
            return lockFd < 0 || (::fstat(lockFd, &own) == 0 && PathBytes::linkStat(part, &now) &&
                                  S_ISREG(now.st_mode) && now.st_dev == own.st_dev && now.st_ino == own.st_ino);
        };
        if (part.isEmpty()) {
            // With the system's words: a read-only or full disk is told as that.
            error = QStringLiteral("Could not write ") + target + QStringLiteral(": ") + PathBytes::errorText(partError);
        } else {
            // This object waits for the thread before it goes; what it posts to itself meanwhile
            // is dropped with it.
            const HttpClient::Response r =
                HttpClient::download(request, writeTo, [this, cancelled](qint64 got, qint64 total) {
                    QMetaObject::invokeMethod(
                        this, [this, got, total] { emit progress(got, total); },
                        Qt::QueuedConnection);
                    return !cancelled->load();
                });
            if (cancelled->load())
                error = QStringLiteral("Cancelled");
            else if (!r.ok)
                error = r.error.isEmpty() ? QStringLiteral("Download failed") : r.error;
            else if (r.status < 200 || r.status > 299)
                error = QStringLiteral("The server answered %1 for %2").arg(r.status).arg(item.url);
        }
        // Put in place in one step, so the target is never missing; a link there stays, and the
        // file it names gets the download, as every file the user names is saved.
        QString why;
        const bool ours = part.isEmpty() || partIsOurs();
        if (error.isEmpty() && !ours)
            error = QStringLiteral("Could not write %1: its download file \"%2\" was removed or replaced meanwhile")
                        .arg(target, part);
        if (error.isEmpty() && !LogoTools::replaceFile(part, target, &why))
            error = QStringLiteral("Could not write ") + target + QStringLiteral(": ") + why;
        if (!error.isEmpty() && !part.isEmpty() && ours)
            PathBytes::remove(part);
        if (lockFd >= 0)
            ::close(lockFd);
        QMetaObject::invokeMethod(
            this,
            [this, index, error, target] {
                if (error.isEmpty())
                    ++m_succeeded;
                else
                    m_errors << error;
                emit itemDone(index + 1, error.isEmpty(), error.isEmpty() ? target : error);
                runNext();
            },
            Qt::QueuedConnection);
    });
    m_worker = worker;
    OwnedThreads::start(worker, cancelled);
}
