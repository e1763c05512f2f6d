#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// Public keys of the receivers' FTP-over-TLS servers, trusted on first use. Receivers carry
// self-signed certificates, so the first successful login pins the server's key (base64 of the
// SHA-256 of its SubjectPublicKeyInfo) for that address and port; later connections are accepted
// only with the same key. Kept in the preferences folder, one "host port key" line per server.
namespace FTPTrustStore {

// The key pinned for the server, empty where none is; nothing where the store could not be read
// whole or is damaged (a line that is no "host port key" line, a last line cut short), which
// proves no pin absent.
std::optional<QByteArray> PinnedKey(const QString& host, int port);
// Pins a key (base64). A store that could not be read whole or is damaged is never written over:
// the pins it holds would be lost.
void Pin(const QString& host, int port, const QByteArray& key);
// Forgets a key, so that the next login trusts the server's new one (after the user has checked
// that the receiver really got a new certificate).
void Forget(const QString& host, int port);
QString StoreFile();

} // namespace FTPTrustStore
