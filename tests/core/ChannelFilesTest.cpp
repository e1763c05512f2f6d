#include "core/ChannelFiles.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

// One-character separators take a scan of their own; it must answer what the general search
// answers, for every field and past the last one.
TEST(ChannelFiles, FieldsOfEverySeparatorLength) {
    struct Case {
        const char* text;
        const char* separator;
    } cases[] = {
        {"1:0:19:2b66:3f2:1:c00000:0:0:0:", ":"},
        {"a::b:", ":"},
        {":", ":"},
        {"", ":"},
        {"plain", ":"},
        {"p:ARD,c:000100,,f:40", ","},
        {"a::b::::c", "::"},
        {"::", "::"},
        {"one, two,three", ", "},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString separator = QString::fromUtf8(c.separator);
        // What a split gives is what field() must answer for every n.
        const QStringList fields = text.split(separator);
        for (qsizetype n = 1; n <= fields.size(); ++n)
            EXPECT_EQ(ChannelFiles::field(text, separator, n).toString(), fields.at(n - 1))
                << c.text << " " << n;
        EXPECT_TRUE(ChannelFiles::field(text, separator, fields.size() + 1).isEmpty()) << c.text;
        EXPECT_TRUE(ChannelFiles::field(text, separator, 0).isEmpty()) << c.text;
        EXPECT_EQ(ChannelFiles::fieldCount(text, separator), fields.size()) << c.text;
    }
    EXPECT_EQ(ChannelFiles::field(QStringLiteral("a:b"), QString(), 1), QStringLiteral("a:b"));
    EXPECT_TRUE(ChannelFiles::field(QStringLiteral("a:b"), QString(), 2).isEmpty());
}

// A stream address stands in field 11 of a reference: present and not empty.
// A word is found where Qt's search with letter case ignored finds it, for every character of
// the first plane in every place of a word: letters that fold to an ASCII one ("ſ", the Kelvin
// sign) included, and halves of a character beyond it never.
TEST(ChannelFiles, AWordIsFoundWhereQtFindsItLetterCaseIgnored) {
    for (const char* word : {"s", "k", "userbouquet.", "FROM BOUQUET ", " ORDER BY bouquet"}) {
        const QLatin1StringView w(word);
        for (int c = 0; c < 0x10000; ++c) {
            QString text = QStringLiteral("x") + QString::fromLatin1(word) + QStringLiteral("y");
            text[1 + (c % w.size())] = QChar(char16_t(c));
            ASSERT_EQ(ChannelFiles::indexOfWord(text, w), text.indexOf(w, 0, Qt::CaseInsensitive))
                << word << " with U+" << std::hex << c;
        }
    }
    const QString pair = QStringLiteral("1:7:") + QChar(0xD801) + QChar(0xDC28) +
                         QStringLiteral("\"USERBOUQUET.fav.tv\" userbouquet.");
    EXPECT_EQ(ChannelFiles::indexOfWord(pair, QLatin1StringView("userbouquet.")), 7);
    EXPECT_EQ(ChannelFiles::indexOfWord(pair, QLatin1StringView("userbouquet."), 8), 27);
    EXPECT_EQ(ChannelFiles::indexOfWord(pair, QLatin1StringView("autobouquet.")), -1);
    EXPECT_EQ(ChannelFiles::indexOfWord(QStringLiteral("ab"), QLatin1StringView("abc")), -1);
}

TEST(ChannelFiles, IptvReferencesCarryAnAddressInField11) {
    struct Case {
        const char* reference;
        bool iptv;
    } cases[] = {
        {"4097:0:1:0:0:0:0:0:0:0:http%3a//box/stream:Name", true},
        {"1:0:1:0:0:0:0:0:0:0:http%3a//box/stream:", true},
        {"1:0:1:0:0:0:0:0:0:0:x:", true},
        {"1:0:1:0:0:0:0:0:0:0::Renamed", false},
        {"1:0:1:82:401:1:C00000:0:0:0:", false},
        {"1:0:1:0:0:0:0:0:0:0:no end", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelFiles::isIptvReference(QString::fromUtf8(c.reference)), c.iptv) << c.reference;
}

// A name looked up without regard to case takes the item of exactly its spelling where there is
// one, else the least in byte order of those equal to it: the same item however the disk lists
// them (a save in place lists them anew).
TEST(ChannelFiles, ANameFindsTheSameItemInEveryOrderOfTheListing) {
    const QString foo = "userbouquet.foo.tv", Foo = "userbouquet.Foo.tv", FOO = "userbouquet.FOO.tv";
    // Letters beyond ASCII by their bytes in UTF-8: "\xC3\x89" before "\xC3\xA9".
    const QString upperE = QString("userbouquet.caf") + QChar(0xC9) + ".tv";
    const QString lowerE = QString("userbouquet.caf") + QChar(0xE9) + ".tv";
    const struct {
        QStringList items;
        QString name;
        QString found;
    } cases[] = {
        {{foo, Foo}, FOO, Foo},
        {{foo, Foo, "lamedb"}, "USERBOUQUET.FOO.TV", Foo},
        {{foo, Foo, FOO}, FOO, FOO},
        {{foo, Foo}, foo, foo},
        {{foo}, FOO, foo},
        {{foo, Foo}, "userbouquet.bar.tv", QString()},
        {{"Satellites.xml", "SATELLITES.XML"}, "satellites.xml", "SATELLITES.XML"},
        {{lowerE, upperE}, QString("USERBOUQUET.CAF") + QChar(0xE9) + ".TV", upperE},
    };
    for (const auto& c : cases) {
        QStringList reversed = c.items;
        std::reverse(reversed.begin(), reversed.end());
        for (const QStringList& listing : {c.items, reversed}) {
            EXPECT_EQ(ChannelFiles::FolderItems::ofListing(listing).find(c.name), c.found)
                << qPrintable(listing.join(", ")) << " -> " << qPrintable(c.name);
        }
    }

    // On a disk, made in either order.
    QTemporaryDir tmp;
    for (const bool lowerFirst : {true, false}) {
        const QString folder = tmp.filePath(lowerFirst ? "lower-first" : "upper-first");
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : lowerFirst ? QStringList{foo, Foo} : QStringList{Foo, foo}) {
            QFile f(folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(ChannelFiles::findItem(folder, FOO), Foo) << qPrintable(folder);
    }
}
