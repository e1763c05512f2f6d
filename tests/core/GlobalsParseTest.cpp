/*
 * Checks the text helpers for receiver answers: finding tag values, decoding and escaping.
 * ParseKey() returns the text between an opening and a closing tag and keeps a position, so
 * repeated calls walk through an answer; TagParser holds that position itself. NextRecord() limits
 * the following searches to one record, without which a missing field is taken from a later one.
 * The remaining tests run tables of input and expected output.
 */
#include "core/GlobalsParse.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace Globals;

TEST(GlobalsParseKey, ResumesThroughRecordsAndKeepsPosition) {
    const QString text = "<a>1</a><b>2</b><a>3</a>";
    int pos = 0;
    // The position ends one past the "<" of the closing tag: "</a>" starts at 4, so it becomes 5,
    // then 12 + 1 = 13 and 20 + 1 = 21. A miss leaves it where it was.
    EXPECT_EQ(ParseKey("a", text, false, pos), "1");
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(ParseKey("b", text, true, pos), "2");
    EXPECT_EQ(pos, 13);
    EXPECT_EQ(ParseKey("a", text, true, pos), "3");
    EXPECT_EQ(pos, 21);
    EXPECT_EQ(ParseKey("a", text, true, pos), NotFound());
    EXPECT_EQ(pos, 21);
    // resume false starts over
    EXPECT_EQ(ParseKey("a", text, false, pos), "1");
}

