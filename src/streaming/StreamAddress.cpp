/*
 * Composes the stream's outside address, openly or masked, and finds out the computer's public
 * address. fetchPublicAddress does the blocking request on a pool thread, has ipv4From check the
 * body and returns the result through a queued call on the application object's thread. Every
 * outcome takes that one path, the empty text standing for failure.
 */
#include "streaming/StreamAddress.h"

#include "core/QuarnPrefs.h"
#include "platform/net/HttpClient.h"
#include "receiver/BoxAddress.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

namespace StreamAddress {

QString compose(const QString& host, const QString& port, const QString& user, const QString& password,
                bool includeLogin) {
    const QString rest = host + QLatin1Char(':') + port;
    // Half a login counts as none: with the user or the password missing, the address goes out
    // without either.
    if (!includeLogin || user.isEmpty() || password.isEmpty())
        return QStringLiteral("http://") + rest;
    return BoxAddress::withLogin(QStringLiteral("http://"), user, password, rest);
}

QString composeMasked(const QString& host, const QString& port, const QString& user, const QString& password,
                      bool includeLogin) {
    if (!includeLogin || user.isEmpty() || password.isEmpty())
        return compose(host, port, user, password, false);
    // Dots of a fixed number: the label does not tell the password's length either.
    return QStringLiteral("http://") + QString::fromLatin1(QUrl::toPercentEncoding(user)) + QLatin1Char(':') +
           QString(6, QChar(0x2022)) + QLatin1Char('@') + host + QLatin1Char(':') + port;
}

QByteArray playlist(const QString& address) {
    return "#EXTM3U\r#EXTINF:0,Quarnell - Veltrano - Live Stream\r" + address.toUtf8();
}

QString ipv4From(const QByteArray& answer) {
    // The pattern is anchored at both ends, so an address inside a longer text or an HTML page
    // does not match.
    static const QRegularExpression dotted(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})")));
    // The service may end its answer with a line end; nothing else may stand beside the address.
    const QRegularExpressionMatch m = dotted.match(QString::fromUtf8(answer).trimmed());
    if (!m.hasMatch())
        return QString();
    // Each number in decimal, leading zeros and all: "010" is ten, not eight as inet_aton has it.
    QStringList numbers;
    for (int i = 1; i <= 4; ++i) {
        // At most three digits are captured, so toInt cannot overflow; a group of 256 to 999
        // matches the pattern and is refused here.
        const int n = m.captured(i).toInt();
        if (n > 255)
            return QString();
        numbers << QString::number(n);
    }
    return numbers.join(QLatin1Char('.'));
}

QString serviceUrl() {
    return QuarnPrefs::GetPref("PublicAddressServiceURL", QString()).trimmed();
}

void fetchPublicAddress(QObject* context, std::function<void(const QString& address)> done) {
    const QString url = serviceUrl();
    QPointer<QObject> guard(context);
    // Holds copies of guard and done, since it runs after fetchPublicAddress has returned. Being
    // queued, done is not called from inside the request, even when no service is set.
    const auto answer = [guard, done](const QString& address) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, address] {
                // Tested at delivery and not at the request, because the context may be destroyed
                // while the answer is under way.
                if (guard)
                    done(address);
            },
            Qt::QueuedConnection);
    };
    // An empty setting has an empty scheme and so ends here too, before a thread is taken from the
    // pool.
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        answer(QString());
        return;
    }
    QThreadPool::globalInstance()->start([url, answer] {
        HttpClient::Request r;
        r.url = url;
        r.timeoutSeconds = 5;
        r.connectTimeoutSeconds = 5;
        r.http10 = false;
        const HttpClient::Response response = HttpClient::get(r);
        // The body is read only for status 200; an error page is dropped without being searched
        // for an address.
        answer(response.ok && response.status == 200 ? ipv4From(response.body) : QString());
    });
}

} // namespace StreamAddress
