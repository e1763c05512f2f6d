#include "receiver/BoxAddress.h"

#include <QRegularExpression>
#include <QUrl>

namespace BoxAddress {

QString loginPart(const QString& user, const QString& password) {
    return QString::fromLatin1(QUrl::toPercentEncoding(user)) + ":" +
           QString::fromLatin1(QUrl::toPercentEncoding(password)) + "@";
}

QString withLogin(const QString& scheme, const QString& user, const QString& password, const QString& rest) {
    return scheme + loginPart(user, password) + rest;
}

QString insertLogin(const QString& address, const QString& scheme, const QString& user,
                    const QString& password) {
    const qsizetype at = address.indexOf(scheme, 0, Qt::CaseInsensitive);
    if (at < 0)
        return address;
    QString out = address;
    out.insert(at + scheme.size(), loginPart(user, password));
    return out;
}

QString stripLogin(const QString& text) {
    // Userinfo of an address: no blank, "/", "?", "#" or "@" before its "@". The login part
    // above percent-encodes every such character, so this always finds the whole of it.
    static const QRegularExpression login(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^\\s/?#@]*@"));
    QString out = text;
    out.replace(login, QStringLiteral("\\1"));
    return out;
}

bool holdsLogin(const QString& text) {
    static const QRegularExpression userInfo(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*(?::|%3A)//[^\\s/?#@]*@"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression parameter(
        QStringLiteral(
            "[?&;](?:user(?:name)?|login|pass(?:wd|word)?|pwd|token|auth|access_token|auth_token|api_key)="),
        QRegularExpression::CaseInsensitiveOption);
    return text.contains(userInfo) || text.contains(parameter);
}

} // namespace BoxAddress
