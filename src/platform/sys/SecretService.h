#pragma once
#include <QString>

class QDBusConnection;
namespace QKeychain {
class ReadPasswordJob;
class WritePasswordJob;
} // namespace QKeychain

// The desktop's store of secrets (a Secret Service, or KWallet), which the program prefers to its
// own enciphered preference file for the passwords and pass phrases it keeps.
namespace SecretService {

// Whether such a store answers on the session bus, or would be started for the first call.
// Without a session bus (CI, a server) nobody is asked: asking would only wait.
bool available();
// The same on bus.
bool availableOn(const QDBusConnection& bus);

// Jobs on the entry key of service in that store, for the caller to connect and start: they never
// put a plain-text file in the store's place, and delete themselves once done.
QKeychain::ReadPasswordJob* readJob(const QString& service, const QString& key);
QKeychain::WritePasswordJob* writeJob(const QString& service, const QString& key);

} // namespace SecretService