TEST(GlobalsParseKey, IgnoresLetterCaseOfTags) {
    // A tag has to match whole: "<ab>" is not "a", and "</a >" does not close it, so the value
    // runs on to the next "</a>". A closing tag without its ">" counts as missing.
    const struct {
        const char* key;
        const char* text;
        QString value;
    } cases[] = {
        {"e2servicename", "<E2ServiceName>Das Erste</E2SERVICENAME>", "Das Erste"},
        // Only letters have a case: "@" and "`" differ in the same bit as "A" and "a".
        {"x@", "<X`>1</X`><x@>2</X@>", "2"},
        {"a", "<ab>1</ab><a>2</ab></a>", "2</ab>"},
        {"a", "<a>1</A", NotFound()},
        {"a", "<a>1</a ><a>2</a>", "1</a ><a>2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseKey(c.key, c.text), c.value) << c.text;
}

TEST(GlobalsParseKey, AttributesAndEmptyElementsDoNotMatch) {
    EXPECT_EQ(ParseKey("a", "<a x=\"1\">v</a>"), NotFound());
    EXPECT_EQ(ParseKey("a", "<a/>"), NotFound());
    // An empty element gives an empty text, which callers can tell from NotFound().
    EXPECT_EQ(ParseKey("a", "<a></a>"), "");
    EXPECT_EQ(ParseKey("a", ""), NotFound());
}

TEST(GlobalsParseKey, ValueIsReturnedUndecodedAndNestingIsNotMatched) {
    EXPECT_EQ(ParseKey("t", "<t>A &amp;amp; B</t>"), "A &amp;amp; B");
    // The first closing tag after the first opening one ends the value, so nested tags of the same
    // name are cut short.
    EXPECT_EQ(ParseKey("a", "<a>x<a>y</a>z</a>"), "x<a>y");
}

TEST(GlobalsParseKey, MissingFieldMovesIntoNextRecord) {
    const QString text = "<e><id>1</id></e><e><id>2</id><title>T2</title></e>";
    TagParser p(text);
    EXPECT_EQ(p.ParseKey("id"), "1");
    EXPECT_EQ(p.ParseKey("title"), "T2"); // the first record has none
    // On its way to "T2" the search passed the second id, so a resumed search no longer reaches
    // it.
    EXPECT_EQ(p.ParseKey("id"), NotFound());
}

// Inside records a missing element is missing from its own record only, and every record is
// read, whatever elements the others lack.
TEST(GlobalsParseKey, RecordsBoundTheSearch) {
    // "<eid>" must not pass for a record "e", while "<E a="1">" must, as records may have
    // attributes. In the last record "<x>" is never closed, so it is missing although its opening
    // tag is there.
    const QString text = "<list><e><id>1</id></e><eid>x</eid>\n<E a=\"1\"><id>2</id><title>T2</title></E>"
                         "<e><title>T3</title></e><e><id>4</id><title>T4</title><x>cut</e>";
    TagParser p(text);
    QStringList read;
    while (p.NextRecord("e")) {
        const QString id = p.ParseKey("id");
        const QString title = p.ParseKey("title");
        read << id + "/" + title + "/" + p.ParseKey("x");
    }
    EXPECT_EQ(read, (QStringList{"1/not!found/not!found", "2/T2/not!found", "not!found/T3/not!found",
                                 "4/T4/not!found"}));
    // Once NextRecord() has returned false, searches find nothing, instead of falling back to the
    // whole text.
    EXPECT_EQ(p.ParseKey("id"), NotFound());

    // A record the answer ends inside is no record.
    TagParser cut("<e><id>1</id></e><e><id>2</id>");
    EXPECT_TRUE(cut.NextRecord("e"));
    EXPECT_EQ(cut.ParseKey("id"), "1");
    EXPECT_FALSE(cut.NextRecord("e"));
    EXPECT_EQ(cut.ParseKey("id"), NotFound());
}

TEST(GlobalsParseKey, CutOffAnswerEndsTheReadingLoop) {
    // The second record is cut off inside its title.
    const QString text = "<e><id>1</id><title>One</title></e><e><id>2</id><title>Tw";
    TagParser p(text);
    QStringList titles;
    int rounds = 0;
    // The limit of ten keeps a parser that starts over from looping forever. Here the third round
    // ends it: "id" is read twice and then missing.
    while (rounds++ < 10) {
        const QString id = p.ParseKey("id");
        if (id == NotFound())
            break;
        titles << p.ParseKey("title");
    }
    EXPECT_LT(rounds, 10);
    EXPECT_EQ(titles, QStringList({"One", NotFound()}));
    // An opening tag that is never closed moves the position behind the text, unlike a plain miss,
    // so later searches cannot start inside the rest.
    EXPECT_GT(p.ParseStart(), text.size());
    // Every further resumed search of that text finds nothing.
    EXPECT_EQ(p.ParseKey("id"), NotFound());
    EXPECT_EQ(p.ParseKey("e"), NotFound());
}

TEST(GlobalsParseKey, ParsersDoNotShareTheirPosition) {
    const QString text = "<a>1</a><a>2</a>";
    TagParser one(text), two(text);
    EXPECT_EQ(one.ParseKey("a"), "1");
    EXPECT_EQ(two.ParseKey("a"), "1");
    EXPECT_EQ(one.ParseKey("a"), "2");
    one.ParseKeyReset();
    EXPECT_EQ(one.ParseKey("a"), "1");
}

TEST(GlobalsParseKey, StartBeyondTheTextFindsNothing) {
    int pos = 100;
    // The text has 8 characters and the search starts at 100; it must give up without reading
    // there or changing the position.
    EXPECT_EQ(ParseKey("a", "<a>1</a>", true, pos), NotFound());
    EXPECT_EQ(pos, 100);
}

struct Conversion {
    const char* in;
    const char* out;
};

TEST(GlobalsHtmlString, EscapesRequestCommands) {
    // "&" stays bare because it parts the parameters of a request, but a written "&amp;" belongs
    // to the text and becomes "%26". "+" is escaped since a server may read it as a blank. A "%"
    // is left alone.
    const Conversion cases[] = {
        {"/web/zap?sRef=1:0:1:2B66:3F3:1:C00000:0:0:0:", "/web/zap?sRef=1:0:1:2B66:3F3:1:C00000:0:0:0:"},
        {"/web/message?text=Hello World&type=1", "/web/message?text=Hello%20World&type=1"},
        {"a+b", "a%2bb"},
        {"say \"hi\"", "say%20%22hi%22"},
        {"line1\rline2", "line1%0Aline2"},
        {"Tom &amp; Jerry", "Tom%20%26%20Jerry"},
        {"Tom &AMP; Jerry", "Tom%20%26%20Jerry"},
        {"it&amp;#39,s", "it%39s"},
        {"100%", "100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlString(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Receiver texts are decoded once where they are read: every reference is read in one pass,
// so what a reference stands for is never read again.
TEST(GlobalsClearAmp, DecodesEveryReferenceOnce) {
    // "A &amp;amp; B" becomes "A &amp; B" and stops there. "%26" and "%3B" are accepted for "&"
    // and ";". A doubly escaped number such as "&amp;#39;" is read as a single reference, with or
    // without its semicolon. Numbers that name no usable character, such as 0, 8, a surrogate or a
    // value above 10FFFF, stay as text, while 9 gives a tab.
    const Conversion cases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"A &amp;amp; B", "A &amp; B"},
        {"&amp;lt;b&amp;gt;", "&lt;b&gt;"},
        {"&lt;b&gt; &LT;i&GT;", "<b> <i>"},
        {"&quot;Tatort&quot; &apos;s", "\"Tatort\" 's"},
        {"&#39;a&#x27; &#X41;&#228;&#x1F4FA;", "'a' A\xC3\xA4\xF0\x9F\x93\xBA"},
        {"it&amp;#39;s", "it's"},
        {"it&amp;#39s", "it's"},
        {"x%26amp%3By", "x&y"},
        {"%26amp%3Bamp;", "&amp;"},
        // No reference: kept as it stands.
        {"& x &bogus; &#; &#x; &#12a; &amp", "& x &bogus; &#; &#x; &#12a; &amp"},
        {"&#0; &#8; &#xD800; &#x110000;", "&#0; &#8; &#xD800; &#x110000;"},
        {"100% &#9;", "100% \t"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClearAmp(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(GlobalsClearHex, DropsLeadingZeros) {
    // At least one digit remains, so "00" and even an empty text give "0"; zeros further back are
    // kept.
    const Conversion cases[] = {{"0", "0"}, {"00", "0"}, {"", "0"}, {"00C00000", "C00000"}, {"1A0", "1A0"}};
    for (const auto& c : cases)
        EXPECT_EQ(ClearHex(c.in), c.out) << c.in;
}

TEST(GlobalsStringToHTML, SafeTextUnchangedOtherwiseReferences) {
    EXPECT_EQ(StringToHTML("Plain text 123"), "Plain text 123");
    EXPECT_EQ(StringToHTML("<script>alert(\"x\")</script>"),
              "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;");
    EXPECT_EQ(StringToHTML(QString::fromUtf8("Käse & Brot")), "K&#228;se &amp; Brot");
    // The character is a surrogate pair in QString but has to give one reference with its full
    // code, 1F600 hex = 128512, not two halves.
    EXPECT_EQ(StringToHTML(QString::fromUtf8("😀")), "&#128512;");
}
