/*
 * Converts between the bytes of an EIT file and a title, short text and extended description.
 * Reading walks the descriptors behind a 12-byte head, strips each text's charset selector and
 * decodes the rest; building picks one coding for each text, cuts the description into pieces and
 * fills in the descriptor loop length last. The first 10 bytes of the head travel as an opaque
 * Header, so a rebuilt file can keep those of an existing one, while headerFor makes a new one
 * from a start time and length. Failures come back as an empty optional or as an error text beside
 * empty bytes.
 */
#include "movies/EitFile.h"

#include "platform/sys/Charset.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace EitFile {

namespace {

// These limits come from the field widths. An extended descriptor's length byte holds 6 + piece,
// at most 254 here; the short one holds 5 + both texts, at most 255. Pieces are numbered in four
// bits, and the loop length has twelve.
constexpr int kPieceBytes = 248;
constexpr int kShortTextBytes = 250;
constexpr int kMaxPieces = 16;
constexpr int kMaxLoop = 4095;
constexpr qint64 kMjdOfUnixEpoch = 40587;

// Packs two decimal digits into one byte: 45 becomes 0x45. The value must lie in 0 to 99, as a
// larger one overflows the high digit.
char bcd(int value) {
    return char(((value / 10) << 4) | (value % 10));
}

// Which text of which set follows a selector, and how many bytes the selector takes.
struct Table {
    int selectorBytes = 0;
    const char* charset = nullptr; // nullptr: the default table
};

Table tableOf(const QByteArray& b) {
    if (b.isEmpty())
        return {};
    // Bytes from 0x20 up are already text, so nothing is skipped and the default table applies.
    const unsigned char first = uchar(b.at(0));
    if (first >= 0x20)
        return {};
    static const char* const iso[] = {"ISO-8859-5",  "ISO-8859-6",  "ISO-8859-7",  "ISO-8859-8",
                                      "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11", "ISO-8859-12",
                                      "ISO-8859-13", "ISO-8859-14", "ISO-8859-15"};
    // The single-byte selectors start at part 5 of ISO 8859: 0x05 gives index 4, ISO-8859-9.
    if (first >= 0x01 && first <= 0x0B)
        return {1, iso[first - 1]};
    if (first == 0x10) {
        // A selector cut short takes all the bytes there are, so none of it is shown as text.
        if (b.size() < 3)
            return {int(b.size()), "ISO-8859-1"};
        static const char* const parts[] = {"ISO-8859-1",  "ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",
                                            "ISO-8859-4",  "ISO-8859-5",  "ISO-8859-6",  "ISO-8859-7",
                                            "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11",
                                            "ISO-8859-1",  "ISO-8859-13", "ISO-8859-14", "ISO-8859-15"};
        // The two bytes after 0x10 form a big-endian part number: 10 00 02 selects ISO-8859-2.
        // Numbers outside 1 to 15 fall back to Latin-1, which also keeps the index inside the
        // array.
        const int n = (uchar(b.at(1)) << 8) | uchar(b.at(2));
        return {3, n >= 1 && n <= 15 ? parts[n] : "ISO-8859-1"};
    }
    switch (first) {
    case 0x11:
        return {1, "UTF-16BE"};
    case 0x12:
        return {1, "EUC-KR"};
    case 0x13:
        return {1, "GB2312"};
    case 0x14:
        return {1, "BIG5"};
    case 0x15:
        return {1, "UTF-8"};
    case 0x1F:
        return {b.size() >= 2 ? 2 : 1, "ISO-8859-1"};
    default:
        return {1, "ISO-8859-1"};
    }
}

// The text's control codes: 0x8A (in the multi-byte tables U+E08A) is a line break, the
// emphasis switches and the other C1 codes are dropped. So is a byte-order mark, wherever it
// stands: UTF-8 reading drops a leading one, so a text that kept one would not read back.
QString withoutControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0x8A || u == 0xE08A)
            out.append(QLatin1Char('\n'));
        else if (!((u >= 0x80 && u <= 0x9F) || (u >= 0xE080 && u <= 0xE09F) || u == 0xFEFF))
            out.append(c);
    }
    return out;
}

