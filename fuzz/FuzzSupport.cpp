#include "FuzzTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"

namespace Fuzz {
namespace {

std::unique_ptr<QTemporaryDir>& home() {
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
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
    if (home())
        return;
    // Files of a run go to memory where there is some: fuzzing writes folders all the time.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/veltrano-fuzz-XXXXXX")
                                                                      : QDir::tempPath() + "/veltrano-fuzz-XXXXXX";
    home() = std::make_unique<QTemporaryDir>(base);
    qputenv("VELTRANO_CONFIG_DIR", (home()->path() + "/config").toUtf8());
    qputenv("VELTRANO_TEMP_ROOT", (home()->path() + "/tmp").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "veltrano-fuzz";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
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
    const QString path = home()->path() + QLatin1Char('/') + name;
    QDir(path).removeRecursively();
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
