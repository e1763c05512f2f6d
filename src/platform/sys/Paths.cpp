#include "platform/sys/Paths.h"

#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

namespace {

const QLatin1String kTempPrefix("Veltrano_Temps-");

// Taken as the bytes the variable holds: a temp folder whose name is not UTF-8 is found as it is
// spelt (QDir::tempPath() would give another name).
QString tempRoot() {
    for (const char* variable : {"VELTRANO_TEMP_ROOT", "TMPDIR"}) {
        QByteArray root = qgetenv(variable);
        while (root.size() > 1 && root.endsWith('/'))
            root.chop(1);
        if (!root.isEmpty())
            return PathBytes::decode(root);
    }
    return QDir::tempPath();
}

// A real folder (no link) that belongs to this user.
bool isOwnFolder(const QString& path) {
    struct stat st {};
    return ::lstat(PathBytes::encode(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid();
}

struct RunFolder {
    QString path;
    int lock = -1;
    void unlock() {
        if (lock >= 0)
            ::close(lock);
        lock = -1;
    }
};

RunFolder& runFolder() {
    static RunFolder r;
    return r;
}

// Workers ask for the folder too.
QMutex& runFolderMutex() {
    static QMutex m;
    return m;
}

// The process id a folder name carries, or 0 when the name is not one of ours.
pid_t ownerOf(const QString& name) {
    if (!name.startsWith(kTempPrefix))
        return 0;
    const QStringList parts = name.mid(kTempPrefix.size()).split(QLatin1Char('-'));
    bool ok = false;
    const long pid = parts.size() == 2 ? parts[0].toLong(&ok) : 0;
    return ok && pid > 0 ? pid_t(pid) : 0;
}

bool processRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Names the run that made a temp folder beyond its process id, which goes to another process once
// the run has ended: the process's start (clock ticks after boot) and the boot.
const char kOwnerFile[] = "/.veltrano-owner";

// Whether /proc shows the processes of this program's pid namespace.
bool procIsOurs() {
    char self[32] = {};
    return ::readlink("/proc/self", self, sizeof self - 1) > 0 && std::atoll(self) == ::getpid();
}

QByteArray bootId() {
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// The start of process pid, or empty where it is not known.
QByteArray startOf(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = f.readAll();
    // pid (name) state ppid ...: the start is the 20th field after the name, which may hold blanks.
    const qsizetype afterName = line.lastIndexOf(')');
    if (afterName < 0)
        return {};
    const QList<QByteArray> fields = line.mid(afterName + 1).simplified().split(' ');
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

QByteArray ownerRecord(pid_t pid) {
    const QByteArray start = startOf(pid);
    const QByteArray boot = bootId();
    if (start.isEmpty() || boot.isEmpty())
        return {};
    return QByteArray::number(pid) + ' ' + start + ' ' + boot + '\n';
}

void writeOwnerRecord(const QString& folder) {
    if (!procIsOurs())
        return;
    const QByteArray record = ownerRecord(::getpid());
    if (record.isEmpty())
        return;
    const int fd = ::open(PathBytes::encode(folder + QLatin1String(kOwnerFile)).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, record.constData(), size_t(record.size()));
    Q_UNUSED(written)
    ::close(fd);
}

// Whether the run that made folder, process pid, still runs. A folder that names its run's start is
// another process's once pid runs with another start; one that names none (an older run, a run that
// could not read it) is taken as the run's while pid runs.
bool ownerRuns(pid_t pid, const QString& folder) {
    if (!processRuns(pid))
        return false;
    if (!procIsOurs())
        return true;
    // Only a regular file is read, not through a link and without waiting: a FIFO put under the
    // name would hold the start of every later run.
    const int fd = ::open(PathBytes::encode(folder + QLatin1String(kOwnerFile)).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat st;
    QByteArray recorded(256, Qt::Uninitialized);
    const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                            ? PathBytes::retried([&] { return ::read(fd, recorded.data(), size_t(recorded.size())); })
                            : -1;
    ::close(fd);
    if (got < 0)
        return true;
    recorded.truncate(got);
    const QList<QByteArray> fields = recorded.trimmed().split(' ');
    if (!recorded.endsWith('\n') || fields.size() != 3 || fields.at(0) != QByteArray::number(pid))
        return true;
    const QByteArray now = ownerRecord(pid);
    return now.isEmpty() || now == recorded;
}

} // namespace

int lockFolder(const QString& path) {
    const int fd =
        ::open(PathBytes::encode(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString prefsFolder() {
    QString dir = qEnvironmentVariable("VELTRANO_CONFIG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Veltrano";
    QDir().mkpath(dir);
    return dir;
}

QString tempFolder() {
    const QMutexLocker locker(&runFolderMutex());
    RunFolder& run = runFolder();
    if (!run.path.isEmpty()) {
        if (isOwnFolder(run.path))
            return run.path;
        // Removed while the program runs: made again under the same name, if nobody took it.
        if (::mkdir(PathBytes::encode(run.path).constData(), 0700) == 0) {
            run.unlock();
            run.lock = lockFolder(run.path);
            writeOwnerRecord(run.path);
            return run.path;
        }
    }
    const QString root = tempRoot();
    QDir().mkpath(root);
    QByteArray name = PathBytes::encode(root + QLatin1Char('/') + kTempPrefix + QString::number(::getpid()) +
                                        QStringLiteral("-XXXXXX"));
    // mkdtemp makes a new folder with mode 0700: nothing another user prepared is ever used. Where
    // the temp folder takes none (full, read-only), one in the preference folder, which is this
    // user's alone; never a name anybody could make first.
    if (!::mkdtemp(name.data())) {
        name = PathBytes::encode(prefsFolder() + QLatin1Char('/') + kTempPrefix +
                                 QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
        if (!::mkdtemp(name.data()))
            return prefsFolder() + QLatin1Char('/') + kTempPrefix + QString::number(::getpid());
    }
    run.path = PathBytes::decode(name);
    run.unlock();
    run.lock = lockFolder(run.path);
    writeOwnerRecord(run.path);
    return run.path;
}

void removeTempFolder() {
    const QMutexLocker locker(&runFolderMutex());
    RunFolder& run = runFolder();
    if (!run.path.isEmpty() && isOwnFolder(run.path))
        FolderWalk::removeTree(run.path);
    run.unlock();
}

void removeLeftoverTempFolders() {
    // Also the preference folder, where a run makes its folder when the temp folder takes none.
    for (const QString& root : {tempRoot(), prefsFolder()}) {
        for (const QString& name : PathBytes::list(root)) {
            const pid_t pid = ownerOf(name);
            const QString path = root + QLatin1Char('/') + name;
            if (pid == 0 || pid == ::getpid() || !isOwnFolder(path) || ownerRuns(pid, path))
                continue;
            // A process of the same number in another namespace still holds its folder's lock.
            const int fd = lockFolder(path);
            if (fd < 0)
                continue;
            FolderWalk::removeTree(path);
            ::close(fd);
        }
    }
}

QString existingUserFolder(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

namespace {
// The bundle of an installed program, beside its executable; empty in a build tree.
QString installedBundle() {
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (exeDir.isEmpty())
        return {};
    const QString installed = QDir(exeDir + QStringLiteral("/" VELTRANO_DATA_FROM_BIN)).absolutePath();
    return QFileInfo(installed).isDir() ? installed : QString();
}
} // namespace

QString bundleFolder() {
    const QString env = qEnvironmentVariable("VELTRANO_RESOURCES");
    if (!env.isEmpty())
        return env;
    const QString installed = installedBundle();
    return installed.isEmpty() ? QStringLiteral(VELTRANO_SOURCE_DIR "/resources") : installed;
}

bool runsFromSourceTree() {
    return installedBundle().isEmpty() &&
           QFileInfo(QStringLiteral(VELTRANO_SOURCE_DIR "/scripts/run")).isExecutable();
}

QString bundleFile(const QString& relative) {
    return bundleFolder() + "/" + relative;
}

} // namespace Paths
