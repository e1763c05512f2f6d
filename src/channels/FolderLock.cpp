#include "channels/FolderLock.h"

#include "channels/FolderSwap.h"
#include "platform/sys/PathBytes.h"

#include <QCoreApplication>
#include <QEventLoop>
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

// The locks this program holds: the descriptors of each lock file and of its folder (-1 where
// that one could not be locked) and how many of the program's opens and saves hold them.
struct Held {
    int fileFd = -1;
    int folderFd = -1;
    int count = 0;
};
QMutex& heldMutex() {
    static QMutex m;
    return m;
}
QHash<QString, Held>& heldLocks() {
    static QHash<QString, Held> h;
    return h;
}

// The lock file of a resolved folder path.
QString lockFileOf(const QString& folder) {
    const QFileInfo info(folder);
    const QString name = info.fileName();
    if (name.isEmpty())
        return {};
    return info.absolutePath() + QStringLiteral("/.") + FolderSwap::besideStem(name) +
           QStringLiteral(".veltrano-lock");
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether fd is the file that has the name path now; false with errno 0 where another has it,
// else errno set (ENOENT: none has it).
bool isNamed(int fd, const QByteArray& path) {
    struct stat own, now;
    if (::fstat(fd, &own) != 0 || PathBytes::retried([&] { return ::stat(path.constData(), &now); }) != 0)
        return false;
    errno = 0;
    return sameFile(own, now);
}

enum class Attempt { Taken, Busy, NoLock };

int openLockFile(const QByteArray& path) {
    // What is no regular file is never opened: even an open that does not wait wakes the reader of
    // a FIFO, and a device's open may act on the device. It is no lock: the folder's own is taken.
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return -1;
    // Without waiting, for what took the name after the look: a FIFO would hold a read-only open
    // for ever.
    int f = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    // Another user's lock file, or one on a medium that cannot be written to (a folder remounted
    // read-only after a save was cut), is locked through a descriptor that only reads it: its note
    // still tells the recovery what it must know.
    if (f < 0 && (errno == EACCES || errno == EROFS))
        f = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (f >= 0 && (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(f);
        return -1;
    }
    return f;
}

// One try at the lock file, or at the folder itself; with blocking, until its holder lets go.
// *fd is set when taken.
Attempt lockOne(const QByteArray& path, bool folder, bool blocking, int* fd) {
    for (;;) {
        const int f =
            folder ? ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : openLockFile(path);
        if (f < 0)
            return Attempt::NoLock;
        const int r = PathBytes::retried([&] { return ::flock(f, LOCK_EX | (blocking ? 0 : LOCK_NB)); });
        if (r != 0) {
            const int e = errno;
            ::close(f);
            // A lock interrupted every time may be held by another program: as busy, never as
            // one this file system cannot hold.
            return e == EWOULDBLOCK || e == EINTR ? Attempt::Busy : Attempt::NoLock;
        }
        // A holder removes the lock file as it lets go, and a save may put another folder under
        // the name: the lock counts on what has the name now, else that is tried. Where that
        // cannot be looked at, it is no lock (tried again, the look would fail for ever).
        if (isNamed(f, path)) {
            *fd = f;
            return Attempt::Taken;
        }
        const int e = errno;
        ::close(f);
        if (e != 0 && !PathBytes::isAbsence(e))
            return Attempt::NoLock;
    }
}

// What a lock file holding a note begins with; any other text is no note.
const QByteArray kNoteMagic("veltrano lock note 1\n");
constexpr qsizetype kLargestNote = 4096;

// The lock file's text from its start, no more than kLargestNote bytes: 0, or the system's error.
int readLockFile(int fd, QByteArray* bytes) {
    bytes->clear();
    char buffer[kLargestNote];
    qsizetype at = 0;
    while (at < kLargestNote) {
        const ssize_t n = PathBytes::retried(
            [&] { return ::pread(fd, buffer + at, size_t(kLargestNote - at), off_t(at)); });
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        at += n;
    }
    *bytes = QByteArray(buffer, at);
    return 0;
}

bool holdsNote(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size == 0)
        return false;
    QByteArray bytes;
    return readLockFile(fd, &bytes) == 0 && bytes.startsWith(kNoteMagic);
}

// Lets go of a lock file; removed while still locked: a program waiting for it takes the file
// made next. One that holds a note stays for the recovery that reads it.
void letGoOfFile(const QString& file, int fd) {
    const QByteArray path = PathBytes::encode(file);
    if (isNamed(fd, path) && !holdsNote(fd))
        ::unlink(path.constData());
    ::close(fd);
}

// The lock file first, then the folder.
Attempt attempt(const QString& file, const QString& folder, bool blocking, Held* got) {
    const Attempt onFile = lockOne(PathBytes::encode(file), false, blocking, &got->fileFd);
    if (onFile == Attempt::Busy)
        return Attempt::Busy;
    const Attempt onFolder = lockOne(PathBytes::encode(folder), true, blocking, &got->folderFd);
    if (onFolder == Attempt::Busy) {
        if (got->fileFd >= 0)
            letGoOfFile(file, std::exchange(got->fileFd, -1));
        return Attempt::Busy;
    }
    return got->fileFd >= 0 || got->folderFd >= 0 ? Attempt::Taken : Attempt::NoLock;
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

FolderLock FolderLock::takeResolved(const QString& folder, bool blocking) {
    FolderLock lock;
    const QString file = lockFileOf(folder);
    if (file.isEmpty())
        return lock;
    {
        const QMutexLocker locker(&heldMutex());
        const auto it = heldLocks().find(file);
        if (it != heldLocks().end()) {
            ++it->count;
            lock.m_file = file;
            return lock;
        }
    }
    Held got;
    switch (attempt(file, folder, blocking, &got)) {
    case Attempt::Taken: {
        const QMutexLocker locker(&heldMutex());
        got.count = 1;
        heldLocks().insert(file, got);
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
    const auto it = heldLocks().find(m_file);
    if (it != heldLocks().end() && --it->count == 0) {
        if (it->folderFd >= 0)
            ::close(it->folderFd);
        if (it->fileFd >= 0)
            letGoOfFile(m_file, it->fileFd);
        heldLocks().erase(it);
    }
    m_file.clear();
}

int FolderLock::fileFd() const {
    if (m_file.isEmpty())
        return -1;
    const QMutexLocker locker(&heldMutex());
    const auto it = heldLocks().constFind(m_file);
    return it == heldLocks().constEnd() ? -1 : it->fileFd;
}

namespace {

// Best effort: a note left behind names the old file by its device and inode, and the recovery
// removes nothing that does not match them.
void emptyNote(int fd) {
    [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
}

} // namespace

bool FolderLock::writeNote(const QByteArray& note, int* error) const {
    const int fd = fileFd();
    if (fd < 0) {
        *error = EBADF;
        return false;
    }
    const QByteArray bytes = kNoteMagic + note;
    if (bytes.size() > kLargestNote) {
        *error = EFBIG;
        return false;
    }
    // Truncated first: a note cut short by a crash is no note (it lacks its end), never an older
    // one's text with the start of a newer one over it.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0 ||
        !PathBytes::writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0) {
        *error = errno ? errno : EIO;
        emptyNote(fd);
        return false;
    }
    // A lock file removed or replaced since it was taken keeps the note where no recovery looks.
    if (!isNamed(fd, PathBytes::encode(m_file))) {
        *error = errno ? errno : ESTALE;
        emptyNote(fd);
        return false;
    }
    return true;
}

bool FolderLock::readNote(QByteArray* note, int* error) const {
    note->clear();
    const int fd = fileFd();
    if (fd < 0) {
        *error = EBADF;
        return false;
    }
    QByteArray bytes;
    int e =
        FolderSwap::readFault(FolderSwap::ReadCall::Read, PathBytes::encode(QFileInfo(m_file).fileName()));
    if (e == 0)
        e = readLockFile(fd, &bytes);
    if (e != 0) {
        *error = e;
        return false;
    }
    if (bytes.startsWith(kNoteMagic))
        *note = bytes.mid(kNoteMagic.size());
    return true;
}

void FolderLock::clearNote() const {
    const int fd = fileFd();
    if (fd >= 0)
        emptyNote(fd);
}

QString FolderLock::inTheWay(const QString& folder) {
    const QString file = lockFileOf(FolderSwap::resolve(folder));
    struct stat st;
    if (file.isEmpty() || !PathBytes::look(file, &st, false) || S_ISREG(st.st_mode))
        return {};
    return file;
}

FolderLock FolderLock::tryTake(const QString& folder) {
    return takeResolved(FolderSwap::resolve(folder), false);
}

FolderLock FolderLock::take(const QString& folder,
                            const std::function<void(const std::function<void()>& endWait)>& showWait) {
    const QString resolved = FolderSwap::resolve(folder);
    FolderLock lock = takeResolved(resolved, false);
    if (!lock.m_busy)
        return lock;
    // Where no events run (no application, a thread without events) the system does the wait.
    if (!QCoreApplication::instance() || !QThread::currentThread()->eventDispatcher())
        return takeResolved(resolved, true);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        lock = takeResolved(resolved, false);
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
