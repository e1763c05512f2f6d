#include "platform/sys/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// A message is this line, then each document's path followed by a NUL, then one more NUL.
const QByteArray kHeader = QByteArrayLiteral("veltrano-open 1\n");
const char kTaken = 'k';
// A program that is ending may take a while (settings written, children stopped) before a new
// start can hold the folder.
constexpr int kClaimMs = 30000;
// A list of documents is small; a longer message is nobody's list.
constexpr qint64 kMaxMessage = 1 << 20;

} // namespace

SingleInstance::SingleInstance(const QString& prefsFolder, QObject* parent)
    : QObject(parent), m_path(socketPath(prefsFolder)) {}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock: a start that holds the lock next finds no listener.
    stopListening();
    m_lock.reset();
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
    // Without a runtime folder there is nowhere to meet another start: this one just runs.
    if (m_path.isEmpty())
        return Outcome::Running;
    QStringList absolute;
    for (const QString& document : documents)
        absolute << QFileInfo(document).absoluteFilePath();

    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    // Held for the program's whole life: only a lock whose process is gone is stale.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(kClaimMs);
    int wait = 0;
    for (;;) {
        if (m_lock->tryLock(wait)) {
            listen();
            return Outcome::Running;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            // The lock cannot be made at all; guarding the folder is not worth refusing to run.
            m_lock.reset();
            return Outcome::Running;
        }
        // Held: the program is running, or starting and not listening yet, or ending.
        if (handOver(absolute, int(deadline.remainingTime())))
            return Outcome::HandedOver;
        if (!m_error.isEmpty())
            return Outcome::Failed;
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("Veltrano is already running with these settings but does not answer.");
            return Outcome::Failed;
        }
        wait = 100;
    }
}

bool SingleInstance::holdsFolder() const {
    return m_lock && m_lock->isLocked();
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // What a program that crashed left behind: the lock says no program listens there.
    QLocalServer::removeServer(m_path);
    if (!m_server->listen(m_path)) {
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
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool SingleInstance::handOver(const QStringList& documents, int waitMs) {
    QLocalSocket socket;
    socket.connectToServer(m_path);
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
