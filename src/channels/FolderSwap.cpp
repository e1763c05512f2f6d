#include "channels/FolderSwap.h"

#include "channels/FileAttributes.h"
#include "channels/FolderLock.h"
#include "platform/sys/PathBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const int fd = ::open(PathBytes::encode(path).constData(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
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

// Calls call(path) for every path on several threads; answers the index of the first path it
// failed for (errno set), or -1. For file system calls that each wait on the disk (fsync,
// unlink on a disk that discards freed blocks): issued together the file system handles them
// in one go, where one after another each waits for a commit of its own (seconds for a few
// hundred files). The threads allocate nothing, so they cost no memory arena of their own.
qsizetype inParallel(const std::vector<QByteArray>& paths, int (*call)(const char*)) {
    const qsizetype count = qsizetype(paths.size());
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> failed{-1};
    std::atomic<int> failedErrno{0};
    auto run = [&] {
        for (qsizetype i = next++; i < count && failed < 0; i = next++) {
            if (call(paths[size_t(i)].constData()) != 0) {
                qsizetype none = -1;
                const int e = errno;
                if (failed.compare_exchange_strong(none, i))
                    failedErrno = e;
            }
        }
    };
    std::vector<std::thread> threads;
    const qsizetype extra = std::min<qsizetype>(16, count) - 1;
    for (qsizetype t = 0; t < extra; ++t)
        threads.emplace_back(run);
    run();
    for (auto& t : threads)
        t.join();
    errno = failedErrno;
    return failed;
}

std::vector<QByteArray> encoded(const QStringList& paths) {
    std::vector<QByteArray> out;
    out.reserve(size_t(paths.size()));
    for (const QString& path : paths)
        out.push_back(PathBytes::encode(path));
    return out;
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

} // namespace

// Removes a folder tree; the files go in parallel, then the folders, deepest first. Names are
// taken as the file system spells them: a file named in bytes that are not UTF-8 goes too.
void removeTree(const QString& root) {
    QStringList files;
    QStringList folders{root};
    for (qsizetype f = 0; f < folders.size(); ++f) {
        const QString folder = folders.at(f);
        // A folder carried over read-only is emptied all the same: the tree is this save's own.
        struct stat st;
        if (PathBytes::linkStat(folder, &st) && (st.st_mode & S_IRWXU) != S_IRWXU)
            ::chmod(PathBytes::encode(folder).constData(), (st.st_mode & 07777) | S_IRWXU);
        for (const QString& item : PathBytes::list(folder)) {
            const QString path = folder + QLatin1Char('/') + item;
            if (PathBytes::linkStat(path, &st) && S_ISDIR(st.st_mode))
                folders << path;
            else
                files << path;
        }
    }
    inParallel(encoded(files), ::unlink);
    for (qsizetype f = folders.size() - 1; f >= 0; --f)
        ::rmdir(PathBytes::encode(folders.at(f)).constData());
}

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
    QString ignored;
    syncPath(parentOf(file), true, &ignored);
    return true;
}

bool isTempName(const QString& item) {
    return !tempFileOf(item).isEmpty();
}

void removeFileLeftovers(const QString& folder) {
    // The temporaries of another program's save under way are not leftovers.
    const FolderLock lock = FolderLock::tryTake(folder);
    if (!lock.held())
        return;
    // Beside the files the folder's links name: only the temporaries of those files.
    QHash<QString, QStringList> linked;
    for (const QString& item : PathBytes::list(folder)) {
        const QString path = folder + QLatin1Char('/') + item;
        struct stat st;
        if (!PathBytes::linkStat(path, &st))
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
            if (!of.isEmpty() && it.value().contains(of) && isRegularFile(it.key() + QLatin1Char('/') + item))
                PathBytes::remove(it.key() + QLatin1Char('/') + item);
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
        *error = systemError(QStringLiteral("Could not create"), path);
        return {};
    }
    return path;
}

bool syncToDisk(const QStringList& files, QString* error) {
    const qsizetype failed = inParallel(encoded(files), syncFile);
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
        removeTree(built);
        return false;
    };
    auto renameBusy = [busy] {
        if (busy && (errno == EBUSY || errno == EXDEV))
            *busy = true;
    };
    if (!stepAllowed(Step::Built))
        return giveUp(QStringLiteral("Could not replace \"%1\"").arg(target), error);
    QString ignored;
    if (!existed) {
        QString why;
        if (!renamePath(built, target, &why)) {
            renameBusy();
            return giveUp(why, error);
        }
        syncPath(parent, true, &ignored);
        return true;
    }
    if (stepAllowed(Step::Exchange)) {
        if (exchangePaths(built, target)) {
            // The new folder is in place once the parent's entry is on disk; only then may
            // the old one, now under the built folder's name, go.
            syncPath(parent, true, &ignored);
            if (stepAllowed(Step::NewInPlace))
                removeTree(built);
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
    syncPath(parent, true, &ignored);
    if (!stepAllowed(Step::NewInPlace))
        return true;
    removeTree(aside);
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
            removeTree(parent + QLatin1Char('/') + item);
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
        removeTree(a);
}

} // namespace FolderSwap

namespace FolderSwap {

bool sameFile(const QString& a, const QString& b) {
    struct stat sa, sb;
    if (!PathBytes::fileStat(a, &sa) || !PathBytes::fileStat(b, &sb) || sa.st_dev != sb.st_dev)
        return false;
    if (sa.st_ino == sb.st_ino)
        return true;
    // Through FUSE without inode numbers of its own (exFAT there), a file has one number for each
    // name it is looked up by: two spellings of a name in one folder are one file where the
    // folder lists only one of them.
    const qsizetype slashA = a.lastIndexOf(QLatin1Char('/'));
    const qsizetype slashB = b.lastIndexOf(QLatin1Char('/'));
    const QString folder = a.left(slashA);
    const QString nameA = a.mid(slashA + 1);
    const QString nameB = b.mid(slashB + 1);
    if (slashA < 0 || folder != b.left(slashB) || nameA == nameB ||
        nameA.compare(nameB, Qt::CaseInsensitive) != 0)
        return false;
    const QStringList items = PathBytes::list(folder.isEmpty() ? QStringLiteral("/") : folder);
    return !items.contains(nameA) || !items.contains(nameB);
}

} // namespace FolderSwap
