#pragma once
// How often a folder was listed (opened as a folder), as the kernel tells it (inotify): a
// reader that looks up many names in a folder should list it once, not once per name. The
// kernel queues the event as the folder is opened, so what a call did is counted when it
// returns.
#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

class FolderListings {
public:
    explicit FolderListings(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0)
            watch_ = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ONLYDIR);
    }
    ~FolderListings() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    bool watching() const { return fd_ >= 0 && watch_ >= 0; }

    // The listings since the last call (-1 when events were lost).
    int taken() {
        int listings = 0;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (qsizetype at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW)
                    return -1;
                // The folder itself (no name), not an item of it.
                if ((event->mask & IN_OPEN) && (event->mask & IN_ISDIR) && event->len == 0)
                    ++listings;
                at += qsizetype(sizeof(inotify_event)) + event->len;
            }
        }
        return listings;
    }

private:
    int fd_;
    int watch_ = -1;
};
