/*
 * Turns a file's bytes into editable text and back: decode settles encoding, mark and line ends,
 * and encode follows the flags it recorded so that the text goes out in the same form.
 */
#include "ftp/FtpTextFile.h"

#include <QStringDecoder>

FtpTextFile FtpTextFile::decode(const QByteArray& bytes) {
    FtpTextFile f;
    f.original = bytes;
    if (bytes.contains('\0'))
        return f;
    f.valid = true;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        f.bom = true;
        body.remove(0, 3);
    }
    // The file form carries one mark (stripped above); a second one is text and stays.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(body);
    // Bytes that are not valid UTF-8 are read again whole, any mark included, because Latin-1
    // gives every byte a character: a lone E9 becomes "é".
    if (utf8.hasError()) {
        f.utf8 = false;
        f.bom = false;
        body = bytes;
        text = QString::fromLatin1(body);
    }
    // CR LF goes first; in the other order one "\r\n" would become two line ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    f.text = text;
    return f;
}

QByteArray FtpTextFile::encode(const QString& edited) const {
    if (edited == text && !original.isEmpty() && !original.contains('\r'))
        return original;
    QString t = edited;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    if (utf8) {
        if (bom)
            out = "\xEF\xBB\xBF";
        out += t.toUtf8();
    } else {
        // Characters Latin-1 cannot hold would be lost: such a text goes out as UTF-8.
        bool fits = true;
        for (QChar c : t)
            if (c.unicode() > 0xFF) {
                fits = false;
                break;
            }
        out = fits ? t.toLatin1() : t.toUtf8();
    }
    return out;
}
