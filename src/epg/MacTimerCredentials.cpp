/*
 * Stores and fetches timer passwords by key, through either the Secret Service or a list in the
 * preferences. Callers go through store(), which picks a backend on first use and keeps it.
 * Reading reports through a callback, since the Secret Service answers later while the preferences
 * answer before read returns.
 */
#include "epg/MacTimerCredentials.h"

#include "core/QuarnPrefs.h"
#include "platform/sys/SecretService.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// Both names locate what is already stored; changing one makes existing passwords unfindable.
const QString kPasswordsKey = QStringLiteral("MacTimerPasswords");
const QString kService = QStringLiteral("Veltrano computer timers");

// Entries "key NUL password" in the (enciphered) preference file.
class PreferenceCredentials : public MacTimerCredentials {
public:
    void read(const QString& key, std::function<void(std::optional<QString>)> done) override {
        for (const QString& entry : QuarnPrefs::GetPref(kPasswordsKey, QStringList())) {
            // Cuts at the first NUL, so a password may contain further ones but a key may not.
            const qsizetype cut = entry.indexOf(QChar(0));
            if (cut >= 0 && entry.left(cut) == key) {
                done(entry.mid(cut + 1));
                return;
            }
        }
        done(std::nullopt);
    }
    void write(const QString& key, const QString& password) override {
        QStringList entries = QuarnPrefs::GetPref(kPasswordsKey, QStringList());
        // Removes the old entry first. Otherwise read, which stops at the first match, would keep
        // returning the previous password.
        entries.removeIf([&key](const QString& e) { return e.section(QChar(0), 0, 0) == key; });
        entries << key + QChar(0) + password;
        QuarnPrefs::SetPref(kPasswordsKey, entries);
    }
    QString name() const override { return QStringLiteral("preferences"); }
};

class SecretServiceCredentials : public MacTimerCredentials {
public:
    void read(const QString& key, std::function<void(std::optional<QString>)> done) override {
        auto* job = SecretService::readJob(kService, key);
        // With qApp as context the callback runs in the application object's thread. Every error,
        // a missing entry included, arrives as nullopt.
        QObject::connect(job, &QKeychain::Job::finished, qApp, [done = std::move(done)](QKeychain::Job* j) {
            auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
            if (r->error() == QKeychain::NoError)
                done(r->textData());
            else
                done(std::nullopt);
        });
        job->start();
    }
    void write(const QString& key, const QString& password) override {
        auto* job = SecretService::writeJob(kService, key);
        job->setTextData(password);
        // Returns before the password is stored, and the outcome is not reported to the caller.
        job->start();
    }
    QString name() const override { return QStringLiteral("Secret Service"); }
};

std::unique_ptr<MacTimerCredentials>& g_credentialStore() {
    static std::unique_ptr<MacTimerCredentials> s;
    return s;
}

} // namespace

std::unique_ptr<MacTimerCredentials> MacTimerCredentials::makePreferenceStore() {
    return std::make_unique<PreferenceCredentials>();
}

std::unique_ptr<MacTimerCredentials> MacTimerCredentials::makeSecretService() {
    return std::make_unique<SecretServiceCredentials>();
}

MacTimerCredentials& MacTimerCredentials::store() {
    auto& s = g_credentialStore();
    // Availability is asked only while no store is set, so a service that appears later is not
    // picked up until setStore(nullptr).
    if (!s)
        s = SecretService::available() ? makeSecretService() : makePreferenceStore();
    return *s;
}

void MacTimerCredentials::setStore(std::unique_ptr<MacTimerCredentials> store) {
    // Destroys the previous store, so a reference obtained from store() must not be kept across
    // this call.
    g_credentialStore() = std::move(store);
}
