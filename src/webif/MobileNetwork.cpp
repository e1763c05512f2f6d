/*
 * Decides whether a client address is on this computer or in its subnet, picks the host name that
 * client should use, and makes up or encodes the login for the streams.
 */
#include "webif/MobileNetwork.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QUrl>

namespace MobileNetwork {

bool isLocal(const QString& client, const QString& local, int prefixLength) {
    const QHostAddress c(client);
    if (c.isNull())
        return false;
    if (c.isLoopback())
        return true;
    const QHostAddress l(local);
    if (l.isNull())
        return false;
    // The equality test still accepts a client with the local address itself when prefixLength is
    // 0 or negative and the subnet test is skipped.
    return c == l || (prefixLength > 0 && c.isInSubnet(l, prefixLength));
}

QString hostFor(const QString& client, const QString& local, int prefixLength, const QString& outside) {
    const QString out = outside.trimmed();
    return isLocal(client, local, prefixLength) || out.isEmpty() ? local : out;
}

QString Login::addressPart() const {
    if (isEmpty())
        return QString();
    return QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char(':') +
           QString::fromUtf8(QUrl::toPercentEncoding(password)) + QLatin1Char('@');
}

Login randomLogin() {
    static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    Login l;
    l.user = QStringLiteral("mobile");
    // sizeof counts the closing NUL, so the bound is one less and the NUL is never drawn.
    for (int i = 0; i < 20; ++i)
        l.password += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof(kChars) - 1))]);
    return l;
}

} // namespace MobileNetwork
