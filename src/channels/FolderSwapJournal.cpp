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

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderSwap {
using namespace parts;
namespace {

// An entry: the magic, the path's length (4 bytes, big-endian), the path's bytes, and a SHA-256 of
// all before, so that an entry cut short by a crash while it was written is told from a whole one.
const QByteArray kEntryMagic("veltrano swap 1\n");
const QLatin1String kEntryPrefix("swap-");
constexpr qint64 kLargestEntry = 16 + 4 + PATH_MAX + kHashSize;

QByteArray encodeEntry(const QString& target) {
    const QByteArray path = PathBytes::encode(target);
    QByteArray bytes = kEntryMagic;
    char size[4];
    qToBigEndian<quint32>(quint32(path.size()), size);
    bytes.append(size, 4);
    bytes.append(path);
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    return bytes;
}

// The folder an entry names, or empty for one that is not whole or names no absolute, clean path
// (nothing a swap of this program notes).
QString decodeEntry(const QByteArray& bytes) {
    const qsizetype head = kEntryMagic.size() + 4;
    if (!bytes.startsWith(kEntryMagic) || bytes.size() < head + kHashSize)
        return {};
    const qsizetype n = qsizetype(qFromBigEndian<quint32>(bytes.constData() + kEntryMagic.size()));
    if (n <= 0 || n > PATH_MAX || bytes.size() != head + n + kHashSize ||
        QCryptographicHash::hash(QByteArrayView(bytes.constData(), head + n), QCryptographicHash::Sha256) !=
            bytes.right(kHashSize))
        return {};
    const QString path = PathBytes::decode(bytes.mid(head, n));
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || nameOf(path).isEmpty())
        return {};
    return path;
}

bool isEntryName(const QString& item) {
    return item.startsWith(kEntryPrefix) && item.size() == kEntryPrefix.size() + kSuffix;
}

// The path of a swap's target as recover() of it takes it apart.
QString targetPath(const QString& target) {
    const QString parent = parentOf(target);
    return (parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/')) + nameOf(target);
}

} // namespace

QString swapJournalFolder() {
    return Paths::prefsFolder() + QStringLiteral("/folder-swaps");
}

QString noteSwap(const QString& target) {
    const QString folder = swapJournalFolder();
    const bool made = !PathBytes::isDir(folder);
    if (!PathBytes::makePath(folder))
        return {};
    // A journal folder made now is on disk only once its parent is.
    QString ignored;
    if (made)
        syncPath(parentOf(folder), true, &ignored);
    const QByteArray bytes = encodeEntry(targetPath(target));
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        QString name = kEntryPrefix;
        for (int i = 0; i < kSuffix; ++i)
            name += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof(chars) - 1))]);
        const QString entry = folder + QLatin1Char('/') + name;
        const QByteArray path = PathBytes::encode(entry);
        const int fd = PathBytes::openPrivate(entry, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool written = stepAllowed(Step::Noting) &&
                             PathBytes::writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (!written || !syncPath(folder, true, &ignored)) {
            ::unlink(path.constData());
            return {};
        }
        return entry;
    }
    return {};
}

void dropSwapNote(const QString& entry) {
    // Not flushed: an entry that outlives a crash names a folder that needs nothing, and the next
    // start drops it without a word.
    if (!entry.isEmpty())
        ::unlink(PathBytes::encode(entry).constData());
}

QStringList recoverNotedSwaps() {
    QStringList told;
    const QString folder = swapJournalFolder();
    const int dirfd = PathBytes::retried(
        [&] { return ::open(PathBytes::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dirfd < 0)
        return told;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{dirfd};
    bool whole = false;
    QStringList items = PathBytes::listAt(dirfd, &whole);
    items.sort();
    for (const QString& item : std::as_const(items)) {
        if (!isEntryName(item))
            continue;
        const QByteArray itemBytes = PathBytes::encode(item);
        const QString entry = folder + QLatin1Char('/') + item;
        const SmallRead read = readSmallAt(dirfd, itemBytes, kLargestEntry);
        if (read.kind == SmallRead::Missing)
            continue; // another start took it meanwhile
        if (read.kind == SmallRead::Failed) {
            told << read.why(entry);
            continue;
        }
        // An entry cut short as it was written is of a swap that had not begun to rename.
        const QString target = read.kind == SmallRead::Read ? decodeEntry(read.bytes) : QString();
        if (target.isEmpty()) {
            ::unlinkat(dirfd, itemBytes.constData(), 0);
            continue;
        }
        // Held by another program: its swap is under way, and the entry is its own.
        const FolderLock lock = FolderLock::tryTake(target);
        if (lock.busy())
            continue;
        Failure failed;
        QStringList kept;
        if (!lock.held()) {
            // A folder on a medium that is not plugged in waits for it without a word at each start
            // (an open of the folder once it is back puts it back as well).
            const QString parent = parentOf(target);
            const PathBytes::Presence there = PathBytes::presence(parent, true);
            if (there == PathBytes::Presence::Absent)
                continue;
            // Nothing can be locked there (a parent that cannot be written to): what is aside stays
            // unknown until a later start.
            if (there == PathBytes::Presence::Unknown)
                failed = failedNow(QStringLiteral("Could not look at"), parent);
            if (!failed.failed())
                failed = Failure{QStringLiteral("Could not lock"), target, EACCES};
        } else {
            kept = recover(target, &failed);
        }
        if (!kept.isEmpty())
            told << FolderBuild::keptNotice(target, kept);
        if (failed.failed()) {
            told << failed.text();
            continue;
        }
        ::unlinkat(dirfd, itemBytes.constData(), 0);
    }
    return told;
}

} // namespace FolderSwap
