#include "channels/FolderSwap.h"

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
#include <cstdio>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FolderSwap {
namespace {

std::function<bool(Step)>& hook() {
    static std::function<bool(Step)> h;
    return h;
}

bool stepAllowed(Step step) {
    return !hook() || hook()(step);
}

QString parentOf(const QString& target) {
    return QFileInfo(target).absolutePath();
}

QString nameOf(const QString& target) {
    return QFileInfo(target).fileName();
}

const QLatin1String kSaving("saving-");
const QLatin1String kOld("old-");
constexpr int kSuffix = 6;

// ".NAME.<kind>XXXXXX" beside target, not existing yet.
QString leftoverName(const QString& target, QLatin1String kind) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (;;) {
        QString suffix;
        for (int i = 0; i < kSuffix; ++i)
            suffix += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof(chars) - 1))]);
        const QString path =
            parentOf(target) + QStringLiteral("/.") + nameOf(target) + QLatin1Char('.') + kind + suffix;
        if (!PathBytes::exists(path))
            return path;
    }
}

// The kind of leftover an item of target's parent is ("saving-" or "old-"), or empty.
QString leftoverKind(const QString& item, const QString& name) {
    const QString prefix = QLatin1Char('.') + name + QLatin1Char('.');
    if (!item.startsWith(prefix))
        return {};
    const QString rest = item.mid(prefix.size());
    for (const QLatin1String kind : {kSaving, kOld}) {
        if (rest.size() == kind.size() + kSuffix && rest.startsWith(kind))
            return kind;
    }
    return {};
}

// The name of the file a temporary of makeTempBeside() was made for, or empty.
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
    return item.mid(1, item.size() - 1 - tail);
}

bool isRegularFile(const QString& path) {
    struct stat st;
    return ::lstat(PathBytes::encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString systemError(const QString& what, const QString& path) {
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(strerror(errno)));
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

// Swaps two paths in one step; false with errno set where the file system cannot.
bool exchangePaths(const QString& a, const QString& b) {
    return ::renameat2(AT_FDCWD, PathBytes::encode(a).constData(), AT_FDCWD, PathBytes::encode(b).constData(),
                       RENAME_EXCHANGE) == 0;
}

bool renamePath(const QString& from, const QString& to, QString* error) {
    if (::rename(PathBytes::encode(from).constData(), PathBytes::encode(to).constData()) == 0)
        return true;
    *error = systemError(QStringLiteral("Could not rename"), from);
    return false;
}

std::vector<QByteArray> encoded(const QStringList& paths) {
    std::vector<QByteArray> out;
    out.reserve(size_t(paths.size()));
    for (const QString& path : paths)
        out.push_back(PathBytes::encode(path));
    return out;
}

// A folder flushed at Step::FolderFlush.
bool flushFolder(const QString& folder, QString* error) {
    if (!stepAllowed(Step::FolderFlush)) {
        errno = EIO;
        *error = systemError(QStringLiteral("Could not write to disk"), folder);
        return false;
    }
    return syncPath(folder, true, error);
}

int syncFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    errno = e;
    return result;
}

// The record of a save file by file: a temporary of a file of this name in the folder.
const QLatin1String kRecordOf("veltrano-renames");
// Its bytes: the magic; the renames, each the temporary, the file, the link of the folder that
// the file is written through when it is in another folder (else nothing), what the temporary
// held once on disk and what the file held then; the files to remove, each with what it held;
// then a SHA-256 of all before it. A path is kept as the file system spells it, after its length
// (4 bytes, big-endian): any byte can be in a name, and a record cut short fails the checksum. A
// path in the folder itself is kept as its name alone, so the record holds where the folder is
// mounted next.
const QByteArray kRecordMagic("veltrano renames 2\n");
constexpr qsizetype kHashSize = 32;

// What a path holds: nothing, a file (its size and a SHA-256 of its bytes), a link (the same of
// its text) or something else. By content, not by inode: a stick mounted again, or on another
// computer, numbers its files anew.
struct Identity {
    enum Kind : quint8 { Missing, File, Link, Other };
    quint8 kind = Missing;
    quint64 size = 0;
    QByteArray hash;
    bool operator==(const Identity&) const = default;
};
constexpr qsizetype kIdentitySize = 1 + 8 + kHashSize;

// Whether what a path holds now is what it held: never for something else than a file or a
// link, or nothing.
bool holds(const Identity& now, const Identity& then) {
    return now.kind != Identity::Other && now == then;
}

// What path holds now, a link not followed; nothing (errno set) when it cannot be read.
std::optional<Identity> identityOf(const QString& path) {
    const QByteArray p = PathBytes::encode(path);
    struct stat st;
    if (::lstat(p.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Identity{};
        return std::nullopt;
    }
    Identity id;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (S_ISLNK(st.st_mode)) {
        char text[PATH_MAX];
        const ssize_t n = ::readlink(p.constData(), text, sizeof text);
        if (n < 0)
            return std::nullopt;
        hash.addData(QByteArrayView(text, n));
        id.kind = Identity::Link;
        id.size = quint64(n);
    } else if (S_ISREG(st.st_mode)) {
        const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return std::nullopt;
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int e = errno;
                ::close(fd);
                errno = e;
                return std::nullopt;
            }
            if (n == 0)
                break;
            hash.addData(QByteArrayView(buffer, n));
            id.size += quint64(n);
        }
        ::close(fd);
        id.kind = Identity::File;
    } else {
        id.kind = Identity::Other;
        return id;
    }
    id.hash = hash.result();
    return id;
}

