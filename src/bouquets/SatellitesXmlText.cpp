#include "bouquets/SatellitesXmlText.h"

#include <QCollator>
#include <algorithm>

namespace SatellitesXmlText {

QString decode(const QByteArray& bytes, QStringConverter::Encoding* encoding) {
    // A byte-order mark stays in the text, so the file goes back with it.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (encoding)
            *encoding = QStringConverter::Utf8;
        return text;
    }
    if (encoding)
        *encoding = QStringConverter::Latin1;
    return QString::fromLatin1(bytes);
}

QByteArray encode(const QString& text, QStringConverter::Encoding encoding) {
    if (encoding == QStringConverter::Latin1) {
        const bool fits = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
        if (fits)
            return text.toLatin1();
    }
    return text.toUtf8();
}

QStringList satelliteNames(const QString& text) {
    QStringList names;
    qsizetype from = 0;
    for (;;) {
        const qsizetype tag = text.indexOf(QLatin1String("<sat "), from, Qt::CaseInsensitive);
        if (tag < 0)
            break;
        const qsizetype end = text.indexOf(QLatin1Char('>'), tag);
        if (end < 0)
            break;
        const QStringView tagText = QStringView(text).mid(tag, end - tag);
        const qsizetype q1 = tagText.indexOf(QLatin1Char('"'));
        const qsizetype q2 = q1 < 0 ? -1 : tagText.indexOf(QLatin1Char('"'), q1 + 1);
        names << (q2 < 0 ? QString() : tagText.mid(q1 + 1, q2 - q1 - 1).toString());
        from = end;
    }
    QCollator order;
    std::stable_sort(names.begin(), names.end(), order);
    return names;
}

QString withLfLineEnds(const QString& text) {
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

bool removeSatellite(QString& text, const QString& name) {
    const QString start = QStringLiteral("<sat name=\"") + name + QLatin1Char('"');
    const qsizetype begin = text.indexOf(start, 0, Qt::CaseInsensitive);
    if (begin < 0)
        return false;
    const qsizetype tagEnd = text.indexOf(QLatin1Char('>'), begin);
    if (tagEnd < 0)
        return false;
    qsizetype stop;
    if (text.at(tagEnd - 1) == QLatin1Char('/')) {
        // A satellite without transponders closes itself: the next "</sat>" is another's.
        stop = tagEnd + 1;
    } else {
        const qsizetype close = text.indexOf(QLatin1String("</sat>"), tagEnd, Qt::CaseInsensitive);
        if (close < 0)
            return false;
        // An entry's end tag comes before the next entry's start tag; otherwise this entry
        // has no end of its own and the "</sat>" found belongs to a later one.
        const qsizetype next = text.indexOf(QLatin1String("<sat "), tagEnd, Qt::CaseInsensitive);
        if (next >= 0 && next < close)
            return false;
        stop = close + 6;
    }
    // The line is dropped with the entry when nothing but its indentation would stay.
    qsizetype lineStart = begin;
    while (lineStart > 0 && (text.at(lineStart - 1) == QLatin1Char(' ') || text.at(lineStart - 1) == QLatin1Char('\t')))
        --lineStart;
    qsizetype lineEnd = stop;
    while (lineEnd < text.size() && (text.at(lineEnd) == QLatin1Char(' ') || text.at(lineEnd) == QLatin1Char('\t')))
        ++lineEnd;
    const bool ownStart = lineStart == 0 || text.at(lineStart - 1) == QLatin1Char('\n');
    const bool ownEnd = lineEnd == text.size() || text.at(lineEnd) == QLatin1Char('\n');
    if (ownStart && ownEnd) {
        if (lineEnd < text.size())
            ++lineEnd; // its line feed
        text.remove(lineStart, lineEnd - lineStart);
    } else {
        text.remove(begin, stop - begin);
    }
    return true;
}

} // namespace SatellitesXmlText
