#include "bouquets/ChannelRows.h"

namespace ChannelRows {

QByteArray encode(const QList<Record>& records, char separator) {
    QByteArray out;
    for (const Record& r : records) {
        out += r.name.toUtf8();
        out += '\0';
        out += r.reference.toUtf8();
        out += separator;
    }
    if (!out.isEmpty())
        out.chop(1);
    return out;
}

QList<Record> decode(const QByteArray& data, char separator) {
    QList<Record> out;
    const QString text = QString::fromUtf8(data);
    for (const QString& line : text.split(QLatin1Char(separator))) {
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QChar(0));
        out.append({fields.value(0), fields.value(1)});
    }
    return out;
}

} // namespace ChannelRows
