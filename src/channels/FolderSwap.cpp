#include "channels/FolderSwap.h"

#include "channels/FileAttributes.h"
#include "channels/FolderLock.h"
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
        if (!QFileInfo::exists(path))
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
// Its bytes: the magic, the renames (temporary, file) and the files to remove, each a path as
// the file system spells it after its length (4 bytes, big-endian), then a SHA-256 of all
// before it. Any byte can be in a name; a record cut short fails the checksum. A path in the
// folder itself is kept as its name alone, so the record holds where the folder is mounted next.
const QByteArray kRecordMagic("veltrano renames 1\n");

struct Record {
    QList<QPair<QString, QString>> files;
    QStringList remove;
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

QByteArray encodeRecord(const QString& folder, const Record& record) {
    QByteArray out = kRecordMagic;
    appendCount(out, record.files.size());
    for (const auto& [temp, file] : record.files) {
        appendBytes(out, recordPath(folder, temp));
        appendBytes(out, recordPath(folder, file));
    }
    appendCount(out, record.remove.size());
    for (const QString& file : record.remove)
        appendBytes(out, recordPath(folder, file));
    out.append(QCryptographicHash::hash(out, QCryptographicHash::Sha256));
    return out;
}

// The record in bytes, or nothing when they are not a whole one.
std::optional<Record> decodeRecord(const QString& folder, const QByteArray& bytes) {
    const qsizetype hashSize = QCryptographicHash::hashLength(QCryptographicHash::Sha256);
    if (bytes.size() < kRecordMagic.size() + hashSize || !bytes.startsWith(kRecordMagic))
        return std::nullopt;
    const QByteArrayView body(bytes.constData(), bytes.size() - hashSize);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.right(hashSize))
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
    auto path = [&]() -> QString {
        const qsizetype n = count();
        if (!ok || n == 0 || body.size() - at < n) {
            ok = false;
            return {};
        }
        const QByteArray raw(body.constData() + at, n);
        at += n;
        const QString text = PathBytes::decode(raw);
        return raw.contains('/') ? text : folder + QLatin1Char('/') + text;
    };
    Record record;
    for (qsizetype i = 0, n = count(); ok && i < n; ++i) {
        const QString temp = path();
        const QString file = path();
        record.files.append({temp, file});
    }
    for (qsizetype i = 0, n = count(); ok && i < n; ++i)
        record.remove << path();
    if (!ok || at != body.size())
        return std::nullopt;
    return record;
}

// The records in folder (whole or not).
QStringList recordsIn(const QString& folder) {
    QStringList out;
    for (const QString& item : PathBytes::list(folder)) {
        if (tempFileOf(item) == kRecordOf && isRegularFile(folder + QLatin1Char('/') + item))
            out << folder + QLatin1Char('/') + item;
    }
    return out;
}

// The files that the links of folder name, as a save of it records them.
QSet<QString> linkedFilesOf(const QString& folder) {
    QSet<QString> out;
    const QString real = resolve(folder);
    for (const QString& item : PathBytes::list(real)) {
        const QString path = real + QLatin1Char('/') + item;
        struct stat st;
        if (PathBytes::linkStat(path, &st) && S_ISLNK(st.st_mode))
            out.insert(QFileInfo(FileAttributes::linkTarget(path)).absoluteFilePath());
    }
    return out;
}

// Whether a record names only what a save of folder writes: files of the folder, and files its
// links name, each from a temporary beside it; it removes only files of the folder. Anything
// else (a hand edit, a record made elsewhere) must not rename or remove a file outside.
bool staysInFolder(const QString& folder, const Record& record) {
    const QString prefix = folder + QLatin1Char('/');
    auto ofFolder = [&prefix](const QString& path) {
        if (!path.startsWith(prefix))
            return false;
        const QStringView name = QStringView(path).mid(prefix.size());
        return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
               name != QLatin1String("..");
    };
    std::optional<QSet<QString>> linked;
    for (const auto& [temp, file] : record.files) {
        if (!ofFolder(file)) {
            if (!linked)
                linked = linkedFilesOf(folder);
            if (!linked->contains(file))
                return false;
        }
        if (parentOf(temp) != parentOf(file) || tempFileOf(nameOf(temp)) != nameOf(file))
            return false;
    }
    return std::all_of(record.remove.begin(), record.remove.end(), ofFolder);
}

