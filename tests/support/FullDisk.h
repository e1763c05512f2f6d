#pragma once
// A disk filled to its last byte, for what a write does when there is no room.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FullDisk {

constexpr char kFiller[] = ".filler";

// Fills the file system of folder to its last byte with a file named name (made anew), then gives
// leave bytes of it back. False where the disk did not fill, or the room could not be given back.
inline bool fill(const QString& folder, qint64 leave = 0, const char* name = kFiller) {
    const QByteArray path = QFile::encodeName(folder + "/" + name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray chunk(64 * 1024, 'x');
    ssize_t n;
    while ((n = ::write(fd, chunk.constData(), size_t(chunk.size()))) > 0) {
    }
    // The last part of a page, byte by byte.
    if (n < 0 && errno == ENOSPC) {
        while ((n = ::write(fd, "x", 1)) > 0) {
        }
    }
    bool full = n < 0 && errno == ENOSPC;
    struct stat st;
    if (full && leave > 0)
        full = ::fstat(fd, &st) == 0 && ::ftruncate(fd, std::max<qint64>(0, st.st_size - leave)) == 0;
    ::close(fd);
    return full;
}

} // namespace FullDisk
