#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One request of a browser as the web server read it: the whole head and the body its
// Content-Length announces. The page name and the query are cut from the request line as they
// stand (no percent-decoding); only form values are decoded, and only where a page reads them.
struct WebRequest {
    QByteArray raw;
    // The text before the first LF (a CR before it stays).
    QString requestLine;
    QString method;
    // The text after the first "/" of the request line up to " HTTP/".
    QString path;
    // The path up to its first "?".
    QString pageName;
    // The text between the first and the second "?" of the path.
    QString query;
    // Head fields in arrival order, names in lower case.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The request came over TLS.
    bool secure = false;

    static WebRequest parse(const QByteArray& raw, bool secure = false);

    bool isPost() const { return method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0; }
    // The first head field of that name (any case), empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The value of the cookie of that name, empty when absent.
    QByteArray cookie(const QByteArray& name) const;
};

// Reads a request as it arrives in pieces: complete once the head has ended with an empty line
// (CRLF or LF) and the body has all the bytes its Content-Length gives. A request larger than
// kMaxRequest is refused.
//
// Each byte of the head is looked at once, however small the pieces: the search for the empty
// line goes on where the previous piece left it, so the work per client is bounded by the
// request's size.
class RequestReader {
public:
    static constexpr qsizetype kMaxRequest = 64 * 1024;
    enum class State { Reading, Complete, HeadTooLarge, BodyTooLarge, Malformed };

    State feed(const QByteArray& bytes);
    State state() const { return m_state; }
    const QByteArray& bytes() const { return m_bytes; }
    // Bytes examined so far in the search for the head's end.
    qsizetype scannedBytes() const { return m_scanned; }

private:
    // Where the head ends (just after its empty line), or -1 while it has not ended.
    qsizetype findHeadEnd();

    QByteArray m_bytes;
    qsizetype m_headEnd = -1;
    qsizetype m_bodyLength = 0;
    // The search's place: the next byte to look at and what the bytes before it were.
    qsizetype m_scanned = 0;
    enum class Line { Text, AfterLf, AfterLfCr } m_line = Line::Text;
    State m_state = State::Reading;
};

// Query and form fields. A query's fields are split at "&"; a field's key is the text before its
// first "=", its value the text after it up to the next "=".
namespace WebQuery {

struct Field {
    QString key;
    QString value;
};
QList<Field> fields(const QString& query);
// The value of the first field, whatever its key.
QString firstValue(const QString& query);
// The number at the start of text (an optional minus and digits), 0 when there is none; *found
// (may be null) tells whether there was one.
qint32 number(const QString& text, bool* found = nullptr);
// The value of the first field whose key matches (any case); empty when none does.
QString value(const QList<Field>& fields, const QString& key);

// Decodes a form value once: "+" is a blank, %XX a byte, the bytes UTF-8.
QString decode(const QString& value);
// The fields of an application/x-www-form-urlencoded text, keys and values decoded once; a
// value may then hold "=" and "&".
QList<Field> formFields(const QByteArray& text);
// Encodes text for a query value (everything but unreserved characters as %XX of its UTF-8).
QString encode(const QString& text);

} // namespace WebQuery
