// The public-address service's answer: an address is taken only from a dotted IPv4 answer
// (white space around it allowed), each of its four numbers read in decimal, leading zeros and
// all; what is taken is the plain form of those four numbers, which reads back as itself.
#include "../FuzzTarget.h"

#include "streaming/StreamAddress.h"

#include <QHostAddress>

// Named: the replay program builds every target into one unit.
namespace publicAddress {

// The four numbers of a dotted answer, one to three ASCII digits each, none above 255, in
// their plain form; empty for any other answer.
QString plainAddress(const QByteArray& answer) {
    const QList<QByteArray> parts = QString::fromUtf8(answer).trimmed().toUtf8().split('.');
    if (parts.size() != 4)
        return QString();
    QStringList numbers;
    for (const QByteArray& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return QString();
        int n = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return QString();
            n = n * 10 + (c - '0');
        }
        if (n > 255)
            return QString();
        numbers << QString::number(n);
    }
    return numbers.join(QLatin1Char('.'));
}

} // namespace publicAddress

FUZZ_TARGET(public_address) {
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString address = StreamAddress::ipv4From(answer);
    FUZZ_CHECK(address == publicAddress::plainAddress(answer),
               address + QStringLiteral(" from ") + QString::fromUtf8(answer));
    if (!address.isEmpty())
        FUZZ_CHECK(QHostAddress(address).toString() == address, address);
    return 0;
}
