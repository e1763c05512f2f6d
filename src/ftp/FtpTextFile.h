#pragma once
#include <QByteArray>
#include <QString>

// A receiver text file as the built-in editor reads and writes it: UTF-8 when the bytes are
// valid UTF-8, else Latin-1; the byte-order mark is kept. Lines are read ending in CR, LF or
// CR LF and written ending in LF, which the receiver's scripts and configuration files take.
struct FtpTextFile {
    bool valid = false; // false: the bytes hold NUL (no text file)
    bool utf8 = true;
    bool bom = false;
    QString text; // line ends as "\n"

    static FtpTextFile decode(const QByteArray& bytes);
    // The bytes for text in this file's encoding, every line ending in LF.
    QByteArray encode(const QString& text) const;

    // The bytes read: an unchanged text whose lines end in LF gives them back as they were.
    QByteArray original;
};
