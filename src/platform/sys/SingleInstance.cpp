#include "platform/sys/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A message is this line, then each document's path followed by a NUL, then one more NUL.
const QByteArray kHeader = QByteArrayLiteral("veltrano-open 1\n");
const char kTaken = 'k';
// A program that is ending may take a while (settings written, children stopped) before a new
// start can hold the folder.
constexpr int kClaimMs = 30000;
// How often a start tries again while the program that holds the folder is not listening.
constexpr int kRetryMs = 100;
// A list of documents is small; a longer message is nobody's list.
constexpr qint64 kMaxMessage = 1 << 20;

// Names the socket in the lock file (a line), or none (an empty line). A start that finds none
// waits, and in the end says that the program does not answer.
void nameSocket(int lockFd, const QByteArray& line) {
    if (::ftruncate(lockFd, 0) != 0 || line.isEmpty())
        return;
    // A line cut short has no line end: a start takes it for none.
    const ssize_t written = ::pwrite(lockFd, line.constData(), size_t(line.size()), 0);
    Q_UNUSED(written)
}

// Whether fd is the file that has the name path now.
bool isNamed(int fd, const QByteArray& path) {
    struct stat own, now;
    return ::fstat(fd, &own) == 0 && ::stat(path.constData(), &now) == 0 && own.st_dev == now.st_dev &&
           own.st_ino == now.st_ino;
}

} // namespace

SingleInstance::SingleInstance(const QString& prefsFolder, QObject* parent)
    : QObject(parent), m_folder(prefsFolder) {}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock: a start that holds the lock next finds no listener.
    stopListening();
    // Removed while still locked: a start that opened it meanwhile sees that it is gone.
    if (m_lock >= 0) {
        ::unlink(QFile::encodeName(lockPath(m_folder)).constData());
        ::close(m_lock);
    }
}

QString SingleInstance::lockPath(const QString& prefsFolder) {
    return QDir(prefsFolder).filePath(QStringLiteral("veltrano.lock"));
}

QString SingleInstance::socketPath(const QString& prefsFolder) {
    const QFileInfo info(prefsFolder);
    QString folder = info.canonicalFilePath();
    if (folder.isEmpty())
        folder = info.absoluteFilePath();
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(16);
    return runtime + QStringLiteral("/veltrano-") + QString::fromLatin1(key) + QStringLiteral(".socket");
}

SingleInstance::Outcome SingleInstance::claim(const QStringList& documents) {
    m_error.clear();
    QStringList absolute;
    for (const QString& document : documents)
        absolute << QFileInfo(document).absoluteFilePath();

    const QByteArray lockFile = QFile::encodeName(lockPath(m_folder));
    const QDeadlineTimer deadline(kClaimMs);
    for (;;) {
        int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // A lock file of another user (a folder shared with sudo) is still locked, through a
        // descriptor that only reads it.
        if (fd < 0 && errno == EACCES)
            fd = ::open(lockFile.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            // The lock cannot be made at all; guarding the folder is not worth refusing to run.
            return Outcome::Running;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Its last holder removed the file meanwhile: a new one is the lock now.
            if (!isNamed(fd, lockFile)) {
                ::close(fd);
                continue;
            }
            m_lock = fd;
            // What the holder before wrote (one that was killed) names no socket of this program.
            nameSocket(m_lock, {});
            if (listen())
                nameSocket(m_lock, QFile::encodeName(m_server->fullServerName()) + '\n');
            return Outcome::Running;
        }
        const bool held = errno == EWOULDBLOCK;
        const QString socket = held ? namedSocket(fd) : QString();
        ::close(fd);
        if (!held)
            return Outcome::Running; // no locks on this file system
        // Held: the program is running, or starting and not listening yet, or ending.
        if (!socket.isEmpty() && handOver(socket, absolute, int(deadline.remainingTime())))
            return Outcome::HandedOver;
        if (!m_error.isEmpty())
            return Outcome::Failed;
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("Veltrano is already running with these settings but does not answer.");
            return Outcome::Failed;
        }
        QThread::msleep(kRetryMs);
    }
}

QString SingleInstance::namedSocket(int lockFd) {
    char text[4096];
    const ssize_t n = ::pread(lockFd, text, sizeof text, 0);
    // Only a whole line: the holder may be writing it.
    if (n <= 1 || text[n - 1] != '\n')
        return {};
    const QByteArray path(text, int(n - 1));
    // The documents go only to a socket of this user's own.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    return QFile::decodeName(path);
}

bool SingleInstance::holdsFolder() const {
    return m_lock >= 0;
}

bool SingleInstance::listen() {
    const QString path = socketPath(m_folder);
    if (path.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // What a program that crashed left behind: the lock says no program listens there.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            socket->setReadBufferSize(kMaxMessage + 1);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readFrom(socket);
        }
    });
    return true;
}

void SingleInstance::stopListening() {
    if (!m_server)
        return;
    // A start from now on finds no socket named and waits for the lock.
    if (m_lock >= 0)
        nameSocket(m_lock, {});
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool SingleInstance::handOver(const QString& path, const QStringList& documents, int waitMs) {
    QLocalSocket socket;
    socket.connectToServer(path);
    // Not listening (yet, or any more): the caller tries again.
    if (!socket.waitForConnected(qBound(0, waitMs, 1000)))
        return false;
    QByteArray message = kHeader;
    for (const QString& document : documents)
        message += QFile::encodeName(document) + '\0';
    message += '\0';
    socket.write(message);
    const QDeadlineTimer deadline(waitMs);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState &&
           socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    QByteArray answer = socket.read(1);
    if (answer == QByteArray(1, kTaken)) {
        socket.disconnectFromServer();
        return true;
    }
    // A program that went away meanwhile was ending: the next try may hold the folder itself.
    if (socket.state() == QLocalSocket::ConnectedState && deadline.hasExpired())
        m_error = QStringLiteral("Veltrano is already running with these settings but does not answer.");
    return false;
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    const QByteArray data = socket->peek(socket->bytesAvailable());
    const bool headerSoFar =
        data.size() < kHeader.size() ? kHeader.startsWith(data) : data.startsWith(kHeader);
    if (!headerSoFar || data.size() > kMaxMessage) {
        socket->abort();
        return;
    }
    if (data.size() <= kHeader.size())
        return;
    const QByteArray body = data.mid(kHeader.size());
    qsizetype length = 0; // of the body, up to and with its closing NUL
    if (body.startsWith('\0'))
        length = 1;
    else if (const qsizetype end = body.indexOf(QByteArray("\0\0", 2)); end >= 0)
        length = end + 2;
    else
        return;
    socket->read(kHeader.size() + length);
    QStringList documents;
    if (length > 1)
        for (const QByteArray& path : body.left(length - 2).split('\0'))
            documents << QFile::decodeName(path);
    socket->write(&kTaken, 1);
    socket->flush();
    emit handedOver(documents);
}
