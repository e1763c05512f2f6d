/*
 * Calls the string helpers with literal arguments and compares their results with fixed
 * expectations. No state is shared between the tests, so they can run in any order. Together they
 * pin the edge cases that callers can trip over: empty text, numbers past the last field, missing
 * separators and differing letter case.
 */
#include "core/GlobalsStrings.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace Globals;

TEST(GlobalsStrings, FieldsIgnoreCaseAndCountEmptyText) {
    // Empty text has no field at all, but two neighbouring separators enclose an empty one, so
    // "a,,b" counts 3.
    EXPECT_EQ(CountFields("", ","), 0);
    EXPECT_EQ(CountFields("a", ","), 1);
    EXPECT_EQ(CountFields("a,,b", ","), 3);
    // Field numbers start at 1. A number past the end gives empty text, not an error.
    EXPECT_EQ(NthField("a,b,c", ",", 2), "b");
    EXPECT_EQ(NthField("a,b,c", ",", 4), "");
    // The separator matches in either case, so "x" also splits at the "X".
    EXPECT_EQ(NthField("oneXtwoxthree", "x", 3), "three");
}

TEST(GlobalsStrings, ValReadsTheLeadingNumber) {
    EXPECT_EQ(Val("12abc"), 12);
    EXPECT_EQ(Val(" -5"), -5);
    EXPECT_EQ(Val("1.5"), 1.5);
    EXPECT_EQ(Val("abc"), 0);
    EXPECT_EQ(Val(""), 0);
    EXPECT_EQ(Val("."), 0);
    // The exponent belongs to the leading number: 2e3 is read as 2000 and reading stops at the
    // "x".
    EXPECT_EQ(Val("2e3x"), 2000);
}

TEST(GlobalsStrings, ShellQuotedIsOneWordWhateverTheTextHolds) {
    EXPECT_EQ(ShellQuoted("plain"), "'plain'");
    EXPECT_EQ(ShellQuoted(""), "''");
    // A single quote cannot be escaped inside single quotes in a shell, so the text is closed, an
    // escaped quote is added and the quoting is opened again.
    EXPECT_EQ(ShellQuoted("it's $HOME; rm -rf /"), "'it'\\''s $HOME; rm -rf /'");
}

TEST(GlobalsStrings, ValInt32DropsTheFractionAndWhatDoesNotFit) {
    EXPECT_EQ(ValInt32("12.9 min"), 12);
    // The fraction is cut towards zero: -7.5 gives -7, not -8.
    EXPECT_EQ(ValInt32("-7.5"), -7);
    EXPECT_EQ(ValInt32("2147483646"), 2147483646);
    // Both ends of the 32-bit range already give 0, although they would fit; 2147483646 still
    // comes through.
    EXPECT_EQ(ValInt32("2147483647"), 0);
    EXPECT_EQ(ValInt32("-2147483648"), 0);
    EXPECT_EQ(ValInt32("1e300"), 0);
    EXPECT_EQ(ValInt32("none"), 0);
}

TEST(GlobalsStrings, RemoveAndReplace) {
    // Remove takes out the first match and leaves the second, while RemoveAll below takes out
    // both. The two of them ignore case.
    EXPECT_EQ(Remove("Hello HELLO", "hello"), " HELLO");
    EXPECT_EQ(RemoveAll("aXbxc", "x"), "abc");
    QString s = "a:b:c";
    // RemoveChar changes its argument, so it needs a variable and not a literal.
    RemoveChar(s, ":");
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(RemoveMultibleSpaces("     "), " ");
    EXPECT_EQ(RemoveMultibleSpaces("a   b  c"), "a b c");
    EXPECT_EQ(RemoveMultibleSpaces(""), "");
    // The colon is dropped and the entity for the ampersand becomes a plus sign.
    EXPECT_EQ(FileNameSave("News: Tom &amp; Jerry"), "News Tom + Jerry");
}

TEST(GlobalsStrings, ReplaceTextOverwritesInPlace) {
    // Positions count from 1, so "XY" covers characters 2 and 3.
    EXPECT_EQ(ReplaceText("abcdef", 2, "XY"), "aXYdef");
    // Text that runs past the end lengthens the result: three characters from position 5 turn six
    // into seven.
    EXPECT_EQ(ReplaceText("abcdef", 5, "XYZ"), "abcdXYZ");
    EXPECT_EQ(ReplaceText("abc", 1, ""), "abc");
}

TEST(GlobalsStrings, FieldEdits) {
    EXPECT_EQ(NthFieldReplace("a,b,c", ",", 2, "x"), "a,x,c");
    EXPECT_EQ(NthFieldReplace("a,b,c", ",", 5, "x"), "a,b,c");
    // Empty text has no field 1, so there is nothing to replace.
    EXPECT_EQ(NthFieldReplace("", ",", 1, "x"), "");
    EXPECT_EQ(RemoveLastNthField("a/b/c", "/", false), "a/b/");
    // With true, the separator before the removed field goes as well.
    EXPECT_EQ(RemoveLastNthField("a/b/c", "/", true), "a/b");
    EXPECT_EQ(RemoveLastNthField("abc", "/", false), "");
    // An IPTV reference: the text after the tenth colon.
    EXPECT_EQ(RemoveFirstPart("4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Name", ":", 10), "http%3a//x/y:Name");
    EXPECT_EQ(RemoveFirstPart("a:b", ":", 1), "b");
}

