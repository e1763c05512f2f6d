#include "FuzzTarget.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/Paths.h"

namespace Fuzz {
namespace {

// Each run works in a folder of its own, named after its process and locked (flock) for as long
// as the process lives: the system drops the lock however the process ends. A run that crashed
// or was killed leaves its folder behind, and the next run removes it.
const QLatin1String kRunPrefix("run-");

QString& home() {
    static QString path;
    return path;
}

bool processRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool isPrivateFolder(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// This user's folder of runs: in memory where there is some, as fuzzing writes folders all the time.
QString runsFolder() {
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString root = base + QStringLiteral("/veltrano-fuzz-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(root).constData(), 0700);
    check(isPrivateFolder(root), "the runs' folder is this user's alone", root);
    return root;
}

void removeDeadRuns(const QString& root) {
    const QStringList names = QDir(root).entryList({kRunPrefix + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        const long pid = name.mid(kRunPrefix.size()).section(QLatin1Char('-'), 0, 0).toLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid() || processRuns(pid_t(pid)))
            continue;
        const QString path = root + QLatin1Char('/') + name;
        // A process of the same number in another namespace still holds its lock.
        const int fd = Paths::lockFolder(path);
        if (fd < 0)
            continue;
        FolderWalk::removeTree(path);
        ::close(fd);
    }
    // Unlocked folders of one run each ("veltrano-fuzz-XXXXXX" beside the runs' folder) cannot
    // tell whether their run lives: those untouched for a day go.
    const QDir base = QFileInfo(root).dir();
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    const QFileInfoList unlocked = base.entryInfoList({QStringLiteral("veltrano-fuzz-??????")},
                                                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : unlocked) {
        if (folder.absoluteFilePath() != root && !folder.isSymLink() && folder.ownerId() == ::getuid() &&
            folder.lastModified().toUTC() < dayAgo)
            FolderWalk::removeTree(folder.absoluteFilePath());
    }
}

void removeOwnRun() {
    if (!home().isEmpty())
        FolderWalk::removeTree(home());
}

} // namespace

QMap<QString, Entry>& registry();

Registration::Registration(const char* name, Entry entry) {
    registry().insert(QString::fromLatin1(name), entry);
}

QMap<QString, Entry>& registry() {
    static QMap<QString, Entry> targets;
    return targets;
}

void initialize() {
    if (!home().isEmpty())
        return;
    const QString root = runsFolder();
    removeDeadRuns(root);
    QByteArray name = QFile::encodeName(root + QLatin1Char('/') + kRunPrefix + QString::number(::getpid()) +
                                        QStringLiteral("-XXXXXX"));
    check(::mkdtemp(name.data()) != nullptr, "a folder for this run", root);
    home() = QFile::decodeName(name);
    // Held until the process ends.
    check(Paths::lockFolder(home()) >= 0, "this run's folder locked", home());
    std::atexit(removeOwnRun);
    qputenv("VELTRANO_CONFIG_DIR", (home() + "/config").toUtf8());
    qputenv("VELTRANO_TEMP_ROOT", (home() + "/tmp").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "veltrano-fuzz";
        static char* argv[] = {name, nullptr};
        // A widget application, offscreen: a target may drive a control with the user's keys.
        new QApplication(argc, argv);
    }
    // Nothing asks or shows anything; satellites come from what a target puts in.
    BouquetsModule::setHost(nullptr);
    ChannelContext::overrides().urlTextFromBox = [](const QString&, int) { return QString(); };
    ChannelContext::overrides().builtInSatellitesXml = QString();
    ChannelContext::overrides().useSatXml = true;
}

void check(bool ok, const char* what, const QString& detail) {
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

QString scratchFolder(const QString& name) {
    const QString path = home() + QLatin1Char('/') + name;
    FolderWalk::removeTree(path);
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    check(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), "scratch file written", path);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> parts(const QByteArray& input, int count) {
    QList<QByteArray> out;
    qsizetype from = 0;
    while (out.size() < count - 1) {
        const qsizetype at = input.indexOf("\n----\n", from);
        if (at < 0)
            break;
        out << input.mid(from, at + 1 - from);
        from = at + 6;
    }
    out << input.mid(from);
    while (out.size() < count)
        out << QByteArray();
    return out;
}

} // namespace Fuzz