struct Rename {
    QString temp;
    QString file;
    QString link;
    Identity fresh;
    Identity old;
};

struct Removal {
    QString file;
    Identity old;
};

struct Record {
    QList<Rename> renames;
    QList<Removal> removals;
};

QByteArray recordPath(const QString& folder, const QString& path) {
    return PathBytes::encode(parentOf(path) == folder ? nameOf(path) : QFileInfo(path).absoluteFilePath());
}

void appendCount(QByteArray& out, qsizetype n) {
    const quint32 big = qToBigEndian(quint32(n));
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

void appendBytes(QByteArray& out, const QByteArray& bytes) {
    appendCount(out, bytes.size());
    out.append(bytes);
}

void appendIdentity(QByteArray& out, const Identity& id) {
    out.append(char(id.kind));
    const quint64 big = qToBigEndian(id.size);
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
    out.append(id.hash.size() == kHashSize ? id.hash : QByteArray(kHashSize, '\0'));
}

QByteArray encodeRecord(const QString& folder, const Record& record) {
    QByteArray out = kRecordMagic;
    appendCount(out, record.renames.size());
    for (const Rename& r : record.renames) {
        appendBytes(out, recordPath(folder, r.temp));
        appendBytes(out, recordPath(folder, r.file));
        appendBytes(out, PathBytes::encode(r.link));
        appendIdentity(out, r.fresh);
        appendIdentity(out, r.old);
    }
    appendCount(out, record.removals.size());
    for (const Removal& r : record.removals) {
        appendBytes(out, recordPath(folder, r.file));
        appendIdentity(out, r.old);
    }
    out.append(QCryptographicHash::hash(out, QCryptographicHash::Sha256));
    return out;
}

// The record in bytes, or nothing when they are not a whole one.
std::optional<Record> decodeRecord(const QString& folder, const QByteArray& bytes) {
    if (bytes.size() < kRecordMagic.size() + kHashSize || !bytes.startsWith(kRecordMagic))
        return std::nullopt;
    const QByteArrayView body(bytes.constData(), bytes.size() - kHashSize);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.right(kHashSize))
        return std::nullopt;
    qsizetype at = kRecordMagic.size();
    bool ok = true;
    auto count = [&]() -> qsizetype {
        if (!ok || body.size() - at < 4) {
            ok = false;
            return 0;
        }
        const quint32 n = qFromBigEndian<quint32>(body.constData() + at);
        at += 4;
        return qsizetype(n);
    };
    auto raw = [&](bool mayBeEmpty) -> QByteArray {
        const qsizetype n = count();
        if (!ok || (n == 0 && !mayBeEmpty) || body.size() - at < n) {
            ok = false;
            return {};
        }
        const QByteArray out(body.constData() + at, n);
        at += n;
        return out;
    };
    auto path = [&]() -> QString {
        const QByteArray r = raw(false);
        const QString text = PathBytes::decode(r);
        return r.contains('/') ? text : folder + QLatin1Char('/') + text;
    };
    auto identity = [&]() -> Identity {
        if (!ok || body.size() - at < kIdentitySize || quint8(body.at(at)) > Identity::Other) {
            ok = false;
            return {};
        }
        Identity id;
        id.kind = quint8(body.at(at));
        if (id.kind == Identity::File || id.kind == Identity::Link) {
            id.size = qFromBigEndian<quint64>(body.constData() + at + 1);
            id.hash = QByteArray(body.constData() + at + 9, kHashSize);
        }
        at += kIdentitySize;
        return id;
    };
    Record record;
    for (qsizetype i = 0, n = count(); ok && i < n; ++i) {
        Rename r;
        r.temp = path();
        r.file = path();
        const QByteArray link = raw(true);
        if (link.contains('/'))
            ok = false;
        r.link = PathBytes::decode(link);
        r.fresh = identity();
        r.old = identity();
        record.renames.append(r);
    }
    for (qsizetype i = 0, n = count(); ok && i < n; ++i) {
        Removal r;
        r.file = path();
        r.old = identity();
        record.removals.append(r);
    }
    if (!ok || at != body.size())
        return std::nullopt;
    return record;
}

