#include "channels/FolderRead.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/PathBytes.h"

namespace {

FolderRead*& current() {
    thread_local FolderRead* read = nullptr;
    return read;
}

} // namespace

FolderRead::FolderRead(const QString& folder, bool lastTry, const QString& namedAs)
    : m_folder(folder), m_prefix(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')),
      m_namedAs(namedAs), m_lastTry(lastTry), m_outer(current()) {
    m_fd = ::open(PathBytes::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    } else if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    current() = this;
}

FolderRead::~FolderRead() {
    current() = m_outer;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderRead::readAgain() const {
    if (m_lastTry || m_fd < 0)
        return false;
    // The handle keeps the folder read from being removed for good, so no new folder can have
    // its identity.
    struct stat st;
    return ::stat(PathBytes::encode(m_folder).constData(), &st) != 0 || st.st_dev != m_device ||
           st.st_ino != m_inode;
}

FolderRead::Opened FolderRead::open(const QString& path, QFile& file) {
    const FolderRead* read = current();
    if (!read || read->m_fd < 0 || !path.startsWith(read->m_prefix))
        return Opened::Elsewhere;
    const QString name = path.mid(read->m_prefix.size());
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return Opened::Elsewhere;
    const QByteArray item = PathBytes::encode(name);
    struct stat st;
    // An interrupted look or open is made again, as the read is. A look that fails otherwise than
    // by the file's absence (a read error of the disk, no right to it) tells nothing of whether it
    // is there: the file is one that could not be read, never one that is missing.
    if (PathBytes::retried([&] { return ::fstatat(read->m_fd, item.constData(), &st, 0); }) != 0)
        return PathBytes::isAbsence(errno) ? Opened::Missing : Opened::Unreadable;
    if (!S_ISREG(st.st_mode))
        return Opened::Missing;
    // Without waiting: what is there may have become a FIFO since the look.
    const int fd = PathBytes::retried(
        [&] { return ::openat(read->m_fd, item.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0)
        return Opened::Unreadable;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Still the look's regular file where the fstat failed.
        const bool unreadable = S_ISREG(st.st_mode);
        ::close(fd);
        return unreadable ? Opened::Unreadable : Opened::Missing;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Opened::Unreadable;
    }
    return Opened::Ok;
}

QString FolderRead::named(const QString& path) {
    for (const FolderRead* read = current(); read; read = read->m_outer) {
        if (read->m_namedAs.isEmpty())
            continue;
        if (path == read->m_folder || path == read->m_prefix)
            return read->m_namedAs;
        if (path.startsWith(read->m_prefix)) {
            const QString& to = read->m_namedAs;
            return (to.endsWith(QLatin1Char('/')) ? to : to + QLatin1Char('/')) +
                   path.mid(read->m_prefix.size());
        }
    }
    return path;
}
