#include "receiver/BoxesPrefs.h"

#include <gtest/gtest.h>

#include "support/QtPrinting.h"

namespace {

QStringList cells(std::initializer_list<const char*> first) {
    QStringList c;
    for (const char* s : first)
        c << QString::fromUtf8(s);
    while (c.size() < BoxesPrefs::kCellCount)
        c << QString();
    return c;
}

TEST(BoxesPrefs, DefaultTextRestoresOneRowAndBuildsTwentyTwoCells) {
    const auto rows = BoxesPrefs::Parse(BoxesPrefs::DefaultString());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], cells({"Box 1", "192.168.1.10", "80", "root", ""}));
    EXPECT_EQ(BoxesPrefs::Build(rows),
              QStringLiteral("Box 1,192.168.1.10,80,root,") + QString(17, QLatin1Char(',')));
}

TEST(BoxesPrefs, RowsJoinedByOneCarriageReturn) {
    const QString text = BoxesPrefs::Build({cells({"A"}), cells({"B"})});
    EXPECT_EQ(text.count(QLatin1Char('\r')), 1);
    EXPECT_FALSE(text.endsWith(QLatin1Char('\r')));
    EXPECT_EQ(text.count(QLatin1Char(',')), 42);
    EXPECT_TRUE(BoxesPrefs::Build({}).isEmpty());
    EXPECT_TRUE(BoxesPrefs::Parse(QString()).isEmpty());
}

TEST(BoxesPrefs, MissingAndExtraCellsAreAbsorbed) {
    QStringList thirty;
    for (int i = 0; i < 30; ++i)
        thirty << QString::number(i);
    const auto rows = BoxesPrefs::Parse(thirty.join(',') + "\rx,y,z");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], thirty.mid(0, 22));
    EXPECT_EQ(rows[1], cells({"x", "y", "z"}));
}

TEST(BoxesPrefs, LineEndsOtherThanCarriageReturnStayInTheCells) {
    const auto trailing = BoxesPrefs::Parse("A,1\r");
    ASSERT_EQ(trailing.size(), 2);
    EXPECT_EQ(trailing[1], cells({}));

    const auto crlf = BoxesPrefs::Parse("A,1\r\nB,2\r\nC,3");
    ASSERT_EQ(crlf.size(), 3);
    EXPECT_EQ(crlf[1][0], "\nB");
    EXPECT_EQ(crlf[2][0], "\nC");

    EXPECT_EQ(BoxesPrefs::Parse("A,1\nB,2").size(), 1);
}

TEST(BoxesPrefs, CommasPercentAndCarriageReturnsInValuesReadBackWhole) {
    QStringList row = cells({"Living room, upstairs", "box", "80", "root", "p,w%d\r2"});
    row[BoxesPrefs::Tuners] = QStringLiteral("Tuner A: DVB-S2") + QChar(0) + QStringLiteral("Tuner B: DVB-C");
    const QString text = BoxesPrefs::Build({row, cells({"Second"})});
    EXPECT_EQ(text.count(QLatin1Char('\r')), 1);
    EXPECT_TRUE(text.startsWith("Living room%2C upstairs,box,80,root,p%2Cw%25d%0D2,"));
    const auto back = BoxesPrefs::Parse(text);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0], row);
    EXPECT_EQ(back[1][0], "Second");
}

TEST(BoxesPrefs, OldUnencodedTextsReadUnchanged) {
    struct Case {
        const char* cell;
        const char* read;
    };
    const Case cases[] = {
        {"50%", "50%"}, {"100% HD", "100% HD"}, {"%41%42", "%41%42"}, {"a%2", "a%2"},
        {"%", "%"},     {"x%2cy", "x,y"},       {"pw%25", "pw%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxesPrefs::DecodeCell(QString::fromUtf8(c.cell)), QString::fromUtf8(c.read)) << c.cell;
}

TEST(BoxesPrefs, PortRange) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {{"80", true},     {"1", true},       {"65535", true}, {"0", false},
                          {"65536", false}, {"99999", false},  {"", false},     {"8o", false},
                          {"-1", false},    {"123456", false}, {" 80", false},  {"00080", true}};
    for (const Case& c : cases)
        EXPECT_EQ(BoxesPrefs::IsValidPort(QString::fromUtf8(c.text)), c.valid) << c.text;
}

} // namespace
