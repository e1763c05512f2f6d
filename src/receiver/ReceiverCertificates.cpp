#include "receiver/ReceiverCertificates.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxDetail.h"

#include <QApplication>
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
    // The store could not be read, and the user was told so.
    bool unreadableTold = false;
    QSet<QString> reported;
    ChangedKeyHandler handler;
};

Store& store() {
    static Store s;
    return s;
}

// The pins a store's bytes hold; nothing where they are not what save() writes.
std::optional<QJsonObject> pinsIn(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject pins = document.object();
    for (auto it = pins.begin(); it != pins.end(); ++it) {
        if (!it->isString())
            return std::nullopt;
    }
    return pins;
}

// Caller holds the mutex. False where the store is there and could not be read whole (a FIFO
// under its name, which is never waited on, a read error) or is damaged: it proves no pin absent,
// and is tried again at the next call.
bool load(Store& s) {
    const QString file = storeFile();
    if (s.loaded && s.file == file)
        return true;
    s.loaded = false;
    s.pins = {};
    const std::optional<QByteArray> bytes = PathBytes::readIfThere(file);
    const std::optional<QJsonObject> pins = bytes ? pinsIn(*bytes) : std::nullopt;
    if (!pins)
        return false;
    s.file = file;
    s.loaded = true;
    s.pins = *pins;
    s.unreadableTold = false;
    return true;
}

// Caller holds the mutex. Written under a temporary name and swapped in.
void save(Store& s) {
    PathBytes::writeFile(s.file, QJsonDocument(s.pins).toJson(), nullptr, PathBytes::Access::Private);
}

} // namespace

QString profileKey(const QString& boxName, const QString& host, int port) {
    return boxName + "|" + host.toLower() + ":" + QString::number(port);
}

QString profileOf(const Dreambox::State& box) {
    return profileKey(box.BoxName, box.BoxIP,
                      Dreambox::leadingInt(box.BoxIsInternet ? box.BoxServerHttpPort : box.BoxPort));
}

QString describeProfile(const QString& profile) {
    const qsizetype bar = profile.lastIndexOf(QLatin1Char('|'));
    if (bar < 0)
        return profile;
    return QLatin1Char('"') + profile.left(bar) + QStringLiteral("\" (") + profile.mid(bar + 1) +
           QLatin1Char(')');
}

QString storeFile() {
    return Paths::prefsFolder() + "/ReceiverCertificates.json";
}

std::optional<QByteArray> pin(const QString& profile) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    if (!load(s))
        return std::nullopt;
    return s.pins.value(profile).toString().toLatin1();
}

void trustOnFirstUse(const QString& profile, const QByteArray& key) {
    if (key.isEmpty())
        return;
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    if (!load(s) || s.pins.contains(profile))
        return;
    s.pins.insert(profile, QString::fromLatin1(key));
    save(s);
}

void forget(const QString& profile) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.reported.remove(profile);
    if (!load(s))
        return;
    s.pins.remove(profile);
    save(s);
}

bool reportUnreadable() {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    if (s.unreadableTold)
        return false;
    s.unreadableTold = true;
    return true;
}

QString unreadableMessage() {
    return QStringLiteral(
               "The saved HTTPS keys of the receivers (\"%1\") could not be read; no connection was made.")
        .arg(storeFile());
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
    if (handler) {
        handler(profile, changedKeyMessage());
        return false;
    }
    // Only a widget application can ask; the caller tells the message otherwise.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    // Asked from the event loop, after the refused request has ended, also where it ran on the
    // GUI thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [profile] { askToForget(profile, changedKeyMessage()); },
        Qt::QueuedConnection);
    return false;
}

bool askToForget(const QString& profile, const QString& message) {
    if (!Globals::AskYesNo(message, Globals::mainWindowIfAny(), describeProfile(profile),
                           Globals::DefaultAnswer::Safe))
        return false;
    forget(profile);
    return true;
}

bool applyPin(const QString& profile, HttpClient::Request& request, bool refuses) {
    if (!request.url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return true;
    const std::optional<QByteArray> pinned = pin(profile);
    request.pinnedPublicKey.clear();
    request.verifyPeer = true;
    if (!pinned) {
        // The receiver's pin may be among those unread, so no key is trusted unchecked.
        if (refuses && reportUnreadable())
            Dreambox::guiShowMessage(unreadableMessage());
        return false;
    }
    if (pinned->isEmpty())
        request.verifyPeer = false;
    else
        request.pinnedPublicKey = *pinned;
    return true;
}

bool checkAnswer(const QString& profile, const HttpClient::Request& request, const HttpClient::Response& response,
                 bool* tell) {
    if (tell)
        *tell = false;
    if (!request.url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return true;
    if (!request.pinnedPublicKey.isEmpty() && response.curlCode == 90 /* CURLE_SSL_PINNEDPUBKEYNOTMATCH */) {
        const bool nobodyAsked = reportChangedKey(profile);
        if (tell)
            *tell = nobodyAsked;
        return false;
    }
    if (request.pinnedPublicKey.isEmpty() && !response.peerPublicKeySha256.isEmpty() && response.status > 0)
        trustOnFirstUse(profile, response.peerPublicKeySha256);
    return true;
}

bool acceptKey(const QString& profile, const QByteArray& key) {
    const std::optional<QByteArray> pinned = pin(profile);
    if (key.isEmpty() || !pinned)
        return false;
    if (pinned->isEmpty()) {
        trustOnFirstUse(profile, key);
        return true;
    }
    if (*pinned == key)
        return true;
    reportChangedKey(profile);
    return false;
}

void reset() {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.loaded = false;
    s.pins = {};
    s.unreadableTold = false;
    s.reported.clear();
}

} // namespace ReceiverCertificates