// The body comes without its selector. Pure ASCII in the default table reads the same as Latin-1,
// so the ISO 6937 converter is called only when a byte of 0x80 or above occurs.
QString decodeBody(const QByteArray& body, const char* charset) {
    if (!charset) {
        bool ascii = true;
        for (const char c : body)
            ascii = ascii && uchar(c) < 0x80;
        return withoutControls(ascii ? QString::fromLatin1(body) : Charset::decode(body, "ISO_6937"));
    }
    const QByteArray name(charset);
    if (name == "UTF-8")
        return withoutControls(QString::fromUtf8(body));
    if (name == "ISO-8859-1")
        return withoutControls(QString::fromLatin1(body));
    return withoutControls(Charset::decode(body, charset));
}

bool isPlainAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool fitsLatin1(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

enum class Coding { Ascii, Latin1, Utf8 };

// Picks the narrowest coding that holds the whole text. Latin-1 is kept apart from ASCII because
// its upper half needs a selector: without one, decodeBody would read those bytes as ISO 6937.
Coding codingOf(const QString& text) {
    return isPlainAscii(text) ? Coding::Ascii : fitsLatin1(text) ? Coding::Latin1 : Coding::Utf8;
}

QByteArray selectorFor(Coding coding, QChar first) {
    switch (coding) {
    case Coding::Ascii:
        // A leading control character would read as a selector.
        return first.unicode() < 0x20 ? QByteArrayLiteral("\x10\x00\x01") : QByteArray();
    case Coding::Latin1:
        return QByteArrayLiteral("\x10\x00\x01");
    case Coding::Utf8:
        return QByteArrayLiteral("\x15");
    }
    return {};
}

// Returns the bytes of the character at this position and sets length to the UTF-16 units it
// takes. A surrogate pair counts as one character, so a cut never splits it; pairs occur only
// under Utf8, since the other codings exclude units above 0xFF.
QByteArray charBytes(Coding coding, const QString& text, qsizetype at, qsizetype& length) {
    length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    if (coding == Coding::Utf8)
        return text.mid(at, length).toUtf8();
    return QByteArray(1, char(text.at(at).unicode()));
}

// The extended description in pieces of at most kPieceBytes, each with its own selector,
// cut between characters.
QList<QByteArray> pieces(const QString& text) {
    QList<QByteArray> out;
    // Empty text still yields one empty piece, so build writes one extended descriptor, numbered 0
    // of 0.
    if (text.isEmpty()) {
        out.append(QByteArray());
        return out;
    }
    const Coding coding = codingOf(text);
    qsizetype at = 0;
    while (at < text.size()) {
        // The selector is chosen anew for each piece: in ASCII text, a piece that happens to start
        // with a line break needs one although its neighbours have none. It counts toward the
        // limit, so a piece of three-byte UTF-8 characters holds 82 of them, 1 + 246 bytes. A
        // selector and one character always fit, so the outer loop advances.
        QByteArray piece = selectorFor(coding, text.at(at));
        while (at < text.size()) {
            qsizetype length = 1;
            const QByteArray c = charBytes(coding, text, at, length);
            if (piece.size() + c.size() > kPieceBytes)
                break;
            piece += c;
            at += length;
        }
        out.append(piece);
    }
    return out;
}

// Writes the twelve-bit length big-endian into bytes 10 and 11 and clears the upper four bits: 300
// becomes 01 2C. The array must already hold 12 bytes.
void putLoopLength(QByteArray& bytes, int loop) {
    bytes[10] = char((loop >> 8) & 0x0F);
    bytes[11] = char(loop & 0xFF);
}

} // namespace

// The explicit size is needed because the bytes contain zeros, at which a plain C string would
// end.
Header defaultHeader() {
    return {QByteArray("\x45\x18\xD7\x5C\x04\x25\x00\x01\x26\x00", 10), QByteArrayLiteral("DEU")};
}

