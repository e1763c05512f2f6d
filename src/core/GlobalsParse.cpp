#include "core/GlobalsParse.h"

#include <QList>

namespace Globals {

QString ParseKey(const QString& key, const QString& text, bool resume, int& parseStart) {
    const QString open = QLatin1Char('<') + key + QLatin1Char('>');
    const QString close = QStringLiteral("</") + key + QLatin1Char('>');
    if (!resume)
        parseStart = 0;
    const int from = parseStart < 1 ? 0 : parseStart - 1;
    if (from >= text.size())
        return NotFound();
    const qsizetype g = text.indexOf(open, from, Qt::CaseInsensitive);
    if (g < 0)
        return NotFound();
    const qsizetype e = text.indexOf(close, g, Qt::CaseInsensitive);
    if (e < 0) {
        // Cut-off answer: nothing after this point can be read as a whole element.
        parseStart = int(text.size()) + 1;
        return NotFound();
    }
    parseStart = int(e) + 1;
    const qsizetype valueStart = g + open.size();
    return text.mid(valueStart, e - valueStart);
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
