#include "platform/ftp/FTPTrustStore.h"

#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QRegularExpression>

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

// The key of one line as writeAll() writes it ("host port key", the key in base64), or nothing
// where the line is no such line. Blank lines are none and hide no pin.
std::optional<QPair<QString, QByteArray>> parseLine(const QByteArray& raw) {
    const QList<QByteArray> fields = raw.trimmed().split(' ');
    if (fields.size() != 3 || fields[0].isEmpty())
        return std::nullopt;
    bool portOk = false;
    fields[1].toInt(&portOk);
    static const QRegularExpression base64(QStringLiteral("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|"
                                                          "[A-Za-z0-9+/]{3}=)?$"));
    if (!portOk || fields[2].isEmpty() || !base64.match(QString::fromLatin1(fields[2])).hasMatch())
        return std::nullopt;
    return QPair<QString, QByteArray>(QString::fromUtf8(fields[0]) + ' ' + QString::fromUtf8(fields[1]),
                                      fields[2]);
}

// The pins, none where there is no store yet; nothing known where the store could not be read
// whole or is damaged (a line that is none of ours, a last line cut short): a read error or a
// skipped line proves no pin absent, and writing over it would lose them all.
std::optional<QMap<QString, QByteArray>> readAll() {
    const std::optional<QByteArray> bytes = PathBytes::readIfThere(StoreFile());
    if (!bytes)
        return std::nullopt;
    QMap<QString, QByteArray> keys;
    if (bytes->isEmpty())
        return keys;
    // Every line ends as written: a store cut short inside its last key still looks like a pin.
    if (!bytes->endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = bytes->split('\n');
    lines.removeLast();
    for (const QByteArray& raw : std::as_const(lines)) {
        if (raw.trimmed().isEmpty())
            continue;
        const auto line = parseLine(raw);
        if (!line)
            return std::nullopt;
        keys.insert(line->first, line->second);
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
    // A line the reader would take for damage would lock every secure login out.
    const auto line = parseLine(keyOf(host, port).toUtf8() + ' ' + key);
    if (!line || line->first != keyOf(host, port) || line->second != key)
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
