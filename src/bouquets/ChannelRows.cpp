/*
 * Turns channel rows into one flat byte string and back; decode has to be given the separator that
 * encode used.
 */
#include "bouquets/ChannelRows.h"

#include "core/ChannelFiles.h"

namespace ChannelRows {

QByteArray encode(const QList<Record>& records, char separator) {
    QByteArray out;
    for (const Record& r : records) {
        out += ChannelFiles::encode(r.name);
        out += '\0';
        out += ChannelFiles::encode(r.reference);
        out += separator;
    }
    if (!out.isEmpty())
        out.chop(1);
    return out;
}

QList<Record> decode(const QByteArray& data, char separator) {
    QList<Record> out;
    const QString text = ChannelFiles::decode(data);
    for (const QString& line : text.split(QLatin1Char(separator))) {
        if (line.isEmpty())
            continue;
        // value() answers an empty string for a field that is absent, so a row without a NUL gets
        // an empty reference.
        const QStringList fields = line.split(QChar(0));
        out.append({fields.value(0), fields.value(1)});
    }
    return out;
}

} // namespace ChannelRows
