#pragma once
class QDBusConnection;

// The desktop's store of secrets (a Secret Service, or KWallet), which the program prefers to its
// own enciphered preference file for the passwords and pass phrases it keeps.
namespace SecretService {

// Whether such a store answers on the session bus, or would be started for the first call.
// Without a session bus (CI, a server) nobody is asked: asking would only wait.
bool available();
// The same on bus.
bool availableOn(const QDBusConnection& bus);

} // namespace SecretService
