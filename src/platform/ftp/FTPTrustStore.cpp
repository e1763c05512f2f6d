#include "platform/ftp/FTPTrustStore.h"

#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QMap>
#include <QMutex>

namespace FTPTrustStore {

namespace {

QMutex& storeMutex() {
    static QMutex m;
    return m;
}

QString keyOf(const QString& host, int port) {
    return host.trimmed().toLower() + ' ' + QString::number(port);
}

QMap<QString, QByteArray> readAll() {
    QMap<QString, QByteArray> keys;
    QFile f(StoreFile());
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    for (const QByteArray& raw : f.readAll().split('\n')) {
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

QByteArray PinnedKey(const QString& host, int port) {
    QMutexLocker lock(&storeMutex());
    return readAll().value(keyOf(host, port));
}

void Pin(const QString& host, int port, const QByteArray& key) {
    if (key.isEmpty() || host.contains(' ') || host.contains('\n'))
        return;
    QMutexLocker lock(&storeMutex());
    auto keys = readAll();
    keys.insert(keyOf(host, port), key);
    writeAll(keys);
}

void Forget(const QString& host, int port) {
    QMutexLocker lock(&storeMutex());
    auto keys = readAll();
    if (keys.remove(keyOf(host, port)))
        writeAll(keys);
}

} // namespace FTPTrustStore
