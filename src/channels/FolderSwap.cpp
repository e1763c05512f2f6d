#include "channels/FolderSwap.h"
#include "channels/FolderSwapParts.h"

#include "channels/FileAttributes.h"
#include "channels/FolderLock.h"
#include "core/ChannelFiles.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FolderSwap {
using namespace parts;
namespace {

std::function<bool(Step)>& hook() {
    static std::function<bool(Step)> h;
    return h;
}

std::function<void()>& recoverHook() {
    static std::function<void()> h;
    return h;
}

std::function<int(ReadCall, const QByteArray&)>& readFaultHook() {
    static std::function<int(ReadCall, const QByteArray&)> h;
    return h;
}

// The error a test makes call fail with, or 0.
int injected(ReadCall call, const QByteArray& name) {
    return readFaultHook() ? readFaultHook()(call, name) : 0;
}

// The kind of leftover an item of target's parent is ("saving-" or "old-"), or empty.
// A long name's leftovers carry its shortened form; one named in full (made where entries may be
// longer) is its own as well.
QString leftoverKind(const QString& item, const QString& name) {
    const QString stem = besideStem(name);
    for (const QString& form : stem == name ? QStringList{name} : QStringList{stem, name}) {
        const QString prefix = QLatin1Char('.') + form + QLatin1Char('.');
        if (!item.startsWith(prefix))
            continue;
        const QString rest = item.mid(prefix.size());
        for (const QLatin1String kind : {kSaving, kOld}) {
            if (rest.size() == kind.size() + kSuffix && rest.startsWith(kind))
                return kind;
        }
    }
    return {};
}

// Swaps two paths in one step; false with errno set where the file system cannot.
bool exchangePaths(const QString& a, const QString& b) {
    return ::renameat2(AT_FDCWD, PathBytes::encode(a).constData(), AT_FDCWD, PathBytes::encode(b).constData(),
                       RENAME_EXCHANGE) == 0;
}

bool renamePath(const QString& from, const QString& to, Failure* failed) {
    if (::rename(PathBytes::encode(from).constData(), PathBytes::encode(to).constData()) == 0)
        return true;
    *failed = failedNow(QStringLiteral("Could not rename"), from);
    return false;
}

bool renamePath(const QString& from, const QString& to, QString* error) {
    Failure failed;
    if (renamePath(from, to, &failed))
        return true;
    *error = failed.text();
    return false;
}

std::vector<QByteArray> encoded(const QStringList& paths) {
    std::vector<QByteArray> out;
    out.reserve(size_t(paths.size()));
    for (const QString& path : paths)
        out.push_back(PathBytes::encode(path));
    return out;
}

// Only a regular file or a folder holds what a flush writes: anything else (a FIFO, a socket, a
// device carried into a new folder under a second name) is not opened at all, as its open may
// wait for ever or act on a device. Without waiting, should it become one after the look.
bool flushable(const struct stat& st) {
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

// Flushes the open file fd where it is a regular file or a folder (what is taken for one after the
// open is left), and closes it: 0, or -1 with errno of the flush.
int flushAndClose(int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && !flushable(st)) {
        ::close(fd);
        return 0;
    }
    const int result = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    errno = e;
    return result;
}

int syncFile(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0)
        return -1;
    if (!flushable(st))
        return 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    return flushAndClose(fd);
}

// syncFile() of a temporary this save made (an exclusive create, a file it wrote): opened at once,
// as a file made so is a regular one; still only flushed where the open file is one. A temporary
// that is a link (the copy of a link of the set) is looked at first, as syncFile() looks.
int syncMadeFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return errno == ELOOP ? syncFile(path) : -1;
    return flushAndClose(fd);
}

// A note in a folder of a temporary made elsewhere (beside a file that a link of the folder
// names), written before the temporary is made: its path, with a SHA-256 of the magic and it;
// then, once it is made, its device and inode numbers, with a SHA-256 of all before. A crash
// before the save's record names the temporary leaves the note, from which the next open removes
// that temporary and nothing else.
const QByteArray kNoteMagic("veltrano elsewhere 1\n");
constexpr qint64 kLargestNote = 21 + 4 + PATH_MAX + 2 * kHashSize + 16;

struct Note {
    QString temp;
    // The temporary's numbers once it was made; without them, it was made only just.
    std::optional<QPair<quint64, quint64>> made;
};

std::optional<Note> decodeNote(const QByteArray& bytes) {
    if (!bytes.startsWith(kNoteMagic) || bytes.size() < kNoteMagic.size() + 4)
        return std::nullopt;
    const qsizetype n = qsizetype(qFromBigEndian<quint32>(bytes.constData() + kNoteMagic.size()));
    const qsizetype pathEnd = kNoteMagic.size() + 4 + n;
    if (n <= 0 || n > PATH_MAX || bytes.size() < pathEnd + kHashSize ||
        QCryptographicHash::hash(QByteArrayView(bytes.constData(), pathEnd), QCryptographicHash::Sha256) !=
            bytes.mid(pathEnd, kHashSize))
        return std::nullopt;
    Note note{PathBytes::decode(bytes.mid(kNoteMagic.size() + 4, n)), std::nullopt};
    const qsizetype madeEnd = pathEnd + kHashSize + 16;
    if (bytes.size() == madeEnd + kHashSize &&
        QCryptographicHash::hash(QByteArrayView(bytes.constData(), madeEnd), QCryptographicHash::Sha256) ==
            bytes.mid(madeEnd, kHashSize)) {
        note.made =
            QPair<quint64, quint64>(qFromBigEndian<quint64>(bytes.constData() + pathEnd + kHashSize),
                                    qFromBigEndian<quint64>(bytes.constData() + pathEnd + kHashSize + 8));
    }
    return note;
}

