#include "receiver/ReceiverCertificates.h"

#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>

namespace ReceiverCertificates {

namespace {

struct Store {
    QMutex mutex;
    bool loaded = false;
    QString file;
    QJsonObject pins;
    QSet<QString> reported;
    ChangedKeyHandler handler;
};

Store& store() {
    static Store s;
    return s;
}

// Caller holds the mutex.
void load(Store& s) {
    const QString file = storeFile();
    if (s.loaded && s.file == file)
        return;
    s.file = file;
    s.loaded = true;
    s.pins = {};
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        s.pins = QJsonDocument::fromJson(f.readAll()).object();
}

// Caller holds the mutex. Written under a temporary name and swapped in.
void save(Store& s) {
    PathBytes::writeFile(s.file, QJsonDocument(s.pins).toJson(), nullptr, PathBytes::Access::Private);
}

} // namespace

QString profileKey(const QString& boxName, const QString& host, int port) {
    return boxName + "|" + host.toLower() + ":" + QString::number(port);
}

QString storeFile() {
    return Paths::prefsFolder() + "/ReceiverCertificates.json";
}

QByteArray pin(const QString& profile) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    load(s);
    return s.pins.value(profile).toString().toLatin1();
}

void trustOnFirstUse(const QString& profile, const QByteArray& key) {
    if (key.isEmpty())
        return;
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    load(s);
    if (s.pins.contains(profile))
        return;
    s.pins.insert(profile, QString::fromLatin1(key));
    save(s);
}

void forget(const QString& profile) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    load(s);
    s.pins.remove(profile);
    s.reported.remove(profile);
    save(s);
}

void setChangedKeyHandler(ChangedKeyHandler handler) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.handler = std::move(handler);
}

QString changedKeyMessage() {
    return LanguageConstants::kReceiverCertificateChanged();
}

bool reportChangedKey(const QString& profile) {
    Store& s = store();
    ChangedKeyHandler handler;
    {
        QMutexLocker lock(&s.mutex);
        if (s.reported.contains(profile))
            return false;
        s.reported.insert(profile);
        handler = s.handler;
    }
    if (!handler)
        return true;
    handler(profile, changedKeyMessage());
    return false;
}

void reset() {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.loaded = false;
    s.pins = {};
    s.reported.clear();
}

} // namespace ReceiverCertificates
