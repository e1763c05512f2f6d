#include "core/GlobalsWeb.h"

#include "platform/sys/Desktop.h"

#include <QUrl>

namespace Globals {

namespace {
// Percent-encodes bytes; letters, digits and "-", "_", ".", "~" stay.
QString percentEncode(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += QLatin1Char(char(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 15]);
        }
    }
    return out;
}

// Latin-1 bytes (a letter Latin-1 lacks becomes "?"), blanks as "+".
QString encodeTitle(const QString& title) {
    QString s = percentEncode(title.toLatin1());
    s.replace(QStringLiteral("%20"), QStringLiteral("+"));
    return s;
}

QString encodeUtf8(const QString& text) {
    return percentEncode(text.toUtf8());
}

void open(const QString& address) {
    Desktop::openUrl(QUrl::fromEncoded(address.toLatin1()));
}
} // namespace

QString FindInIMDBUrl(const QString& title) {
    return QStringLiteral("https://www.imdb.com/find?s=all&q=") + encodeTitle(title);
}

QString FindInKinoDeUrl(const QString& title) {
    return QStringLiteral("https://www.kino.de/suche/trefferliste?searchString=") + encodeTitle(title);
}

QString FindInTheTVDBUrl(const QString& title) {
    return QStringLiteral("https://thetvdb.com/?string=") + encodeTitle(title) +
           QStringLiteral("&searchseriesid=&tab=listseries&function=Search");
}

void FindInIMDB(const QString& title) {
    open(FindInIMDBUrl(title));
}
void FindInKinoDe(const QString& title) {
    open(FindInKinoDeUrl(title));
}
void FindInTheTVDB(const QString& title) {
    open(FindInTheTVDBUrl(title));
}

QString ShowMailUrl(const QString& recipient, const QString& subject, const QString& body) {
    return QStringLiteral("mailto:") + recipient + QStringLiteral("?subject=") + encodeUtf8(subject) +
           QStringLiteral("&body=") + encodeUtf8(body);
}

void SendEmailWithShowURL(const QString& recipient, const QString& subject, const QString& body) {
    open(ShowMailUrl(recipient, subject, body));
}

} // namespace Globals
