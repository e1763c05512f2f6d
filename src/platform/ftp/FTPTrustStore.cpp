#include "platform/ftp/FTPTrustStore.h"

#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QMap>
#include <QMutex>

#include <optional>

namespace FTPTrustStore {

namespace {

QMutex& storeMutex() {
    static QMutex m;
    return m;
}

QString keyOf(const QString& host, int port) {
    return host.trimmed().toLower() + ' ' + QString::number(port);
}

// The pins, none where there is no store yet; nothing known where the store could not be read
// (a read error proves no pin absent, and writing over it would lose them all).
std::optional<QMap<QString, QByteArray>> readAll() {
    const std::optional<QByteArray> bytes = PathBytes::readIfThere(StoreFile());
    if (!bytes)
        return std::nullopt;
    QMap<QString, QByteArray> keys;
    for (const QByteArray& raw : bytes->split('\n')) {
        const QList<QByteArray> fields = raw.trimmed().split(' ');
        if (fields.size() == 3)
            keys.insert(QString::fromUtf8(fields[0]) + ' ' + QString::fromUtf8(fields[1]), fields[2]);
    }
    return keys;
}

// Only the program reads it: the owner's alone, as the other pins are.
void writeAll(const QMap<QString, QByteArray>& keys) {
    QByteArray bytes;
    for (auto it = keys.begin(); it != keys.end(); ++it)
        bytes += it.key().toUtf8() + ' ' + it.value() + '\n';
    PathBytes::writeFile(StoreFile(), bytes, nullptr, PathBytes::Access::Private);
}

} // namespace

QString StoreFile() {
    return Paths::prefsFolder() + QStringLiteral("/ftp_known_keys");
}

std::optional<QByteArray> PinnedKey(const QString& host, int port) {
    QMutexLocker lock(&storeMutex());
    const auto keys = readAll();
    if (!keys)
        return std::nullopt;
    return keys->value(keyOf(host, port));
}

void Pin(const QString& host, int port, const QByteArray& key) {
    if (key.isEmpty() || host.contains(' ') || host.contains('\n'))
        return;
    QMutexLocker lock(&storeMutex());
    auto keys = readAll();
    if (!keys)
        return;
    keys->insert(keyOf(host, port), key);
    writeAll(*keys);
}

void Forget(const QString& host, int port) {
    QMutexLocker lock(&storeMutex());
    auto keys = readAll();
    if (keys && keys->remove(keyOf(host, port)))
        writeAll(*keys);
}

} // namespace FTPTrustStore
