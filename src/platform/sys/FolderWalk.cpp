#include "platform/sys/FolderWalk.h"

#include "platform/sys/PathBytes.h"

#include <QStringList>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderWalk {

namespace {

QByteArray bytesOf(const QString& path) {
    return PathBytes::encode(path);
}

bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool removeTree(const QString& path) {
    if (path.isEmpty())
        return true;
    struct stat st;
    if (!PathBytes::linkStat(path, &st))
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(bytesOf(path).constData()) == 0 || errno == ENOENT;
    // Files first, then the folders deepest first; what cannot go is passed over, so that the
    // rest still goes and the answer tells.
    QStringList folders{path};
    for (qsizetype f = 0; f < folders.size(); ++f) {
        const QString folder = folders.at(f);
        if (PathBytes::linkStat(folder, &st) && (st.st_mode & S_IRWXU) != S_IRWXU)
            ::chmod(bytesOf(folder).constData(), (st.st_mode & 07777) | S_IRWXU);
        for (const QString& item : PathBytes::list(folder)) {
            const QString itemPath = folder + QLatin1Char('/') + item;
            if (PathBytes::linkStat(itemPath, &st) && S_ISDIR(st.st_mode))
                folders << itemPath;
            else
                ::unlink(bytesOf(itemPath).constData());
        }
    }
    for (qsizetype f = folders.size() - 1; f >= 0; --f)
        ::rmdir(bytesOf(folders.at(f)).constData());
    return !PathBytes::linkStat(path, &st) && errno == ENOENT;
}

bool copyFile(const QString& from, const QString& to, QString* why) {
    auto fail = [why](int error) {
        if (why)
            *why = PathBytes::errorText(error);
        return false;
    };
    const int in = ::open(bytesOf(from).constData(), O_RDONLY | O_CLOEXEC);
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
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out, buffer, n)) {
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

QStringList files(const QString& folder, bool hidden) {
    QStringList out;
    for (const QString& name : PathBytes::list(folder))
        if ((hidden || !name.startsWith(QLatin1Char('.'))) &&
            PathBytes::isFile(folder + QLatin1Char('/') + name))
            out << name;
    std::sort(out.begin(), out.end());
    return out;
}

QString toUpper(const QString& name) {
    if (!PathBytes::holdsKeptBytes(name))
        return name.toUpper();
    QString out;
    out.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A low surrogate after a high one is half of a character, not a kept byte.
        if (!PathBytes::isKeptByte(name.at(i)) || (i > 0 && name.at(i - 1).isHighSurrogate()))
            continue;
        out += name.mid(start, i - start).toUpper();
        out += name.at(i);
        start = i + 1;
    }
    out += name.mid(start).toUpper();
    return out;
}

} // namespace FolderWalk
