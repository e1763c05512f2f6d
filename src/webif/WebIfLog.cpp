#include "webif/WebIfLog.h"

#include "core/GlobalsFiles.h"

namespace WebIfLog {

QString cell(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    return out;
}

QList<Row> parse(const QByteArray& bytes) {
    QList<Row> rows;
    if (bytes.isEmpty())
        return rows;
    const QString text = QString::fromUtf8(bytes);
    for (const QString& line : text.split(QLatin1Char('\r'))) {
        const QStringList parts = line.split(QChar(0));
        rows.append({parts.value(0), parts.value(1), parts.value(2)});
    }
    return rows;
}

QByteArray join(const QList<Row>& rows, QChar separator) {
    QStringList lines;
    for (const Row& r : rows)
        lines << r.value(0) + separator + r.value(1) + separator + r.value(2);
    return lines.join(QLatin1Char('\r')).toUtf8();
}

QString filePath() {
    return Globals::Veltrano_Folder() + QLatin1Char('/') + QLatin1String(kFileName);
}

} // namespace WebIfLog
