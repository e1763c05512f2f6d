// The Enigma1 zap page's lists are script array literals: a ";", a ")", a quote or an escape
// inside a name is part of the name, and no list is cut short by one.
#include "receiver/DreamboxEpg.h"
#include "receiver/ScriptLiterals.h"

#include "BoxEmulator.h"
#include "CannedBox.h"
#include "receiver/Bouquet.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxHooks.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

class ZapPage : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        saved_ = Dreambox::hooks();
        Dreambox::hooks().showInfo = [](const QString&) {};
        Dreambox::hooks().closeInfo = [] {};
        Dreambox::hooks().beep = [this] { ++beeps; };
    }
    void TearDown() override {
        Dreambox::hooks() = saved_;
        Dreambox::reset();
    }
    int beeps = 0;

private:
    Dreambox::Hooks saved_;
};

TEST_F(ZapPage, ArrayLiteralsAsAPageWritesThem) {
    const struct {
        QString text;
        QStringList items;
        bool closed;
    } cases[] = {
        {R"t("a; b", "c);", "d, \"e"))t", {"a; b", "c);", "d, \"e"}, true},
        {R"t(
		"x\\y", 'it\'s', "\u00e9\x41\n", "\q"))t",
         {"x\\y", "it's", QString::fromUtf8("\xC3\xA9") + "A\n", "q"},
         true},
        {R"t( 12 , "none" ))t", {"12", "none"}, true},
        {R"t())t", {}, true},
        {R"t("Tom &amp; Jerry", "cut ;)t", {"Tom &amp; Jerry"}, false}, // the page ends inside a string
        {R"t("a", "b")t", {"a", "b"}, false},                           // ... or before the ")"
        {R"t("a" "b"))t", {"a"}, false},                                // not a list a page writes
        {R"t("\u00"))t", {"u00"}, true},                                // no code: the letter itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        qsizetype end = 0;
        EXPECT_EQ(Dreambox::scriptArray(c.text, 0, &end), c.items);
        EXPECT_EQ(end >= 0, c.closed);
        if (c.closed) {
            EXPECT_EQ(end, c.text.lastIndexOf(')') + 1);
        }
    }
}

