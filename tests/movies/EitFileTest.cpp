// The ".eit" codec: the record's bytes, the receivers' own files read, limits refused.
#include "movies/EitFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Turns a spaced hex dump into bytes, so expected records can stand in the tables as they are read
// byte by byte: "50 0A" gives the two bytes 0x50 and 0x0A.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A fixture that can't be opened comes back as an empty array, not as a failure of its own;
// callers assert that it isn't empty, so a wrong path shows up there and not as a decoding error.
QByteArray eitFixture(const QString& name) {
    QFile f(QString(FAKEBOX_DIR) + "/data/eit/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixes the header to the default one, so that sizes and offsets in the tests depend on the three
// texts alone.
EitFile::Built buildDefault(const QString& title, const QString& shortText, const QString& extended) {
    return EitFile::build(EitFile::defaultHeader(), title, shortText, extended);
}

TEST(EitFileTest, RecordBytes) {
    const QString a248(248, 'a');
    struct Case {
        const char* name;
        QString title, shortText, extended;
        int size;
        int at;                // where `bytes` must stand
        const char* bytes;     // hex
    };
    // The offsets follow from the layout: 10 event bytes, 2 for the loop length, then the 4D
    // descriptor at 12 (title length at 17), the first 4E at 19 (its text length at 26) and a
    // closing 50 0A. With empty texts that is 12 + 7 + 8 + 2 = 29 bytes. A full 4E piece takes 256
    // bytes, 8 of them overhead, so a second piece starts at 19 + 256. The byte after a 4E's
    // length holds the piece's number in its high half and the last number in its low half: 01,
    // then 11.
    const Case cases[] = {
        {"all empty", "", "", "", 29, 0,
         "45 18 D7 5C 04 25 00 01 26 00 00 0F 4D 05 44 45 55 00 00 4E 06 00 44 45 55 00 00 50 0A"},
        {"title abc", "abc", "", "", 32, 10, "00 12 4D 08 44 45 55 03 61 62 63 00"},
        {"248 characters", "", "", a248, 29 + 248, 19, "4E FE 00 44 45 55 00 F8"},
        {"249 characters: second piece", "", "", a248 + "a", 29 + 249 + 8, 19 + 256,
         "4E 07 11 44 45 55 00 01 61 50 0A"},
        {"249 characters: first piece", "", "", a248 + "a", 29 + 249 + 8, 19, "4E FE 01 44 45 55 00 F8"},
        {"496 characters", "", "", a248 + a248, 29 + 496 + 8, 19 + 256, "4E FE 11 44 45 55 00 F8"},
        {"CR becomes LF in the description", "", "", "a\rb", 32, 26, "03 61 0A 62 50 0A"},
        {"CR LF gives two LF", "", "", "\r\n", 34, 26, "05 10 00 01 0A 0A 50 0A"},
        {"CR kept in title and short text", "a\rb", "c\rd", "", 35, 17, "03 61 0D 62 03 63 0D 64"},
    };
    for (const Case& c : cases) {
        const EitFile::Built b = buildDefault(c.title, c.shortText, c.extended);
        ASSERT_TRUE(b.error.isEmpty()) << c.name;
        EXPECT_EQ(b.bytes.size(), c.size) << c.name;
        const QByteArray want = hex(c.bytes);
        // Compared as spaced hex so that a mismatch prints readably; mid() cuts at the end of the
        // array, so a record that is too short fails here without being read past its end.
        EXPECT_EQ(b.bytes.mid(c.at, want.size()).toHex(' '), want.toHex(' ')) << c.name;
        EXPECT_TRUE(b.bytes.endsWith(hex("50 0A"))) << c.name;
        // The length has 12 bits: the low half of byte 10 and all of byte 11. The empty record has
        // 00 0F there, 15 bytes, which is 29 less the 12 before the loop and the 2 of the closing
        // 50 0A.
        const int loop = ((uchar(b.bytes.at(10)) & 0x0F) << 8) | uchar(b.bytes.at(11));
        EXPECT_EQ(loop, b.bytes.size() - 14) << c.name << ": the loop counts the descriptors only";
    }
}

TEST(EitFileTest, TextsOutsideAsciiCarryTheirTable) {
    struct Case {
        QString text;
        const char* bytes;
    };
    // The first bytes select the table: 10 00 01 is followed by Latin-1 (ä as E4), 15 by UTF-8 (Ω
    // as CE A9). Plain ASCII goes without a selector, and empty text stays empty instead of
    // becoming a lone selector.
    const Case cases[] = {
        {"abc", "61 62 63"},
        {QString::fromUtf8("ä"), "10 00 01 E4"},
        {QString::fromUtf8("Ωx"), "15 CE A9 78"},
        {"\nx", "10 00 01 0A 78"}, // a leading control character would read as a selector
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EitFile::encodeText(c.text).toHex(' '), hex(c.bytes).toHex(' ')) << c.text.toStdString();
        EXPECT_EQ(EitFile::decodeText(EitFile::encodeText(c.text)), c.text);
    }
    // The default table: ASCII as it stands, 0x8A a line break; ISO 6937 puts the accent first.
    EXPECT_EQ(EitFile::decodeText(hex("61 8A 62")), "a\nb");
    EXPECT_EQ(EitFile::decodeText(hex("C8 61")), QString::fromUtf8("ä"));
    EXPECT_EQ(EitFile::decodeText(hex("05 E4")), QString::fromUtf8("ä")); // ISO 8859-9
    EXPECT_EQ(EitFile::decodeText(hex("10 00 02 B1")), QString::fromUtf8("ą"));
    // A byte-order mark is no text, in any table and at any place.
    EXPECT_EQ(EitFile::decodeText(hex("11 00 41 FE FF 00 42")), "AB");
    // Here the mark directly follows the UTF-8 selector; in the UTF-16 text above it stands
    // between two letters.
    EXPECT_EQ(EitFile::decodeText(hex("15 EF BB BF 41")), "A");
}

TEST(EitFileTest, LongTextsAreCutBetweenCharacters) {
    // 130 two-byte characters: a piece holds the selector and 123 of them (247 bytes).
    const QString text(130, QChar(0x3A9));
    const EitFile::Built b = buildDefault("", "", text);
    ASSERT_TRUE(b.error.isEmpty());
    // FD is 253: 6 bytes ahead of the text and 247 (F7) of text, 1 + 123 x 2. One more character
    // would make 249, over the 248 a piece can hold, so one byte stays unused rather than
    // splitting a character.
    EXPECT_EQ(b.bytes.mid(19, 8).toHex(' '), hex("4E FD 01 44 45 55 00 F7").toHex(' '));
    EXPECT_EQ(uchar(b.bytes.at(27)), 0x15);
    const auto back = EitFile::read(b.bytes);
    ASSERT_TRUE(back);
    // The other 7 characters come from the second piece; the texts are equal only if no selector
    // is left in the joined result.
    EXPECT_EQ(back->extended, text);
}

TEST(EitFileTest, TextsBeyondTheRecordAreRefused) {
    // Title and short text share one descriptor whose length is a single byte: 3 for the language,
    // 2 text lengths and 125 + 125 make exactly 255. One more letter, as in the next line, is
    // refused.
    EXPECT_TRUE(buildDefault(QString(125, 'a'), QString(125, 'b'), "").error.isEmpty());
    EXPECT_FALSE(buildDefault(QString(125, 'a'), QString(126, 'b'), "").error.isEmpty());
    // Latin-1 needs its selector: 124 + 3 and 123 + 3 bytes.
    EXPECT_FALSE(buildDefault(QString(124, QChar(0xE4)), QString(123, QChar(0xE4)), "").error.isEmpty());
    // Fifteen full pieces need 7 + 15 x 256 = 3847 bytes, within the 4095 that the 12-bit loop
    // length can express.
    EXPECT_TRUE(buildDefault("", "", QString(15 * 248, 'x')).error.isEmpty());
    // Sixteen full pieces would need a loop of 7 + 16 x 256 bytes.
    EXPECT_FALSE(buildDefault("", "", QString(16 * 248, 'x')).error.isEmpty());
    // Seventeen pieces would also overrun the four-bit piece number, which ends at 15.
    EXPECT_FALSE(buildDefault("", "", QString(17 * 248, 'x')).error.isEmpty());
    const EitFile::Built refused = buildDefault("", "", QString(17 * 248, 'x'));
    // A refusal carries no bytes at all, so no shortened record can be taken for a finished one.
    EXPECT_TRUE(refused.bytes.isEmpty());
}

TEST(EitFileTest, ReceiverFilesReadAndWriteBackAlike) {
    struct Case {
        const char* file;
        const char* title;
        const char* shortText;
        const char* extendedStart;
        const char* extendedEnd;
        const char* language;
    };
    const Case cases[] = {
        {"20111229_1251__ProSieben__The_Big_Bang_Theory.eit", "The Big Bang Theory", "The Big Bang Theory",
         "Der Universitätspräsident", "ist er zunächst schockiert ...", "DEU"},
        {"20111231_0729__ProSieben__The_Big_Bang_Theory.eit", "The Big Bang Theory", "The Big Bang Theory",
         "Sheldon kommt mit der Beziehung", "ht zu seiner Zufriedenheit ...", "DEU"},
        {"20111231_0911__ProSieben__Scrubs__Die_Anfanger.eit", "Scrubs - Die Anfänger", "Scrubs - Die Anfänger",
         "Obwohl Elliot mit Sean", "Übereifer an die neue Arbeit.", "DEU"},
        {"20111231_0936__ProSieben__Scrubs__Die_Anfanger.eit", "Scrubs - Die Anfänger", "Scrubs - Die Anfänger",
         "Dr. Cox kämpft gegen Kelsos Pläne", "Er gesteht Elliot seine Liebe.", "DEU"},
        {"Schneewelt1.eit", "Schneewelt - Eine Weihnachtsgeschichte (1)", "1. Dezember",
         "Am 1. Dezember macht sich die neunjährig", "z vor der Pensionierung steht!", "ger"},
        {"Schneewelt2.eit", "Schneewelt - Eine Weihnachtsgeschichte (2)", "2. Dezember",
         "Am Morgen des 2. Dezembers lernt Selma", "n \"alle Geschichten der Welt\".", "ger"},
        {"simpsons.eit", "Die Simpsons", "Die Simpsons", "Ned Flanders hat die Hoffnung",
         "Ned wähnt sich am Ziel ...", "DEU"},
    };
    for (const Case& c : cases) {
        const QByteArray file = eitFixture(c.file);
        ASSERT_FALSE(file.isEmpty()) << c.file;
        const auto e = EitFile::read(file);
        ASSERT_TRUE(e) << c.file;
        EXPECT_EQ(e->title, QString::fromUtf8(c.title)) << c.file;
        EXPECT_EQ(e->shortText, QString::fromUtf8(c.shortText)) << c.file;
        EXPECT_TRUE(e->extended.startsWith(QString::fromUtf8(c.extendedStart))) << c.file;
        EXPECT_TRUE(e->extended.endsWith(QString::fromUtf8(c.extendedEnd))) << c.file;
        // U+FFFD is what a decoder puts in place of bytes it can't map, so its absence shows that
        // the right table was used throughout.
        EXPECT_FALSE(e->extended.contains(QChar(0xFFFD))) << c.file;
        EXPECT_EQ(e->header.language, QByteArray(c.language)) << c.file;
        EXPECT_EQ(e->header.event, file.left(10)) << c.file;

        // Written again, the file reads back the same: the header stays the recording's.
        const EitFile::Built again = EitFile::build(EitFile::headerFor(file, 0, QString()), e->title, e->shortText,
                                                     e->extended);
        ASSERT_TRUE(again.error.isEmpty()) << c.file << again.error.toStdString();
        // Only the event bytes are compared: the loop length after them depends on how the texts
        // are encoded and cut, which may differ from the receiver's own way.
        EXPECT_EQ(again.bytes.left(10), file.left(10)) << c.file;
        const auto back = EitFile::read(again.bytes);
        ASSERT_TRUE(back) << c.file;
        EXPECT_EQ(back->title, e->title) << c.file;
        EXPECT_EQ(back->shortText, e->shortText) << c.file;
        EXPECT_EQ(back->extended, e->extended) << c.file;
        EXPECT_EQ(back->header.language, e->header.language) << c.file;
    }
    EXPECT_FALSE(EitFile::read(QByteArray("short")));
    // Twelve bytes are just enough for the event and a loop length of zero.
    EXPECT_FALSE(EitFile::read(QByteArray(12, '\0'))) << "no descriptor at all";
}

TEST(EitFileTest, HeaderFromTheRecording) {
    // 2011-12-29 11:51:00 UTC is MJD 55924 (0xDA74).
    const qint64 start = QDateTime(QDate(2011, 12, 29), QTime(11, 51), QTimeZone::utc()).toSecsSinceEpoch();
    struct Case {
        const char* length;
        const char* event;
    };
    // Time and duration are written as decimal digits in hex: 11:51:00 is 11 51 00. Two parts are
    // minutes and seconds, so 95:30 carries over to 01 35 30; three parts start with hours. The
    // huge hour count times 3600 would wrap in 64 bits to 3584 seconds, a believable 59:44, so it
    // has to be capped before it can overflow.
    const Case cases[] = {
        {"26:00", "45 18 DA 74 11 51 00 00 26 00"},
        {"95:30", "45 18 DA 74 11 51 00 01 35 30"},
        {"1:02:03", "45 18 DA 74 11 51 00 01 02 03"},
        {"?:??", "45 18 DA 74 11 51 00 01 26 00"}, // length unknown: the default duration
        {"", "45 18 DA 74 11 51 00 01 26 00"},
        {"1:::::::::::", "45 18 DA 74 11 51 00 01 26 00"},
        // Far beyond the header's 99:59:59, and beyond what a 64-bit count of seconds holds.
        {"5124095576030432:00:00", "45 18 DA 74 11 51 00 99 59 59"},
        {"200:00:00", "45 18 DA 74 11 51 00 99 59 59"},
    };
    for (const Case& c : cases) {
        const EitFile::Header h = EitFile::headerFor(QByteArray(), start, c.length);
        EXPECT_EQ(h.event.toHex(' '), hex(c.event).toHex(' ')) << c.length;
        EXPECT_EQ(h.language, "DEU");
    }
    // A start of 0 means no known time: the whole default event is used, and the given 26:00 is
    // ignored with it.
    EXPECT_EQ(EitFile::headerFor(QByteArray(), 0, "26:00").event, EitFile::defaultHeader().event);
    // A file of the receiver wins over the recording's time.
    const QByteArray file = eitFixture("Schneewelt1.eit");
    EXPECT_EQ(EitFile::headerFor(file, start, "26:00").event, file.left(10));
    EXPECT_EQ(EitFile::headerFor(file, start, "26:00").language, "ger");
}

} // namespace
