#include "core/GlobalsParse.h"

#include <QList>

namespace Globals {

namespace {

// The search of ParseKey within text up to limit (the end of a record; the whole text when
// it is below 0).
QString parseKeyUpTo(const QString& key, const QString& text, int& parseStart, qsizetype limit) {
    const QString open = QLatin1Char('<') + key + QLatin1Char('>');
    const QString close = QStringLiteral("</") + key + QLatin1Char('>');
    const int from = parseStart < 1 ? 0 : parseStart - 1;
    if (from >= text.size())
        return NotFound();
    const QStringView within = limit < 0 ? QStringView(text) : QStringView(text).left(limit);
    const qsizetype g = within.indexOf(open, from, Qt::CaseInsensitive);
    if (g < 0)
        return NotFound();
    const qsizetype e = within.indexOf(close, g, Qt::CaseInsensitive);
    if (e < 0) {
        // An element without its end inside a whole record is passed over.
        if (limit >= 0)
            return NotFound();
        // Cut-off answer: nothing after this point can be read as a whole element.
        parseStart = int(text.size()) + 1;
        return NotFound();
    }
    parseStart = int(e) + 1;
    const qsizetype valueStart = g + open.size();
    return text.mid(valueStart, e - valueStart);
}

} // namespace

QString ParseKey(const QString& key, const QString& text, bool resume, int& parseStart) {
    if (!resume)
        parseStart = 0;
    return parseKeyUpTo(key, text, parseStart, -1);
}

QString TagParser::ParseKey(const QString& key, bool resume) {
    if (!resume)
        ParseKeyReset();
    return parseKeyUpTo(key, text_, parseStart_, recordEnd_);
}

bool TagParser::NextRecord(const QString& record) {
    const qsizetype size = text_.size();
    qsizetype from = parseStart_ < 1 ? 0 : parseStart_ - 1;
    if (recordEnd_ >= 0)
        from = qMax(from, recordEnd_);
    recordEnd_ = -1;
    const QString open = QLatin1Char('<') + record;
    const QString close = QStringLiteral("</") + record + QLatin1Char('>');
    while (from < size) {
        const qsizetype at = text_.indexOf(open, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const qsizetype after = at + open.size();
        // "<e2event>" or "<e2event id=..>", not "<e2eventid>".
        if (after < size && (text_.at(after) == QLatin1Char('>') || text_.at(after).isSpace())) {
            const qsizetype tagEnd = text_.indexOf(QLatin1Char('>'), after);
            const qsizetype end = tagEnd < 0 ? -1 : text_.indexOf(close, tagEnd, Qt::CaseInsensitive);
            if (end < 0)
                break;
            parseStart_ = int(tagEnd) + 2;
            recordEnd_ = end;
            return true;
        }
        from = after;
    }
    parseStart_ = int(size) + 1;
    return false;
}

QString ParseKey(const QString& key, const QString& text) {
    int start = 0;
    return ParseKey(key, text, false, start);
}

QString HtmlString(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("&amp;#39,"), QStringLiteral("%39"), Qt::CaseInsensitive);
    s.replace(QLatin1Char(' '), QStringLiteral("%20"));
    s.replace(QLatin1Char('"'), QStringLiteral("%22"));
    s.replace(QLatin1Char('\r'), QStringLiteral("%0A"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("%26"), Qt::CaseInsensitive);
    s.replace(QLatin1Char('+'), QStringLiteral("%2b"));
    return s;
}

QString ClearAmp(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("&amp;#39"), QStringLiteral("'"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("%26amp%3B"), QStringLiteral("&"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    return s;
}

QString ClearHex(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    return i == text.size() ? QStringLiteral("0") : text.mid(i);
}

namespace {
bool needsReference(char32_t c) {
    return c == '<' || c == '>' || c == '&' || c == '"' || c < 0x20 || c > 0x7E;
}
} // namespace

QString StringToHTML(const QString& text) {
    const QList<uint> codes = text.toUcs4();
    bool ready = true;
    for (uint c : codes) {
        // Line ends and tabs are fine in a page as they are.
        if (needsReference(c) && c != '\n' && c != '\r' && c != '\t') {
            ready = false;
            break;
        }
    }
    if (ready)
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (uint c : codes) {
        switch (c) {
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\n':
        case '\r':
        case '\t':
            out += QChar(c);
            break;
        default:
            if (needsReference(c))
                out += QStringLiteral("&#") + QString::number(c) + QLatin1Char(';');
            else
                out += QChar(c);
        }
    }
    return out;
}

} // namespace Globals
