#include "platform/sys/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

namespace {

QString makePrivateFolder(const QString& path) {
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return path;
}

// A folder in a shared temp directory must be ours and closed to others, or we use our own.
bool isOurPrivateFolder(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return true; // does not exist yet: we create it
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

} // namespace

QString prefsFolder() {
    QString dir = qEnvironmentVariable("VELTRANO_CONFIG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Veltrano";
    QDir().mkpath(dir);
    return dir;
}

QString tempFolder() {
    QString root = qEnvironmentVariable("VELTRANO_TEMP_ROOT");
    if (root.isEmpty())
        root = QDir::tempPath();
    QString path = root + "/Veltrano_Temps";
    if (!isOurPrivateFolder(path))
        path = root + "/Veltrano_Temps-" + QString::number(::getuid());
    return makePrivateFolder(path);
}

void removeTempFolder() {
    QString root = qEnvironmentVariable("VELTRANO_TEMP_ROOT");
    if (root.isEmpty())
        root = QDir::tempPath();
    for (const QString& name : {QStringLiteral("Veltrano_Temps"),
                                QStringLiteral("Veltrano_Temps-") + QString::number(::getuid())}) {
        const QString path = root + "/" + name;
        QFileInfo fi(path);
        if (fi.isDir() && !fi.isSymLink() && isOurPrivateFolder(path))
            QDir(path).removeRecursively();
    }
}

QString bundleFolder() {
    const QString env = qEnvironmentVariable("VELTRANO_RESOURCES");
    if (!env.isEmpty())
        return env;
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeDir.isEmpty()) {
        const QString installed = QDir(exeDir + "/../share/veltrano").absolutePath();
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return QStringLiteral(VELTRANO_SOURCE_DIR "/resources");
}

QString bundleFile(const QString& relative) { return bundleFolder() + "/" + relative; }

} // namespace Paths
