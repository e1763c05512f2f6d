#pragma once
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

// The web server's own TLS key and self-signed certificate, made once for this install and
// kept in the preferences folder: the key enciphered with a random pass phrase that lives in
// the enciphered preference store, readable by the user only.
namespace WebCertificate {

struct Identity {
    QSslCertificate certificate;
    QSslKey key;
    QString error; // empty when both are usable
};

// The key and certificate, made on the first call (names: localhost, 127.0.0.1 and the
// addresses given) and read back on later ones; made anew only when they cannot be read.
Identity ensure(const QStringList& addresses);

QString certificatePath();
QString keyPath();

} // namespace WebCertificate
