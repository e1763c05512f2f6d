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

// One parse of one answer: the text and its resumable position together.
//   Globals::TagParser p(answer);
//   while (true) {
//       const QString id = p.ParseKey("e2eventid");
//       if (id == Globals::NotFound()) break;
//       const QString start = p.ParseKey("e2eventstart");
//       ...
//   }
class TagParser {
public:
    explicit TagParser(const QString& text = QString()) : text_(text) {}

    // Resumed search by default; resume false starts from the beginning of the text.
    QString ParseKey(const QString& key, bool resume = true) {
        return Globals::ParseKey(key, text_, resume, parseStart_);
    }
    void ParseKeyReset() { parseStart_ = 0; }
    // A new text to read, from its beginning.
    void setText(const QString& text) {
        text_ = text;
        parseStart_ = 0;
    }
    const QString& text() const { return text_; }
    int ParseStart() const { return parseStart_; }

private:
    QString text_;
    int parseStart_ = 0;
};

// Escapes the command of a receiver request (path and query) before it goes into the URL.
QString HtmlString(const QString& text);
// Undoes the entity escaping of a value read from a receiver answer (one level only).
QString ClearAmp(const QString& text);
// A hexadecimal field without leading zeros; "0" when nothing is left.
QString ClearHex(const QString& text);
// Makes text safe for a page of the built-in web server: "<", ">", "&", the double quote
// and everything outside printable ASCII become character references.
QString StringToHTML(const QString& text);

} // namespace Globals
