#pragma once
#include <QString>

// Taking receiver answers apart by tag search, and the small text escapers beside it.
namespace Globals {

// What ParseKey answers for an element it does not find.
inline QString NotFound() {
    return QStringLiteral("not!found");
}

// Searches text for <key>...</key> (letter case ignored, no attributes) and returns what
// stands between the tags, or NotFound(). parseStart is the caller's resumable position:
// 0 or below means the start of the text; after a hit it holds the 1-based position of the
// "<" of the closing tag, so the next resumed search starts there. resume false starts
// again at the beginning. An opening tag without a closing tag (an answer cut off) answers
// NotFound() and moves parseStart past the end of the text, so every further resumed
// search of that text ends as well.
QString ParseKey(const QString& key, const QString& text, bool resume, int& parseStart);

// A single value: the first <key> element of text, or NotFound().
QString ParseKey(const QString& key, const QString& text);
// The same with its character references decoded (ClearAmp): for an element holding text.
QString ParseText(const QString& key, const QString& text);

// One parse of one answer: the text and its resumable position together.
//   Globals::TagParser p(answer);
//   while (p.NextRecord("e2event")) {
//       const QString id = p.ParseKey("e2eventid");
//       const QString start = p.ParseKey("e2eventstart");
//       ...
//   }
// Inside a record an element the record lacks is NotFound() at once: the search never runs on
// through the rest of the answer (which made long answers quadratic) or takes the element of
// a later record. Without records the search runs on to the end of the text.
class TagParser {
public:
    explicit TagParser(const QString& text = QString()) : text_(text) {}

    // Resumed search by default; resume false starts from the beginning of the text and leaves
    // the record.
    QString ParseKey(const QString& key, bool resume = true);
    // The resumed ParseKey of an element holding text, its character references decoded.
    QString Text(const QString& key);
    // Steps to the next <record> element (attributes allowed); ParseKey then searches only
    // inside it. False when no further record follows, or when it is cut off (the answer ended
    // inside it; every further search ends as well).
    bool NextRecord(const QString& record);
    void ParseKeyReset() {
        parseStart_ = 0;
        recordEnd_ = -1;
    }
    // A new text to read, from its beginning.
    void setText(const QString& text) {
        text_ = text;
        ParseKeyReset();
    }
    const QString& text() const { return text_; }
    int ParseStart() const { return parseStart_; }

private:
    QString text_;
    int parseStart_ = 0;
    // Where the current record's closing tag starts; -1 outside records.
    qsizetype recordEnd_ = -1;
};

// Escapes the command of a receiver request (path and query) before it goes into the URL.
QString HtmlString(const QString& text);
// Decodes the character references of a value read from a receiver answer, once: "&amp;",
// "&lt;", "&gt;", "&quot;", "&apos;", "&#n;" and "&#xh;", the apostrophe some web interfaces
// escape twice ("&amp;#39;") and an ampersand sent as "%26amp%3B". Anything else, an unknown
// or unfinished reference included, stays as it is. Apply it once, where the answer is read.
QString ClearAmp(const QString& text);
// A hexadecimal field without leading zeros; "0" when nothing is left.
QString ClearHex(const QString& text);
// Makes text safe for a page of the built-in web server: "<", ">", "&", the double quote
// and everything outside printable ASCII become character references.
QString StringToHTML(const QString& text);

} // namespace Globals
