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

// Profile files saved by an editor end their rows with LF or CRLF, or after the last row too;
// no line end gives a nameless receiver, and every row keeps its own cells.
TEST(BoxesPrefs, EveryLineEndEndsARowAndEmptyLinesAreNone) {
    struct Case {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {"A,1\r", {"A"}},
        {"A,1\rB,2\r", {"A", "B"}},
        {"A,1\nB,2\nC,3", {"A", "B", "C"}},
        {"A,1\nB,2\n", {"A", "B"}},
        {"A,1\r\nB,2\r\nC,3\r\n", {"A", "B", "C"}},
        {"A,1\r\rB,2\n\n\r\nC,3", {"A", "B", "C"}},
        {"\r\n\nA,1", {"A"}},
        {"A,1\nB,2\rC,3\r\n", {"A", "B", "C"}},
        {"\r", {}},
        {"\n\r\n", {}},
    };
    for (const Case& c : cases) {
        const auto rows = BoxesPrefs::Parse(QString::fromUtf8(c.text));
        QStringList names;
        for (const QStringList& row : rows) {
            EXPECT_EQ(row.size(), BoxesPrefs::kCellCount) << c.text;
            names << row[BoxesPrefs::Name];
            EXPECT_EQ(row[BoxesPrefs::Address], QString::number(names.size())) << c.text;
            EXPECT_TRUE(row[BoxesPrefs::Port].isEmpty()) << c.text;
        }
        EXPECT_EQ(names, c.names) << c.text;
    }

    // A full 22-cell row per line, as an export edited in a text editor: the last cell ends at
    // the line end, and the next line is a receiver of its own.
    QStringList first = cells({"Attic", "10.0.0.7", "80", "root", "pw"});
    first[BoxesPrefs::Tuners] = QStringLiteral("Tuner A");
    const QStringList second = cells({"Cellar", "10.0.0.8", "8080", "admin", ""});
    const QString one = BoxesPrefs::Build({first}), two = BoxesPrefs::Build({second});
    EXPECT_EQ(BoxesPrefs::Parse(one + "\n" + two + "\n"), QList<QStringList>({first, second}));
    EXPECT_EQ(BoxesPrefs::Parse(one + "\r\n" + two), QList<QStringList>({first, second}));
}

// What the program writes reads back as it was, row for row; a row whose every cell is empty
// is still a row (it is written with its commas).
TEST(BoxesPrefs, WrittenListsReadBackRowForRow) {
    const QList<QStringList> rows{cells({"A", "1"}), cells({}), cells({"C", "3", "80"})};
    const QString text = BoxesPrefs::Build(rows);
    EXPECT_EQ(text, QStringLiteral("A,1") + QString(20, ',') + "\r" + QString(21, ',') + "\rC,3,80" +
                        QString(19, ','));
    EXPECT_EQ(BoxesPrefs::Parse(text), rows);
}

TEST(BoxesPrefs, CommasPercentAndLineEndsInValuesReadBackWhole) {
    QStringList row = cells({"Living room, upstairs", "box", "80", "root", "p,w%d\r2"});
    row[BoxesPrefs::Image] = QStringLiteral("7.1\nrelease\r\n");
    row[BoxesPrefs::Tuners] = QStringLiteral("Tuner A: DVB-S2") + QChar(0) + QStringLiteral("Tuner B: DVB-C");
    const QString text = BoxesPrefs::Build({row, cells({"Second"})});
    EXPECT_EQ(text.count(QLatin1Char('\r')), 1);
    EXPECT_TRUE(text.startsWith("Living room%2C upstairs,box,80,root,p%2Cw%25d%0D2,"));
    EXPECT_TRUE(text.contains(",7.1%0Arelease%0D%0A,"));
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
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
        {"50%", "50%"},   {"100% HD", "100% HD"}, {"%41%42", "%41%42"}, {"a%2", "a%2"},       {"%", "%"},
        {"x%2cy", "x,y"}, {"pw%25", "pw%"},       {"a%0a", "a\n"},      {"%0D%0Ab", "\r\nb"},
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