// The note at path, as a read found it.
SmallRead readNoteAt(const QString& path) {
    const int dirfd =
        ::open(PathBytes::encode(parentOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) {
        SmallRead out;
        out.error = errno;
        return out;
    }
    SmallRead read = readSmallAt(dirfd, PathBytes::encode(nameOf(path)), kLargestNote);
    ::close(dirfd);
    return read;
}

std::optional<Note> readNote(const QString& path) {
    const SmallRead read = readNoteAt(path);
    return read.kind == SmallRead::Read ? decodeNote(read.bytes) : std::nullopt;
}

// A path split at its last "/" by its text alone: QFileInfo would drop a ".." first, where the
// system follows the link before it.
QPair<QString, QString> splitLast(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// The notes made by makeTempElsewhere() and not yet flushed, by the folder they are in.
QHash<QString, QStringList>& unflushedNotes() {
    static QHash<QString, QStringList> notes;
    return notes;
}

// The note of temp in folder: named by the temporary's own random part, so that it is found
// without a listing.
QString notePathOf(const QString& folder, const QString& temp) {
    return folder + QStringLiteral("/.") + kNoteOf + QLatin1Char('.') + kSaving + temp.right(kSuffix);
}

} // namespace

namespace parts {

bool stepAllowed(Step step) {
    return !hook() || hook()(step);
}

QString parentOf(const QString& target) {
    return QFileInfo(target).absolutePath();
}

QString nameOf(const QString& target) {
    return QFileInfo(target).fileName();
}

bool isBareName(QStringView name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

QString leftoverPath(const QString& target, QLatin1String kind, const QString& suffix) {
    return parentOf(target) + QStringLiteral("/.") + besideStem(nameOf(target)) + QLatin1Char('.') + kind +
           suffix;
}

// ".NAME.<kind>XXXXXX" beside target, not existing yet.
QString leftoverCandidate(const QString& target, QLatin1String kind) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < kSuffix; ++i)
        suffix += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof(chars) - 1))]);
    return leftoverPath(target, kind, suffix);
}

QString leftoverName(const QString& target, QLatin1String kind) {
    for (;;) {
        const QString path = leftoverCandidate(target, kind);
        if (!PathBytes::exists(path))
            return path;
    }
}

QString tempFileOf(const QString& item) {
    const qsizetype tail = 1 + kSaving.size() + kSuffix;
    if (item.size() <= tail + 1 || !item.startsWith(QLatin1Char('.')))
        return {};
    const QStringView rest = QStringView(item).right(tail);
    if (rest.at(0) != QLatin1Char('.') || !rest.mid(1).startsWith(kSaving))
        return {};
    for (const QChar c : rest.right(kSuffix)) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return {};
    }
    const QString of = item.mid(1, item.size() - 1 - tail);
    return isBareName(of) ? of : QString();
}

bool isTempOf(const QString& item, const QString& file) {
    const QString of = tempFileOf(item);
    return !of.isEmpty() && of == besideStem(file);
}

