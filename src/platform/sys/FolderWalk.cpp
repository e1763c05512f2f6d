#include "platform/sys/FolderWalk.h"

#include "platform/sys/PathBytes.h"
#include "platform/sys/UpcaseTable.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <atomic>
#include <thread>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderWalk {

namespace {

QByteArray bytesOf(const QString& path) {
    return PathBytes::encode(path);
}

} // namespace

namespace {

// Calls call(i) for i in [0, count) on several threads; answers the first i it failed for (errno
// set), or -1.
template <class Call> qsizetype forEachInParallel(qsizetype count, const Call& call) {
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> failed{count};
    std::atomic<int> failedErrno{0};
    auto run = [&] {
        for (qsizetype i = next++; i < count; i = next++) {
            if (call(i) != 0) {
                const int e = errno;
                // The first path in the list that failed, whichever thread saw it.
                for (qsizetype seen = failed; i < seen;) {
                    if (failed.compare_exchange_weak(seen, i)) {
                        failedErrno = e;
                        break;
                    }
                }
            }
        }
    };
    // The threads allocate nothing, so they cost no memory arena of their own.
    std::vector<std::thread> threads;
    const qsizetype extra = std::min<qsizetype>(16, count) - 1;
    for (qsizetype t = 0; t < extra; ++t)
        threads.emplace_back(run);
    run();
    for (auto& t : threads)
        t.join();
    errno = failedErrno;
    return failed == count ? -1 : qsizetype(failed);
}

std::function<void(const QString&)>& removeHook() {
    static std::function<void(const QString&)> h;
    return h;
}

// Opens the folder name of dirfd (AT_FDCWD: a path) for listing, never through a link: made open
// to its owner first where it is closed, as the tree is the program's own. -1 where it cannot.
int openFolderAt(int dirfd, const QByteArray& name) {
    const int pathFd = ::openat(dirfd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pathFd < 0)
        return -1;
    struct stat st;
    if (::fstat(pathFd, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU) {
        // Through the handle: the name may have been given to something else since the open.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(pathFd);
        ::chmod(self.constData(), (st.st_mode & 07777) | S_IRWXU);
    }
    const int fd = ::openat(pathFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(pathFd);
    return fd;
}

// Removes what the open folder fd holds (path: its path, for the hook), folders deepest first, by
// names relative to the folder's handle: a folder of the tree that is swapped for a link meanwhile
// is not followed, so nothing outside the tree goes. What cannot go is passed over.
void emptyFolderAt(int fd, const QString& path) {
    std::vector<QByteArray> names;
    if (const int listFd = ::dup(fd); listFd >= 0) {
        if (DIR* d = ::fdopendir(listFd)) {
            while (const dirent* e = ::readdir(d)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.emplace_back(e->d_name);
            }
            ::closedir(d);
        } else {
            ::close(listFd);
        }
    }
    if (removeHook())
        removeHook()(path);
    std::vector<QByteArray> files;
    for (const QByteArray& name : names) {
        struct stat st;
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) {
            files.push_back(name);
            continue;
        }
        const int sub = openFolderAt(fd, name);
        if (sub < 0) {
            // Taken for something else since the look: it goes as a file would, or stays.
            files.push_back(name);
            continue;
        }
        emptyFolderAt(sub, path + QLatin1Char('/') + PathBytes::decode(name));
        ::close(sub);
        ::unlinkat(fd, name.constData(), AT_REMOVEDIR);
    }
    // A settings folder holds hundreds of bouquet files.
    forEachInParallel(qsizetype(files.size()), [&](qsizetype i) {
        const char* name = files[size_t(i)].constData();
        // A name that became a folder meanwhile is left, with what it holds.
        return ::unlinkat(fd, name, 0);
    });
}

} // namespace

qsizetype inParallel(const std::vector<QByteArray>& paths, int (*call)(const char*)) {
    return forEachInParallel(qsizetype(paths.size()), [&](qsizetype i) { return call(paths[size_t(i)].constData()); });
}

bool removeTreeAt(int dirfd, const QByteArray& name) {
    if (name.isEmpty())
        return true;
    struct stat st;
    if (::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirfd, name.constData(), 0) == 0 || errno == ENOENT;
    const int fd = openFolderAt(dirfd, name);
    if (fd >= 0) {
        emptyFolderAt(fd, PathBytes::decode(name));
        ::close(fd);
    }
    ::unlinkat(dirfd, name.constData(), AT_REMOVEDIR);
    return ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

bool removeTree(const QString& path) {
    return path.isEmpty() || removeTreeAt(AT_FDCWD, bytesOf(path));
}

void setRemoveTreeHook(std::function<void(const QString& folder)> hook) {
    removeHook() = std::move(hook);
}

bool copyFile(const QString& from, const QString& to, QString* why) {
    auto fail = [why](int error) {
        if (why)
            *why = PathBytes::errorText(error);
        return false;
    };
    const int in = PathBytes::openRegular(bytesOf(from));
    if (in < 0)
        return fail(errno);
    const QByteArray target = bytesOf(to);
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return fail(error);
    }
    char buffer[65536];
    int error = 0;
    while (true) {
        const ssize_t n = PathBytes::retried([&] { return ::read(in, buffer, sizeof buffer); });
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        if (!PathBytes::writeAll(out, buffer, n)) {
            error = errno ? errno : EIO;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(target.constData());
        return fail(error);
    }
    return true;
}

QStringList files(const QString& folder, bool hidden, bool* whole) {
    QStringList out;
    bool listed = false;
    const QStringList names = PathBytes::list(folder, &listed);
    int error = listed ? 0 : (errno != 0 ? errno : EIO);
    for (const QString& name : names) {
        if (!hidden && name.startsWith(QLatin1Char('.')))
            continue;
        struct stat st;
        if (PathBytes::look(folder + QLatin1Char('/') + name, &st, true)) {
            if (S_ISREG(st.st_mode))
                out << name;
        } else if (!PathBytes::isAbsence(errno) && errno != ELOOP && error == 0) {
            // A loop of links is known to lead to no file, as one that leads nowhere is.
            error = errno;
        }
    }
    std::sort(out.begin(), out.end());
    if (whole)
        *whole = error == 0;
    errno = error;
    return out;
}

namespace {

// One letter in upper case as an exFAT stick takes it: by the table mkfs.exfat writes, which is
// older than Unicode's own mapping and leaves some letters apart that Unicode joins (Greek beta
// symbol, Georgian and Cherokee capitals) and joins some that Unicode leaves apart.
char16_t upperLetter(char16_t c) {
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    const auto* run = std::upper_bound(UpcaseTable::kRuns, UpcaseTable::kEnd, c,
                                       [](char16_t l, const UpcaseTable::Run& r) { return l < r.first; });
    if (run == UpcaseTable::kRuns)
        return c;
    --run;
    if (c > run->last || (c - run->first) % run->step != 0)
        return c;
    return char16_t(c + run->delta);
}

} // namespace

// Each letter on its own, so that a sharp s and "SS", or the ligature fi and "FI", stay two
// names, as they are two files on such a disk. Surrogates stay as they are: the table holds no
// letter beyond the first plane, and bytes kept as U+DC80..U+DCFF are surrogates too.
QString toUpper(const QString& name) {
    const char16_t* s = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype n = name.size();
    qsizetype i = 0;
    while (i < n && upperLetter(s[i]) == s[i])
        ++i;
    // A name in upper case already (as the stored picon names are) is given back as it is.
    if (i == n)
        return name;
    QString out = name;
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (; i < n; ++i)
        d[i] = upperLetter(d[i]);
    return out;
}

namespace {

OneListing*& oneListing() {
    thread_local OneListing* one = nullptr;
    return one;
}

} // namespace

Same whetherSameFile(const QString& a, const QString& b, QString* why) {
    auto unknown = [why](const QString& what, const QString& path, int error) {
        if (why)
            *why = QStringLiteral("Could not %1 \"%2\": %3").arg(what, path, PathBytes::errorText(error));
        return Same::Unknown;
    };
    struct stat sa, sb;
    const bool lookedA = PathBytes::look(a, &sa, true);
    const int errorA = errno;
    const bool lookedB = PathBytes::look(b, &sb, true);
    const int errorB = errno;
    // A path that is not there names no file; one that could not be looked at may be the other.
    if ((!lookedA && PathBytes::isAbsence(errorA)) || (!lookedB && PathBytes::isAbsence(errorB)))
        return Same::No;
    if (!lookedA)
        return unknown(QStringLiteral("look at"), a, errorA);
    if (!lookedB)
        return unknown(QStringLiteral("look at"), b, errorB);
    if (sa.st_dev != sb.st_dev)
        return Same::No;
    if (sa.st_ino == sb.st_ino)
        return Same::Yes;
    // Through FUSE without inode numbers of its own (exFAT there), a file has one number for each
    // name it is looked up by: two spellings of a name in one folder are one file where the
    // folder lists only one of them. A listing cut short lists only one of two files as well.
    const qsizetype slashA = a.lastIndexOf(QLatin1Char('/'));
    const qsizetype slashB = b.lastIndexOf(QLatin1Char('/'));
    const QString folder = a.left(slashA);
    const QString nameA = a.mid(slashA + 1);
    const QString nameB = b.mid(slashB + 1);
    if (slashA < 0 || folder != b.left(slashB) || nameA == nameB || toUpper(nameA) != toUpper(nameB))
        return Same::No;
    const QString listed = folder.isEmpty() ? QStringLiteral("/") : folder;
    auto listing = [&listed] {
        OneListing::Listed out;
        bool whole = false;
        const QStringList items = PathBytes::list(listed, &whole);
        out.items = QSet<QString>(items.begin(), items.end());
        out.error = whole ? 0 : (errno != 0 ? errno : EIO);
        return out;
    };
    OneListing::Listed fresh;
    const OneListing::Listed* seen = &fresh;
    if (OneListing* one = oneListing()) {
        auto it = one->listed_.constFind(listed);
        if (it == one->listed_.constEnd())
            it = one->listed_.insert(listed, listing());
        seen = &*it;
    } else {
        fresh = listing();
    }
    if (seen->error != 0)
        return unknown(QStringLiteral("list"), listed, seen->error);
    return seen->items.contains(nameA) && seen->items.contains(nameB) ? Same::No : Same::Yes;
}

bool sameFile(const QString& a, const QString& b) {
    return whetherSameFile(a, b) == Same::Yes;
}

OneListing::OneListing() : previous_(oneListing()) {
    oneListing() = this;
}

OneListing::~OneListing() {
    oneListing() = previous_;
}

} // namespace FolderWalk
