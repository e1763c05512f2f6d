// A text file on the receiver opened in the FTP editor, edited and saved, then opened again,
// the edit undone and saved again. Unchanged text gives the file's bytes; the edited text
// reads back as it was edited; and with the edit undone the file is the same bytes again,
// byte-order marks and all, when its line ends were of one kind (any edit writes every line
// end in the file's first kind). Input: the file's bytes.
#include "../FuzzTarget.h"

#include "ftp/FtpTextFile.h"

// Named: the replay program builds every target into one unit.
namespace ftpTextFile {

// Whether the line ends are all CR LF, all CR or all LF (or there are none).
bool oneKindOfLineEnd(const QByteArray& bytes) {
    int crlf = 0, cr = 0, lf = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
            ++crlf;
            ++i;
        } else if (bytes.at(i) == '\r') {
            ++cr;
        } else if (bytes.at(i) == '\n') {
            ++lf;
        }
    }
    return (crlf > 0) + (cr > 0) + (lf > 0) <= 1;
}

} // namespace ftpTextFile

FUZZ_TARGET(ftp_text_file) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const FtpTextFile opened = FtpTextFile::decode(bytes);
    if (!opened.valid) {
        FUZZ_CHECK(bytes.contains('\0'));
        return 0;
    }
    FUZZ_CHECK(!opened.text.contains(QLatin1Char('\r')), opened.text);
    FUZZ_CHECK(opened.encode(opened.text) == bytes, "unchanged text gives the same bytes");

    // A letter typed at a place the input chooses (never inside a surrogate pair).
    qsizetype at = qsizetype(size % size_t(opened.text.size() + 1));
    if (at > 0 && at < opened.text.size() && opened.text.at(at).isLowSurrogate())
        --at;
    QString edited = opened.text;
    edited.insert(at, QLatin1Char('X'));
    const QByteArray saved = opened.encode(edited);
    const FtpTextFile reopened = FtpTextFile::decode(saved);
    FUZZ_CHECK(reopened.valid && reopened.text == edited, reopened.text);
    FUZZ_CHECK(reopened.bom == opened.bom && reopened.utf8 == opened.utf8, "the file keeps its form");

    QString undone = reopened.text;
    undone.remove(at, 1);
    const QByteArray back = reopened.encode(undone);
    if (ftpTextFile::oneKindOfLineEnd(bytes))
        FUZZ_CHECK(back == bytes, QString::fromLatin1(back.toPercentEncoding()));
    else
        FUZZ_CHECK(FtpTextFile::decode(back).text == opened.text, "mixed line ends: the same text");
    return 0;
}
