#include "support/CaseBlindDisk.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace CaseBlindDisk {
namespace {

// The administrator's programs are often not on a user's PATH.
QString programPath(const QString& name) {
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"}) : onPath;
}

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Runs a program with its output dropped; its exit code, or -1.
int runQuietly(const std::vector<QByteArray>& args) {
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Puts image on a free loop device that lets go of it when its last user closes it; the
// device's descriptor, or -1 with *why set.
int attachLoop(const QByteArray& image, QByteArray* device, QString* why) {
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int backing = ::open(image.constData(), O_RDWR | O_CLOEXEC);
    if (control < 0 || backing < 0) {
        *why = systemError(control < 0 ? "/dev/loop-control" : "the disk image");
        return -1;
    }
    int fd = -1;
    // Another test may take the free device first.
    for (int tries = 0; tries < 32 && fd < 0; ++tries) {
        const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (n < 0) {
            *why = systemError("no free loop device");
            break;
        }
        *device = "/dev/loop" + QByteArray::number(n);
        fd = ::open(device->constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            *why = systemError(device->constData());
            break;
        }
        if (::ioctl(fd, LOOP_SET_FD, backing) != 0) {
            *why = systemError("could not attach a loop device");
            ::close(std::exchange(fd, -1));
            if (errno != EBUSY)
                break;
            continue;
        }
        loop_info64 info{};
        info.lo_flags = LO_FLAGS_AUTOCLEAR;
        std::strncpy(reinterpret_cast<char*>(info.lo_file_name), image.constData(), LO_NAME_SIZE - 1);
        if (::ioctl(fd, LOOP_SET_STATUS64, &info) != 0) {
            *why = systemError("could not set up the loop device");
            ::ioctl(fd, LOOP_CLR_FD, 0);
            ::close(std::exchange(fd, -1));
            break;
        }
    }
    ::close(control);
    ::close(backing);
    return fd;
}

// Where the disk of this run is mounted now, and its image.
QByteArray g_mountedAt;
QByteArray g_image;

// Mounts the image (a new loop device) at point with this user's owner and group.
bool mountImage(const QByteArray& image, const QByteArray& point, bool readOnly, QString* why) {
    QByteArray device;
    const int loop = attachLoop(image, &device, why);
    if (loop < 0)
        return false;
    QByteArray options = "uid=" + QByteArray::number(::getuid()) + ",gid=" + QByteArray::number(::getgid());
    if (readOnly)
        options += ",ro";
    const int mounted =
        runQuietly({QFile::encodeName(programPath("mount.exfat-fuse")), "-o", options, device, point});
    // The file system holds the device now, or nothing does and it is let go of.
    ::close(loop);
    if (mounted != 0) {
        *why = QStringLiteral("mount.exfat-fuse could not mount the disk");
        return false;
    }
    g_mountedAt = point;
    g_image = image;
    return true;
}

// In the child that is the first process of its own process namespace: makes and mounts the disk
// and runs body in a child. When this process ends, the system ends every other of the
// namespace, the file system's own among them, and with them the mount and the loop device.
int mountAndRun(const QString& mountPoint, const QString& image, const std::function<int()>& body,
                int megabytes, QString* why) {
    const QByteArray point = QFile::encodeName(mountPoint);
    const QByteArray file = QFile::encodeName(image);
    QDir().mkpath(mountPoint);
    {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool sized = fd >= 0 && ::ftruncate(fd, off_t(megabytes) * 1024 * 1024) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!sized) {
            *why = systemError("could not make the disk image");
            return kNotMounted;
        }
    }
    if (runQuietly({QFile::encodeName(programPath("mkfs.exfat")), file}) != 0) {
        *why = QStringLiteral("mkfs.exfat failed");
        return kNotMounted;
    }
    if (!mountImage(file, point, false, why))
        return kNotMounted;
    // The body runs in a process of its own: the first of a namespace is spared signals it
    // sends itself, and this one unmounts also when the body crashes.
    const int code = inChild(body);
    if (::umount2(point.constData(), 0) != 0)
        ::umount2(point.constData(), MNT_DETACH);
    return code;
}

} // namespace

QString programsMissing() {
    QStringList missing;
    for (const char* program : {"mkfs.exfat", "mount.exfat-fuse"}) {
        if (programPath(QLatin1String(program)).isEmpty())
            missing << QLatin1String(program);
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("%1 (from exfatprogs and exfat-fuse, installed by scripts/install-deps --test) "
                          "missing: no exFAT disk to test on")
        .arg(missing.join(QStringLiteral(", ")));
}

QString machineLacks() {
    if (::geteuid() != 0)
        return QStringLiteral("loop devices and mounts need an administrator: no exFAT disk to test on");
    for (const char* device : {"/dev/loop-control", "/dev/fuse"}) {
        if (::access(device, R_OK | W_OK) != 0)
            return QStringLiteral("no %1 here: no exFAT disk to test on").arg(QLatin1String(device));
    }
    return {};
}

bool mountAgain(const QString& mountPoint, bool readOnly, QString* why) {
    if (g_mountedAt.isEmpty()) {
        *why = QStringLiteral("no disk is mounted");
        return false;
    }
    // A FUSE block device file system has written everything back once its unmount returns.
    if (::umount2(g_mountedAt.constData(), 0) != 0) {
        *why = systemError("could not unmount the disk");
        return false;
    }
    g_mountedAt.clear();
    QDir().mkpath(mountPoint);
    return mountImage(g_image, QFile::encodeName(mountPoint), readOnly, why);
}

int run(const QString& mountPoint, const QString& image, const std::function<int()>& body, QString* why,
        int megabytes) {
    // The reason a child could not mount comes back through a pipe.
    int reason[2];
    if (::pipe2(reason, O_CLOEXEC) != 0) {
        *why = systemError("pipe");
        return kNotMounted;
    }
    std::fflush(nullptr);
    // A fork copies no thread: the pool's threads end first, or the child waits on them for ever.
    QThreadPool::globalInstance()->waitForDone();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(reason[0]);
        QString whyNot;
        int code = kNotMounted;
        if (::unshare(CLONE_NEWNS | CLONE_NEWPID) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            whyNot = systemError("no private mount and process namespace here");
        } else {
            const pid_t first = ::fork();
            if (first == 0) {
                code = mountAndRun(mountPoint, image, body, megabytes, &whyNot);
                const QByteArray text = whyNot.toUtf8();
                if (!text.isEmpty() && ::write(reason[1], text.constData(), size_t(text.size())) < 0)
                    code = kNotMounted;
                std::fflush(nullptr);
                ::_exit(code);
            }
            int status = 0;
            if (first > 0 && ::waitpid(first, &status, 0) == first && WIFEXITED(status))
                code = WEXITSTATUS(status);
            else
                code = -1;
        }
        const QByteArray text = whyNot.toUtf8();
        if (!text.isEmpty() && ::write(reason[1], text.constData(), size_t(text.size())) < 0)
            code = kNotMounted;
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(reason[1]);
    int status = 0;
    const bool ended = pid > 0 && ::waitpid(pid, &status, 0) == pid;
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(reason[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, qsizetype(n));
    ::close(reason[0]);
    *why = QString::fromUtf8(text);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace CaseBlindDisk
