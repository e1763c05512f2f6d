#include "webif/WebRequest.h"

#include <QUrl>

#include <limits>

namespace {

// Where the head ends (just after its empty line), or -1 while it has not ended. Lines may end
// in CRLF or in LF alone.
qsizetype headEnd(const QByteArray& bytes) {
    qsizetype from = 0;
    while (true) {
        const qsizetype lf = bytes.indexOf('\n', from);
        if (lf < 0)
            return -1;
        if (lf + 1 < bytes.size() && bytes.at(lf + 1) == '\n')
            return lf + 2;
        if (lf + 2 < bytes.size() && bytes.at(lf + 1) == '\r' && bytes.at(lf + 2) == '\n')
            return lf + 3;
        from = lf + 1;
    }
}

// The head's lines after the request line, each without its line end.
QList<QByteArray> headLines(const QByteArray& head) {
    QList<QByteArray> lines = head.split('\n');
    if (!lines.isEmpty())
        lines.removeFirst();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The Content-Length of a head: 0 when absent, -1 when it is not a plain number.
qint64 contentLength(const QByteArray& head) {
    for (const QByteArray& line : headLines(head)) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok || n < 0 || value.startsWith('+') || value.startsWith('-'))
            return -1;
        return n;
    }
    return 0;
}

} // namespace

WebRequest WebRequest::parse(const QByteArray& raw, bool secure) {
    WebRequest r;
    r.raw = raw;
    r.secure = secure;
    const qsizetype end = headEnd(raw);
    const QByteArray head = end < 0 ? raw : raw.left(end);
    if (end >= 0)
        r.body = raw.mid(end);
    const qsizetype lf = raw.indexOf('\n');
    r.requestLine = QString::fromUtf8(lf < 0 ? raw : raw.left(lf));
    const qsizetype blank = r.requestLine.indexOf(QLatin1Char(' '));
    r.method = blank < 0 ? QString() : r.requestLine.left(blank);

    // The path runs from the first "/" to " HTTP/". A line without " HTTP/" (or with its
    // first "/" behind it) ends the path at the first blank or at the line's end.
    const qsizetype slash = r.requestLine.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString rest = r.requestLine.mid(slash + 1);
        qsizetype stop = rest.indexOf(QLatin1String(" HTTP/"));
        if (stop < 0 || r.requestLine.indexOf(QLatin1String(" HTTP/")) < slash) {
            stop = rest.indexOf(QLatin1Char(' '));
            QString line = stop < 0 ? rest : rest.left(stop);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            r.path = line;
        } else {
            r.path = rest.left(stop);
        }
    }
    const qsizetype q = r.path.indexOf(QLatin1Char('?'));
    r.pageName = q < 0 ? r.path : r.path.left(q);
    if (q >= 0) {
        const qsizetype q2 = r.path.indexOf(QLatin1Char('?'), q + 1);
        r.query = q2 < 0 ? r.path.mid(q + 1) : r.path.mid(q + 1, q2 - q - 1);
    }

    for (const QByteArray& line : headLines(head)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        r.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return r;
}

QByteArray WebRequest::header(const QByteArray& name) const {
    const QByteArray lower = name.toLower();
    for (const auto& h : headers) {
        if (h.first == lower)
            return h.second;
    }
    return {};
}

QByteArray WebRequest::cookie(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first != "cookie")
            continue;
        for (const QByteArray& part : h.second.split(';')) {
            const QByteArray pair = part.trimmed();
            const qsizetype eq = pair.indexOf('=');
            if (eq > 0 && pair.left(eq) == name)
                return pair.mid(eq + 1);
        }
    }
    return {};
}

qsizetype RequestReader::findHeadEnd() {
    // An empty line is a LF followed by LF, or by CR LF.
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    for (; m_scanned < size; ++m_scanned) {
        const char c = data[m_scanned];
        if (c == '\n') {
            if (m_line != Line::Text)
                return ++m_scanned;
            m_line = Line::AfterLf;
        } else if (c == '\r' && m_line == Line::AfterLf) {
            m_line = Line::AfterLfCr;
        } else {
            m_line = Line::Text;
        }
    }
    return -1;
}

RequestReader::State RequestReader::feed(const QByteArray& bytes) {
    if (m_state != State::Reading)
        return m_state;
    m_bytes.append(bytes);
    if (m_headEnd < 0) {
        m_headEnd = findHeadEnd();
        if (m_headEnd < 0)
            return m_state = m_bytes.size() > kMaxRequest ? State::HeadTooLarge : State::Reading;
        if (m_headEnd > kMaxRequest)
            return m_state = State::HeadTooLarge;
        const qint64 length = contentLength(m_bytes.left(m_headEnd));
        if (length < 0)
            return m_state = State::Malformed;
        if (m_headEnd + length > kMaxRequest)
            return m_state = State::BodyTooLarge;
        m_bodyLength = length;
    }
    if (m_bytes.size() - m_headEnd < m_bodyLength)
        return m_state;
    // Bytes past the announced body belong to no request of ours.
    m_bytes.truncate(m_headEnd + m_bodyLength);
    return m_state = State::Complete;
}

namespace WebQuery {

QList<Field> fields(const QString& query) {
    QList<Field> out;
    if (query.isEmpty())
        return out;
    for (const QString& part : query.split(QLatin1Char('&'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) {
            out.append({part, QString()});
            continue;
        }
        const qsizetype next = part.indexOf(QLatin1Char('='), eq + 1);
        out.append({part.left(eq), next < 0 ? part.mid(eq + 1) : part.mid(eq + 1, next - eq - 1)});
    }
    return out;
}

QString firstValue(const QString& query) {
    const qsizetype eq = query.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    const qsizetype next = query.indexOf(QLatin1Char('='), eq + 1);
    return next < 0 ? query.mid(eq + 1) : query.mid(eq + 1, next - eq - 1);
}

qint32 number(const QString& text, bool* found) {
    if (found)
        *found = false;
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    bool any = false;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        n = n * 10 + text.at(i).digitValue();
        if (n > std::numeric_limits<qint32>::max())
            n = std::numeric_limits<qint32>::max();
        any = true;
        ++i;
    }
    if (!any)
        return 0;
    if (found)
        *found = true;
    return qint32(negative ? -n : n);
}

QString value(const QList<Field>& list, const QString& key) {
    for (const Field& f : list) {
        if (f.key.compare(key, Qt::CaseInsensitive) == 0)
            return f.value;
    }
    return {};
}

QString decode(const QString& value) {
    QByteArray bytes = value.toUtf8();
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QList<Field> formFields(const QByteArray& text) {
    QList<Field> out;
    if (text.isEmpty())
        return out;
    for (const QByteArray& part : text.split('&')) {
        const qsizetype eq = part.indexOf('=');
        const QString key = QString::fromUtf8(eq < 0 ? part : part.left(eq));
        const QString val = eq < 0 ? QString() : QString::fromUtf8(part.mid(eq + 1));
        out.append({decode(key), decode(val)});
    }
    return out;
}

QString encode(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace WebQuery
