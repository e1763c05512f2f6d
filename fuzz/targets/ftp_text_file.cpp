// A text file on the receiver opened in the FTP editor, edited and saved, then opened again,
// the edit undone and saved again. Unchanged text gives the file's bytes with every line end
// (CR, LF or CR LF) an LF, as a receiver's scripts want them; the edited text reads back as it
// was edited; and with the edit undone the file is those bytes again, byte-order marks and all.
// Input: the file's bytes.
#include "../FuzzTarget.h"

#include "ftp/FtpTextFile.h"

// Named: the replay program builds every target into one unit.
namespace ftpTextFile {

// The bytes with every line end an LF.
QByteArray withLf(QByteArray bytes) {
    return bytes.replace("\r\n", "\n").replace('\r', '\n');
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
    FUZZ_CHECK(opened.encode(opened.text) == ftpTextFile::withLf(bytes), "unchanged text gives the same bytes, LF");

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
    FUZZ_CHECK(back == ftpTextFile::withLf(bytes), QString::fromLatin1(back.toPercentEncoding()));
    return 0;
}
