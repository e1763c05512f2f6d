#pragma once
#include <QByteArray>
#include <QString>

// A receiver text file as the built-in editor reads and writes it: UTF-8 when the bytes are
// valid UTF-8, else Latin-1; the byte-order mark and the line-end style are kept, so text put
// back unchanged gives the same bytes.
struct FtpTextFile {
    enum class LineEnd { LF, CRLF, CR };

    bool valid = false; // false: the bytes hold NUL (no text file)
    bool utf8 = true;
    bool bom = false;
    LineEnd lineEnd = LineEnd::LF;
    QString text; // line ends as "\n"

    static FtpTextFile decode(const QByteArray& bytes);
    // The bytes for text in this file's form.
    QByteArray encode(const QString& text) const;

    // The bytes read, for text that was not changed (mixed line ends stay as they were).
    QByteArray original;
};
