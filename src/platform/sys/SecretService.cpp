#include "platform/sys/SecretService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>

namespace SecretService {

bool availableOn(const QDBusConnection& bus) {
    QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon)
        return false;
    const QStringList wanted{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                             QStringLiteral("org.kde.kwalletd6")};
    for (const QString& name : wanted)
        if (daemon->isServiceRegistered(name).value())
            return true;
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

} // namespace SecretService
