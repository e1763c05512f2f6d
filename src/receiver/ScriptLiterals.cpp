#include "receiver/ScriptLiterals.h"

namespace Dreambox {

namespace {

int hexValue(QChar c) {
    if (c >= '0' && c <= '9')
        return c.unicode() - '0';
    if (c >= 'a' && c <= 'f')
        return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// The number of `digits` hexadecimal digits at i, or -1 when they are not all there.
int hexAt(const QString& s, qsizetype i, int digits) {
    if (i + digits > s.size())
        return -1;
    int v = 0;
    for (int d = 0; d < digits; ++d) {
        const int h = hexValue(s.at(i + d));
        if (h < 0)
            return -1;
        v = v * 16 + h;
    }
    return v;
}

bool isBlank(QChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

QString scriptString(const QString& page, qsizetype openQuote, qsizetype* end) {
    const QChar quote = page.at(openQuote);
    QString out;
    for (qsizetype i = openQuote + 1; i < page.size();) {
        const QChar c = page.at(i);
        if (c == quote) {
            *end = i + 1;
            return out;
        }
        if (c != '\\' || i + 1 >= page.size()) {
            out += c;
            ++i;
            continue;
        }
        const QChar e = page.at(i + 1);
        i += 2;
        switch (e.unicode()) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '0':
            out += QChar(0);
            break;
        case '\n':
            break; // a line continued
        case 'x':
        case 'u': {
            const int digits = e == 'x' ? 2 : 4;
            const int v = hexAt(page, i, digits);
            if (v < 0) {
                out += e; // not a code: the letter itself, as a browser reads it
            } else {
                out += QChar(char16_t(v));
                i += digits;
            }
            break;
        }
        default:
            out += e; // \" \' \\ and any other escaped character stand for themselves
        }
    }
    *end = -1;
    return out;
}

QStringList scriptArray(const QString& page, qsizetype from, qsizetype* end) {
    QStringList items;
    qsizetype i = from;
    *end = -1;
    for (;;) {
        while (i < page.size() && isBlank(page.at(i)))
            ++i;
        if (i >= page.size())
            return items;
        const QChar c = page.at(i);
        if (c == ')') {
            *end = i + 1;
            return items;
        }
        if (c == '"' || c == '\'') {
            qsizetype after = -1;
            const QString s = scriptString(page, i, &after);
            if (after < 0)
                return items;
            items << s;
            i = after;
        } else {
            qsizetype j = i;
            while (j < page.size() && page.at(j) != ',' && page.at(j) != ')')
                ++j;
            if (j >= page.size())
                return items;
            items << page.mid(i, j - i).trimmed();
            i = j;
        }
        while (i < page.size() && isBlank(page.at(i)))
            ++i;
        if (i < page.size() && page.at(i) == ',')
            ++i;
        else if (i >= page.size() || page.at(i) != ')')
            return items; // not an array as a page writes it: what was read is all there is
    }
}

} // namespace Dreambox
