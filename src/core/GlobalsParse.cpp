#include "core/GlobalsParse.h"

#include <QList>

namespace Globals {

namespace {

bool sameIgnoringCase(QChar a, QChar b) {
    if (a == b)
        return true;
    const char16_t x = a.unicode();
    const char16_t y = b.unicode();
    if (x < 0x80 && y < 0x80)
        return (x | 0x20) == (y | 0x20) && (x | 0x20) >= u'a' && (x | 0x20) <= u'z';
    return a.toCaseFolded() == b.toCaseFolded();
}

// The first "<key" (closing: "</key"), followed by ">" when whole, at or after from; letter
// case ignored. Only the places of "<" are compared: a plain search finds those far faster
// than a search that folds the case of every character, and no tag text is made per search.
qsizetype findTag(QStringView text, QStringView key, bool closing, bool whole, qsizetype from) {
    const qsizetype size = text.size();
    for (qsizetype at = text.indexOf(QLatin1Char('<'), from); at >= 0;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        qsizetype i = at + 1;
        if (closing) {
            if (i >= size || text.at(i) != QLatin1Char('/'))
                continue;
            ++i;
        }
        if (size - i < key.size() + (whole ? 1 : 0))
            continue;
        qsizetype k = 0;
        while (k < key.size() && sameIgnoringCase(text.at(i + k), key.at(k)))
            ++k;
        if (k == key.size() && (!whole || text.at(i + k) == QLatin1Char('>')))
            return at;
    }
    return -1;
}

// The search of ParseKey within text up to limit (the end of a record; the whole text when
// it is below 0).
QString parseKeyUpTo(const QString& key, const QString& text, int& parseStart, qsizetype limit) {
    const int from = parseStart < 1 ? 0 : parseStart - 1;
    if (from >= text.size())
        return NotFound();
    const QStringView within = limit < 0 ? QStringView(text) : QStringView(text).left(limit);
    const qsizetype g = findTag(within, key, false, true, from);
    if (g < 0)
        return NotFound();
    const qsizetype e = findTag(within, key, true, true, g);
    if (e < 0) {
        // An element without its end inside a whole record is passed over.
        if (limit >= 0)
            return NotFound();
        // Cut-off answer: nothing after this point can be read as a whole element.
        parseStart = int(text.size()) + 1;
        return NotFound();
    }
    parseStart = int(e) + 1;
    const qsizetype valueStart = g + key.size() + 2;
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
    while (from < size) {
        const qsizetype at = findTag(text_, record, false, false, from);
        if (at < 0)
            break;
        const qsizetype after = at + record.size() + 1;
        // "<e2event>" or "<e2event id=..>", not "<e2eventid>".
        if (after < size && (text_.at(after) == QLatin1Char('>') || text_.at(after).isSpace())) {
            const qsizetype tagEnd = text_.indexOf(QLatin1Char('>'), after);
            const qsizetype end = tagEnd < 0 ? -1 : findTag(text_, record, true, true, tagEnd);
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

QString ParseText(const QString& key, const QString& text) {
    return ClearAmp(ParseKey(key, text));
}

QString TagParser::Text(const QString& key) {
    return ClearAmp(ParseKey(key));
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

namespace {

// The character a reference at text[at] ("&name;", "&#n;", "&#xh;") stands for, and its length;
// 0 when there is none there.
char32_t referenceAt(const QString& text, qsizetype at, qsizetype* length) {
    const qsizetype semi = text.indexOf(QLatin1Char(';'), at + 1);
    // The longest reference read here is "&#x10FFFF;".
    if (semi < 0 || semi - at > 9)
        return 0;
    const QStringView name = QStringView(text).mid(at + 1, semi - at - 1);
    char32_t code = 0;
    if (name.startsWith(QLatin1Char('#'))) {
        const bool hex =
            name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
        const QStringView digits = name.mid(hex ? 2 : 1);
        bool ok = !digits.isEmpty();
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            const bool digit = u >= '0' && u <= '9';
            const bool letter = (u | 0x20) >= 'a' && (u | 0x20) <= 'f';
            ok = ok && (digit || (hex && letter));
        }
        const uint n = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
        // No control characters but tab and line ends, no surrogates, nothing beyond Unicode.
        if (ok && (n >= 0x20 || n == 9 || n == 10 || n == 13) && n <= 0x10FFFF && (n < 0xD800 || n > 0xDFFF))
            code = n;
    } else {
        static const struct {
            const char* name;
            char32_t code;
        } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& e : kNamed)
            if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
                code = e.code;
    }
    if (code != 0)
        *length = semi - at + 1;
    return code;
}

bool startsWithAt(const QString& text, qsizetype at, QLatin1String pattern) {
    return QStringView(text).mid(at).startsWith(pattern, Qt::CaseInsensitive);
}

} // namespace

QString ClearAmp(const QString& text) {
    // Most texts hold no reference and are kept as they are.
    if (!text.contains(QLatin1Char('&')) && !text.contains(QLatin1Char('%')))
        return text;
    QString out;
    out.reserve(text.size());
    // One pass: what a reference stands for is never read again, so "&amp;lt;" gives "&lt;".
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && startsWithAt(text, i, QLatin1String("%26amp%3B"))) {
            out += QLatin1Char('&');
            i += 9;
            continue;
        }
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        // Some web interfaces escape the apostrophe's reference once more.
        if (startsWithAt(text, i, QLatin1String("&amp;#39"))) {
            out += QLatin1Char('\'');
            i += 8;
            if (i < text.size() && text.at(i) == QLatin1Char(';'))
                ++i;
            continue;
        }
        qsizetype length = 0;
        const char32_t code = referenceAt(text, i, &length);
        if (code == 0) {
            out += c;
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i += length;
    }
    return out;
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