bool isRegularFile(const QString& path) {
    struct stat st;
    return ::lstat(PathBytes::encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

Failure failedNow(const QString& what, const QString& path) {
    const int error = errno;
    return Failure{what, path, error};
}

QString systemError(const QString& what, const QString& path) {
    return failedNow(what, path).text();
}

QString systemError(const QString& what, const QString& path, int error) {
    return Failure{what, path, error}.text();
}

bool syncPath(const QString& path, bool directory, QString* error) {
    const int fd =
        ::open(PathBytes::encode(path).constData(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
    if (fd < 0) {
        *error = systemError(QStringLiteral("Could not open"), path);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        *error = systemError(QStringLiteral("Could not write to disk"), path);
    ::close(fd);
    return ok;
}

bool flushFolder(const QString& folder, QString* error) {
    if (!stepAllowed(Step::FolderFlush)) {
        errno = EIO;
        *error = systemError(QStringLiteral("Could not write to disk"), folder);
        return false;
    }
    return syncPath(folder, true, error);
}

bool flushFolderAt(int dirfd, const QString& folder, QString* error) {
    if (!stepAllowed(Step::FolderFlush)) {
        errno = EIO;
        *error = systemError(QStringLiteral("Could not write to disk"), folder);
        return false;
    }
    if (::fsync(dirfd) == 0)
        return true;
    *error = systemError(QStringLiteral("Could not write to disk"), folder);
    return false;
}

bool isSetFileName(const QString& name) {
    static const QLatin1String names[] = {QLatin1String("lamedb"),
                                          QLatin1String("services"),
                                          QLatin1String("satellites.xml"),
                                          QLatin1String("bouquets.tv"),
                                          QLatin1String("bouquets.radio"),
                                          QLatin1String("userbouquets.tv.epl"),
                                          QLatin1String("userbouquets.radio.epl"),
                                          QLatin1String("whitelist"),
                                          QLatin1String("blacklist")};
    for (const QLatin1String& n : names) {
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    }
    return (FileNames::isPlain(name) &&
            name.startsWith(QLatin1String("alternatives."), Qt::CaseInsensitive)) ||
           ChannelFiles::isBouquetFileName(name);
}

QString linkedFile(const QString& link) {
    const QString real = PathBytes::canonical(link);
    if (!real.isEmpty() || errno != ENOENT)
        return real;
    const QString text = FileAttributes::linkTarget(link);
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash <= 0 ? QString() : PathBytes::canonical(text.left(slash));
    return parent.isEmpty() ? QString() : parent + text.mid(slash);
}

QHash<QString, QString> setLinksByFile(const QString& folder, QStringList items) {
    std::sort(items.begin(), items.end());
    QHash<QString, QString> out;
    for (const QString& item : std::as_const(items)) {
        const QString path = folder + QLatin1Char('/') + item;
        struct stat st;
        if (isSetFileName(item) && PathBytes::linkStat(path, &st) && S_ISLNK(st.st_mode)) {
            const QString file = FileAttributes::linkTarget(path);
            if (!out.contains(file))
                out.insert(file, item);
        }
    }
    return out;
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    const QByteArray p = PathBytes::encode(path);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = systemError(QStringLiteral("Could not create"), path);
        return false;
    }
    bool ok = PathBytes::writeAll(fd, bytes.constData(), bytes.size());
    if (!ok) {
        *error = systemError(QStringLiteral("Could not write"), path);
    } else if (::fsync(fd) != 0) {
        ok = false;
        *error = systemError(QStringLiteral("Could not write to disk"), path);
    }
    ::close(fd);
    if (!ok)
        ::unlink(p.constData());
    return ok;
}

QString SmallRead::why(const QString& path) const {
    return QStringLiteral("Could not read \"%1\": %2").arg(path, PathBytes::errorText(error));
}

int lookAt(int dirfd, const QByteArray& name, struct stat* st) {
    if (const int e = injected(ReadCall::Look, name))
        return e;
    return ::fstatat(dirfd, name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

ssize_t readOf(int fd, const QByteArray& name, char* into, size_t size) {
    return PathBytes::retried([&]() -> ssize_t {
        const int fault = injected(ReadCall::Read, name);
        return fault != 0 ? (errno = fault, -1) : ::read(fd, into, size);
    });
}

SmallRead readSmallAt(int dirfd, const QByteArray& name, qint64 limit) {
    SmallRead out;
    // Not blocking: a FIFO named like a record or a note would hold every open.
    int e = injected(ReadCall::Open, name);
    const int fd =
        e != 0 ? -1
               : ::openat(dirfd, name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        e = e != 0 ? e : errno;
        // What a failed open means is what a look at the name shows, never its error number alone.
        struct stat st;
        const int looked = ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
        if (e == ENOENT && looked == ENOENT)
            out.kind = SmallRead::Missing;
        else if (looked == 0 && !S_ISREG(st.st_mode))
            out.kind = SmallRead::NotRegular;
        out.error = e;
        return out;
    }
    struct stat st;
    e = injected(ReadCall::Stat, name);
    if (e == 0 && ::fstat(fd, &st) != 0)
        e = errno;
    if (e != 0) {
        out.error = e;
    } else if (!S_ISREG(st.st_mode)) {
        out.kind = SmallRead::NotRegular;
    } else if (st.st_size > limit) {
        out.kind = SmallRead::TooLarge;
    } else {
        // One byte more than it says: a file that grows meanwhile is read no further than limit.
        QByteArray bytes;
        bytes.resize(qsizetype(st.st_size) + 1);
        qsizetype at = 0;
        out.kind = SmallRead::Read;
        for (;;) {
            const ssize_t n = readOf(fd, name, bytes.data() + at, size_t(bytes.size() - at));
            if (n < 0) {
                out.kind = SmallRead::Failed;
                out.error = errno;
                break;
            }
            if (n == 0)
                break;
            at += n;
            if (at == bytes.size()) {
                if (at > limit) {
                    out.kind = SmallRead::TooLarge;
                    break;
                }
                bytes.resize(std::min<qint64>(limit + 1, qint64(bytes.size()) * 2));
            }
        }
        if (out.kind == SmallRead::Read) {
            bytes.resize(at);
            out.bytes = std::move(bytes);
        }
    }
    ::close(fd);
    return out;
}

QList<CutSave::UnreadNote> removeNotedTemps(const QString& folder, int dirfd, const QStringList& items,
                                            const QSet<QString>& recorded) {
    QList<CutSave::UnreadNote> unread;
    // The regular files that links of the folder, files of the set, name, or the missing ones they
    // would make, by where the system finds them: a link named so that names a folder is no file
    // of the set.
    std::optional<QSet<QString>> linked;
    for (const QString& item : items) {
        if (tempFileOf(item) != kNoteOf)
            continue;
        if (!linked) {
            linked.emplace();
            for (const QString& link : setLinksByFile(folder, items)) {
                // A link whose file is missing is written through as well: the save makes the file.
                const QString real = linkedFile(folder + QLatin1Char('/') + link);
                if (!real.isEmpty() &&
                    (isRegularFile(real) || PathBytes::presence(real) == PathBytes::Presence::Absent)) {
                    // By the name its temporaries carry.
                    const qsizetype slash = real.lastIndexOf(QLatin1Char('/'));
                    linked->insert(real.left(slash + 1) + besideStem(real.mid(slash + 1)));
                }
            }
        }
        const QByteArray noteName = PathBytes::encode(item);
        struct stat st;
        SmallRead read;
        if (const int e = lookAt(dirfd, noteName, &st); e != 0) {
            read.error = e;
        } else if (!S_ISREG(st.st_mode)) {
            // A FIFO or a link named like a note is none.
            continue;
        } else {
            read = readSmallAt(dirfd, noteName, kLargestNote);
        }
        if (read.kind == SmallRead::Missing || read.kind == SmallRead::Failed) {
            // Listed, and then not read: proof of nothing.
            const QString path = folder + QLatin1Char('/') + item;
            unread.append({path, read.why(path)});
            continue;
        }
        const std::optional<Note> note = read.kind == SmallRead::Read ? decodeNote(read.bytes) : std::nullopt;
        if (!note || !note->temp.startsWith(QLatin1Char('/')))
            continue;
        // Only beside a file that a link of the folder names, and the very file the note was
        // written for; its folder taken as the system resolves it, the temporary by its bare name.
        const auto [dirText, tempName] = splitLast(note->temp);
        const QString of = tempFileOf(tempName);
        const QString parent = dirText.isEmpty() ? QString() : PathBytes::canonical(dirText);
        if (of.isEmpty() || parent.isEmpty() || parent == folder ||
            !linked->contains(parent + QLatin1Char('/') + of) ||
            recorded.contains(parent + QLatin1Char('/') + tempName))
            continue;
        const int there = ::open(PathBytes::encode(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (there < 0)
            continue;
        const QByteArray name = PathBytes::encode(tempName);
        if (::fstatat(there, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            (note->made ? *note->made == QPair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino))
                        : st.st_size == 0))
            ::unlinkat(there, name.constData(), 0);
        ::close(there);
    }
    return unread;
}

} // namespace parts

QString Failure::text() const {
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, PathBytes::errorText(error));
}

int readFault(ReadCall call, const QByteArray& name) {
    return injected(call, name);
}

// The start of name that takes no more than room bytes on disk: whole characters only (a
// surrogate pair is one; a byte kept from a name that is no UTF-8 is one), as many as fit.
static QString headWithin(const QString& name, qsizetype room) {
    qsizetype end = 0, used = 0;
    while (end < name.size()) {
        const bool pair =
            name.at(end).isHighSurrogate() && end + 1 < name.size() && name.at(end + 1).isLowSurrogate();
        const qsizetype step = pair ? 2 : 1;
        const qsizetype size = PathBytes::encode(name.mid(end, step)).size();
        if (used + size > room)
            break;
        used += size;
        end += step;
    }
    return name.left(end);
}

// The longest that goes round the name beside it: "." before it and ".veltrano-lock" (as long as
// ".saving-XXXXXX") after it.
constexpr qsizetype kAround = 15;

QString besideStem(const QString& name) {
    const QByteArray bytes = PathBytes::encode(name);
    if (bytes.size() + kAround <= NAME_MAX)
        return name;
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(8));
    return headWithin(name, NAME_MAX - kAround - 1 - hash.size()) + QLatin1Char('~') + hash;
}

// Whether name has the form besideStem() gives a name too long to go whole beside its folder ("~"
// and eight hex digits after as much of it as fits): the whole name is not known from it.
static bool isCutStem(const QString& name) {
    constexpr qsizetype kLongest = NAME_MAX - kAround;
    const QByteArray bytes = PathBytes::encode(name);
    if (bytes.size() < kLongest - 3 || bytes.size() > kLongest || bytes.at(bytes.size() - 9) != '~')
        return false;
    return std::all_of(bytes.end() - 8, bytes.end(),
                       [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); });
}

QString resolve(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    // A bounded number of links, as the system follows them. By the bytes of each name: Qt's own
    // looks would not find a folder whose name is not UTF-8.
    for (int i = 0; i < 40; ++i) {
        const QString parent = PathBytes::canonical(parentOf(p));
        const QString name = nameOf(p);
        if (!parent.isEmpty() && !name.isEmpty())
            p = (parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/')) + name;
        if (!FileAttributes::isLink(p))
            return p;
        const QString text = FileAttributes::linkText(p);
        p = QDir::cleanPath(QDir::isAbsolutePath(text) ? text : parentOf(p) + QLatin1Char('/') + text);
    }
    return p;
}

Block blockOf(const QString& target) {
    struct stat own, up;
    const QByteArray parent = PathBytes::encode(parentOf(target));
    if (::stat(PathBytes::encode(target).constData(), &own) == 0 && ::stat(parent.constData(), &up) == 0 &&
        (own.st_dev != up.st_dev || own.st_ino == up.st_ino))
        return Block::MountPoint;
    if (::access(parent.constData(), W_OK) != 0)
        return Block::ParentNotWritable;
    return Block::None;
}

QString restore(const QString& folder, QStringList* kept) {
    const QString path = resolve(folder);
    // An aside folder named itself (the user found it after a cut-short swap): its folder.
    const QString name = nameOf(path);
    const qsizetype tail = 1 + kOld.size() + kSuffix;
    if (name.size() > tail + 1 && name.startsWith(QLatin1Char('.')) && PathBytes::isDir(path)) {
        const QString target = QDir(parentOf(path)).filePath(name.mid(1, name.size() - 1 - tail));
        // The aside of a name too long to go whole beside it is opened as it is: it goes back
        // under its name only where it is opened by that name.
        if (leftoverKind(name, nameOf(target)) == kOld && !isCutStem(nameOf(target)) &&
            PathBytes::presence(target) == PathBytes::Presence::Absent) {
            const QStringList k = recover(target);
            if (kept)
                *kept = k;
            return target;
        }
    }
    const QStringList k = recover(path);
    if (kept)
        *kept = k;
    return folder;
}

void setStepHook(std::function<bool(Step)> h) {
    hook() = std::move(h);
}

void setRecoverHook(std::function<void()> hook) {
    recoverHook() = std::move(hook);
}

void setReadFaultHook(std::function<int(ReadCall, const QByteArray&)> h) {
    readFaultHook() = std::move(h);
}

QString makeTempBeside(const QString& file, QString* error, int* fd) {
    for (;;) {
        // The exclusive open is the test that the name is free.
        const QString path = leftoverCandidate(file, kSaving);
        const int made =
            ::open(PathBytes::encode(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0) {
            if (fd)
                *fd = made;
            else
                ::close(made);
            return path;
        }
        if (errno != EEXIST) {
            *error = systemError(QStringLiteral("Could not create"), path);
            return {};
        }
    }
}

QString makeTempElsewhere(const QString& folder, const QString& file, QString* error) {
    for (;;) {
        const QString path = leftoverName(file, kSaving);
        const QString notePath = notePathOf(folder, path);
        if (PathBytes::exists(notePath))
            continue;
        const QByteArray raw = PathBytes::encode(path);
        QByteArray note = kNoteMagic;
        const quint32 size = qToBigEndian(quint32(raw.size()));
        note.append(reinterpret_cast<const char*>(&size), sizeof size);
        note.append(raw);
        note.append(QCryptographicHash::hash(note, QCryptographicHash::Sha256));
        if (!stepAllowed(Step::Note)) {
            errno = EIO;
            *error = systemError(QStringLiteral("Could not write"), notePath);
            return {};
        }
        // Written now, flushed with the save's other notes (flushTempNotes) before any temporary
        // holds its text for good or takes a name.
        const int nfd =
            ::open(PathBytes::encode(notePath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (nfd < 0) {
            *error = systemError(QStringLiteral("Could not create"), notePath);
            return {};
        }
        if (!PathBytes::writeAll(nfd, note.constData(), note.size())) {
            *error = systemError(QStringLiteral("Could not write"), notePath);
            ::close(nfd);
            PathBytes::remove(notePath);
            return {};
        }
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int e = errno;
            ::close(nfd);
            PathBytes::remove(notePath);
            errno = e;
            if (e == EEXIST)
                continue;
            *error = systemError(QStringLiteral("Could not create"), path);
            return {};
        }
        struct stat st;
        if (::fstat(fd, &st) == 0) {
            const quint64 numbers[2] = {qToBigEndian(quint64(st.st_dev)), qToBigEndian(quint64(st.st_ino))};
            QByteArray made(reinterpret_cast<const char*>(numbers), sizeof numbers);
            made.append(QCryptographicHash::hash(note + made, QCryptographicHash::Sha256));
            PathBytes::writeAll(nfd, made.constData(), made.size());
        }
        ::close(nfd);
        ::close(fd);
        unflushedNotes()[folder] << notePath;
        return path;
    }
}

bool flushTempNotes(const QString& folder, QString* error) {
    const QStringList notes = unflushedNotes().take(folder);
    if (notes.isEmpty())
        return true;
    const qsizetype failed = FolderWalk::inParallel(encoded(notes), syncFile);
    if (failed >= 0) {
        *error = systemError(QStringLiteral("Could not write to disk"), notes.at(failed));
        return false;
    }
    return flushFolder(folder, error);
}

bool putLinkedInPlace(const QList<QPair<QString, QString>>& files, QString* error, qsizetype* placed) {
    *placed = 0;
    QStringList temps;
    for (const auto& [temp, file] : files)
        temps << temp;
    auto dropFrom = [&files](qsizetype from) {
        for (qsizetype i = from; i < files.size(); ++i)
            ::unlink(PathBytes::encode(files.at(i).first).constData());
    };
    // Every text on disk first, all together; then the names; then each folder once.
    const qsizetype failed = FolderWalk::inParallel(encoded(temps), syncFile);
    if (failed >= 0) {
        *error = systemError(QStringLiteral("Could not write to disk"), temps.at(failed));
        dropFrom(0);
        return false;
    }
    QStringList folders;
    for (const auto& [temp, file] : files) {
        if (!stepAllowed(Step::FileInPlace)) {
            *error = QStringLiteral("Could not replace \"%1\"").arg(file);
            dropFrom(*placed);
            return false;
        }
        if (!renamePath(temp, file, error)) {
            dropFrom(*placed);
            return false;
        }
        ++*placed;
        if (!folders.contains(parentOf(file)))
            folders << parentOf(file);
    }
    error->clear();
    for (const QString& folder : std::as_const(folders)) {
        QString why;
        if (!flushFolder(folder, &why) && error->isEmpty())
            *error = why;
    }
    return true;
}

void dropTempNotes(const QString& folder, const QString& temp) {
    if (temp.isEmpty())
        unflushedNotes().remove(folder);
    else
        unflushedNotes()[folder].removeOne(notePathOf(folder, temp));
    if (!temp.isEmpty()) {
        const QString path = notePathOf(folder, temp);
        if (const std::optional<Note> note = readNote(path); note && note->temp == temp)
            PathBytes::remove(path);
        return;
    }
    // A note that cannot be read now is not known to be this save's: it stays for the next open.
    for (const QString& item : PathBytes::list(folder)) {
        const QString path = folder + QLatin1Char('/') + item;
        if (tempFileOf(item) != kNoteOf || !isRegularFile(path))
            continue;
        const SmallRead read = readNoteAt(path);
        if (read.kind != SmallRead::Missing && read.kind != SmallRead::Failed)
            PathBytes::remove(path);
    }
}

bool putInPlace(const QString& temp, const QString& file, QString* error) {
    const QByteArray t = PathBytes::encode(temp);
    bool ok = syncFile(t.constData()) == 0;
    if (!ok) {
        *error = systemError(QStringLiteral("Could not write to disk"), temp);
    } else if (!stepAllowed(Step::FileInPlace)) {
        ok = false;
        *error = QStringLiteral("Could not replace \"%1\"").arg(file);
    } else {
        ok = renamePath(temp, file, error);
    }
    if (!ok) {
        ::unlink(t.constData());
        return false;
    }
    error->clear();
    flushFolder(parentOf(file), error);
    return true;
}

bool isTempName(const QString& item) {
    return !tempFileOf(item).isEmpty();
}

bool mayReplace(const QString& target, QString* error) {
    struct stat st;
    if (!PathBytes::look(target, &st, false)) {
        if (errno == ENOENT)
            return true;
        // Not known to be no folder, or none at all: nothing is put in its place.
        *error = systemError(QStringLiteral("Could not look at"), target);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("\"%1\" is not a folder").arg(target);
        return false;
    }
    // The owner's own write permission, also for root: a folder the user made read-only or
    // that belongs to someone else is not swapped for one of ours.
    if (st.st_uid != ::geteuid() || !(st.st_mode & S_IWUSR)) {
        *error = QStringLiteral("\"%1\" is read-only or belongs to another user").arg(target);
        return false;
    }
    return true;
}

QString makeBuildFolder(const QString& target, QString* error) {
    const QString path = leftoverName(target, kSaving);
    if (::mkdir(PathBytes::encode(path).constData(), 0700) != 0) {
        // Named by the folder the user chose: the one beside it is the save's own.
        *error = systemError(QStringLiteral("Could not create a folder beside"), target);
        return {};
    }
    return path;
}

bool syncToDisk(const QStringList& files, QString* error, bool made) {
    const qsizetype failed = FolderWalk::inParallel(encoded(files), made ? syncMadeFile : syncFile);
    if (failed >= 0) {
        *error = systemError(QStringLiteral("Could not write to disk"), files.at(failed));
        return false;
    }
    QStringList folders;
    for (const QString& file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    for (const QString& folder : folders) {
        if (!syncPath(folder, true, error))
            return false;
    }
    return true;
}

namespace {

// The note in target's lock file of a swap in one step over a file: the old file then stands under
// the new folder's name, a name that a user's file or a temporary of a file of the name may carry
// too. The note names the new folder and the old file's device and inode numbers, so that the
// recovery after a crash takes that file, and no other, for the one the swap left (by its name and
// inode: a disk can come back under another device number).
struct ExchangeNote {
    QByteArray item; // the new folder's bare name beside target
    quint64 device = 0;
    quint64 inode = 0;
};
const QByteArray kExchangeNote("exchange ");
const QByteArray kNoteEnd("\nend\n");

QByteArray encodeExchange(const ExchangeNote& note) {
    return kExchangeNote + note.item.toHex() + ' ' + QByteArray::number(note.device) + ' ' +
           QByteArray::number(note.inode) + kNoteEnd;
}

// The note of a lock file's text; none where it is no whole note of an exchange.
std::optional<ExchangeNote> decodeExchange(const QByteArray& text) {
    if (!text.startsWith(kExchangeNote) || !text.endsWith(kNoteEnd))
        return std::nullopt;
    const QList<QByteArray> fields =
        text.mid(kExchangeNote.size(), text.size() - kExchangeNote.size() - kNoteEnd.size()).split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    ExchangeNote note;
    bool device = false, inode = false;
    note.item = QByteArray::fromHex(fields.at(0));
    note.device = fields.at(1).toULongLong(&device);
    note.inode = fields.at(2).toULongLong(&inode);
    if (note.item.isEmpty() || !device || !inode)
        return std::nullopt;
    return note;
}

// Notes in target's lock file (lock, held now) that built is about to take the place of the file
// looked at as old, and puts the note on disk with the lock file's entry. False where it cannot be
// (no lock file of this program's, a full disk, a build of another name or folder).
bool noteExchange(const FolderLock& lock, const QString& built, const QString& target,
                  const struct stat& old) {
    if (!lock.held() || parentOf(built) != parentOf(target) ||
        leftoverKind(nameOf(built), nameOf(target)) != kSaving)
        return false;
    int error = 0;
    if (!lock.writeNote(
            encodeExchange({PathBytes::encode(nameOf(built)), quint64(old.st_dev), quint64(old.st_ino)}),
            &error))
        return false;
    QString ignored;
    if (!syncPath(parentOf(target), true, &ignored)) {
        lock.clearNote();
        return false;
    }
    return true;
}

} // namespace

bool swapIn(const QString& builtFolder, const QString& target, QString* error, bool* busy) {
    QString built = builtFolder;
    const QString parent = parentOf(target);
    struct stat st;
    const bool existed = PathBytes::look(target, &st, false);
    const int lookError = existed ? 0 : errno;
    auto giveUp = [&built](const QString& why, QString* out) {
        *out = why;
        FolderWalk::removeTree(built);
        return false;
    };
    // A target that cannot be looked at is not taken for one that is not there.
    if (!existed && lookError != ENOENT)
        return giveUp(systemError(QStringLiteral("Could not look at"), target, lookError), error);
    auto renameBusy = [busy](int renameError) {
        if (busy && (renameError == EBUSY || renameError == EXDEV))
            *busy = true;
    };
    if (!stepAllowed(Step::Built))
        return giveUp(QStringLiteral("Could not replace \"%1\"").arg(target), error);
    // Once the new folder is in place, a failed flush of the parent is told, not undone; the
    // old folder then stays beside it for recover(), as the swap may not be on disk.
    auto flushed = [&parent, error] {
        QString why;
        if (flushFolder(parent, &why))
            return true;
        *error = why;
        return false;
    };
    Failure failed;
    if (!existed) {
        if (!renamePath(built, target, &failed)) {
            renameBusy(failed.error);
            return giveUp(failed.text(), error);
        }
        flushed();
        return true;
    }
    if (stepAllowed(Step::Exchange)) {
        // A file exchanged for the new folder stands under the folder's name after it: the lock
        // file notes which file that is, for a recovery after a crash. Where that cannot be noted,
        // the file goes aside in two renames below, under a name that only this swap gives.
        const bool overFile = !S_ISDIR(st.st_mode);
        const FolderLock lock = overFile ? FolderLock::tryTake(target) : FolderLock();
        bool noted = overFile && noteExchange(lock, built, target, st);
        if (noted && !stepAllowed(Step::Noted)) {
            lock.clearNote();
            noted = false;
        }
        if (!overFile || noted) {
            if (exchangePaths(built, target)) {
                // The new folder is in place once the parent's entry is on disk; only then may
                // the old one, now under the built folder's name, go.
                if (flushed() && stepAllowed(Step::NewInPlace) && FolderWalk::removeTree(built) && overFile)
                    lock.clearNote();
                return true;
            }
            failed = failedNow(QStringLiteral("Could not replace"), target);
            if (overFile)
                lock.clearNote();
            if (failed.error != EINVAL && failed.error != ENOSYS && failed.error != EOPNOTSUPP) {
                renameBusy(failed.error);
                return giveUp(failed.text(), error);
            }
        }
    }
    // Between the two renames below nothing stands under the name, so nothing but the lock file can
    // be locked by the recovery that puts the old item back after a crash: without one, the swap
    // is not made.
    // Held until the swap ends: a start's recovery of the journal, in another copy of the program,
    // must not put the old folder back between the renames. A caller that holds it counts once more.
    const FolderLock held = FolderLock::tryTake(target);
    if (held.busy())
        return giveUp(QStringLiteral("Could not replace \"%1\": another program is saving it").arg(target), error);
    if (const QString way = held.fileHeld() ? QString() : FolderLock::inTheWay(target); !way.isEmpty())
        return giveUp(QStringLiteral("Could not replace \"%1\" in two steps: \"%2\" has the name of its lock "
                                     "file and is no file")
                          .arg(target, way),
                      error);
    // No swap in one step here: the old folder goes aside, then the new one takes its name. The
    // aside's name ends as the new folder's does, so that recover() tells a swap cut short (the new
    // folder still beside it) from one that finished (the new folder gone, as it took the name).
    QString aside;
    const QString builtName = nameOf(built);
    if (parentOf(built) == parent && leftoverKind(builtName, nameOf(target)) == kSaving) {
        const QString paired = leftoverPath(target, kOld, builtName.right(kSuffix));
        if (PathBytes::presence(paired) == PathBytes::Presence::Absent)
            aside = paired;
    }
    // A name that cannot be looked at, or a run of taken names, ends the swap rather than the loop.
    for (int tries = 0; aside.isEmpty(); ++tries) {
        const QString named = leftoverName(target, kSaving);
        const QString paired = leftoverPath(target, kOld, nameOf(named).right(kSuffix));
        const PathBytes::Presence presence = PathBytes::presence(paired);
        if (presence == PathBytes::Presence::Unknown)
            return giveUp(failedNow(QStringLiteral("Could not look at"), paired).text(), error);
        if (tries >= 100)
            return giveUp(QStringLiteral("Could not find a free name beside \"%1\"").arg(target), error);
        if (presence != PathBytes::Presence::Absent)
            continue;
        if (!renamePath(built, named, &failed)) {
            renameBusy(failed.error);
            return giveUp(failed.text(), error);
        }
        built = named;
        aside = paired;
    }
    // The next start learns the name from the journal, whatever else it knows: a kill between the
    // renames hides the old folder until a recovery of that very name. Where no entry can be written
    // (no config folder, a full disk) the swap goes on as it would without: the journal is a help,
    // never a reason to fail a save.
    SwapNote noted = noteSwap(target, aside);
    if (!renamePath(target, aside, &failed)) {
        noted.drop();
        renameBusy(failed.error);
        return giveUp(failed.text(), error);
    }
    QString why;
    if (!stepAllowed(Step::OldAside))
        why = QStringLiteral("Could not rename \"%1\"").arg(built);
    else if (!renamePath(built, target, &failed))
        why = failed.text();
    if (!why.isEmpty()) {
        // Put back, the old folder needs nothing more; else the entry stays for the next start.
        Failure ignored;
        if (renamePath(aside, target, &ignored))
            noted.drop();
        return giveUp(why, error);
    }
    if (!flushed())
        return true;
    noted.drop();
    if (!stepAllowed(Step::NewInPlace))
        return true;
    FolderWalk::removeTree(aside);
    return true;
}

// fstatat() of a bare name, a link not followed, as the read fault hook lets it: 0 or the system's
// error number.
static int lookBeside(int dirfd, const QByteArray& item, struct stat* st) {
    if (const int e = injected(ReadCall::Look, item))
        return e;
    const int looked =
        PathBytes::retried([&] { return ::fstatat(dirfd, item.constData(), st, AT_SYMLINK_NOFOLLOW); });
    return looked == 0 ? 0 : errno;
}

// renameat() that never takes the place of what has the name now (an empty folder made there
// meanwhile would be replaced); a file system without that check renames as before.
static bool renameFreshAt(int dirfd, const QByteArray& from, const QByteArray& to) {
    if (::renameat2(dirfd, from.constData(), dirfd, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    return ::renameat(dirfd, from.constData(), dirfd, to.constData()) == 0;
}

QStringList recover(const QString& target, Failure* unfinished) {
    Failure untold;
    Failure& failed = unfinished ? *unfinished : untold;
    failed = Failure();
    // Nothing is done past a call that failed: what it was to tell is not known.
    auto stop = [&failed](const QString& what, const QString& path, int error) {
        failed = Failure{what, path, error};
        return QStringList();
    };
    const QString parent = parentOf(target);
    const QString name = nameOf(target);
    if (name.isEmpty())
        return {};
    // While another program saves the folder, what is beside it is that save's: the folder it
    // builds and the old one it is about to remove. Nothing is removed without the lock.
    const FolderLock lock = FolderLock::tryTake(target);
    if (!lock.held())
        return {};
    // Everything below is done in the folder looked at, through its handle: a parent given to
    // another folder meanwhile (a link put in its place) is not where anything is put back or removed.
    const QByteArray parentName = PathBytes::encode(nameOf(parent));
    if (const int e = injected(ReadCall::Open, parentName))
        return stop(QStringLiteral("Could not open"), parent, e);
    const int dirfd = PathBytes::retried(
        [&] { return ::open(PathBytes::encode(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dirfd < 0)
        return stop(QStringLiteral("Could not open"), parent, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{dirfd};
    const QByteArray nameBytes = PathBytes::encode(name);
    const auto pathOf = [&parent](const QString& item) { return parent + QLatin1Char('/') + item; };
    // Which aside folder is the one to put back is told only by the whole listing, and a look at
    // each: otherwise nothing is touched.
    if (const int e = injected(ReadCall::List, parentName))
        return stop(QStringLiteral("Could not list"), parent, e);
    bool whole = false;
    const QStringList items = PathBytes::listAt(dirfd, &whole);
    if (!whole)
        return stop(QStringLiteral("Could not list"), parent, errno != 0 ? errno : EIO);
    QStringList asides, builds; // bare names
    QSet<QString> building;     // the name endings of the new folders still beside target
    struct FileBuild {
        QString item;
        quint64 device, inode;
    };
    QList<FileBuild> fileBuilds; // regular files under a new folder's name
    for (const QString& item : items) {
        const QString kind = leftoverKind(item, name);
        if (kind.isEmpty())
            continue;
        struct stat st;
        if (const int e = lookBeside(dirfd, PathBytes::encode(item), &st); e != 0) {
            if (!PathBytes::isAbsence(e))
                return stop(QStringLiteral("Could not look at"), pathOf(item), e);
            continue;
        }
        // A file replaced by a folder goes aside like a folder.
        const bool folder = S_ISDIR(st.st_mode);
        if (!folder && !S_ISREG(st.st_mode))
            continue;
        if (kind == kSaving) {
            if (folder) {
                builds << item;
                building.insert(item.right(kSuffix));
            } else {
                fileBuilds.append({item, quint64(st.st_dev), quint64(st.st_ino)});
            }
        } else if (kind == kOld) {
            asides << item;
        }
    }
    // A file under a new folder's name is the old file of an exchange only as the lock file's note
    // names it; a note that cannot be read tells nothing of such a file.
    QByteArray noteText;
    int noteError = 0;
    const bool noteRead = lock.readNote(&noteText, &noteError);
    if (!noteRead && noteError != EBADF && !fileBuilds.isEmpty())
        return stop(QStringLiteral("Could not read"), lock.file(), noteError);
    const std::optional<ExchangeNote> note = noteRead ? decodeExchange(noteText) : std::nullopt;
    QString exchanged; // the old file of an exchange, under the new folder's name
    for (const FileBuild& f : std::as_const(fileBuilds)) {
        // A disk plugged in again, or numbered anew at a start, keeps its inodes, not its
        // device number; the item's name is this swap's own.
        if (note && note->item == PathBytes::encode(f.item) && note->inode == f.inode)
            exchanged = f.item;
    }
    // The other files under a new folder's name: the old file of an exchange whose note was emptied,
    // removed or replaced since, or the user's own, or a temporary of a file of the name. Which, no
    // note tells: each is left as it is, and the user is told where (isLeftAsItIs).
    QStringList unproven;
    for (const FileBuild& f : std::as_const(fileBuilds)) {
        if (f.item != exchanged)
            unproven << pathOf(f.item);
    }
    // A note that names no file standing under that name is of a swap that is over.
    bool noteDone = noteRead && !noteText.isEmpty() && exchanged.isEmpty();
    if (recoverHook())
        recoverHook()();
    auto presenceAt = [dirfd](const QByteArray& item, int* error) {
        struct stat st;
        *error = lookBeside(dirfd, item, &st);
        return *error == 0                    ? PathBytes::Presence::Present
               : PathBytes::isAbsence(*error) ? PathBytes::Presence::Absent
                                              : PathBytes::Presence::Unknown;
    };
    QStringList kept;
    QSet<QString> staying; // the name endings of new folders that stay, with the old folders they pair
    int thereError = 0;
    const PathBytes::Presence there = asides.isEmpty() && exchanged.isEmpty()
                                          ? PathBytes::Presence::Absent
                                          : presenceAt(nameBytes, &thereError);
    if (there == PathBytes::Presence::Unknown)
        return stop(QStringLiteral("Could not look at"), target, thereError);
    if (there == PathBytes::Presence::Absent) {
        // A crash between moving the old item aside and putting the new one in place, or an old
        // file exchanged whose new folder is gone since: the one old item goes back.
        const QStringList back = exchanged.isEmpty() ? asides : asides + QStringList{exchanged};
        bool putBack = false;
        if (back.size() == 1) {
            putBack = renameFreshAt(dirfd, PathBytes::encode(back.first()), nameBytes);
            if (putBack) {
                ::fsync(dirfd);
                noteDone = noteDone || back.first() == exchanged;
            } else {
                failed = failedNow(QStringLiteral("Could not rename"), pathOf(back.first()));
            }
        }
        if (!putBack) {
            // Which to put back is not known: each stays, with the new folder that marks its swap
            // as cut short.
            for (const QString& a : std::as_const(asides))
                staying.insert(a.right(kSuffix));
        }
    } else {
        // The numbers of "NAME (old copy N)" taken so far: each kept copy looks on from the last.
        int nextCopy = 1;
        for (const QString& a : std::as_const(asides)) {
            if (!building.contains(a.right(kSuffix))) {
                // Its new folder took the name: the old one is what that finished swap left.
                FolderWalk::removeTreeAt(dirfd, PathBytes::encode(a));
                continue;
            }
            // The swap was cut short and what stands under the name was put there since (by the
            // user): the old folder is no leftover, and goes where the user sees it.
            QString moved;
            for (; nextCopy < 1000 && moved.isEmpty(); ++nextCopy) {
                const int n = nextCopy;
                const QString tail = QStringLiteral(" (old copy") +
                                     (n > 1 ? QLatin1Char(' ') + QString::number(n) : QString()) +
                                     QLatin1Char(')');
                // A name too long to take the words is cut where a character ends.
                const QString keep = headWithin(name, NAME_MAX - tail.size()) + tail;
                const QByteArray keepBytes = PathBytes::encode(keep);
                int ignored = 0;
                if (presenceAt(keepBytes, &ignored) != PathBytes::Presence::Absent)
                    continue;
                if (renameFreshAt(dirfd, PathBytes::encode(a), keepBytes))
                    moved = parent + QLatin1Char('/') + keep;
                // A name free at the look and taken at the rename is tried no more either.
                ++nextCopy;
                break;
            }
            if (!moved.isEmpty()) {
                ::fsync(dirfd);
                kept << moved;
            } else {
                // It stays under its own name, and so does its new folder, which tells the next
                // recover() the same.
                staying.insert(a.right(kSuffix));
                kept << parent + QLatin1Char('/') + a;
            }
        }
        // The exchange finished: its new folder stands under the name.
        if (!exchanged.isEmpty() && FolderWalk::removeTreeAt(dirfd, PathBytes::encode(exchanged)))
            noteDone = true;
    }
    for (const QString& b : std::as_const(builds)) {
        if (!staying.contains(b.right(kSuffix)))
            FolderWalk::removeTreeAt(dirfd, PathBytes::encode(b));
    }
    if (noteDone)
        lock.clearNote();
    return kept + unproven;
}

bool isLeftAsItIs(const QString& target, const QString& kept) {
    return parentOf(kept) == parentOf(target) && leftoverKind(nameOf(kept), nameOf(target)) == kSaving;
}

} // namespace FolderSwap
