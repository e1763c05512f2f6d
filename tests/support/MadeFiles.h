#pragma once
// The files made in a folder while a test writes there, each with the rights it had the moment it
// was made. The open call of the program's saves (PathBytes::openCall) is replaced by one that
// looks at every file it makes before its caller can do anything more with it; the folder is
// watched (inotify), so that a file made any other way is seen too, as one that call did not make.
// The system queues an event as each file is made: read once the writer is done, none is missed,
// however the writer's steps are timed.
#include "platform/sys/PathBytes.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

class MadeFiles {
public:
    struct File {
        QString name;
        // The rights asked for and those the file had as it was made; -1 when the saves' open
        // call did not make it.
        int asked = -1;
        int atMaking = -1;
    };

    // Watches folder under the umask given (0: what a file is made with is what it keeps).
    explicit MadeFiles(const QString& folder, mode_t mask = 0) : m_mask(::umask(mask)) {
        m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify >= 0)
            m_watch = ::inotify_add_watch(m_inotify, PathBytes::encode(folder).constData(), IN_CREATE);
        {
            QMutexLocker lock(&mutex());
            seen().clear();
        }
        m_call = PathBytes::openCall();
        PathBytes::openCall() = &looking;
    }
    ~MadeFiles() {
        PathBytes::openCall() = m_call;
        ::umask(m_mask);
        if (m_inotify >= 0)
            ::close(m_inotify);
    }
    MadeFiles(const MadeFiles&) = delete;
    MadeFiles& operator=(const MadeFiles&) = delete;

    // Rights as they are written ("600"), for messages that say which they were.
    static std::string octal(int mode) {
        return mode < 0 ? "none" : QByteArray::number(mode, 8).toStdString();
    }

    // Whether the folder is watched.
    bool watching() const { return m_watch >= 0; }

    // The files made in the folder since the watch began or the last call, in the order made.
    QList<File> take() {
        QList<File> made;
        alignas(struct inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
                at += ssize_t(sizeof(struct inotify_event) + e->len);
                if (e->len == 0 || (e->mask & IN_ISDIR))
                    continue;
                File file;
                const QByteArray name(e->name);
                file.name = PathBytes::decode(name);
                QMutexLocker lock(&mutex());
                for (const Seen& s : std::as_const(seen())) {
                    if (s.path.endsWith('/' + name)) {
                        file.asked = s.asked;
                        file.atMaking = s.atMaking;
                    }
                }
                made << file;
            }
        }
        QMutexLocker lock(&mutex());
        seen().clear();
        return made;
    }

private:
    struct Seen {
        QByteArray path;
        int asked;
        int atMaking;
    };
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    static QList<Seen>& seen() {
        static QList<Seen> s;
        return s;
    }
    // The program's own call, then a look at what it made.
    static int looking(const char* path, int flags, mode_t mode) {
        const int fd = ::open(path, flags, mode);
        if (fd < 0 || !(flags & O_CREAT))
            return fd;
        const int error = errno;
        struct stat st {};
        const int atMaking = ::fstat(fd, &st) == 0 ? int(st.st_mode & 07777) : -1;
        {
            QMutexLocker lock(&mutex());
            seen().append({QByteArray(path), int(mode & 07777), atMaking});
        }
        errno = error;
        return fd;
    }

    mode_t m_mask;
    int m_inotify = -1;
    int m_watch = -1;
    PathBytes::OpenCall m_call = nullptr;
};
