#pragma once
#include <QByteArray>
#include <QString>

// Texts in the legacy single-byte sets (ISO-8859-x, Mac Roman) that receivers, old preset
// files and some browsers still use. Qt covers only Latin-1 itself; the rest goes through iconv.
namespace Charset {

// Decodes bytes in the named set ("ISO-8859-7", "MACINTOSH", ...). Bytes the set does not
// define become U+FFFD. An unknown set name yields the bytes read as Latin-1.
QString decode(const QByteArray& bytes, const char* charset);

// Encodes text into the named set; characters the set cannot hold become "?".
// An unknown set name yields UTF-8.
QByteArray encode(const QString& text, const char* charset);

// True when iconv knows the set.
bool isKnown(const char* charset);

// The text with every byte kept undecoded (PathBytes: U+DC80..U+DCFF, a name in Latin-1 from an
// older PC tool) as the Latin-1 letter it most likely stands for: for a name that is to be read
// where only whole characters can go (a text file, the clipboard, a program's argument).
QString keptBytesAsLatin1(const QString& text);

} // namespace Charset
