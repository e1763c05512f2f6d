// satellites.xml text: its bytes, the listed satellites and cutting them out.
#include "bouquets/SatellitesXmlText.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

using namespace SatellitesXmlText;

// The sample holds the awkward cases together: one name that begins another and stands after it,
// an entry with a body beside a self-closing one, and the root tag, which itself begins with
// "<sat". The listing and the removal are both tried on it, each removal on a copy of its own.
const char* kTabbed = "<satellites>\n"
                      "\t<sat name=\"Astra 19.2E\" flags=\"1\" position=\"192\">\n"
                      "\t\t<transponder frequency=\"10714000\"/>\n"
                      "\t</sat>\n"
                      "\t<sat name=\"Astra\" flags=\"1\" position=\"235\"/>\n"
                      "\t<sat name=\"Hotbird\" position=\"130\">\n"
                      "\t\t<transponder frequency=\"10719000\"/>\n"
                      "\t</sat>\n"
                      "</satellites>\n";

TEST(SatellitesXmlTextTest, NamesSortedWithDuplicatesAndWithoutTheRoot) {
    EXPECT_EQ(satelliteNames(kTabbed), (QStringList{"Astra", "Astra 19.2E", "Hotbird"}));
    // Tags are found in either case, and a name used twice is listed twice.
    EXPECT_EQ(satelliteNames("<SAT name=\"B\"></SAT><sat name=\"A\"/><sat name=\"B\"/>"),
              (QStringList{"A", "B", "B"}));
    // Without a name attribute the entry's first quoted value stands in, here the position "1";
    // with no quotes at all the name is empty, and it sorts first.
    EXPECT_EQ(satelliteNames("<sat position=\"1\"/><sat noquote>"), (QStringList{"", "1"}));
    EXPECT_EQ(satelliteNames("<sat name=\"A\"/><sat name=\"B\""), QStringList{"A"}) << "no \">\": the listing ends";
    EXPECT_TRUE(satelliteNames("").isEmpty());
}

TEST(SatellitesXmlTextTest, RemovalCutsOnlyTheEntryAndTheLineItLeft) {
    struct Case {
        const char* remove;
        const char* expected;
    };
    const Case cases[] = {
        // A name that begins another's is not that other; the self-closing entry goes alone.
        {"Astra",
         "<satellites>\n\t<sat name=\"Astra 19.2E\" flags=\"1\" position=\"192\">\n\t\t<transponder "
         "frequency=\"10714000\"/>\n\t</sat>\n\t<sat name=\"Hotbird\" position=\"130\">\n\t\t<transponder "
         "frequency=\"10719000\"/>\n\t</sat>\n</satellites>\n"},
        {"Astra 19.2E",
         "<satellites>\n\t<sat name=\"Astra\" flags=\"1\" position=\"235\"/>\n\t<sat name=\"Hotbird\" "
         "position=\"130\">\n\t\t<transponder frequency=\"10719000\"/>\n\t</sat>\n</satellites>\n"},
        {"hotbird",
         "<satellites>\n\t<sat name=\"Astra 19.2E\" flags=\"1\" position=\"192\">\n\t\t<transponder "
         "frequency=\"10714000\"/>\n\t</sat>\n\t<sat name=\"Astra\" flags=\"1\" position=\"235\"/>\n</satellites>\n"},
    };
    for (const auto& c : cases) {
        // Each case starts again from the full sample. The last one asks for "hotbird" and still
        // removes "Hotbird", so names are compared without regard to case.
        QString text = kTabbed;
        EXPECT_TRUE(removeSatellite(text, c.remove)) << c.remove;
        EXPECT_EQ(text, c.expected) << c.remove;
    }
    // A line of one tab elsewhere in the text is not taken for the entry's line.
    QString text = "<satellites>\n\t\n\t<sat name=\"A\">\n\t</sat>\n</satellites>";
    ASSERT_TRUE(removeSatellite(text, "A"));
    EXPECT_EQ(text, "<satellites>\n\t\n</satellites>");
    // Blanks as indentation, and an entry sharing its line with another.
    text = "  <sat name=\"A\"></sat>\n  <sat name=\"B\"></sat><sat name=\"C\"></sat>\n";
    // A stood alone, so its line goes with its blanks and line end. B shares its line with C, so
    // only the entry is cut and the two blanks stay in front of C.
    ASSERT_TRUE(removeSatellite(text, "A"));
    ASSERT_TRUE(removeSatellite(text, "B"));
    EXPECT_EQ(text, "  <sat name=\"C\"></sat>\n");
}

TEST(SatellitesXmlTextTest, EqualNamesGoOneByOneAndUnknownOnesChangeNothing) {
    QString text = "<sat name=\"X\"/>\n<sat name=\"X\" position=\"2\"/>\n";
    // One call removes one entry, the first in the text, and the line end after it. The second X,
    // recognised by its position, needs a call of its own.
    ASSERT_TRUE(removeSatellite(text, "X"));
    EXPECT_EQ(text, "<sat name=\"X\" position=\"2\"/>\n");
    ASSERT_TRUE(removeSatellite(text, "X"));
    EXPECT_EQ(text, "");
    text = kTabbed;
    EXPECT_FALSE(removeSatellite(text, "Nowhere"));
    EXPECT_EQ(text, kTabbed);
    // No end tag of its own: nothing of the next entry is cut.
    text = "<sat name=\"A\">\n<sat name=\"B\">\n</sat>\n";
    EXPECT_FALSE(removeSatellite(text, "A"));
    EXPECT_EQ(text, "<sat name=\"A\">\n<sat name=\"B\">\n</sat>\n");
}

TEST(SatellitesXmlTextTest, LineEndsAndBytesRoundTrip) {
    // A carriage return with a line feed becomes one line end, not two, and a carriage return
    // alone counts as one as well.
    EXPECT_EQ(withLfLineEnds("a\r\nb\rc\nd"), "a\nb\nc\nd");
    QStringConverter::Encoding e;
    const QByteArray utf8 = "<sat name=\"T\xc3\xbcrksat\"/>";
    // decode reports the encoding it settled on through its second argument; a caller keeps it so
    // that encode can write the file back in the same form.
    EXPECT_EQ(decode(utf8, &e), QString::fromUtf8(utf8));
    EXPECT_EQ(e, QStringConverter::Utf8);
    // The order in which the two arguments are evaluated is not fixed. It does not matter here,
    // because the decode above has already set e to the same value.
    EXPECT_EQ(encode(decode(utf8, &e), e), utf8);
    // The single byte fc followed by "r" is not valid UTF-8, which is why this text is read as
    // Latin-1.
    const QByteArray latin1 = "<sat name=\"T\xfcrksat\"/>";
    EXPECT_EQ(decode(latin1, &e), QString::fromLatin1(latin1));
    EXPECT_EQ(e, QStringConverter::Latin1);
    EXPECT_EQ(encode(decode(latin1, &e), e), latin1);
    // A Latin-1 text that gained a character beyond Latin-1 goes out whole, as UTF-8.
    EXPECT_EQ(encode(QString::fromUtf8("\xe2\x82\xac"), QStringConverter::Latin1), QByteArray("\xe2\x82\xac"));
}

} // namespace