TEST_F(ZapPage, SeparatorsAndEscapesInNamesKeepEveryList) {
    CannedBox box;
    box.select("enigma1");
    // The first bouquet's name and channels hold the script's own separators; the second
    // bouquet's lists come after them and must be found whole.
    const QByteArray page =
        "<script>\nvar channels = new Array();\nvar bouquets = new Array(\n\t\t\"Sport &amp; Co; Talk (Mix); "
        "Show\", \"News \\\"24\\\"\"\n\t\t);\n"
        "var bouquetRefs = new Array(\n\t\t\"4097:7:0:1:0:0:0:0:0:0:%2fa%2e1%2etv\", "
        "\"4097:7:0:2:0:0:0:0:0:0:%2fa%2e2%2etv\"\n\t\t);\n"
        "function init()\n{\n"
        "\tchannels[0] = new Array(\"Das Erste &amp; HD; Eins - 20:15 (90) Tom &amp; Jerry; Teil 1\", "
        "\"Arte \\\"F\\\" - 21:00 (30) a \\\\ b\", 'Eins; Zwei');\n"
        "\tchannels[1] = new Array(\"N24 - 20:00 (60) Nachrichten\", \"ntv\");\n"
        "\tchannelRefs[0] = new Array(\"1:0:1:a:\", \"1:0:1:b:\", \"1:0:1:c:\");\n"
        "\tchannelRefs[1] = new Array(\"1:0:1:d:\", \"1:0:1:e:\");\n}\n</script>";
    box.set("/body", page);
    const struct {
        QString bouquet;
        QStringList names, titles, refs;
    } cases[] = {
        {"4097:7:0:1:0:0:0:0:0:0:/a.1.tv",
         {"Das Erste &amp; HD; Eins", "Arte \"F\"", "Eins; Zwei"},
         {"Tom &amp; Jerry; Teil 1", "a \\ b", ""},
         {"1:0:1:a:", "1:0:1:b:", "1:0:1:c:"}},
        {"4097:7:0:2:0:0:0:0:0:0:/a.2.tv", {"N24", "ntv"}, {"Nachrichten", ""}, {"1:0:1:d:", "1:0:1:e:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bouquet.toStdString());
        EpgList list;
        Dreambox::getEpgFromBouquetE1(list, c.bouquet, false);
        QStringList names, titles, refs;
        for (const auto& e : list) {
            names << e->ServiceName;
            titles << e->Title;
            refs << e->Service;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(refs, c.refs);
    }
    EXPECT_EQ(beeps, 0); // as many references as names
}

// On the emulator, names with a reference, ";" and ")" in the first bouquet leave every
// bouquet's channels as they are without them.
TEST_F(ZapPage, TheEmulatorsNamesWithSeparatorsCutNoBouquet) {
    FakeBox plain(boxOptions(FakeBox::Generation::Enigma1));
    FakeBox::Options o = boxOptions(FakeBox::Generation::Enigma1);
    o.extraArgs = {"--zap-names"};
    FakeBox named(o);
    ASSERT_TRUE(plain.started());
    ASSERT_TRUE(named.started());
    auto channelsOf = [](const FakeBox& box) {
        selectBox(box, "enigma1");
        Dreambox::state().UserTvBouquet.clear();
        Dreambox::getUserTvBouquets();
        QList<QStringList> out;
        for (const auto& b : Dreambox::state().UserTvBouquet) {
            EpgList list;
            Dreambox::getEpgFromBouquet(list, b->Service, false);
            QStringList rows;
            for (const auto& e : list)
                rows << e->Service + " " + e->ServiceName;
            out << rows;
        }
        return out;
    };
    const QList<QStringList> expected = channelsOf(plain);
    const QList<QStringList> got = channelsOf(named);
    ASSERT_GE(expected.size(), 2);
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_FALSE(got[0].isEmpty());
    // The reader leaves the name as the page wrote it; the panes decode it.
    EXPECT_TRUE(got[0][0].endsWith(" Das Erste &amp; HD; Eins")) << got[0][0].toStdString();
    EXPECT_EQ(got[0].mid(1), expected[0].mid(1));
    EXPECT_EQ(got.mid(1), expected.mid(1));
    EXPECT_EQ(beeps, 0);
}

// The /data page's variables are string literals too: an escaped quote or a ";" in a name stays.
TEST_F(ZapPage, TheDataPagesNamesKeepEscapedQuotesAndSeparators) {
    CannedBox box;
    box.select("enigma1");
    box.set("/data",
            "<script language=\"javascript\">\nvar updateCycleTime = 10000;\n"
            "var serviceName = \"Das \\\"Erste\\\"; HD\";\nvar nowT = \"20:15\";\n"
            "var nowD = \"(90)\";\nvar nowSt = \"Tom &amp; Jerry; \\\"Teil 1\\\"\";\n"
            "var nextT = \"21:45\";\nvar nextD = \"(30)\";\nvar nextSt = \"N\\\"24\\\" &amp; mehr\";\n"
            "var serviceReference = \"1:0:1:a:\";\nvar standby = 0;\n</script>");
    Dreambox::setCurrentValues();
    const auto& s = Dreambox::state();
    EXPECT_EQ(s.CurrentServiceName, "Das \"Erste\"; HD");
    EXPECT_EQ(s.CurrentEventName, "Tom &amp; Jerry; \"Teil 1\""); // decoded where it is shown
    EXPECT_EQ(s.CurrentEventStart, "20:15");
    EXPECT_EQ(s.NextEventName, "N\"24\" & mehr");
    EXPECT_EQ(s.NextEventDuration, 30 * 60);
    EXPECT_EQ(s.CurrenteServiceReference, "1:0:1:a:");
}

} // namespace
