/*
 * Turns copied bouquets into clipboard bytes and back; encode writes two lines per bouquet and
 * decode reads them in the same pairs.
 */
#include "bouquets/BouquetCopies.h"

#include "core/ChannelFiles.h"

namespace BouquetCopies {

QByteArray encode(const QList<Copied>& bouquets, bool lastIsListEnd) {
    QByteArray out;
    for (qsizetype i = 0; i < bouquets.size(); ++i) {
        const Copied& b = bouquets.at(i);
        out += ChannelFiles::encode(b.name);
        out += '\n';
        for (qsizetype c = 0; c < b.channels.size(); ++c) {
            if (c > 0)
                out += '\0';
            out += ChannelFiles::encode(b.channels.at(c).name);
            out += '\0';
            out += ChannelFiles::encode(b.channels.at(c).reference);
        }
        // A bouquet without channels keeps its empty second line: a lone A at the list's end gives
        // "A" and LF, which decode splits into "A" and "" and reads as one bouquet.
        if (i + 1 < bouquets.size() || !lastIsListEnd)
            out += '\n';
    }
    return out;
}

QList<Copied> decode(const QByteArray& data) {
    QList<Copied> out;
    const QStringList lines = ChannelFiles::decode(data).split(QLatin1Char('\n'));
    // The empty piece after a final LF has no partner and ends the loop.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        Copied b;
        b.name = lines.at(i);
        const QStringList fields = lines.at(i + 1).split(QChar(0));
        for (qsizetype f = 0; f + 1 < fields.size(); f += 2)
            b.channels.append({fields.at(f), fields.at(f + 1)});
        out.append(b);
    }
    return out;
}

} // namespace BouquetCopies
