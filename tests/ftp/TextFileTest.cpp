// The built-in editor's reading and writing of receiver text files.
#include "ftp/FtpTextFile.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kFixtures[] = {
    QByteArray("\xef\xbb\xbf"
               "First line \xc3\xa4\r\nSecond line\r\nThird line\r\n"),
    QByteArray("Gr\xfc\xdf"
               "e aus K\xf6ln\nZweite Zeile\n"),
    QByteArray("one\rtwo\rthree\r"),
    QByteArray("alpha\nbeta\ngamma"),
    QByteArray("mixed\r\nends\nhere\r"),
    QByteArray(),
    // A second mark is the text's own first character.
    QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
               "two marks\n"),
    QByteArray("\xef\xbb\xbf\xef\xbb\xbf\xef\xbb\xbf"),
    QByteArray("a\xef\xbb\xbf"
               "b\n"),
};

// Unchanged text gives the same bytes, but for its line ends: every one is LF.
TEST(FtpTextFile, UnchangedTextGivesTheSameBytesWithLFLineEnds) {
    for (const QByteArray& bytes : kFixtures) {
        const FtpTextFile f = FtpTextFile::decode(bytes);
        ASSERT_TRUE(f.valid);
        EXPECT_FALSE(f.text.contains('\r'));
        QByteArray lf = bytes;
        lf.replace("\r\n", "\n").replace('\r', '\n');
        EXPECT_EQ(f.encode(f.text), lf) << bytes.toStdString();
    }
}

// An edited line changes only that line; the encoding stays, line ends become LF.
TEST(FtpTextFile, AnEditedLineChangesOnlyThatLine) {
    const struct {
        QByteArray in;
        QString from, to;
        QByteArray out;
    } cases[] = {
        {"\xef\xbb\xbf"
         "a\r\nb \xc3\xa4\r\nc\r\n",
         "a", "A",
         "\xef\xbb\xbf"
         "A\nb \xc3\xa4\nc\n"},
        {"Gr\xfc\xdf"
         "e\nzwei\n",
         "zwei", "drei",
         "Gr\xfc\xdf"
         "e\ndrei\n"},
        {"one\rtwo\r", "two", "2", "one\n2\n"},
        {"Gr\xfc\xdf"
         "e\r\nzwei\r\n",
         "zwei", "drei",
         "Gr\xfc\xdf"
         "e\ndrei\n"},
        {"alpha\nbeta", "beta", "BETA", "alpha\nBETA"},
        // every mark but the file's own is text and is kept at every save
        {"\xef\xbb\xbf\xef\xbb\xbf"
         "a\r\n",
         "a", "A",
         "\xef\xbb\xbf\xef\xbb\xbf"
         "A\n"},
        {"\xef\xbb\xbf\xef\xbb\xbf\xef\xbb\xbf"
         "a",
         "a", "b",
         "\xef\xbb\xbf\xef\xbb\xbf\xef\xbb\xbf"
         "b"},
    };
    for (const auto& c : cases) {
        const FtpTextFile f = FtpTextFile::decode(c.in);
        QString text = f.text;
        text.replace(c.from, c.to);
        EXPECT_EQ(f.encode(text), c.out) << c.in.toStdString();
    }
    EXPECT_FALSE(FtpTextFile::decode("Gr\xfc\xdf"
                                     "e")
                     .utf8);
    EXPECT_TRUE(FtpTextFile::decode("Gr\xc3\xbc\xc3\x9f"
                                    "e")
                    .utf8);
    // Latin-1 cannot hold the euro sign: written as UTF-8 rather than losing it.
    const FtpTextFile latin = FtpTextFile::decode("K\xf6ln\n");
    EXPECT_EQ(latin.encode(QString::fromUtf8("K\xc3\xb6ln \xe2\x82\xac\n")),
              QByteArray("K\xc3\xb6ln \xe2\x82\xac\n"));
}

TEST(FtpTextFile, BytesWithNulAreNoText) {
    EXPECT_FALSE(FtpTextFile::decode(QByteArray("ab\0cd", 5)).valid);
}

} // namespace