// The most a record of a save of a folder of so many items can hold: each item renamed once at
// most (a file of the folder, or one elsewhere that a link of it names) and removed once at most.
qint64 largestRecord(qsizetype items) {
    const qint64 path = 4 + PATH_MAX;
    const qint64 name = 4 + NAME_MAX;
    const qint64 perItem = (2 * path + name + 2 * kIdentitySize) + (name + kIdentitySize);
    return kRecordMagic.size() + 8 + qint64(items) * perItem + kHashSize;
}

// A name the set reads: a link of the folder so named is a file of the set, which a save writes
// through.
bool isSetFileName(const QString& name) {
    static const QLatin1String names[] = {
        QLatin1String("lamedb"),         QLatin1String("services"),
        QLatin1String("satellites.xml"), QLatin1String("bouquets.tv"),
        QLatin1String("bouquets.radio"), QLatin1String("userbouquets.tv.epl"),
        QLatin1String("userbouquets.radio.epl"), QLatin1String("whitelist"),
        QLatin1String("blacklist")};
    for (const QLatin1String& n : names) {
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    }
    return (FileNames::isPlain(name) && name.startsWith(QLatin1String("alternatives."), Qt::CaseInsensitive)) ||
           ChannelFiles::isBouquetFileName(name);
}

// Whether a record names only what a save of folder writes: files of the folder, and files that
// links of it named as files of the set name, each from a temporary beside it; it removes only
// files of the folder. Anything else (a hand edit, a record made elsewhere) must not rename or
// remove a file outside.
bool staysInFolder(const QString& folder, const Record& record) {
    const QString prefix = folder + QLatin1Char('/');
    auto ofFolder = [&prefix](const QString& path) {
        if (!path.startsWith(prefix))
            return false;
        const QStringView name = QStringView(path).mid(prefix.size());
        return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
               name != QLatin1String("..");
    };
    for (const Rename& r : record.renames) {
        if (parentOf(r.temp) != parentOf(r.file) || tempFileOf(nameOf(r.temp)) != nameOf(r.file) ||
            r.fresh.kind != Identity::File)
            return false;
        if (r.link.isEmpty()) {
            if (!ofFolder(r.file))
                return false;
            continue;
        }
        const QString link = prefix + r.link;
        struct stat st;
        if (!ofFolder(link) || !isSetFileName(r.link) || !PathBytes::linkStat(link, &st) ||
            !S_ISLNK(st.st_mode) || FileAttributes::linkTarget(link) != r.file)
            return false;
    }
    return std::all_of(record.removals.begin(), record.removals.end(),
                       [&ofFolder](const Removal& r) { return ofFolder(r.file); });
}

