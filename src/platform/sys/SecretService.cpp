/*
 * Finds out over D-Bus whether a store of secrets can be used, and prepares QtKeychain jobs for
 * it. The two halves are independent: readJob() and writeJob() do not check available(), so the
 * caller asks first. Both pass through onEntry(), which sets the same rules for reading and
 * writing.
 */
#include "platform/sys/SecretService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>
#include <qt6keychain/keychain.h>

namespace SecretService {

namespace {

template <class Job> Job* onEntry(Job* job, const QString& key) {
    job->setInsecureFallback(false); // never QtKeychain's plain-text file
    job->setAutoDelete(true);
    job->setKey(key);
    return job;
}

} // namespace

bool availableOn(const QDBusConnection& bus) {
    QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon)
        return false;
    const QStringList wanted{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                             QStringLiteral("org.kde.kwalletd6")};
    for (const QString& name : wanted)
        if (daemon->isServiceRegistered(name).value())
            return true;
    // Asked only when none of the names is running. One match is enough in either round, and a
    // failed call yields an empty list or false, which counts as no store.
    const QStringList activatable = daemon->activatableServiceNames().value();
    for (const QString& name : wanted)
        if (activatable.contains(name))
            return true;
    return false;
}

bool available() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    return availableOn(QDBusConnection::sessionBus());
}

QKeychain::ReadPasswordJob* readJob(const QString& service, const QString& key) {
    return onEntry(new QKeychain::ReadPasswordJob(service), key);
}

QKeychain::WritePasswordJob* writeJob(const QString& service, const QString& key) {
    return onEntry(new QKeychain::WritePasswordJob(service), key);
}

} // namespace SecretService
