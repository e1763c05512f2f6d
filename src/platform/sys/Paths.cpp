#include "platform/sys/Paths.h"

#include "platform/sys/FolderWalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

namespace {

const QLatin1String kTempPrefix("Veltrano_Temps-");

QString tempRoot() {
    const QString root = qEnvironmentVariable("VELTRANO_TEMP_ROOT");
    return root.isEmpty() ? QDir::tempPath() : root;
}

// A real folder (no link) that belongs to this user.
bool isOwnFolder(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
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

} // namespace

int lockFolder(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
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
        if (::mkdir(QFile::encodeName(run.path).constData(), 0700) == 0) {
            run.unlock();
            run.lock = lockFolder(run.path);
            return run.path;
        }
    }
    const QString root = tempRoot();
    QDir().mkpath(root);
    QByteArray name = QFile::encodeName(root + QLatin1Char('/') + kTempPrefix + QString::number(::getpid()) +
                                        QStringLiteral("-XXXXXX"));
    // mkdtemp makes a new folder with mode 0700: nothing another user prepared is ever used. Where
    // the temp folder takes none (full, read-only), one in the preference folder, which is this
    // user's alone; never a name anybody could make first.
    if (!::mkdtemp(name.data())) {
        name = QFile::encodeName(prefsFolder() + QLatin1Char('/') + kTempPrefix +
                                 QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
        if (!::mkdtemp(name.data()))
            return prefsFolder() + QLatin1Char('/') + kTempPrefix + QString::number(::getpid());
    }
    run.path = QFile::decodeName(name);
    run.unlock();
    run.lock = lockFolder(run.path);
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
        const QStringList names = QDir(root).entryList({kTempPrefix + QLatin1Char('*')},
                                                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const pid_t pid = ownerOf(name);
            const QString path = root + QLatin1Char('/') + name;
            if (pid == 0 || pid == ::getpid() || processRuns(pid) || !isOwnFolder(path))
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