// A whole record of a save of folder (of so many items), or nothing: one cut short, one larger
// than any such save writes, or one that names anything outside what such a save writes.
std::optional<Record> readRecord(const QString& folder, const QString& path, qsizetype items) {
    const int fd = ::open(PathBytes::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    QByteArray bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= largestRecord(items);
    if (ok) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype at = 0;
        while (ok && at < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + at, size_t(bytes.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            at += ok ? n : 0;
        }
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    std::optional<Record> record = decodeRecord(folder, bytes);
    if (record && !staysInFolder(folder, *record))
        return std::nullopt;
    return record;
}

// Writes a record whole and flushes it; nothing is left when that fails.
bool writeRecord(const QString& path, const QByteArray& bytes, QString* error) {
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

// The records in folder (whole or not), from its items.
QStringList recordsIn(const QString& folder, const QStringList& items) {
    QStringList out;
    for (const QString& item : items) {
        if (tempFileOf(item) == kRecordOf && isRegularFile(folder + QLatin1Char('/') + item))
            out << folder + QLatin1Char('/') + item;
    }
    return out;
}

// The files named, as a list for the user.
QString namesOf(const QStringList& names) {
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// A note in a folder of a temporary made elsewhere (beside a file that a link of the folder
// names), written before the temporary is made: its path, with a SHA-256 of the magic and it;
// then, once it is made, its device and inode numbers, with a SHA-256 of all before. A crash
// before the save's record names the temporary leaves the note, from which the next open removes
// that temporary and nothing else.
const QLatin1String kNoteOf("veltrano-elsewhere");
const QByteArray kNoteMagic("veltrano elsewhere 1\n");

struct Note {
    QString temp;
    // The temporary's numbers once it was made; without them, it was made only just.
    std::optional<QPair<quint64, quint64>> made;
};

std::optional<Note> readNote(const QString& path) {
    QFile file;
    if (!PathBytes::openForReading(file, path) || file.size() > kNoteMagic.size() + 4 + PATH_MAX + 2 * kHashSize + 16)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith(kNoteMagic) || bytes.size() < kNoteMagic.size() + 4)
        return std::nullopt;
    const qsizetype n = qsizetype(qFromBigEndian<quint32>(bytes.constData() + kNoteMagic.size()));
    const qsizetype pathEnd = kNoteMagic.size() + 4 + n;
    if (n <= 0 || bytes.size() < pathEnd + kHashSize ||
        QCryptographicHash::hash(QByteArrayView(bytes.constData(), pathEnd), QCryptographicHash::Sha256) !=
            bytes.mid(pathEnd, kHashSize))
        return std::nullopt;
    Note note{PathBytes::decode(bytes.mid(kNoteMagic.size() + 4, n)), std::nullopt};
    const qsizetype madeEnd = pathEnd + kHashSize + 16;
    if (bytes.size() == madeEnd + kHashSize &&
        QCryptographicHash::hash(QByteArrayView(bytes.constData(), madeEnd), QCryptographicHash::Sha256) ==
            bytes.mid(madeEnd, kHashSize)) {
        note.made = QPair<quint64, quint64>(qFromBigEndian<quint64>(bytes.constData() + pathEnd + kHashSize),
                                            qFromBigEndian<quint64>(bytes.constData() + pathEnd + kHashSize + 8));
    }
    return note;
}

// The links of folder (from its items) named as files of the set, by the file each names: the
// first by name where several do. A save writes through them, and only through them may a
// record rename a file elsewhere.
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

// Removes the temporary a note of folder names where it is one a save of folder made: beside a
// file that a link of the folder, a file of the set, names (linked), and the very file the note was
// written for (made only just: still empty).
void removeNoted(const QString& folder, const QHash<QString, QString>& linked, const Note& note,
                 const QSet<QString>& recorded) {
    const QString of = tempFileOf(nameOf(note.temp));
    if (of.isEmpty() || !QFileInfo(note.temp).isAbsolute() || parentOf(note.temp) == folder ||
        recorded.contains(note.temp) || !linked.contains(parentOf(note.temp) + QLatin1Char('/') + of))
        return;
    struct stat st;
    if (!PathBytes::linkStat(note.temp, &st) || !S_ISREG(st.st_mode))
        return;
    if (note.made ? *note.made == QPair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino)) : st.st_size == 0)
        PathBytes::remove(note.temp);
}

// The note of temp in folder: named by the temporary's own random part, so that it is found
// without a listing.
QString notePathOf(const QString& folder, const QString& temp) {
    return folder + QStringLiteral("/.") + kNoteOf + QLatin1Char('.') + kSaving + temp.right(kSuffix);
}

// How far a record was put in place.
struct Placing {
    // The step that failed, as the system says it, and its errno; empty when none did.
    QString failed;
    int failedErrno = 0;
    // The renames done now.
    qsizetype placed = 0;
    // Anything was renamed or removed.
    bool did = false;
    // Items left as they are, each "NAME (why)".
    QStringList left;
    // After a failure: the new files, the old ones still there, and the new ones not there yet.
    QStringList fresh, old, missing;
    // After a failure: items whose new text is in a temporary, and items the save removes that
    // are still there.
    QList<QPair<QString, QString>> readFrom;
    QStringList gone;
    // The disk did not confirm the renames or removals.
    QString notOnDisk;
};

// The item of the folder a rename gives its text: the file, or the link it is written through.
QString itemOf(const Rename& r) {
    return r.link.isEmpty() ? nameOf(r.file) : r.link;
}

// Removes the files of an old set that the new one has not, after the new one is in place. A
// name that is the very file put in place under another spelling (a disk blind to letter case:
// "Satellites.xml" is "satellites.xml") is not removed. Resuming, a file goes only while it holds
// what the record says it held.
void removeOldFiles(const Record& what, const std::vector<char>& inPlace, bool resuming, Placing& out) {
    if (what.removals.isEmpty())
        return;
    QSet<QPair<quint64, quint64>> inodes;
    // The files put in place, by folder and name without regard to case: each removal is looked
    // up, not compared with every one.
    QHash<QString, QStringList> byName;
    for (qsizetype i = 0; i < what.renames.size(); ++i) {
        if (!inPlace[size_t(i)])
            continue;
        const QString& file = what.renames.at(i).file;
        struct stat st;
        if (PathBytes::fileStat(file, &st))
            inodes.insert({quint64(st.st_dev), quint64(st.st_ino)});
        byName[parentOf(file) + QLatin1Char('/') + FolderWalk::toUpper(nameOf(file))] << file;
    }
    // Listed once after the renames, not for each file.
    const FolderWalk::OneListing listing;
    for (const Removal& r : what.removals) {
        struct stat st;
        if (!PathBytes::linkStat(r.file, &st))
            continue;
        if (PathBytes::fileStat(r.file, &st) && inodes.contains({quint64(st.st_dev), quint64(st.st_ino)}))
            continue;
        // On a disk blind to letter case an old "Satellites.xml" is the "satellites.xml" just put
        // in place, also where the disk gives each spelling an inode number of its own.
        const QStringList twins = byName.value(parentOf(r.file) + QLatin1Char('/') + FolderWalk::toUpper(nameOf(r.file)));
        if (std::any_of(twins.begin(), twins.end(),
                        [&r](const QString& placed) { return FolderWalk::sameFile(r.file, placed); }))
            continue;
        if (resuming) {
            const std::optional<Identity> now = identityOf(r.file);
            if (!now) {
                if (out.failed.isEmpty()) {
                    out.failedErrno = errno;
                    out.failed = systemError(QStringLiteral("Could not read"), r.file);
                }
                continue;
            }
            if (!holds(*now, r.old)) {
                out.left << QStringLiteral("%1 (changed since)").arg(nameOf(r.file));
                continue;
            }
        }
        if (!out.failed.isEmpty()) {
            out.gone << nameOf(r.file);
            continue;
        }
        if (stepAllowed(Step::OldRemoved) ? PathBytes::remove(r.file) : (errno = EIO, false)) {
            out.did = true;
            continue;
        }
        out.failedErrno = errno;
        out.failed = systemError(QStringLiteral("Could not remove"), r.file);
        out.gone << nameOf(r.file);
    }
}

// Puts the files of a record in place, flushes their folders, removes the old files and then the
// record. Resuming a save cut short, only what is provably that save's is done: a temporary that
// holds what the record says takes its name over a file that holds what the save replaced; one
// that is missing has taken its name already where the file holds the new text. What else a
// rename finds is left as it is; its temporary goes where it is the save's own. The record stays
// while a step failed or the disk did not confirm the renames.
Placing placeRecorded(const QString& folder, const QString& record, const Record& what, bool resuming) {
    Placing out;
    // For each rename: its file has the new text (now or before).
    std::vector<char> inPlace(size_t(what.renames.size()), 0);
    QStringList ownTempsLeft;
    auto fail = [&out](const QString& why) {
        out.failedErrno = errno;
        out.failed = why;
    };
    for (qsizetype i = 0; i < what.renames.size(); ++i) {
        const Rename& r = what.renames.at(i);
        if (resuming) {
            const std::optional<Identity> temp = identityOf(r.temp);
            const std::optional<Identity> file = temp ? identityOf(r.file) : std::nullopt;
            if (!temp || !file) {
                if (out.failed.isEmpty())
                    fail(systemError(QStringLiteral("Could not read"), !temp ? r.temp : r.file));
                continue;
            }
            if (temp->kind == Identity::Missing) {
                if (holds(*file, r.fresh))
                    inPlace[size_t(i)] = 1;
                else
                    out.left << QStringLiteral("%1 (changed since, and its new text is gone)").arg(itemOf(r));
                continue;
            }
            if (!holds(*temp, r.fresh)) {
                out.left << QStringLiteral("%1 (its new text was changed since)").arg(itemOf(r));
                continue;
            }
            if (!holds(*file, r.old) && !holds(*file, r.fresh)) {
                out.left << QStringLiteral("%1 (changed since)").arg(itemOf(r));
                ownTempsLeft << r.temp;
                continue;
            }
        }
        if (out.failed.isEmpty()) {
            QString why;
            if (!stepAllowed(Step::FileInPlace)) {
                errno = EIO;
                why = systemError(QStringLiteral("Could not replace"), r.file);
            } else if (::rename(PathBytes::encode(r.temp).constData(), PathBytes::encode(r.file).constData()) == 0) {
                inPlace[size_t(i)] = 1;
                out.did = true;
                ++out.placed;
                continue;
            } else {
                // Told by the file the user knows, not by its temporary's name.
                const int e = errno;
                why = systemError(QStringLiteral("Could not replace"), r.file);
                errno = e;
            }
            fail(why);
        }
        // Not in place: the set it leaves reads the item from the temporary.
        out.readFrom.append({itemOf(r), r.temp});
        (r.old.kind == Identity::Missing ? out.missing : out.old) << itemOf(r);
    }
    for (qsizetype i = 0; i < what.renames.size(); ++i) {
        if (inPlace[size_t(i)])
            out.fresh << itemOf(what.renames.at(i));
    }
    if (!out.failed.isEmpty()) {
        removeOldFiles(what, inPlace, resuming, out);
        return out;
    }
    // No file was flushed on its own: one flush of each folder puts every rename on disk.
    QStringList folders{folder};
    QSet<QString> seen{folder};
    for (qsizetype i = 0; i < what.renames.size(); ++i) {
        const QString parent = parentOf(what.renames.at(i).file);
        if (inPlace[size_t(i)] && !seen.contains(parent)) {
            seen.insert(parent);
            folders << parent;
        }
    }
    for (const QString& f : std::as_const(folders)) {
        QString why;
        if (!flushFolder(f, &why) && out.notOnDisk.isEmpty())
            out.notOnDisk = why;
    }
    const bool didBefore = out.did;
    out.did = false;
    removeOldFiles(what, inPlace, resuming, out);
    if (out.did && out.notOnDisk.isEmpty())
        flushFolder(folder, &out.notOnDisk);
    out.did = out.did || didBefore;
    if (!out.failed.isEmpty())
        return out;
    // A temporary of the save's own whose file changed since is of no use any more.
    for (const QString& temp : std::as_const(ownTempsLeft))
        PathBytes::remove(temp);
    // While the renames may not be on disk, the record stays for the next open to finish.
    if (out.notOnDisk.isEmpty() && stepAllowed(Step::RecordRemoved) && !PathBytes::remove(record))
        out.notOnDisk = systemError(QStringLiteral("Could not remove"), record);
    // Notes of temporaries made elsewhere outlive the record, for one that is not whole.
    if (!resuming && out.notOnDisk.isEmpty())
        dropTempNotes(folder);
    return out;
}


} // namespace

