#include "channels/FolderLock.h"

#include "channels/FolderSwap.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often a wait tries the lock again, and how long it waits before it is shown.
constexpr int kPollMs = 50;
constexpr int kMomentMs = 500;

// The locks this program holds: the descriptor of each lock file and how many of the program's
// opens and saves hold it.
struct Held {
    int fd = -1;
    int count = 0;
};
QMutex& heldMutex() {
    static QMutex m;
    return m;
}
QHash<QString, Held>& held() {
    static QHash<QString, Held> h;
    return h;
}

QString lockFileOf(const QString& folder) {
    const QFileInfo resolved(FolderSwap::resolve(folder));
    const QString name = resolved.fileName();
    if (name.isEmpty())
        return {};
    return resolved.absolutePath() + QStringLiteral("/.") + name + QStringLiteral(".veltrano-lock");
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether fd is the file that has the name path now.
bool isNamed(int fd, const QByteArray& path) {
    struct stat own, now;
    return ::fstat(fd, &own) == 0 && ::stat(path.constData(), &now) == 0 && sameFile(own, now);
}

enum class Attempt { Taken, Busy, NoLock };

// One try at the lock file; with blocking, until its holder lets go. *fd is set when taken.
Attempt attempt(const QString& file, bool blocking, int* fd) {
    const QByteArray path = QFile::encodeName(file);
    for (;;) {
        int f = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        // Another user's lock file is locked through a descriptor that only reads it.
        if (f < 0 && errno == EACCES)
            f = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (f < 0)
            return Attempt::NoLock;
        struct stat st;
        if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(f);
            return Attempt::NoLock;
        }
        int r;
        do {
            r = ::flock(f, LOCK_EX | (blocking ? 0 : LOCK_NB));
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            const int e = errno;
            ::close(f);
            return e == EWOULDBLOCK ? Attempt::Busy : Attempt::NoLock;
        }
        // A holder removes the file as it lets go: the lock counts on the file that has the
        // name now, else the one made next is tried.
        if (isNamed(f, path)) {
            *fd = f;
            return Attempt::Taken;
        }
        ::close(f);
    }
}

} // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_file(std::exchange(other.m_file, QString())), m_busy(std::exchange(other.m_busy, false)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        m_file = std::exchange(other.m_file, QString());
        m_busy = std::exchange(other.m_busy, false);
    }
    return *this;
}

FolderLock::~FolderLock() {
    release();
}

FolderLock FolderLock::takeFile(const QString& file, bool blocking) {
    FolderLock lock;
    if (file.isEmpty())
        return lock;
    {
        const QMutexLocker locker(&heldMutex());
        const auto it = held().find(file);
        if (it != held().end()) {
            ++it->count;
            lock.m_file = file;
            return lock;
        }
    }
    int fd = -1;
    switch (attempt(file, blocking, &fd)) {
    case Attempt::Taken: {
        const QMutexLocker locker(&heldMutex());
        held().insert(file, Held{fd, 1});
        lock.m_file = file;
        break;
    }
    case Attempt::Busy:
        lock.m_busy = true;
        break;
    case Attempt::NoLock:
        break;
    }
    return lock;
}

void FolderLock::release() {
    if (m_file.isEmpty())
        return;
    const QMutexLocker locker(&heldMutex());
    const auto it = held().find(m_file);
    if (it != held().end() && --it->count == 0) {
        // Removed while still locked: a program waiting for it takes the file made next.
        const QByteArray path = QFile::encodeName(m_file);
        if (isNamed(it->fd, path))
            ::unlink(path.constData());
        ::close(it->fd);
        held().erase(it);
    }
    m_file.clear();
}

FolderLock FolderLock::tryTake(const QString& folder) {
    return takeFile(lockFileOf(folder), false);
}

FolderLock FolderLock::take(const QString& folder,
                            const std::function<void(const std::function<void()>& endWait)>& showWait) {
    const QString file = lockFileOf(folder);
    FolderLock lock = takeFile(file, false);
    if (!lock.m_busy)
        return lock;
    // Where no events run (no application, a thread without events) the system does the wait.
    if (!QCoreApplication::instance() || !QThread::currentThread()->eventDispatcher())
        return takeFile(file, true);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        lock = takeFile(file, false);
        if (!lock.m_busy)
            loop.quit();
    });
    QTimer moment;
    moment.setSingleShot(true);
    bool shown = false;
    QObject::connect(&moment, &QTimer::timeout, &loop, [&] {
        shown = true;
        loop.quit();
    });
    poll.start(kPollMs);
    moment.start(kMomentMs);
    // Until the wait is shown, a click or key waits as well: nothing the user does may start
    // another open or save in the middle of this one.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (lock.m_busy && shown) {
        // A wait ended after this one returned ends nothing.
        QPointer<QEventLoop> running(&loop);
        auto ended = std::make_shared<bool>(false);
        showWait([running, ended] {
            *ended = true;
            if (running)
                running->quit();
        });
        if (lock.m_busy && !*ended)
            loop.exec();
    }
    return lock;
}
