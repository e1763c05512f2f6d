// The ".meta" codec: lines kept as bytes, the dialog's padding, tags and the time line.
#include "movies/RecordingMeta.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingMetaTest, LinesAsTheDialogTakesThem) {
    struct Case {
        const char* name;
        QByteArray file;
        int lines;        // after prepareForDialog
        bool tags;        // a tags line is there
        qint64 time;
        const char* shownTags;
    };
    const Case cases[] = {
        {"seven lines", "1:0:19:2B66:3F3:1:C00000:0:0:0:\nTatort\nKrimi\n1700000000\nSport+News\n123\n456", 7, true,
         1700000000, "Sport News"},
        {"four lines (made up)", "  \nTitle\n\n1700000000", 5, true, 1700000000, ""},
        {"three lines", "  \nTitle\n", 4, false, 0, ""},
        {"two lines", "ref\nTitle", 4, false, 0, ""},
        {"time that is a word", "r\nT\n\nsoon\n", 5, true, 0, ""},
        {"time with a tail", "r\nT\n\n1700000000abc\nA+B", 5, true, 1700000000, "A B"},
    };
    for (const Case& c : cases) {
        RecordingMeta m = RecordingMeta::fromBytes(c.file);
        m.prepareForDialog();
        EXPECT_EQ(m.lines.size(), c.lines) << c.name;
        EXPECT_EQ(m.hasTagsLine(), c.tags) << c.name;
        EXPECT_EQ(m.unixTime(), c.time) << c.name;
        EXPECT_EQ(m.tags(), QString(c.shownTags)) << c.name;
    }
}

TEST(RecordingMetaTest, UneditedLinesKeepTheirBytes) {
    // A CR stays in its line, a byte that is no UTF-8 survives, the last line end stays.
    const QByteArray file("ref\r\nOld title\nType \xE4\n1700000000\nA+B\nlength \xFF\n\n");
    RecordingMeta m = RecordingMeta::fromBytes(file);
    ASSERT_EQ(m.lines.size(), 8);
    EXPECT_EQ(m.line(0), "ref\r");
    m.setLine(1, "New title");
    m.setLine(2, m.line(2)); // shown and handed back unchanged
    m.setTags("A B C");
    const QByteArray out = m.toBytes();
    EXPECT_EQ(out, QByteArray("ref\r\nNew title\nType \xE4\n1700000000\nA+B+C\nlength \xFF\n\n"));

    // The same through the dialog's text form.
    QString edited = RecordingMeta::fromBytes(file).text();
    edited.replace("Old title", QString::fromUtf8("Neuer Titel ü"));
    EXPECT_EQ(RecordingMeta::merge(file, edited),
              QByteArray("ref\r\nNeuer Titel \xC3\xBC\nType \xE4\n1700000000\nA+B\nlength \xFF\n\n"));
    EXPECT_EQ(RecordingMeta::merge(file, RecordingMeta::fromBytes(file).text()), file);
}

TEST(RecordingMetaTest, MadeUpTextAndNumbers) {
    const RecordingMeta m = RecordingMeta::madeUp("Tom & Jerry", 1700000123);
    EXPECT_EQ(m.toBytes(), QByteArray("  \nTom & Jerry\n\n1700000123"));
    struct Case {
        const char* text;
        qint64 value;
    };
    const Case cases[] = {{"12abc", 12}, {"abc", 0}, {"-5", -5}, {" 42 ", 42}, {"", 0}, {"+7", 7}, {"-", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RecordingMeta::leadingNumber(c.text), c.value) << c.text;
}

} // namespace