QString resolve(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    // A bounded number of links, as the system follows them.
    for (int i = 0; i < 40; ++i) {
        const QFileInfo info(p);
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (!parent.isEmpty() && !info.fileName().isEmpty())
            p = QDir(parent).filePath(info.fileName());
        const QFileInfo resolved(p);
        if (!resolved.isSymLink())
            return p;
        p = resolved.symLinkTarget();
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

QString restore(const QString& folder) {
    const QString path = resolve(folder);
    // An aside folder named itself (the user found it after a cut-short swap): its folder.
    const QString name = nameOf(path);
    const qsizetype tail = 1 + kOld.size() + kSuffix;
    if (name.size() > tail + 1 && name.startsWith(QLatin1Char('.')) && PathBytes::isDir(path)) {
        const QString target = QDir(parentOf(path)).filePath(name.mid(1, name.size() - 1 - tail));
        if (leftoverKind(name, nameOf(target)) == kOld && !PathBytes::exists(target)) {
            recover(target);
            return target;
        }
    }
    recover(path);
    return folder;
}

void setStepHook(std::function<bool(Step)> h) {
    hook() = std::move(h);
}

QString makeTempBeside(const QString& file, QString* error) {
    for (;;) {
        const QString path = leftoverName(file, kSaving);
        const int fd =
            ::open(PathBytes::encode(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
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
        appendBytes(note, raw);
        note.append(QCryptographicHash::hash(note, QCryptographicHash::Sha256));
        // The note is on disk before the temporary can be.
        if (!stepAllowed(Step::Note)) {
            errno = EIO;
            *error = systemError(QStringLiteral("Could not write"), notePath);
            return {};
        }
        if (!writeRecord(notePath, note, error) || !flushFolder(folder, error)) {
            PathBytes::remove(notePath);
            return {};
        }
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int e = errno;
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
            const int nfd = ::open(PathBytes::encode(notePath).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (nfd >= 0) {
                PathBytes::writeAll(nfd, made.constData(), made.size());
                ::close(nfd);
            }
        }
        ::close(fd);
        return path;
    }
}

void dropTempNotes(const QString& folder, const QString& temp) {
    if (!temp.isEmpty()) {
        const QString path = notePathOf(folder, temp);
        if (const std::optional<Note> note = readNote(path); note && note->temp == temp)
            PathBytes::remove(path);
        return;
    }
    for (const QString& item : PathBytes::list(folder)) {
        const QString path = folder + QLatin1Char('/') + item;
        if (tempFileOf(item) == kNoteOf && isRegularFile(path))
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

bool putAllInPlace(const QString& folder, const QList<QPair<QString, QString>>& files,
                   const QStringList& remove, QString* error, qsizetype* placed, QString* stillThere) {
    if (placed)
        *placed = 0;
    auto dropTemps = [&files, &folder] {
        for (const auto& [temp, file] : files)
            ::unlink(PathBytes::encode(temp).constData());
        dropTempNotes(folder);
    };
    const QStringList items = PathBytes::list(folder);
    // A record that an earlier finish could not finish would be finished again over this save.
    if (const QStringList earlier = recordsIn(folder, items); !earlier.isEmpty()) {
        dropTemps();
        *error = QStringLiteral("The last save of the folder could not be finished yet (its record \"%1\" is "
                                "still there).")
                     .arg(nameOf(earlier.first()));
        return false;
    }
    // What every temporary holds and what each file it replaces or removes holds, as the next
    // open checks before it finishes anything of this save.
    Record what;
    QHash<QString, QString> links;
    bool linksListed = false;
    auto cannotRead = [&](const QString& path) {
        *error = systemError(QStringLiteral("Could not read"), path);
        dropTemps();
        return false;
    };
    for (const auto& [temp, file] : files) {
        Rename r{temp, file, {}, {}, {}};
        if (parentOf(file) != folder) {
            if (!linksListed) {
                links = setLinksByFile(folder, items);
                linksListed = true;
            }
            r.link = links.value(file);
        }
        const std::optional<Identity> fresh = identityOf(temp);
        if (!fresh)
            return cannotRead(temp);
        const std::optional<Identity> old = identityOf(file);
        if (!old)
            return cannotRead(file);
        r.fresh = *fresh;
        r.old = *old;
        what.renames.append(r);
    }
    for (const QString& file : remove) {
        const std::optional<Identity> old = identityOf(file);
        if (!old)
            return cannotRead(file);
        what.removals.append({file, *old});
    }
    const QString record = leftoverName(folder + QLatin1Char('/') + kRecordOf, kSaving);
    bool ok = true;
    if (!stepAllowed(Step::Record)) {
        errno = EIO;
        *error = systemError(QStringLiteral("Could not write"), record);
        ok = false;
    } else {
        ok = writeRecord(record, encodeRecord(folder, what), error);
    }
    // The record counts once its name is on disk too.
    if (ok && !flushFolder(folder, error)) {
        PathBytes::remove(record);
        ok = false;
    }
    if (!ok) {
        dropTemps();
        return false;
    }
    const Placing done = placeRecorded(folder, record, what, false);
    if (placed)
        *placed = done.placed;
    if (!done.failed.isEmpty() && !done.did) {
        // Nothing changed: the save is undone whole.
        dropTemps();
        PathBytes::remove(record);
        *error = done.failed;
        return false;
    }
    if (!done.failed.isEmpty() && (!done.old.isEmpty() || !done.missing.isEmpty())) {
        // A rename needs no space: this is rare (a failing or pulled medium). The record and the
        // temporaries stay, so the next open or save puts the rest in place.
        QStringList lines{done.failed, QStringLiteral("These files are new: %1.").arg(namesOf(done.fresh))};
        if (!done.old.isEmpty())
            lines << QStringLiteral("These files are still the old ones: %1.").arg(namesOf(done.old));
        if (!done.missing.isEmpty())
            lines << QStringLiteral("These new files are not there yet: %1.").arg(namesOf(done.missing));
        lines << QStringLiteral("The save is unfinished: the next open or save of the folder finishes it.");
        *error = lines.join(QLatin1Char('\n'));
        return false;
    }
    *error = done.notOnDisk;
    if (!done.failed.isEmpty() && stillThere) {
        // Every file is in place; files of the old set are still there.
        *stillThere = done.failed + QLatin1Char('\n') +
                      QStringLiteral("These files of the old set are still there: %1. The next open or save of "
                                     "the folder removes them.")
                          .arg(namesOf(done.gone));
    }
    return true;
}

CutSave finishCutSave(const QString& folder) {
    CutSave out;
    const FolderLock lock = FolderLock::tryTake(folder);
    if (!lock.held())
        return out;
    const QStringList items = PathBytes::list(folder);
    // What an unfinished record names stays for the next open or save.
    QSet<QString> kept;
    QSet<QString> recorded;
    for (const QString& path : recordsIn(folder, items)) {
        const std::optional<Record> record = readRecord(folder, path, items.size());
        if (!record)
            continue;
        for (const Rename& r : record->renames)
            recorded.insert(r.temp);
        const Placing done = placeRecorded(folder, path, *record, true);
        out.finished = out.finished || done.did;
        out.left += done.left;
        if (done.failed.isEmpty())
            continue;
        if (out.unfinished.isEmpty()) {
            out.unfinished = done.failed;
            out.readOnly = done.failedErrno == EROFS;
        }
        out.readFrom += done.readFrom;
        out.gone += done.gone;
        kept.insert(path);
        for (const Rename& r : record->renames)
            kept.insert(r.temp);
    }
    // Temporaries made elsewhere that no whole record names: a crash came before the record.
    std::optional<QHash<QString, QString>> linked;
    for (const QString& item : items) {
        if (tempFileOf(item) != kNoteOf)
            continue;
        if (!linked)
            linked = setLinksByFile(folder, items);
        if (const std::optional<Note> note = readNote(folder + QLatin1Char('/') + item))
            removeNoted(folder, *linked, *note, recorded);
    }
    // What a save cut short before its record was whole left: its temporaries in the folder, and
    // a record that is not whole. Listed again, as the finish renamed and removed.
    for (const QString& item : PathBytes::list(folder)) {
        const QString path = folder + QLatin1Char('/') + item;
        if (isTempName(item) && !kept.contains(path) && isRegularFile(path))
            PathBytes::remove(path);
    }
    return out;
}

bool isTempName(const QString& item) {
    return !tempFileOf(item).isEmpty();
}

bool mayReplace(const QString& target, QString* error) {
    struct stat st;
    if (::lstat(PathBytes::encode(target).constData(), &st) != 0)
        return errno == ENOENT;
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

bool syncToDisk(const QStringList& files, QString* error) {
    const qsizetype failed = FolderWalk::inParallel(encoded(files), syncFile);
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

bool swapIn(const QString& built, const QString& target, QString* error, bool* busy) {
    const QString parent = parentOf(target);
    struct stat st;
    const bool existed = ::lstat(PathBytes::encode(target).constData(), &st) == 0;
    auto giveUp = [&built](const QString& why, QString* out) {
        *out = why;
        FolderWalk::removeTree(built);
        return false;
    };
    auto renameBusy = [busy] {
        if (busy && (errno == EBUSY || errno == EXDEV))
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
    QString ignored;
    if (!existed) {
        QString why;
        if (!renamePath(built, target, &why)) {
            renameBusy();
            return giveUp(why, error);
        }
        flushed();
        return true;
    }
    if (stepAllowed(Step::Exchange)) {
        if (exchangePaths(built, target)) {
            // The new folder is in place once the parent's entry is on disk; only then may
            // the old one, now under the built folder's name, go.
            if (flushed() && stepAllowed(Step::NewInPlace))
                FolderWalk::removeTree(built);
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            const QString why = systemError(QStringLiteral("Could not replace"), target);
            renameBusy();
            return giveUp(why, error);
        }
    }
    // No swap in one step here: the old folder goes aside, then the new one takes its name.
    const QString aside = leftoverName(target, kOld);
    QString why;
    if (!renamePath(target, aside, &why)) {
        renameBusy();
        return giveUp(why, error);
    }
    if (!stepAllowed(Step::OldAside)) {
        why = QStringLiteral("Could not rename \"%1\"").arg(built);
    } else if (renamePath(built, target, &why)) {
        why.clear();
    }
    if (!why.isEmpty()) {
        renamePath(aside, target, &ignored);
        return giveUp(why, error);
    }
    if (!flushed() || !stepAllowed(Step::NewInPlace))
        return true;
    FolderWalk::removeTree(aside);
    return true;
}

void recover(const QString& target) {
    const QString parent = parentOf(target);
    const QString name = nameOf(target);
    if (name.isEmpty())
        return;
    // While another program saves the folder, what is beside it is that save's: the folder it
    // builds and the old one it is about to remove. Nothing is removed without the lock.
    const FolderLock lock = FolderLock::tryTake(target);
    if (!lock.held())
        return;
    QStringList asides;
    for (const QString& item : PathBytes::list(parent)) {
        struct stat st;
        if (!PathBytes::linkStat(parent + QLatin1Char('/') + item, &st) || !S_ISDIR(st.st_mode))
            continue;
        const QString kind = leftoverKind(item, name);
        if (kind == kSaving)
            FolderWalk::removeTree(parent + QLatin1Char('/') + item);
        else if (kind == kOld)
            asides << parent + QLatin1Char('/') + item;
    }
    if (asides.isEmpty())
        return;
    QString ignored;
    if (!PathBytes::exists(target)) {
        // A crash between moving the old folder aside and putting the new one in place.
        if (asides.size() == 1 && renamePath(asides.first(), target, &ignored)) {
            syncPath(parent, true, &ignored);
            return;
        }
        return;
    }
    for (const QString& a : asides)
        FolderWalk::removeTree(a);
}

} // namespace FolderSwap
