/*
 * Turns the receiver list into one stored text and back, and judges single values of it. Build
 * encodes the cells and joins them with separators; Parse splits on the separators first and
 * decodes afterwards, so an encoded separator stays inside its cell. Nothing is kept between
 * calls.
 */
#include "receiver/BoxesPrefs.h"

namespace BoxesPrefs {

QString DefaultString() {
    return QStringLiteral("Box 1,192.168.1.10,80,root,");
}

bool IsUntouchedDefault(const QString& text) {
    // Cells are compared instead of the raw text because Build pads a row with trailing commas:
    // the same example receiver, once saved, no longer equals DefaultString() as text.
    const QList<QStringList> rows = Parse(text);
    const QStringList example = Parse(DefaultString()).constFirst();
    // This must come before constFirst() below, which needs a non-empty list.
    if (rows.size() != 1)
        return false;
    // Selecting a row fills in defaults of the later cells; the receiver's own ones count.
    for (int c = Name; c <= OS; ++c)
        if (rows.constFirst().value(c) != example.value(c))
            return false;
    return true;
}

QString DefaultPiconPath() {
    return QStringLiteral("/usr/share/enigma2/picon/");
}

QString EncodeCell(const QString& cell) {
    QString out;
    out.reserve(cell.size());
    for (const QChar c : cell) {
        if (c == QLatin1Char('%'))
            out += QLatin1String("%25");
        else if (c == QLatin1Char(','))
            out += QLatin1String("%2C");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("%0D");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("%0A");
        else
            out += c;
    }
    return out;
}

QString DecodeCell(const QString& cell) {
    if (!cell.contains(QLatin1Char('%')))
        return cell;
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        // Two characters must follow the percent sign. In "%2C" the test is 2 < 3 and holds; a
        // cut-off "%2" stays as it is.
        if (cell[i] == QLatin1Char('%') && i + 2 < cell.size()) {
            const QString code = cell.mid(i + 1, 2).toUpper();
            const QChar decoded = code == QLatin1String("25")   ? QLatin1Char('%')
                                  : code == QLatin1String("2C") ? QLatin1Char(',')
                                  : code == QLatin1String("0D") ? QLatin1Char('\r')
                                  : code == QLatin1String("0A") ? QLatin1Char('\n')
                                                                : QChar();
            if (!decoded.isNull()) {
                out += decoded;
                // The loop's own ++i passes the third character. Decoded text is not scanned
                // again, so "%252C" gives "%2C" and not a comma.
                i += 2;
                continue;
            }
        }
        out += cell[i];
    }
    return out;
}

QList<QStringList> Parse(const QString& text) {
    QList<QStringList> rows;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        // A CRLF ends a row with its CR; the LF then closes an empty line, which is no row.
        if (end > start) {
            QStringList cells = text.mid(start, end - start).split(QLatin1Char(','));
            if (cells.size() > kCellCount)
                cells = cells.mid(0, kCellCount);
            for (QString& c : cells)
                c = DecodeCell(c);
            while (cells.size() < kCellCount)
                cells << QString();
            rows << cells;
        }
        // Steps over the line end. After a last row without one, start becomes size + 1, which
        // ends the loop.
        start = end + 1;
    }
    return rows;
}

QString Build(const QList<QStringList>& rows) {
    QString text;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += QLatin1Char('\r');
        for (int c = 0; c < kCellCount; ++c) {
            if (c > 0)
                text += QLatin1Char(',');
            if (c < rows[r].size())
                text += EncodeCell(rows[r][c]);
        }
    }
    return text;
}

bool IsValidPort(const QString& text) {
    // Five digits at most keep toInt() far from overflow; "65536" passes here and is refused by
    // the range below.
    if (text.isEmpty() || text.size() > 5)
        return false;
    // toInt() alone would also take a sign, as in "+80".
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int value = text.toInt();
    return value >= 1 && value <= 65535;
}

} // namespace BoxesPrefs
