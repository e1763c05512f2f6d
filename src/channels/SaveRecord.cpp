// The record of a save file by file, and finishing a save that a crash or a pulled stick cut short.
// A save by swap keeps one too, in the new folder, of the files elsewhere that links of the set
// name: they take their new text only once that folder is in place.
//
// The rules, before the code:
// - One decision per record, made before anything is touched. A record is finished only where
//   every entry is as that save left it: each file holds what the save found there or already
//   what it wrote, each temporary still holds what it wrote, each file to remove is still the one
//   it meant to remove. Then all of it is finished. Where any entry is otherwise, the folder was
//   changed since: nothing is finished and nothing undone; only the save's own temporaries that
//   still hold what it wrote go, with the record, and the folder is read as it lies. Someone
//   worked in the folder since: at that open nothing else in it goes, but the notes read and the
//   records proven not whole.
// - What a path holds is its kind, size, SHA-256 and modification time, the time compared at the
//   medium's own resolution: a file rewritten with the same bytes was changed, and a stick mounted
//   again elsewhere still matches. On a medium that keeps local time (FAT, exFAT), a shift that
//   every entry shares, the temporaries included, is the medium's, read under another time offset,
//   and no change.
// - A failed read proves no absence. A record that cannot be read (whatever the system's error),
//   that is written in a format this program does not know, or that holds what no save of this
//   program writes, stays with every temporary, and the open reads nothing. Only a record proven
//   not whole (cut short, a wrong checksum, larger than any record) is a leftover.
// - Where a record cannot be finished now, the open reads the set that save leaves, and a save of
//   the folder replaces that save: its record and temporaries go once the new set is in place,
//   those beside files elsewhere only while they hold what it wrote; what it was still to remove
//   (CutSave::gone) the new save removes. A record that is to go and cannot stays, and is said;
//   so is that of a save that put nothing in place, which the next open then finishes.
// - A name ".NAME.saving-XXXXXX" is one this program's saves make. Once no record stays, and none
//   was found changed since, every temporary in the folder is a leftover of a save cut short (its
//   record not whole yet, or decided since) and goes: what a save never put in place is no part of
//   the set. A note of a temporary made elsewhere removes only the very one it names; a note that
//   cannot be read stays, with what it may name, and keeps no other note.
// - A read that the system interrupts again and again (a broken FUSE server) is a read that failed.
// - What is checked is what is touched: the folder, and the folder of a file that a set link
//   names, are opened once, and every check, rename and removal goes through that handle by a
//   bare name. A record names nothing but bare names; a file elsewhere is reached only through a
//   link of the folder that is a file of the set, resolved from where the folder is now.
#include "channels/FolderSwap.h"
#include "channels/FolderSwapParts.h"