// Builds the 10 bytes in order: id (2), Modified Julian Date (2), start time in BCD (3), duration
// in BCD (3). For start 1700000000, day 19675 gives MJD 60262, stored as EB 66, and the remaining
// 80000 seconds give 22 13 20.
QByteArray eventBytes(quint16 eventId, qint64 unixStart, qint64 durationSeconds) {
    QByteArray b;
    b.append(char(eventId >> 8)).append(char(eventId & 0xFF));
    // Rounds down before 1970 too, so inDay stays within 0 to 86399: -1 gives day -1 and 23:59:59.
    const qint64 days = unixStart >= 0 ? unixStart / 86400 : (unixStart - 86399) / 86400;
    const qint64 mjd = kMjdOfUnixEpoch + days;
    const qint64 inDay = unixStart - days * 86400;
    b.append(char((mjd >> 8) & 0xFF)).append(char(mjd & 0xFF));
    b.append(bcd(int(inDay / 3600))).append(bcd(int(inDay / 60 % 60))).append(bcd(int(inDay % 60)));
    // Two BCD digits of hours end at 99, hence the clamp to 99:59:59.
    const qint64 d = qBound(qint64(0), durationSeconds, qint64(99 * 3600 + 59 * 60 + 59));
    b.append(bcd(int(d / 3600))).append(bcd(int(d / 60 % 60))).append(bcd(int(d % 60)));
    return b;
}

// An existing file that can be read wins: its header is returned unchanged, and start and length
// are ignored. Otherwise the default header is used, with start and duration replaced when a
// positive start is known.
Header headerFor(const QByteArray& existingEit, qint64 unixStart, const QString& length) {
    if (const auto old = read(existingEit))
        return old->header;
    Header h = defaultHeader();
    if (unixStart <= 0)
        return h;
    // The receiver's lengths read "m:ss"; a third field counts hours first.
    qint64 duration = -1;
    const QStringList parts = length.trimmed().split(QLatin1Char(':'));
    bool ok = !length.trimmed().isEmpty() && parts.size() >= 2 && parts.size() <= 3;
    // Beyond what the header holds (eventBytes caps it), a length stops growing: no field,
    // however long its number, can make it wrap.
    constexpr qint64 kLongest = 100 * 3600;
    qint64 seconds = 0;
    for (const QString& p : parts) {
        bool n = false;
        const qint64 v = p.toLongLong(&n);
        ok = ok && n && v >= 0;
        if (!ok)
            break;
        // Each field shifts the sum by 60: "90:30" gives 5430 seconds and "1:30:05" gives 5405.
        seconds = std::min(seconds * 60 + std::min(v, kLongest), kLongest);
    }
    if (ok)
        duration = seconds;
    const quint16 id = quint16((uchar(h.event.at(0)) << 8) | uchar(h.event.at(1)));
    QByteArray event = eventBytes(id, unixStart, duration < 0 ? 0 : duration);
    // With an unusable length, the default header's duration bytes stay in place instead of a zero
    // duration.
    if (duration < 0)
        event.replace(7, 3, h.event.mid(7, 3));
    h.event = event;
    return h;
}

std::optional<Event> read(const QByteArray& bytes) {
    if (bytes.size() < 12)
        return std::nullopt;
    Event e;
    e.header.event = bytes.left(10);
    e.header.language.clear();
    const int loop = ((uchar(bytes.at(10)) & 0x0F) << 8) | uchar(bytes.at(11));
    // A loop length reaching past the data is cut to what is there, so a truncated file still
    // yields its leading texts.
    const qsizetype end = qMin<qsizetype>(bytes.size(), 12 + loop);
    QList<QByteArray> extended;
    bool sawShort = false;
    qsizetype pos = 12;
    while (pos + 2 <= end) {
        const unsigned char tag = uchar(bytes.at(pos));
        const int length = uchar(bytes.at(pos + 1));
        const QByteArray body = bytes.mid(pos + 2, qMin<qsizetype>(length, end - pos - 2));
        // Only the first short descriptor counts. Its language replaces one taken from an earlier
        // extended descriptor, which serves only while none is set.
        if (tag == 0x4D && body.size() >= 4 && !sawShort) {
            sawShort = true;
            e.header.language = body.left(3);
            const int t = uchar(body.at(3));
            e.title = decodeText(body.mid(4, t));
            if (body.size() > 4 + t) {
                const int s = uchar(body.at(4 + t));
                e.shortText = decodeText(body.mid(5 + t, s));
            }
        } else if (tag == 0x4E && body.size() >= 5) {
            if (e.header.language.isEmpty())
                e.header.language = body.mid(1, 3);
            // The item list is stepped over unread; the text's length byte follows it. Pieces are
            // collected in file order, without looking at their numbers.
            const int items = uchar(body.at(4));
            if (body.size() > 5 + items) {
                const int c = uchar(body.at(5 + items));
                extended.append(body.mid(6 + items, c));
            }
        }
        // Steps by the declared length, so descriptors with other tags are skipped whole.
        pos += 2 + length;
    }
    if (!sawShort && extended.isEmpty())
        return std::nullopt;
    if (e.header.language.size() != 3)
        e.header.language = defaultHeader().language;
    // A character may run on into the next descriptor: pieces of one table are joined
    // before they are read.
    const Table first = extended.isEmpty() ? Table{} : tableOf(extended.first());
    bool sameTable = true;
    // The joined text keeps the selector once, at its front. With UTF-8 pieces 15 … C3 and 15 A4
    // …, joining restores C3 A4, which neither piece could decode alone.
    QByteArray joined = extended.isEmpty() ? QByteArray() : extended.first().left(first.selectorBytes);
    for (const QByteArray& piece : extended) {
        const Table t = tableOf(piece);
        sameTable = sameTable && t.charset == first.charset && piece.left(t.selectorBytes) ==
                                                                     extended.first().left(first.selectorBytes);
        joined += piece.mid(t.selectorBytes);
    }
    if (sameTable) {
        e.extended = decodeText(joined);
    } else {
        // Pieces with differing selectors are decoded one by one, as a single table would misread
        // some of them.
        for (const QByteArray& piece : extended)
            e.extended += decodeText(piece);
    }
    return e;
}

