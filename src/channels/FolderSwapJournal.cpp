// The journal of swaps in two renames: a folder of small entries in the program's config folder, one
// per swap under way, each naming the folder being replaced. Between the two renames nothing stands
// under that name, and what the program knows of a folder chosen this session reaches disk only at a
// normal quit; the entry lets the next start put the old folder back whatever it knows of it.
#include "channels/FolderSwap.h"
#include "channels/FolderSwapParts.h"

#include "channels/FolderBuild.h"
#include "channels/FolderLock.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderSwap {
using namespace parts;
namespace {

// An entry: the magic, the path's length (4 bytes, big-endian), the path's bytes, the six characters
// that end the name of the old folder aside, and a SHA-256 of all before, so that an entry cut short
// by a crash while it was written is told from a whole one.
const QByteArray kEntryMagic("veltrano swap 2\n");
const QLatin1String kEntryPrefix("swap-");
constexpr qint64 kLargestEntry = 16 + 4 + PATH_MAX + kSuffix + kHashSize;

struct NotedSwap {
    QString target;
    QString aside;
};

bool isSuffix(QByteArrayView bytes) {
    return bytes.size() == kSuffix && std::all_of(bytes.begin(), bytes.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

QByteArray encodeEntry(const QString& target, const QString& suffix) {
    const QByteArray path = PathBytes::encode(target);
    QByteArray bytes = kEntryMagic;
    char size[4];
    qToBigEndian<quint32>(quint32(path.size()), size);
    bytes.append(size, 4);
    bytes.append(path);
    bytes.append(suffix.toLatin1());
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    return bytes;
}

// The swap an entry notes; none for one that is not whole or names no absolute, clean path (nothing
// a swap of this program notes).
std::optional<NotedSwap> decodeEntry(const QByteArray& bytes) {
    const qsizetype head = kEntryMagic.size() + 4;
    if (!bytes.startsWith(kEntryMagic) || bytes.size() < head + kSuffix + kHashSize)
        return std::nullopt;
    const qsizetype n = qsizetype(qFromBigEndian<quint32>(bytes.constData() + kEntryMagic.size()));
    if (n <= 0 || n > PATH_MAX || bytes.size() != head + n + kSuffix + kHashSize ||
        QCryptographicHash::hash(QByteArrayView(bytes.constData(), head + n + kSuffix),
                                 QCryptographicHash::Sha256) != bytes.right(kHashSize))
        return std::nullopt;
    const QString path = PathBytes::decode(bytes.mid(head, n));
    const QByteArrayView suffix(bytes.constData() + head + n, kSuffix);
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || nameOf(path).isEmpty() ||
        !isSuffix(suffix))
        return std::nullopt;
    return NotedSwap{path, leftoverPath(path, kOld, QString::fromLatin1(suffix))};
}

bool isEntryName(const QString& item) {
    return item.startsWith(kEntryPrefix) && item.size() == kEntryPrefix.size() + kSuffix;
}

// The path of a swap's target as recover() of it takes it apart.
QString targetPath(const QString& target) {
    const QString parent = parentOf(target);
    return (parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/')) + nameOf(target);
}

// Whether name in the folder dirfd is still the file open as fd.
bool stillNamed(int dirfd, const QByteArray& name, int fd) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::fstatat(dirfd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Locks an entry open as fd without waiting: false where another copy holds it. A disk that keeps
// no locks leaves entries unlocked, as they were.
bool lockEntry(int fd) {
    return PathBytes::retried([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0 || errno != EWOULDBLOCK;
}

struct ClosedAtEnd {
    int fd;
    ~ClosedAtEnd() { ::close(fd); }
};

} // namespace

SwapNote::SwapNote(SwapNote&& other) noexcept : m_path(std::move(other.m_path)), m_fd(other.m_fd) {
    other.m_fd = -1;
}

SwapNote& SwapNote::operator=(SwapNote&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

SwapNote::~SwapNote() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void SwapNote::drop() {
    // Not flushed: an entry that outlives a crash names a folder that needs nothing, and the next
    // start drops it without a word.
    if (m_fd < 0)
        return;
    ::unlink(PathBytes::encode(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

QString swapJournalFolder() {
    return Paths::prefsFolder() + QStringLiteral("/folder-swaps");
}

SwapNote noteSwap(const QString& target, const QString& aside) {
    const QString suffix = nameOf(aside).right(kSuffix);
    if (!isSuffix(suffix.toLatin1()) || leftoverPath(target, kOld, suffix) != aside)
        return {};
    const QString folder = swapJournalFolder();
    const bool made = !PathBytes::isDir(folder);
    if (!PathBytes::makePath(folder))
        return {};
    // A journal folder made now is on disk only once its parent is.
    QString ignored;
    if (made)
        syncPath(parentOf(folder), true, &ignored);
    const int dirfd = PathBytes::retried(
        [&] { return ::open(PathBytes::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dirfd < 0)
        return {};
    const ClosedAtEnd closer{dirfd};
    const QByteArray bytes = encodeEntry(targetPath(target), suffix);
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        QString name = kEntryPrefix;
        for (int i = 0; i < kSuffix; ++i)
            name += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof(chars) - 1))]);
        const QByteArray nameBytes = name.toLatin1();
        const int fd = PathBytes::retried([&] {
            return ::openat(dirfd, nameBytes.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        });
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // Locked before it holds anything: a start that opened it first takes it for one cut short
        // and removes it, under its own lock, so the name is checked once the lock is this copy's.
        if (!lockEntry(fd) || !stillNamed(dirfd, nameBytes, fd)) {
            ::close(fd);
            continue;
        }
        const bool written = stepAllowed(Step::Noting) &&
                             PathBytes::writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0 &&
                             ::fsync(dirfd) == 0;
        if (!written) {
            ::unlinkat(dirfd, nameBytes.constData(), 0);
            ::close(fd);
            return {};
        }
        return SwapNote(folder + QLatin1Char('/') + name, fd);
    }
    return {};
}

QStringList recoverNotedSwaps() {
    QStringList told;
    const QString folder = swapJournalFolder();
    const int dirfd = PathBytes::retried(
        [&] { return ::open(PathBytes::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dirfd < 0)
        return told;
    const ClosedAtEnd closer{dirfd};
    bool whole = false;
    QStringList items = PathBytes::listAt(dirfd, &whole);
    items.sort();
    for (const QString& item : std::as_const(items)) {
        if (!isEntryName(item))
            continue;
        const QByteArray itemBytes = PathBytes::encode(item);
        const QString entry = folder + QLatin1Char('/') + item;
        // Not through a link, and never waiting on a FIFO.
        int e = readFault(ReadCall::Open, itemBytes);
        const int fd = e != 0 ? -1 : PathBytes::retried([&] {
            return ::openat(dirfd, itemBytes.constData(),
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        });
        if (fd < 0) {
            e = e != 0 ? e : errno;
            struct stat st;
            if (e == ELOOP && ::fstatat(dirfd, itemBytes.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                ::unlinkat(dirfd, itemBytes.constData(), 0); // a link in an entry's place, not what it names
            else if (!PathBytes::isAbsence(e))               // else another start took it meanwhile
                told << systemError(QStringLiteral("Could not read"), entry, e);
            continue;
        }
        const ClosedAtEnd entryCloser{fd};
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            told << systemError(QStringLiteral("Could not read"), entry);
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            // No entry of this program's: a FIFO or a device goes, a folder stays as it is.
            if (!S_ISDIR(st.st_mode) && stillNamed(dirfd, itemBytes, fd))
                ::unlinkat(dirfd, itemBytes.constData(), 0);
            continue;
        }
        // Held: its swap is under way in another copy (or it is being written), or another start
        // looks at it now.
        if (!lockEntry(fd))
            continue;
        QByteArray bytes;
        if (!PathBytes::readAll(fd, &bytes, kLargestEntry + 1)) {
            told << systemError(QStringLiteral("Could not read"), entry);
            continue;
        }
        auto drop = [&] {
            if (stillNamed(dirfd, itemBytes, fd))
                ::unlinkat(dirfd, itemBytes.constData(), 0);
        };
        // An entry cut short as it was written is of a swap that had not begun to rename.
        const std::optional<NotedSwap> noted = decodeEntry(bytes);
        if (!noted) {
            drop();
            continue;
        }
        // Only what the swap put aside leads to anything: an entry names a folder of the user's, and
        // nothing else beside it is looked at, nor locked.
        const PathBytes::Presence aside = PathBytes::presence(noted->aside);
        if (aside == PathBytes::Presence::Unknown) {
            told << systemError(QStringLiteral("Could not look at"), noted->aside);
            continue;
        }
        if (aside == PathBytes::Presence::Absent) {
            // The swap finished, was undone or never began, but where nothing stands under the name
            // either: the medium is not there (a disk not plugged in, a mount point without its
            // stick), and the entry waits for it without a word.
            if (PathBytes::presence(noted->target) == PathBytes::Presence::Present)
                drop();
            continue;
        }
        // Held by another copy: its swap is under way, and what is beside the name is its own.
        const FolderLock lock = FolderLock::tryTake(noted->target);
        if (lock.busy())
            continue;
        Failure failed;
        QStringList kept;
        if (!lock.held())
            failed = Failure{QStringLiteral("Could not lock"), noted->target, EACCES};
        else
            kept = recover(noted->target, &failed);
        if (!kept.isEmpty())
            told << FolderBuild::keptNotice(noted->target, kept);
        if (failed.failed()) {
            told << failed.text();
            continue;
        }
        drop();
    }
    return told;
}

} // namespace FolderSwap