// A whole record of a save of folder, or nothing: one cut short, or one that names anything
// outside what such a save writes, is no record.
std::optional<Record> readRecord(const QString& folder, const QString& path) {
    QFile file;
    if (!PathBytes::openForReading(file, path))
        return std::nullopt;
    std::optional<Record> record = decodeRecord(folder, file.readAll());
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

// Removes the files of an old set that the new one has not, after the new one is in place.
// A name that is the very file put in place under another spelling (a disk blind to letter
// case: "Satellites.xml" is "satellites.xml") is not removed. Answers whether any went.
bool removeOldFiles(const QStringList& remove, const QList<QPair<QString, QString>>& placed) {
    if (remove.isEmpty())
        return false;
    QSet<QPair<quint64, quint64>> inPlace;
    for (const auto& [temp, file] : placed) {
        struct stat st;
        if (PathBytes::fileStat(file, &st))
            inPlace.insert({quint64(st.st_dev), quint64(st.st_ino)});
    }
    bool removed = false;
    for (const QString& file : remove) {
        struct stat st;
        if (!PathBytes::linkStat(file, &st))
            continue;
        if (PathBytes::fileStat(file, &st) && inPlace.contains({quint64(st.st_dev), quint64(st.st_ino)}))
            continue;
        // On a disk blind to letter case an old "Satellites.xml" is the "satellites.xml" just put
        // in place, also where the disk gives each spelling an inode number of its own.
        if (std::any_of(placed.begin(), placed.end(), [&file](const QPair<QString, QString>& p) {
                return nameOf(p.second).compare(nameOf(file), Qt::CaseInsensitive) == 0 &&
                       FolderWalk::sameFile(file, p.second);
            }))
            continue;
        if (stepAllowed(Step::OldRemoved) && PathBytes::remove(file))
            removed = true;
    }
    return removed;
}

// The files named, as a list for the user.
QString namesOf(const QStringList& files) {
    QStringList names;
    for (const QString& file : files)
        names << nameOf(file);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// Puts the files of a record in place, flushes their folders, removes the old files and then
// the record; resuming: a temporary that is missing has taken its name already.
bool placeRecorded(const QString& folder, const QString& record, const Record& what, bool resuming,
                   QString* error, qsizetype* placed, bool* did) {
    for (qsizetype i = 0; i < what.files.size(); ++i) {
        const auto& [temp, file] = what.files.at(i);
        if (resuming && !isRegularFile(temp))
            continue;
        QString why;
        if (!stepAllowed(Step::FileInPlace)) {
            why = QStringLiteral("Could not replace \"%1\"").arg(file);
        } else if (renamePath(temp, file, &why)) {
            *did = true;
            if (placed)
                *placed = i + 1;
            continue;
        }
        // A rename needs no space: this is rare. What did not take its name is the old file.
        QStringList fresh, old;
        for (qsizetype j = 0; j < what.files.size(); ++j) {
            const QString& t = what.files.at(j).first;
            const bool left = j >= i && (j == i || !resuming || isRegularFile(t));
            (left ? old : fresh) << what.files.at(j).second;
            if (left)
                ::unlink(PathBytes::encode(t).constData());
        }
        PathBytes::remove(record);
        *error = why;
        if (!fresh.isEmpty()) {
            *error += QLatin1Char('\n') +
                      QStringLiteral("These files are new: %1.\nThese files are still the old ones: %2.")
                          .arg(namesOf(fresh), namesOf(old));
        }
        return false;
    }
    // No file was flushed on its own: one flush of each folder puts every rename on disk.
    QStringList folders{folder};
    for (const auto& [temp, file] : what.files) {
        if (!folders.contains(parentOf(file)))
            folders << parentOf(file);
    }
    QString notOnDisk;
    for (const QString& f : std::as_const(folders)) {
        QString why;
        if (!flushFolder(f, &why) && notOnDisk.isEmpty())
            notOnDisk = why;
    }
    if (removeOldFiles(what.remove, what.files)) {
        *did = true;
        if (notOnDisk.isEmpty())
            flushFolder(folder, &notOnDisk);
    }
    // While the renames may not be on disk, the record stays for the next open to finish.
    if (notOnDisk.isEmpty() && stepAllowed(Step::RecordRemoved) && !PathBytes::remove(record))
        notOnDisk = systemError(QStringLiteral("Could not remove"), record);
    *error = notOnDisk;
    return true;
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
    if (name.size() > tail + 1 && name.startsWith(QLatin1Char('.')) && QFileInfo(path).isDir()) {
        const QString target = QDir(parentOf(path)).filePath(name.mid(1, name.size() - 1 - tail));
        if (leftoverKind(name, nameOf(target)) == kOld && !QFileInfo::exists(target)) {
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
                   const QStringList& remove, QString* error, qsizetype* placed) {
    if (placed)
        *placed = 0;
    auto dropTemps = [&files] {
        for (const auto& [temp, file] : files)
            ::unlink(PathBytes::encode(temp).constData());
    };
    // A record that an earlier finish could not remove would be finished again over this save.
    if (const QStringList earlier = recordsIn(folder); !earlier.isEmpty()) {
        dropTemps();
        *error = QStringLiteral("Could not remove \"%1\"").arg(earlier.first());
        return false;
    }
    const QString record = leftoverName(folder + QLatin1Char('/') + kRecordOf, kSaving);
    bool ok = true;
    if (!stepAllowed(Step::Record)) {
        errno = EIO;
        *error = systemError(QStringLiteral("Could not write"), record);
        ok = false;
    } else {
        ok = writeRecord(record, encodeRecord(folder, Record{files, remove}), error);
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
    bool did = false;
    return placeRecorded(folder, record, Record{files, remove}, false, error, placed, &did);
}

bool finishCutSave(const QString& folder, QString* error) {
    const FolderLock lock = FolderLock::tryTake(folder);
    if (!lock.held())
        return false;
    bool finished = false;
    for (const QString& path : recordsIn(folder)) {
        const std::optional<Record> record = readRecord(folder, path);
        if (!record)
            continue;
        bool did = false;
        QString why;
        const bool placed = placeRecorded(folder, path, *record, true, &why, nullptr, &did);
        if (!placed) {
            *error = why;
            return false;
        }
        finished = finished || did;
    }
    return finished;
}

bool isTempName(const QString& item) {
    return !tempFileOf(item).isEmpty();
}

void removeFileLeftovers(const QString& folder) {
    // The temporaries of another program's save under way are not leftovers.
    const FolderLock lock = FolderLock::tryTake(folder);
    if (!lock.held())
        return;
    // What a whole record names is a save to be finished, not leftovers.
    QSet<QString> recorded;
    for (const QString& path : recordsIn(folder)) {
        if (const std::optional<Record> record = readRecord(folder, path)) {
            recorded.insert(path);
            for (const auto& [temp, file] : record->files)
                recorded.insert(temp);
        }
    }
    // Beside the files the folder's links name: only the temporaries of those files.
    QHash<QString, QStringList> linked;
    for (const QString& item : PathBytes::list(folder)) {
        const QString path = folder + QLatin1Char('/') + item;
        struct stat st;
        if (!PathBytes::linkStat(path, &st) || recorded.contains(path))
            continue;
        if (!tempFileOf(item).isEmpty() && S_ISREG(st.st_mode)) {
            PathBytes::remove(path);
        } else if (S_ISLNK(st.st_mode)) {
            const QFileInfo target(FileAttributes::linkTarget(path));
            linked[target.absolutePath()] << target.fileName();
        }
    }
    for (auto it = linked.cbegin(); it != linked.cend(); ++it) {
        for (const QString& item : PathBytes::list(it.key())) {
            const QString of = tempFileOf(item);
            const QString path = it.key() + QLatin1Char('/') + item;
            if (!of.isEmpty() && it.value().contains(of) && isRegularFile(path) && !recorded.contains(path))
                PathBytes::remove(path);
        }
    }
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
    for (const QString& item :
         QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString kind = leftoverKind(item, name);
        if (kind == kSaving)
            FolderWalk::removeTree(parent + QLatin1Char('/') + item);
        else if (kind == kOld)
            asides << parent + QLatin1Char('/') + item;
    }
    if (asides.isEmpty())
        return;
    QFileInfo t(target);
    QString ignored;
    if (!t.exists() && !t.isSymLink()) {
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