QByteArray encodeText(const QString& text) {
    if (text.isEmpty())
        return {};
    const Coding coding = codingOf(text);
    const QByteArray selector = selectorFor(coding, text.at(0));
    return selector + (coding == Coding::Utf8 ? text.toUtf8() : text.toLatin1());
}

QString decodeText(const QByteArray& bytes) {
    const Table t = tableOf(bytes);
    return decodeBody(bytes.mid(t.selectorBytes), t.charset);
}

// Returns the file's bytes with an empty error, or no bytes and a message for the user. The limits
// are checked on encoded sizes, selectors included, before these are squeezed into single length
// bytes.
Built build(const Header& header, const QString& title, const QString& shortText, const QString& extended) {
    QString ext = extended;
    ext.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray t = encodeText(title);
    const QByteArray s = encodeText(shortText);
    if (t.size() + s.size() > kShortTextBytes)
        return {{},
                QStringLiteral("The title and the short description are too long for the EIT file: %1 bytes, "
                               "at most %2 together.")
                    .arg(t.size() + s.size())
                    .arg(kShortTextBytes)};
    const QList<QByteArray> parts = pieces(ext);
    if (parts.size() > kMaxPieces)
        return {{},
                QStringLiteral("The description is too long for the EIT file: it needs %1 parts, at most %2 fit.")
                    .arg(parts.size())
                    .arg(kMaxPieces)};
    QByteArray language = header.language.left(3);
    while (language.size() < 3)
        language.append(' ');

    // A header of another size is replaced, because the loop length and the descriptors sit at
    // fixed offsets behind 10 bytes.
    QByteArray out = header.event.size() == 10 ? header.event : defaultHeader().event;
    out.append(2, '\0');
    out.append(char(0x4D)).append(char(5 + t.size() + s.size())).append(language);
    out.append(char(t.size())).append(t).append(char(s.size())).append(s);
    int loop = 7 + int(t.size() + s.size());
    const int last = int(parts.size()) - 1;
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray& piece = parts.at(i);
        // The high four bits number the piece and the low four name the last one: three pieces
        // carry 02, 12 and 22. The zero byte that follows the language says there are no items.
        out.append(char(0x4E)).append(char(6 + piece.size())).append(char((i << 4) | last)).append(language);
        out.append('\0').append(char(piece.size())).append(piece);
        loop += 8 + int(piece.size());
    }
    // Can still fail after the earlier checks: 15 full pieces take 3840 bytes, and a full title
    // and short text 257, together 4097.
    if (loop > kMaxLoop)
        return {{},
                QStringLiteral("The texts are too long for the EIT file: %1 bytes of descriptors, at most %2.")
                    .arg(loop)
                    .arg(kMaxLoop)};
    putLoopLength(out, loop);
    // These two bytes come after the length is set and are not counted in it, so read stops before
    // them.
    out.append(char(0x50)).append(char(0x0A));
    return {out, {}};
}

} // namespace EitFile
