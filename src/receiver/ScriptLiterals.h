// Reading the JavaScript literals of the Enigma1 web pages (the zap page's arrays, the /data
// page's variables), so that a ";", a ")" or an escaped quote inside a string stays text.
#pragma once

#include <QString>
#include <QStringList>

namespace Dreambox {

// The string literal whose opening quote (" or ') is at openQuote, its escapes resolved.
// end gets the position after its closing quote, or -1 when the page ends inside it.
QString scriptString(const QString& page, qsizetype openQuote, qsizetype* end);

// The elements of an array literal whose first element starts at or after from (the position
// just after "new Array("), up to its closing ")". A bare element (a number) is taken as it is
// written, trimmed. end gets the position after the ")", or -1 when the page ends first; then
// the elements read whole so far are returned.
QStringList scriptArray(const QString& page, qsizetype from, qsizetype* end);

} // namespace Dreambox