TEST(GlobalsStrings, Suffixes) {
    // The suffix starts at the last dot and includes it. A leading dot counts too, so the whole of
    // ".hidden" is suffix.
    struct {
        const char* name;
        const char* suffix;
    } cases[] = {{"film.ts", ".ts"}, {"archive.tar.gz", ".gz"},
                 {"name.", "."},     {".hidden", ".hidden"},
                 {"noDot", ""},      {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(getSuffix(c.name), c.suffix) << c.name;
    EXPECT_EQ(Suffix("film.ts", false), "ts");
    EXPECT_EQ(Suffix(QFileInfo("/tmp/x/pic.PNG")), ".PNG");
    EXPECT_EQ(RemoveSuffix("archive.tar.gz", "."), "archive.tar");
    // Without a separator the text stays whole, unlike RemoveLastNthField, which then leaves
    // nothing.
    EXPECT_EQ(RemoveSuffix("noDot", "."), "noDot");
    EXPECT_EQ(RemoveSuffix("a:b:Name", ":"), "a:b");
    EXPECT_EQ(ReplaceSuffix("film.ts", ".eit"), "film.eit");
    EXPECT_EQ(ReplaceSuffix("film", ".eit"), "film.eit");
}

TEST(GlobalsStrings, TestsAndConversions) {
    EXPECT_TRUE(Contains("Hello", "ELL"));
    EXPECT_TRUE(BeginWith("Hello", "he"));
    EXPECT_TRUE(BeginWith("Hello", ""));
    EXPECT_FALSE(Equals("abc", "ABC"));
    EXPECT_TRUE(Equals("abc", "abc"));
    EXPECT_FALSE(StringCompare("Secret", "secret"));
    EXPECT_EQ(BooleanToString(true), "True");
    EXPECT_EQ(BooleanToString(false), "False");
    // "true" is accepted in any letter case, but "yes" does not count as true.
    EXPECT_TRUE(StringToBoolean("tRUE"));
    EXPECT_FALSE(StringToBoolean("yes"));
    EXPECT_EQ(AsString(qint32(-42)), "-42");
    EXPECT_EQ(AsString(2.5), "2.5");
    EXPECT_EQ(AsString(320.0), "320");
}

TEST(GlobalsStrings, WrappingAndFilling) {
    EXPECT_EQ(QuotedString("a'b", true), "'a'b'");
    EXPECT_EQ(QuotedString("x", false), "\"x\"");
    EXPECT_EQ(BracketString("x"), "(x)");
    EXPECT_EQ(FillUpString("7", 3, "0", true), "007");
    EXPECT_EQ(FillUpString("7", 3, "0", false), "700");
    EXPECT_EQ(FillUpString("1234", 3, "0", true), "1234");
    // The filler is added once for each missing character: two are missing, so "ab" comes twice
    // and the result is longer than 3.
    EXPECT_EQ(FillUpString("7", 3, "ab", true), "abab7");
    EXPECT_EQ(FormatHex("1A", 4), "001a");
}

TEST(GlobalsStrings, TruncateStringCutsInTheMiddle) {
    const QString longText = QString("Start").append(QString(200, 'x')).append("End");
    const QString cut = TruncateString(longText, 120, 0x4000);
    // The exact cut is left open; the shorter length and both surviving ends show that the loss is
    // in the middle.
    EXPECT_LT(cut.size(), longText.size());
    EXPECT_TRUE(cut.startsWith("Start"));
    EXPECT_TRUE(cut.endsWith("End"));
    EXPECT_EQ(TruncateString("ab", 500, 0x4000), "ab");
}

TEST(GlobalsStrings, GeneratePasswordGivesCountPlusOneLettersAndDigits) {
    const QString p = GeneratePassword(16);
    EXPECT_EQ(p.size(), 17);
    // The limit of 128 is needed because isLetterOrNumber also accepts letters outside ASCII.
    for (QChar c : p)
        EXPECT_TRUE(c.unicode() < 128 && c.isLetterOrNumber()) << int(c.unicode());
    EXPECT_NE(GeneratePassword(16), GeneratePassword(16));
}

TEST(GlobalsStrings, PresetSeparators) {
    EXPECT_EQ(ConvertContainerSeparator().size(), 21);
    // One carriage return, two null characters and the eight characters of "PRESET: " make 11.
    EXPECT_EQ(ConvertPresetSeparator().size(), 11);
    // The nulls are added as QChar because a null inside a C literal would end the string there.
    EXPECT_EQ(ConvertPresetSeparator(), QString("\r") + QChar(0) + "PRESET: " + QChar(0));
}