#include "channels/FileAttributes.h"
#include "channels/FolderLock.h"
#include "platform/sys/FileContents.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace FolderSwap {
using namespace parts;
namespace record {

// The record: a temporary of a file of this name in the folder.
const QLatin1String kRecordOf("veltrano-renames");
// Its bytes: the magic; the renames, each the temporary's name, the file's, the link of the folder
// that the file is written through when it is in another folder (else nothing), what the
// temporary held once on disk and what the file held then; the files to remove, each with what it
// held; the records of earlier saves that this one replaces; then a SHA-256 of all before it.
// Names are bare, as the file system spells them, each after its length (4 bytes, big-endian):
// any byte can be in a name, and a record cut short fails the checksum. The record of the
// previous format kept no times, and paths elsewhere in full.
const QByteArray kMagicPrefix("veltrano renames ");
const QByteArray kRecordMagic("veltrano renames 3\n");
const QByteArray kRecordMagicV2("veltrano renames 2\n");

// The most bytes a record may have: what a save of a folder of so many items writes at most, and
// never less than a fixed bound, so that a record of a save that removed many files since passes.
constexpr qint64 kLeastBound = qint64(64) << 20;

// What a path holds: nothing, a file (its size, a SHA-256 of its bytes and its modification time),
// a link (the same of its text) or something else. By content and time, not by inode: a stick
// mounted again, or on another computer, numbers its files anew.
struct Identity {
    enum Kind : quint8 { Missing, File, Link, Other };
    quint8 kind = Missing;
    quint64 size = 0;
    QByteArray hash;
    bool timed = false;
    qint64 seconds = 0;
    qint32 nanoseconds = 0;
};
constexpr qsizetype kIdentitySizeV2 = 1 + 8 + kHashSize;
constexpr qsizetype kIdentitySize = kIdentitySizeV2 + 8 + 4;

// How the medium of a folder keeps modification times: how finely, in nanoseconds, and whether
// as local time (FAT and exFAT keep no time offset: read under another one, every time on the
// medium moves by the same whole quarter-hours).
struct MediumTimes {
    qint64 resolution = 1;
    bool localTime = false;
};

MediumTimes mediumTimes(int dirfd) {
    struct statfs fs;
    if (::fstatfs(dirfd, &fs) != 0)
        return {2'000'000'000, false};
    switch (static_cast<unsigned long>(fs.f_type)) {
    case MSDOS_SUPER_MAGIC:
    case 0x2011BAB0UL: // exFAT
    case FUSE_SUPER_MAGIC: // a stick's file system through FUSE
        return {2'000'000'000, true};
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL: // CIFS
        return {1'000'000'000, false};
    default:
        return {1, false};
    }
}

__int128 nanosOf(const Identity& id) {
    return __int128(id.seconds) * 1'000'000'000 + id.nanoseconds;
}

__int128 magnitude(__int128 n) {
    return n < 0 ? -n : n;
}

// Whether two identities hold the same: never something else than a file or a link; times aside.
bool sameContent(const Identity& now, const Identity& then) {
    if (now.kind == Identity::Other || now.kind != then.kind)
        return false;
    return now.kind == Identity::Missing || (now.size == then.size && now.hash == then.hash);
}

// Whether what a path holds now is what it held: a time kept is compared at the medium's
// resolution, after the shift of every time on the medium since (mediumShift).
bool holds(const Identity& now, const Identity& then, qint64 resolution, __int128 shift = 0) {
    if (!sameContent(now, then))
        return false;
    if (now.kind == Identity::Missing || !then.timed || !now.timed)
        return true;
    return magnitude(nanosOf(now) - nanosOf(then) - shift) < resolution;
}

// The shift of every time on a medium that keeps local time, from how far each entry that still
// holds what the record says moved: one the entries all share (the temporaries with the rest),
// of whole quarter-hours, no more than time offsets differ. A backup copied by hand moves the
// files it copies and not the temporaries beside them: no shift then.
__int128 mediumShift(const std::vector<__int128>& moved, qint64 resolution) {
    if (moved.empty())
        return 0;
    const __int128 first = moved.front();
    for (const __int128 m : moved) {
        if (magnitude(m - first) >= resolution)
            return 0;
    }
    constexpr __int128 quarter = __int128(900) * 1'000'000'000;
    constexpr __int128 most = __int128(26 * 3600) * 1'000'000'000;
    if (magnitude(first) < resolution || magnitude(first) > most + resolution)
        return 0;
    const __int128 quarters = (first + (first < 0 ? -quarter / 2 : quarter / 2)) / quarter;
    if (quarters == 0 || magnitude(first - quarters * quarter) >= resolution)
        return 0;
    return first;
}

// What name holds in the folder of dirfd now, a link not followed; nothing (errno set) when it
// cannot be read.
std::optional<Identity> identityAt(int dirfd, const QByteArray& name) {
    struct stat st;
    if (::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Identity{};
        return std::nullopt;
    }
    Identity id;
    FileContents::Sha256 hash;
    if (S_ISLNK(st.st_mode)) {
        char text[PATH_MAX];
        const ssize_t n = ::readlinkat(dirfd, name.constData(), text, sizeof text);
        if (n < 0)
            return std::nullopt;
        hash.add(text, n);
        id.kind = Identity::Link;
        id.size = quint64(n);
    } else if (S_ISREG(st.st_mode)) {
        // A file this program wrote or read whole and that is unchanged since is not read again.
        if (const std::optional<QByteArray> known = FileContents::known(st)) {
            id.kind = Identity::File;
            id.size = quint64(st.st_size);
            id.hash = *known;
            id.timed = true;
            id.seconds = qint64(st.st_mtim.tv_sec);
            id.nanoseconds = qint32(st.st_mtim.tv_nsec);
            return id;
        }
        const int fd = ::openat(dirfd, name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            return std::nullopt;
        // The time of the file read, not of what had the name a moment before.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            errno = EAGAIN;
            return std::nullopt;
        }
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = readOf(fd, name, buffer, sizeof buffer);
            if (n < 0) {
                const int e = errno;
                ::close(fd);
                errno = e;
                return std::nullopt;
            }
            if (n == 0)
                break;
            hash.add(buffer, n);
            id.size += quint64(n);
        }
        ::close(fd);
        id.kind = Identity::File;
    } else {
        id.kind = Identity::Other;
        return id;
    }
    id.hash = hash.result();
    id.timed = true;
    id.seconds = qint64(st.st_mtim.tv_sec);
    id.nanoseconds = qint32(st.st_mtim.tv_nsec);
    return id;
}

struct Rename {
    QByteArray temp;
    QByteArray file;
    // The link of the folder the file is written through, for a file in another folder.
    QByteArray link;
    Identity fresh;
    Identity old;
};

struct Removal {
    QByteArray file;
    Identity old;
};

struct Record {
    QList<Rename> renames;
    QList<Removal> removals;
    // The records of earlier saves, cut short, that this save replaces.
    QList<QByteArray> replaces;
};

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
    const quint64 size = qToBigEndian(id.size);
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out.append(id.hash.size() == kHashSize ? id.hash : QByteArray(kHashSize, '\0'));
    const quint64 seconds = qToBigEndian(quint64(id.seconds));
    const quint32 nanoseconds = qToBigEndian(quint32(id.timed ? id.nanoseconds : -1));
    out.append(reinterpret_cast<const char*>(&seconds), sizeof seconds);
    out.append(reinterpret_cast<const char*>(&nanoseconds), sizeof nanoseconds);
}

QByteArray encodeRecord(const Record& record) {
    QByteArray out = kRecordMagic;
    appendCount(out, record.renames.size());
    for (const Rename& r : record.renames) {
        appendBytes(out, r.temp);
        appendBytes(out, r.file);
        appendBytes(out, r.link);
        appendIdentity(out, r.fresh);
        appendIdentity(out, r.old);
    }
    appendCount(out, record.removals.size());
    for (const Removal& r : record.removals) {
        appendBytes(out, r.file);
        appendIdentity(out, r.old);
    }
    appendCount(out, record.replaces.size());
    for (const QByteArray& name : record.replaces)
        appendBytes(out, name);
    // Through OpenSSL: Qt's own SHA-256 of a record of thousands of files costs the save more than
    // hashing every file it writes.
    FileContents::Sha256 sum;
    sum.add(out);
    out.append(sum.result());
    return out;
}

bool isBare(const QByteArray& name) {
    return !name.isEmpty() && !name.contains('/') && name != "." && name != ".." && !name.contains('\0');
}

// What a record's bytes are. Foreign: whole, but with an entry no save of this program writes (a
// time of a file whose nanoseconds are a second or more).
enum class Decoded { Whole, NotWhole, UnknownFormat, Foreign };

// The record in bytes. A record of the previous format is read as it was written: its paths
// elsewhere come down to their names, found again through their links.
Decoded decodeRecord(const QByteArray& bytes, Record* record) {
    const bool v2 = bytes.startsWith(kRecordMagicV2);
    if (!v2 && !bytes.startsWith(kRecordMagic)) {
        // "veltrano renames N" of another N, whole to its line end: a format not known here.
        const qsizetype end = bytes.indexOf('\n');
        if (bytes.startsWith(kMagicPrefix) && end > kMagicPrefix.size() && end < 32)
            return Decoded::UnknownFormat;
        return Decoded::NotWhole;
    }
    const qsizetype magic = kRecordMagic.size();
    if (bytes.size() < magic + kHashSize)
        return Decoded::NotWhole;
    const QByteArrayView body(bytes.constData(), bytes.size() - kHashSize);
    FileContents::Sha256 sum;
    sum.add(body.constData(), body.size());
    if (sum.result() != bytes.right(kHashSize))
        return Decoded::NotWhole;
    qsizetype at = magic;
    bool ok = true;
    bool foreign = false;
    auto count = [&]() -> qsizetype {
        if (!ok || body.size() - at < 4) {
            ok = false;
            return 0;
        }
        const quint32 n = qFromBigEndian<quint32>(body.constData() + at);
        at += 4;
        return qsizetype(n);
    };
    auto raw = [&]() -> QByteArray {
        const qsizetype n = count();
        if (!ok || body.size() - at < n) {
            ok = false;
            return {};
        }
        const QByteArray out(body.constData() + at, n);
        at += n;
        return out;
    };
    auto bare = [&](bool mayBeEmpty) {
        const QByteArray name = raw();
        if (!(mayBeEmpty && name.isEmpty()) && !isBare(name))
            ok = false;
        return name;
    };
    auto identity = [&]() -> Identity {
        const qsizetype size = v2 ? kIdentitySizeV2 : kIdentitySize;
        if (!ok || body.size() - at < size || quint8(body.at(at)) > Identity::Other) {
            ok = false;
            return {};
        }
        Identity id;
        id.kind = quint8(body.at(at));
        if (id.kind == Identity::File || id.kind == Identity::Link) {
            id.size = qFromBigEndian<quint64>(body.constData() + at + 1);
            id.hash = QByteArray(body.constData() + at + 9, kHashSize);
            if (!v2) {
                // A save records the time of every file and link it looks at.
                const quint32 ns = qFromBigEndian<quint32>(body.constData() + at + kIdentitySizeV2 + 8);
                foreign = foreign || ns >= 1'000'000'000;
                id.timed = ns < 1'000'000'000;
                id.seconds = qint64(qFromBigEndian<quint64>(body.constData() + at + kIdentitySizeV2));
                id.nanoseconds = id.timed ? qint32(ns) : 0;
            }
        }
        at += size;
        return id;
    };
    // A path of the previous format: a bare name in the folder, or a full path elsewhere, whose
    // name is all that is kept (the folder is found again through the link).
    auto v2Path = [&](bool* elsewhere) {
        const QByteArray path = raw();
        *elsewhere = path.contains('/');
        const QByteArray name = *elsewhere ? path.mid(path.lastIndexOf('/') + 1) : path;
        if (!isBare(name) || (*elsewhere && !path.startsWith('/')))
            ok = false;
        return name;
    };
    Record out;
    for (qsizetype i = 0, n = count(); ok && i < n; ++i) {
        Rename r;
        if (v2) {
            bool tempElsewhere = false, fileElsewhere = false;
            r.temp = v2Path(&tempElsewhere);
            r.file = v2Path(&fileElsewhere);
            r.link = bare(true);
            // Elsewhere only through a link, and both beside each other.
            if (tempElsewhere != fileElsewhere || fileElsewhere != !r.link.isEmpty())
                ok = false;
        } else {
            r.temp = bare(false);
            r.file = bare(false);
            r.link = bare(true);
        }
        r.fresh = identity();
        r.old = identity();
        out.renames.append(r);
    }
    for (qsizetype i = 0, n = count(); ok && i < n; ++i) {
        Removal r;
        if (v2) {
            bool elsewhere = false;
            r.file = v2Path(&elsewhere);
            ok = ok && !elsewhere;
        } else {
            r.file = bare(false);
        }
        r.old = identity();
        out.removals.append(r);
    }
    if (!v2) {
        for (qsizetype i = 0, n = count(); ok && i < n; ++i)
            out.replaces.append(bare(false));
    }
    if (!ok || at != body.size())
        return Decoded::NotWhole;
    if (foreign)
        return Decoded::Foreign;
    *record = out;
    return Decoded::Whole;
}

// The most a record of a save of a folder of so many items can hold: each item renamed once at
// most (a file of the folder, or one elsewhere that a link of it names) and removed once at most.
qint64 largestRecord(qsizetype items) {
    const qint64 name = 4 + NAME_MAX;
    const qint64 perItem = (3 * name + 2 * kIdentitySize) + (name + kIdentitySize) + name;
    return std::max(kLeastBound, kRecordMagic.size() + 12 + qint64(items) * perItem + kHashSize);
}

// Whether a record names only what a save writes: bare names, each temporary beside its file
// and named for it, and a file elsewhere only through a link named as a file of the set.
bool namesOnlyWhatASaveWrites(const Record& record) {
    for (const Rename& r : record.renames) {
        if (!isTempOf(PathBytes::decode(r.temp), PathBytes::decode(r.file)) || r.fresh.kind != Identity::File)
            return false;
        if (!r.link.isEmpty() && !isSetFileName(PathBytes::decode(r.link)))
            return false;
    }
    return true;
}

// A folder opened once: what is checked in it is what is touched.
struct Dir {
    int fd = -1;
    QString path;
    qint64 resolution = 1;
    bool localTime = false;
    Dir() = default;
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir() {
        if (fd >= 0)
            ::close(fd);
    }
    static std::unique_ptr<Dir> open(const QString& path) {
        auto dir = std::make_unique<Dir>();
        dir->fd = ::open(PathBytes::encode(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir->fd < 0)
            return nullptr;
        dir->path = path;
        const MediumTimes times = mediumTimes(dir->fd);
        dir->resolution = times.resolution;
        dir->localTime = times.localTime;
        return dir;
    }
    QString pathOf(const QByteArray& name) const { return path + QLatin1Char('/') + PathBytes::decode(name); }
};

// The folders a record's renames happen in, each opened once: the folder, and for a file
// elsewhere the folder of the file its link names, as the system resolves the link from where
// the folder is now.
class Dirs {
public:
    explicit Dirs(std::unique_ptr<Dir> folder) { m_dirs.push_back(std::move(folder)); }
    Dir& folder() { return *m_dirs.front(); }
    // The folder of the file that link names, when its name is file and it is a regular file or
    // missing; null when the link is gone, names another file or something else (a folder), or its
    // folder cannot be opened (errno then says why, or is 0).
    Dir* throughLink(const QByteArray& link, const QByteArray& file) {
        struct stat st;
        // A link gone or no longer a link: the folder was changed. One that cannot be looked at:
        // nothing is known.
        if (::fstatat(folder().fd, link.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                errno = 0;
            return nullptr;
        }
        if (!S_ISLNK(st.st_mode)) {
            errno = 0;
            return nullptr;
        }
        const QString real = linkedFile(folder().pathOf(link));
        if (real.isEmpty() || PathBytes::encode(nameOf(real)) != file) {
            if (errno == ENOENT || errno == ENOTDIR || !real.isEmpty())
                errno = 0;
            return nullptr;
        }
        const QString parent = parentOf(real);
        Dir* found = nullptr;
        for (const auto& d : m_dirs) {
            if (d->path == parent)
                found = d.get();
        }
        if (!found) {
            std::unique_ptr<Dir> dir = Dir::open(parent);
            if (!dir)
                return nullptr;
            m_dirs.push_back(std::move(dir));
            found = m_dirs.back().get();
        }
        // A link named as a file of the set that names a folder is no file of the set: nothing
        // beside that folder is the save's.
        if (::fstatat(found->fd, file.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return nullptr;
        } else if (!S_ISREG(st.st_mode)) {
            errno = 0;
            return nullptr;
        }
        return found;
    }
    const std::vector<std::unique_ptr<Dir>>& all() const { return m_dirs; }

private:
    std::vector<std::unique_ptr<Dir>> m_dirs;
};

// The item of the folder a rename gives its text: the file, or the link it is written through.
QString itemOf(const Rename& r) {
    return PathBytes::decode(r.link.isEmpty() ? r.file : r.link);
}

// The files named, as a list for the user.
QString namesOf(const QStringList& names) {
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// What a record's entries are now, each looked at once before anything is done.
struct Survey {
    // For each rename: the folder it happens in (null: its link is gone or names another file).
    std::vector<Dir*> dirs;
    // For each rename: its file has the new text already; its temporary still holds it; its
    // temporary is gone (the save put it in place, whatever the file holds now).
    std::vector<char> placed, tempWhole, tempGone;
    // Items that are not as the save left them, each "NAME (why)".
    QStringList changed;
    // An entry that could not be read: the system's reason, and its errno.
    QString unreadable;
    int unreadableErrno = 0;
};

Survey survey(Dirs& dirs, const Record& what) {
    Survey out;
    const qsizetype n = what.renames.size();
    out.dirs.assign(size_t(n), nullptr);
    out.placed.assign(size_t(n), 0);
    out.tempWhole.assign(size_t(n), 0);
    out.tempGone.assign(size_t(n), 0);
    auto cannotRead = [&out](const QString& path) {
        if (out.unreadable.isEmpty()) {
            out.unreadableErrno = errno;
            out.unreadable = systemError(QStringLiteral("Could not read"), path);
        }
    };
    // Everything looked at first: what the medium moved every time by is known only from all.
    std::vector<std::optional<Identity>> temps(static_cast<size_t>(n)), files(static_cast<size_t>(n));
    std::vector<std::optional<Identity>> removed(static_cast<size_t>(what.removals.size()));
    for (qsizetype i = 0; i < n; ++i) {
        const Rename& r = what.renames.at(i);
        Dir* dir = r.link.isEmpty() ? &dirs.folder() : dirs.throughLink(r.link, r.file);
        if (!dir) {
            if (errno != 0)
                cannotRead(dirs.folder().pathOf(r.link));
            else
                out.changed << QStringLiteral("%1 (the link no longer names the file that save wrote)").arg(itemOf(r));
            continue;
        }
        out.dirs[size_t(i)] = dir;
        temps[size_t(i)] = identityAt(dir->fd, r.temp);
        if (!temps[size_t(i)]) {
            cannotRead(dir->pathOf(r.temp));
            continue;
        }
        files[size_t(i)] = identityAt(dir->fd, r.file);
        if (!files[size_t(i)])
            cannotRead(dir->pathOf(r.file));
    }
    for (qsizetype i = 0; i < what.removals.size(); ++i) {
        removed[size_t(i)] = identityAt(dirs.folder().fd, what.removals.at(i).file);
        if (!removed[size_t(i)])
            cannotRead(dirs.folder().pathOf(what.removals.at(i).file));
    }
    // How far each entry that holds what the record says moved, on a medium that keeps local time.
    std::vector<std::pair<Dir*, __int128>> moved;
    auto movedBy = [&moved](Dir* dir, const Identity& now, const Identity& then) {
        if (dir->localTime && now.kind != Identity::Missing && now.timed && then.timed &&
            sameContent(now, then))
            moved.emplace_back(dir, nanosOf(now) - nanosOf(then));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const Rename& r = what.renames.at(i);
        if (!temps[size_t(i)] || !files[size_t(i)])
            continue;
        movedBy(out.dirs[size_t(i)], *temps[size_t(i)], r.fresh);
        // A file that holds both texts alike tells nothing of which time it has.
        if (!sameContent(r.old, r.fresh))
            movedBy(out.dirs[size_t(i)], *files[size_t(i)],
                    sameContent(*files[size_t(i)], r.fresh) ? r.fresh : r.old);
    }
    for (qsizetype i = 0; i < what.removals.size(); ++i) {
        if (removed[size_t(i)])
            movedBy(&dirs.folder(), *removed[size_t(i)], what.removals.at(i).old);
    }
    QHash<Dir*, __int128> shifts;
    if (!moved.empty()) {
        for (const auto& dir : dirs.all()) {
            std::vector<__int128> of;
            for (const auto& [d, m] : moved) {
                if (d == dir.get())
                    of.push_back(m);
            }
            if (const __int128 shift = mediumShift(of, dir->resolution))
                shifts.insert(dir.get(), shift);
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        const Rename& r = what.renames.at(i);
        Dir* dir = out.dirs[size_t(i)];
        if (!temps[size_t(i)] || !files[size_t(i)])
            continue;
        const Identity& temp = *temps[size_t(i)];
        const Identity& file = *files[size_t(i)];
        const __int128 shift = shifts.value(dir, 0);
        const bool whole = holds(temp, r.fresh, dir->resolution, shift);
        const bool fresh = holds(file, r.fresh, dir->resolution, shift);
        out.tempWhole[size_t(i)] = whole;
        if (temp.kind == Identity::Missing) {
            out.tempGone[size_t(i)] = 1;
            if (fresh)
                out.placed[size_t(i)] = 1;
            else if (file.kind == Identity::Missing)
                out.changed << QStringLiteral("%1 (removed since)").arg(itemOf(r));
            else if (sameContent(file, r.fresh))
                out.changed << QStringLiteral("%1 (written again since)").arg(itemOf(r));
            else
                out.changed << QStringLiteral(
                                   "%1 (replaced since: it no longer holds the text that save wrote)")
                                   .arg(itemOf(r));
        } else if (!whole) {
            out.changed << (sameContent(temp, r.fresh)
                                ? QStringLiteral("%1 (its new text was written again since)")
                                : QStringLiteral("%1 (its new text was changed since)"))
                               .arg(itemOf(r));
        } else if (!holds(file, r.old, dir->resolution, shift) && !fresh) {
            out.changed << QStringLiteral("%1 (changed since)").arg(itemOf(r));
        }
    }
    const __int128 folderShift = shifts.value(&dirs.folder(), 0);
    for (qsizetype i = 0; i < what.removals.size(); ++i) {
        const Removal& r = what.removals.at(i);
        const std::optional<Identity>& now = removed[size_t(i)];
        if (now && now->kind != Identity::Missing &&
            !holds(*now, r.old, dirs.folder().resolution, folderShift))
            out.changed << QStringLiteral("%1 (changed since)").arg(PathBytes::decode(r.file));
    }
    return out;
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
    // The files of the old set removed now.
    QStringList removed;
    // After a failure: the new files, the old ones still there, and the new ones not there yet.
    QStringList fresh, old, missing;
    // After a failure: items whose new text is in a temporary, and items the save removes that
    // are still there.
    QList<QPair<QString, QString>> readFrom;
    QStringList gone;
    // The disk did not confirm the renames or removals, or the record could not go (recordStays).
    QString notOnDisk;
    bool recordStays = false;
};

// Removes the files of an old set that the new one has not, after the new one is in place. A
// name that is the very file put in place under another spelling (a disk blind to letter case:
// "Satellites.xml" is "satellites.xml") is not removed.
void removeOldFiles(Dirs& dirs, const Record& what, const std::vector<Dir*>& in, const std::vector<char>& inPlace,
                    Placing& out) {
    if (what.removals.isEmpty())
        return;
    Dir& folder = dirs.folder();
    QSet<QPair<quint64, quint64>> inodes;
    // The files put in place in the folder, by name without regard to case: each removal is
    // looked up, not compared with every one.
    QHash<QString, QStringList> byName;
    for (qsizetype i = 0; i < what.renames.size(); ++i) {
        Dir* dir = in[size_t(i)];
        if (!inPlace[size_t(i)] || !dir)
            continue;
        const Rename& r = what.renames.at(i);
        struct stat st;
        if (::fstatat(dir->fd, r.file.constData(), &st, 0) == 0)
            inodes.insert({quint64(st.st_dev), quint64(st.st_ino)});
        if (dir == &folder)
            byName[FolderWalk::toUpper(PathBytes::decode(r.file))] << folder.pathOf(r.file);
    }
    // Listed once after the renames, not for each file.
    const FolderWalk::OneListing listing;
    // A file that cannot be told from one just put in place stays, and so does the record: the
    // next open or save removes it once it can tell.
    auto untold = [&out](const QByteArray& file, const QString& why, int error) {
        if (out.failed.isEmpty()) {
            out.failedErrno = error;
            out.failed = why;
        }
        out.gone << PathBytes::decode(file);
    };
    for (const Removal& r : what.removals) {
        const QString path = folder.pathOf(r.file);
        struct stat st;
        if (PathBytes::retried(
                [&] { return ::fstatat(folder.fd, r.file.constData(), &st, AT_SYMLINK_NOFOLLOW); }) != 0) {
            const int e = errno;
            if (!PathBytes::isAbsence(e))
                untold(r.file, systemError(QStringLiteral("Could not look at"), path), e);
            continue;
        }
        if (PathBytes::retried([&] { return ::fstatat(folder.fd, r.file.constData(), &st, 0); }) == 0) {
            if (inodes.contains({quint64(st.st_dev), quint64(st.st_ino)}))
                continue;
        } else if (const int e = errno; !PathBytes::isAbsence(e)) {
            // A link whose file is missing is a link to remove like any other.
            untold(r.file, systemError(QStringLiteral("Could not look at"), path), e);
            continue;
        }
        // On a disk blind to letter case an old "Satellites.xml" is the "satellites.xml" just put
        // in place, also where the disk gives each spelling an inode number of its own.
        const QStringList twins = byName.value(FolderWalk::toUpper(PathBytes::decode(r.file)));
        bool one = false;
        QString why;
        for (const QString& placed : twins) {
            QString unknown;
            const FolderWalk::Same same = FolderWalk::whetherSameFile(path, placed, &unknown);
            one = one || same == FolderWalk::Same::Yes;
            if (same == FolderWalk::Same::Unknown && why.isEmpty())
                why =
                    QStringLiteral("Could not tell \"%1\" from \"%2\", which was just put in place under "
                                   "another spelling of its name (a disk blind to letter case takes the two "
                                   "for one file): %3")
                        .arg(path, placed, unknown);
        }
        if (one)
            continue;
        if (!why.isEmpty()) {
            untold(r.file, why, 0);
            continue;
        }
        if (!out.failed.isEmpty()) {
            out.gone << PathBytes::decode(r.file);
            continue;
        }
        if (stepAllowed(Step::OldRemoved) ? ::unlinkat(folder.fd, r.file.constData(), 0) == 0 : (errno = EIO, false)) {
            out.did = true;
            out.removed << PathBytes::decode(r.file);
            continue;
        }
        out.failedErrno = errno;
        out.failed = systemError(QStringLiteral("Could not remove"), path);
        out.gone << PathBytes::decode(r.file);
    }
}

// Removes what the records a save replaces left: their temporaries, in the folder and beside
// the files their links name, and then the records.
void dropReplaced(Dirs& dirs, const Record& what);

// Puts the files of a record in place (those not yet there, as survey found them), flushes their
// folders, removes the old files, what the records it replaces left, and then the record. The
// record stays while a step failed or the disk did not confirm the renames.
Placing place(Dirs& dirs, const QByteArray& recordName, const Record& what, const std::vector<Dir*>& in,
              std::vector<char> inPlace) {
    Placing out;
    for (qsizetype i = 0; i < what.renames.size(); ++i) {
        const Rename& r = what.renames.at(i);
        Dir* dir = in[size_t(i)];
        if (inPlace[size_t(i)])
            continue;
        if (out.failed.isEmpty()) {
            int e = EIO;
            if (stepAllowed(Step::FileInPlace)) {
                if (::renameat(dir->fd, r.temp.constData(), dir->fd, r.file.constData()) == 0) {
                    inPlace[size_t(i)] = 1;
                    out.did = true;
                    ++out.placed;
                    continue;
                }
                e = errno;
            }
            // Told by the file the user knows, not by its temporary's name.
            out.failedErrno = e;
            out.failed = systemError(QStringLiteral("Could not replace"), dir->pathOf(r.file), e);
        }
        // Not in place: the set it leaves reads the item from the temporary.
        out.readFrom.append({itemOf(r), dir->pathOf(r.temp)});
        (r.old.kind == Identity::Missing ? out.missing : out.old) << itemOf(r);
    }
    for (qsizetype i = 0; i < what.renames.size(); ++i) {
        if (inPlace[size_t(i)])
            out.fresh << itemOf(what.renames.at(i));
    }
    if (!out.failed.isEmpty()) {
        removeOldFiles(dirs, what, in, inPlace, out);
        return out;
    }
    // No file was flushed on its own: one flush of each folder puts every rename on disk.
    for (const auto& dir : dirs.all()) {
        const bool used = dir.get() == &dirs.folder() ||
                          std::find(in.begin(), in.end(), dir.get()) != in.end();
        QString why;
        if (used && !flushFolderAt(dir->fd, dir->path, &why) && out.notOnDisk.isEmpty())
            out.notOnDisk = why;
    }
    const bool didBefore = out.did;
    out.did = false;
    removeOldFiles(dirs, what, in, inPlace, out);
    if (out.did && out.notOnDisk.isEmpty())
        flushFolderAt(dirs.folder().fd, dirs.folder().path, &out.notOnDisk);
    out.did = out.did || didBefore;
    if (!out.failed.isEmpty())
        return out;
    dropReplaced(dirs, what);
    // While the renames may not be on disk, the record stays for the next open to finish.
    if (out.notOnDisk.isEmpty() &&
        (stepAllowed(Step::RecordRemoved) ? ::unlinkat(dirs.folder().fd, recordName.constData(), 0) != 0
                                          : (errno = EIO, true))) {
        out.recordStays = true;
        out.notOnDisk = systemError(QStringLiteral("Could not remove"), dirs.folder().pathOf(recordName));
    }
    return out;
}

// A record read from the folder.
struct Read {
    // NotWhole: proven not whole by what was read (cut short, a wrong checksum, larger than any
    // record, or naming what no save writes). Foreign: whole, with an entry no save writes.
    // Unreadable: the read failed, whatever the system's error. Gone and NotAFile: not there, or
    // not a regular file, as a look found it.
    enum State { Whole, NotWhole, UnknownFormat, Foreign, Unreadable, Gone, NotAFile };
    State state = Gone;
    Record record;
    // Unreadable and Gone: the system's reason.
    QString why;
};

Read readRecordAt(Dir& folder, const QByteArray& name, qsizetype items) {
    Read out;
    const SmallRead read = readSmallAt(folder.fd, name, largestRecord(items));
    switch (read.kind) {
    case SmallRead::Read:
        break;
    case SmallRead::TooLarge:
        out.state = Read::NotWhole;
        return out;
    case SmallRead::NotRegular:
        out.state = Read::NotAFile;
        return out;
    case SmallRead::Missing:
        out.state = Read::Gone;
        out.why = read.why(folder.pathOf(name));
        return out;
    case SmallRead::Failed:
        out.state = Read::Unreadable;
        out.why = read.why(folder.pathOf(name));
        return out;
    }
    switch (decodeRecord(read.bytes, &out.record)) {
    case Decoded::Whole:
        // One that names anything but what a save writes is no record of a save.
        out.state = namesOnlyWhatASaveWrites(out.record) ? Read::Whole : Read::NotWhole;
        break;
    case Decoded::NotWhole:
        out.state = Read::NotWhole;
        break;
    case Decoded::UnknownFormat:
        out.state = Read::UnknownFormat;
        break;
    case Decoded::Foreign:
        out.state = Read::Foreign;
        break;
    }
    return out;
}

// Calls temp(dir, name) for each temporary of the whole records names of the folder, in the
// folder it lies in (through its link for a file elsewhere), and then record(name). One beside a
// file elsewhere only while it holds what its record says it wrote: a record names no file of
// anyone else's there by its name alone. One in the folder as any temporary there is a leftover
// of this program's saves.
template <class Temp, class Done>
void eachTempOf(Dirs& dirs, const QList<QByteArray>& names, Temp temp, Done record) {
    for (const QByteArray& name : names) {
        const Read earlier = readRecordAt(dirs.folder(), name, 0);
        if (earlier.state != Read::Whole)
            continue;
        const Survey now = survey(dirs, earlier.record);
        for (qsizetype i = 0; i < earlier.record.renames.size(); ++i) {
            Dir* dir = now.dirs[size_t(i)];
            if (dir && (dir == &dirs.folder() || now.tempWhole[size_t(i)]))
                temp(*dir, earlier.record.renames.at(i).temp);
        }
        record(name);
    }
}

void dropReplaced(Dirs& dirs, const Record& what) {
    eachTempOf(
        dirs, what.replaces,
        [](Dir& dir, const QByteArray& temp) {
            struct stat st;
            if (::fstatat(dir.fd, temp.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                ::unlinkat(dir.fd, temp.constData(), 0);
        },
        [&dirs](const QByteArray& record) { ::unlinkat(dirs.folder().fd, record.constData(), 0); });
}

// The items of a folder named as records: each with the system's error where a look at it failed
// (it is then read as a record that cannot be read), but for those a look found no regular file.
struct Listed {
    QString item;
    int lookError = 0;
};

QList<Listed> recordsIn(const Dir& folder, const QStringList& items) {
    QList<Listed> out;
    for (const QString& item : items) {
        if (tempFileOf(item) != kRecordOf)
            continue;
        struct stat st;
        const int e = lookAt(folder.fd, PathBytes::encode(item), &st);
        if (e == 0 && !S_ISREG(st.st_mode))
            continue;
        out.append({item, e});
    }
    return out;
}

} // namespace record

using namespace record;

namespace {

// The record of a save: what every temporary holds and what each file it replaces or removes
// holds, as the next open checks before it finishes anything of it; in: the folder of each rename.
// A file in another folder is reached through the folder's link that names it. False with *error
// set.
bool recordOf(Dirs& dirs, const QString& folder, const QStringList& items,
              const QList<QPair<QString, QString>>& files, const QStringList& remove,
              const QStringList& replacing, Record* what, std::vector<Dir*>* in, QString* error) {
    QHash<QString, QString> links;
    bool linksListed = false;
    auto cannotRead = [&](const QString& path) {
        *error = systemError(QStringLiteral("Could not read"), path);
        return false;
    };
    for (const auto& [temp, file] : files) {
        Rename r{PathBytes::encode(nameOf(temp)), PathBytes::encode(nameOf(file)), {}, {}, {}};
        Dir* dir = &dirs.folder();
        if (parentOf(file) != folder) {
            if (!linksListed) {
                links = setLinksByFile(folder, items);
                linksListed = true;
            }
            r.link = PathBytes::encode(links.value(file));
            dir = r.link.isEmpty() ? nullptr : dirs.throughLink(r.link, r.file);
            if (!dir) {
                *error = QStringLiteral("Could not replace \"%1\": no link of the folder names it").arg(file);
                return false;
            }
        }
        const std::optional<Identity> fresh = identityAt(dir->fd, r.temp);
        if (!fresh)
            return cannotRead(temp);
        const std::optional<Identity> old = identityAt(dir->fd, r.file);
        if (!old)
            return cannotRead(file);
        r.fresh = *fresh;
        r.old = *old;
        what->renames.append(r);
        in->push_back(dir);
    }
    for (const QString& file : remove) {
        Removal r{PathBytes::encode(nameOf(file)), {}};
        const std::optional<Identity> old = identityAt(dirs.folder().fd, r.file);
        if (!old)
            return cannotRead(file);
        r.old = *old;
        what->removals.append(r);
    }
    for (const QString& earlier : replacing)
        what->replaces.append(PathBytes::encode(earlier));
    return true;
}

// Writes the record into the folder and flushes it there: it counts once its name is on disk
// too. Its bare name in *recordName; false with *error set, and nothing of it left.
bool writeRecord(Dirs& dirs, const Record& what, QByteArray* recordName, QString* error) {
    const QString folder = dirs.folder().path;
    const QString record = leftoverName(folder + QLatin1Char('/') + kRecordOf, kSaving);
    *recordName = PathBytes::encode(nameOf(record));
    if (!stepAllowed(Step::Record)) {
        errno = EIO;
        *error = systemError(QStringLiteral("Could not write"), record);
        return false;
    }
    if (!writeWhole(record, encodeRecord(what), error))
        return false;
    if (!flushFolderAt(dirs.folder().fd, folder, error)) {
        PathBytes::remove(record);
        return false;
    }
    return true;
}

// The lines that tell of a save whose renames stopped part-way, with its record and temporaries
// left for the next open.
QString unfinishedText(const Placing& done) {
    QStringList lines{done.failed, QStringLiteral("These files are new: %1.").arg(namesOf(done.fresh))};
    if (!done.old.isEmpty())
        lines << QStringLiteral("These files are still the old ones: %1.").arg(namesOf(done.old));
    if (!done.missing.isEmpty())
        lines << QStringLiteral("These new files are not there yet: %1.").arg(namesOf(done.missing));
    lines << QStringLiteral("The save is unfinished: the next open or save of the folder tries again to "
                            "finish it.");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool putAllInPlace(const QString& folder, const QList<QPair<QString, QString>>& files, const QStringList& remove,
                   QString* error, qsizetype* placed, QString* stillThere, const QStringList& replacing, bool* recordStays) {
    if (placed)
        *placed = 0;
    if (recordStays)
        *recordStays = false;
    auto dropTemps = [&files, &folder] {
        for (const auto& [temp, file] : files)
            ::unlink(PathBytes::encode(temp).constData());
        dropTempNotes(folder);
    };
    std::unique_ptr<Dir> opened = Dir::open(folder);
    if (!opened) {
        *error = systemError(QStringLiteral("Could not open"), folder);
        dropTemps();
        return false;
    }
    Dirs dirs(std::move(opened));
    // Whether a record of an earlier save is there takes the whole listing: one not listed would
    // be finished over this save, or this save over it.
    bool whole = false;
    const QStringList items = PathBytes::list(folder, &whole);
    if (!whole) {
        *error = systemError(QStringLiteral("Could not list"), folder);
        dropTemps();
        return false;
    }
    // A record that an earlier finish could not finish would be finished again over this save,
    // unless this save replaces it.
    for (const Listed& earlier : recordsIn(dirs.folder(), items)) {
        if (!replacing.contains(earlier.item)) {
            dropTemps();
            *error =
                QStringLiteral("The last save of the folder could not be finished yet (its record \"%1\" is "
                               "still there).")
                    .arg(earlier.item);
            return false;
        }
    }
    Record what;
    std::vector<Dir*> in;
    QByteArray recordName;
    if (!recordOf(dirs, folder, items, files, remove, replacing, &what, &in, error) ||
        !writeRecord(dirs, what, &recordName, error)) {
        dropTemps();
        return false;
    }
    const QString record = dirs.folder().pathOf(recordName);
    const Placing done = place(dirs, recordName, what, in, std::vector<char>(size_t(what.renames.size()), 0));
    if (placed)
        *placed = done.placed;
    if (!done.failed.isEmpty() && !done.did) {
        // Nothing changed: the save is undone whole, the record first. One that cannot go (a disk
        // that refuses every removal) is a save the next open finishes: its temporaries stay with
        // it, and that is said, not that nothing changed.
        if (stepAllowed(Step::RecordRemoved)
                ? ::unlinkat(dirs.folder().fd, recordName.constData(), 0) != 0 && errno != ENOENT
                : (errno = EIO, true)) {
            const QString why = systemError(QStringLiteral("Could not remove"), record);
            *error = QStringList{done.failed,
                                 QStringLiteral("No file of the set was changed, but the record of this save "
                                                "could not be removed either: %1")
                                     .arg(why),
                                 QStringLiteral("The record stays, with the temporary files of the save: the "
                                                "next open or save of the folder tries again to finish this "
                                                "save.")}
                         .join(QLatin1Char('\n'));
            if (recordStays)
                *recordStays = true;
            return false;
        }
        dropTemps();
        *error = done.failed;
        return false;
    }
    // Notes of temporaries made elsewhere outlive the record only while it stays.
    if (done.failed.isEmpty() && done.notOnDisk.isEmpty())
        dropTempNotes(folder);
    if (!done.failed.isEmpty() && (!done.old.isEmpty() || !done.missing.isEmpty())) {
        // A rename needs no space: this is rare (a failing or pulled medium). The record and the
        // temporaries stay, so the next open or save puts the rest in place.
        *error = unfinishedText(done);
        return false;
    }
    *error = done.notOnDisk;
    if (!done.failed.isEmpty() && stillThere) {
        // Every file is in place; files of the old set are still there.
        *stillThere = done.failed + QLatin1Char('\n') +
                      QStringLiteral("These files of the old set are still there: %1. The next open or save of "
                                     "the folder tries again to remove them.")
                          .arg(namesOf(done.gone));
    }
    return true;
}

bool recordLinked(const QString& built, const QList<QPair<QString, QString>>& files, QString* record,
                  QString* error) {
    record->clear();
    std::unique_ptr<Dir> opened = Dir::open(built);
    if (!opened) {
        *error = systemError(QStringLiteral("Could not open"), built);
        return false;
    }
    Dirs dirs(std::move(opened));
    // The links of the folder name the files: only the whole listing finds each.
    bool whole = false;
    const QStringList items = PathBytes::list(built, &whole);
    if (!whole) {
        *error = systemError(QStringLiteral("Could not list"), built);
        return false;
    }
    Record what;
    std::vector<Dir*> in;
    QByteArray name;
    if (!recordOf(dirs, built, items, files, {}, {}, &what, &in, error) ||
        !writeRecord(dirs, what, &name, error))
        return false;
    *record = PathBytes::decode(name);
    return true;
}

bool placeRecorded(const QString& folder, const QString& record, QString* error) {
    error->clear();
    std::unique_ptr<Dir> opened = Dir::open(folder);
    if (!opened) {
        *error = systemError(QStringLiteral("Could not open"), folder);
        return false;
    }
    Dirs dirs(std::move(opened));
    const QByteArray name = PathBytes::encode(record);
    const Read read = readRecordAt(dirs.folder(), name, 0);
    if (read.state != Read::Whole) {
        *error = read.why.isEmpty() ? QStringLiteral("Could not read \"%1\"").arg(dirs.folder().pathOf(name))
                                    : read.why;
        return false;
    }
    // Looked at as the next open would: what it would not finish, this does not either.
    const Survey now = survey(dirs, read.record);
    if (!now.unreadable.isEmpty() || !now.changed.isEmpty()) {
        *error = (now.unreadable.isEmpty() ? QStringLiteral("Changed since it was written: %1.")
                                                 .arg(now.changed.join(QStringLiteral(", ")))
                                           : now.unreadable) +
                 QLatin1Char('\n') +
                 QStringLiteral("The save is unfinished: the next open or save of the folder tries again to "
                                "finish it.");
        return false;
    }
    const Placing done = place(dirs, name, read.record, now.dirs, now.placed);
    if (!done.failed.isEmpty()) {
        *error = unfinishedText(done);
        return false;
    }
    *error = done.notOnDisk;
    return true;
}

CutSave finishCutSave(const QString& folder) {
    CutSave out;
    const FolderLock lock = FolderLock::tryTake(folder);
    if (!lock.held())
        return out;
    std::unique_ptr<Dir> opened = Dir::open(folder);
    if (!opened)
        return out;
    Dirs dirs(std::move(opened));
    Dir& here = dirs.folder();
    // A record or a temporary not listed is not known to be absent: without the whole listing
    // nothing is finished, and nothing is taken for a leftover.
    bool whole = false;
    const QStringList items = PathBytes::list(folder, &whole);
    if (!whole) {
        out.unlisted = systemError(QStringLiteral("Could not list"), folder);
        return out;
    }
    // Every record read first; those a whole one replaces wait for it. A record listed and then
    // not read, whatever the reason, is one that cannot be read.
    QList<QPair<QByteArray, Read>> records;
    QSet<QByteArray> replaced;
    for (const Listed& listed : recordsIn(here, items)) {
        const QByteArray name = PathBytes::encode(listed.item);
        Read read;
        if (listed.lookError != 0) {
            read.state = Read::Unreadable;
            errno = listed.lookError;
            read.why = systemError(QStringLiteral("Could not read"), here.pathOf(name));
        } else {
            read = readRecordAt(here, name, items.size());
        }
        if (read.state == Read::Gone) {
            read.state = Read::Unreadable;
        } else if (read.state == Read::NotAFile) {
            read.state = Read::Unreadable;
            read.why = QStringLiteral("Could not read \"%1\": it was a file, and is something else now")
                           .arg(here.pathOf(name));
        }
        if (read.state == Read::Whole) {
            for (const QByteArray& r : read.record.replaces)
                replaced.insert(r);
        }
        records.append({name, std::move(read)});
    }
    std::stable_sort(records.begin(), records.end(), [&replaced](const auto& a, const auto& b) {
        return !replaced.contains(a.first) && replaced.contains(b.first);
    });
    // What a record that stays names stays with it; with one not read, every temporary does.
    QSet<QString> kept;
    QSet<QString> recorded;
    bool keepAll = false;
    QSet<QByteArray> dropped;
    bool changedSince = false;
    auto keep = [&](const QByteArray& name, const Record& record) {
        kept.insert(here.pathOf(name));
        for (const Rename& r : record.renames) {
            if (r.link.isEmpty())
                kept.insert(here.pathOf(r.temp));
        }
    };
    // A record that is to go and cannot stays for a save of the folder to replace.
    auto recordStays = [&](const QByteArray& name, const Record& record, const QString& why) {
        if (out.recordStays.isEmpty())
            out.recordStays = why;
        keep(name, record);
        out.pending << PathBytes::decode(name);
    };
    for (auto& [name, read] : records) {
        if (dropped.contains(name))
            continue;
        switch (read.state) {
        case Read::NotWhole:
            ::unlinkat(here.fd, name.constData(), 0);
            continue;
        case Read::Gone:
        case Read::NotAFile:
        case Read::Unreadable:
        case Read::UnknownFormat:
        case Read::Foreign:
            keepAll = true;
            kept.insert(here.pathOf(name));
            if (out.unread.isEmpty()) {
                out.unreadRecord = here.pathOf(name);
                if (read.state == Read::UnknownFormat)
                    out.unread =
                        QStringLiteral("Its record \"%1\" is written in a format that this version of the "
                                       "program does not know")
                            .arg(PathBytes::decode(name));
                else if (read.state == Read::Foreign)
                    out.unread = QStringLiteral("Its record \"%1\" holds a time that no save of this program "
                                                "writes: it is not a record this program wrote")
                                     .arg(PathBytes::decode(name));
                else
                    out.unread = read.why;
            }
            out.pending << PathBytes::decode(name);
            continue;
        case Read::Whole:
            break;
        }
        const Record& record = read.record;
        const Survey now = survey(dirs, record);
        for (qsizetype i = 0; i < record.renames.size(); ++i) {
            if (Dir* dir = now.dirs[size_t(i)]; dir && dir != &here)
                recorded.insert(dir->pathOf(record.renames.at(i).temp));
        }
        if (!now.unreadable.isEmpty()) {
            // Nothing can be decided: the record and all it names stay.
            if (out.unfinished.isEmpty()) {
                out.unfinished = now.unreadable;
                out.readOnly = now.unreadableErrno == EROFS;
            }
            for (qsizetype i = 0; i < record.renames.size(); ++i) {
                const Rename& r = record.renames.at(i);
                if (!now.placed[size_t(i)] && now.dirs[size_t(i)])
                    out.readFrom.append({itemOf(r), now.dirs[size_t(i)]->pathOf(r.temp)});
            }
            // A file it removes that cannot be looked at is not known to be gone.
            for (const Removal& r : record.removals) {
                struct stat st;
                if (PathBytes::retried([&] {
                        return ::fstatat(here.fd, r.file.constData(), &st, AT_SYMLINK_NOFOLLOW);
                    }) == 0 ||
                    !PathBytes::isAbsence(errno))
                    out.gone << PathBytes::decode(r.file);
            }
            keep(name, record);
            out.pending << PathBytes::decode(name);
            continue;
        }
        if (!now.changed.isEmpty()) {
            // The folder was changed since: nothing of that save is done. Its own temporaries that
            // still hold what it wrote go, and the record; the records it replaced are on their own.
            out.changed += now.changed;
            for (qsizetype i = 0; i < record.renames.size(); ++i) {
                if (now.placed[size_t(i)] || now.tempGone[size_t(i)])
                    out.placedBefore << itemOf(record.renames.at(i));
            }
            // The record first: where it cannot go, its temporaries stay with it, so that the next
            // open finds the folder as this one did.
            if (::unlinkat(here.fd, name.constData(), 0) != 0) {
                recordStays(name, record, systemError(QStringLiteral("Could not remove"), here.pathOf(name)));
                continue;
            }
            // Someone worked in the folder since: what else lies in it may be theirs, and stays.
            changedSince = true;
            for (qsizetype i = 0; i < record.renames.size(); ++i) {
                if (now.tempWhole[size_t(i)] && now.dirs[size_t(i)])
                    ::unlinkat(now.dirs[size_t(i)]->fd, record.renames.at(i).temp.constData(), 0);
            }
            continue;
        }
        const Placing done = place(dirs, name, record, now.dirs, now.placed);
        out.finished = out.finished || done.did;
        if (done.failed.isEmpty()) {
            out.placedNow = out.placedNow || done.placed > 0;
            out.oldRemoved += done.removed;
            for (const QByteArray& r : record.replaces)
                dropped.insert(r);
            if (!done.notOnDisk.isEmpty()) {
                // Finished, but the record stays: the next open checks the folder against it again.
                out.finished = true;
                recordStays(name, record, done.notOnDisk);
            }
            continue;
        }
        if (out.unfinished.isEmpty()) {
            out.unfinished = done.failed;
            out.readOnly = done.failedErrno == EROFS;
        }
        out.readFrom += done.readFrom;
        out.gone += done.gone;
        keep(name, record);
        out.pending << PathBytes::decode(name);
    }
    // While a record stays, so does everything beside it: what was not read proves nothing gone.
    if (keepAll || !out.pending.isEmpty())
        return out;
    // Temporaries made elsewhere that no whole record names: a crash came before the record.
    out.notesUnread = removeNotedTemps(folder, here.fd, items, recorded);
    for (const CutSave::UnreadNote& note : std::as_const(out.notesUnread))
        kept.insert(note.path);
    // What a save cut short before its record was whole left: its temporaries in the folder, and
    // the notes read. Listed again, as the finish renamed and removed. A note not read stays; in a
    // folder changed since a save, so does every temporary but that save's own that it removed.
    for (const QString& item : PathBytes::list(folder)) {
        const QByteArray name = PathBytes::encode(item);
        struct stat st;
        if (isTempName(item) && !kept.contains(here.pathOf(name)) &&
            (!changedSince || tempFileOf(item) == kNoteOf) &&
            ::fstatat(here.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(here.fd, name.constData(), 0);
    }
    return out;
}

QStringList tempsElsewhere(const QString& folder, const QStringList& records) {
    QStringList out;
    std::unique_ptr<Dir> opened = Dir::open(folder);
    if (!opened)
        return out;
    Dirs dirs(std::move(opened));
    QList<QByteArray> names;
    for (const QString& name : records)
        names << PathBytes::encode(name);
    eachTempOf(
        dirs, names,
        [&](Dir& dir, const QByteArray& temp) {
            if (&dir != &dirs.folder())
                out << dir.pathOf(temp);
        },
        [](const QByteArray&) {});
    return out;
}

void removeTempsElsewhere(const QStringList& temps) {
    for (const QString& temp : temps) {
        if (isRegularFile(temp))
            PathBytes::remove(temp);
    }
}

} // namespace FolderSwap
