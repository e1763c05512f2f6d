/*
 * Checks the texts that EpgTexts makes from an event: the rows of the channel and bouquet lists,
 * the description, the info text and the tool tip. Each test starts from one fixed event, changes
 * the fields it is about and compares whole strings. The fixture's fixed locale and reset Globals
 * keep days, times and the receiver's clock offset the same on any machine.
 */
#include "epg/EpgTexts.h"

#include "GermanLocaleTest.h"
#include "core/GlobalsState.h"
#include "ui/SmallCanvasControls.h"
#include "support/QtPrinting.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class EpgTextsTest : public GermanLocaleTest {
protected:

    // Tuesday 10 December 2024, 20:15 UTC, 45 minutes.
    static EpgClass event(const QString& title, const QString& description) {
        // Start is in UTC seconds, and the expected texts show the same 20:15, so the computer's
        // own time zone must not enter them. With 2700 seconds the event ends at 21:00.
        EpgClass e;
        e.Start = qint32(QDateTime(QDate(2024, 12, 10), QTime(20, 15), Qt::UTC).toSecsSinceEpoch());
        e.Duration = 2700;
        e.Title = title;
        e.Description = description;
        e.Service = "1:0:19:283D:3FB:1:C00000:0:0:0:";
        e.ServiceName = "Das Erste HD";
        return e;
    }
};

// The description follows in brackets only when it is wanted, not empty and not "none" in any mix
// of cases. So "NoNe" leaves plain "Tatort", while "Zeichentrick" gives "Tom & Jerry
// (Zeichentrick)".
TEST_F(EpgTextsTest, ChannelRowsShowTheTitleAndTheShortDescriptionWhenWanted) {
    struct Case {
        const char* title;
        const char* description;
        bool wanted;
        const char* shown;
    } cases[] = {
        // Texts come decoded from the receiver and are shown as they stand.
        {"Tom & Jerry", "Zeichentrick", true, "Tom & Jerry (Zeichentrick)"},
        {"Tom &amp; Jerry", "Zeichentrick", false, "Tom &amp; Jerry"},
        {"Tatort", "none", true, "Tatort"},
        {"Tatort", "NoNe", true, "Tatort"},
        {"Tatort", "", true, "Tatort"},
        {"Konzert <live>", "Klassik & mehr", true, "Konzert <live> (Klassik & mehr)"},
    };
    for (const Case& c : cases) {
        EpgClass e = event(c.title, c.description);
        // The caption must not show up, because the event has a channel name of its own.
        const EpgTexts::Row row = EpgTexts::channelRow(e, "unused", c.wanted);
        EXPECT_EQ(row.cells, QStringList({"Das Erste HD", "Tu", "10.12 - 20:15", c.shown})) << c.title;
        EXPECT_FALSE(row.marker);
        EXPECT_FALSE(row.noEpg);
    }
}

// channelRow writes the caption into the event it is given, so the call changes e and the second
// check sees the new name.
TEST_F(EpgTextsTest, AnEventWithoutChannelNameTakesTheCaptionAndKeepsIt) {
    EpgClass e = event("Tatort", "");
    e.ServiceName.clear();
    EXPECT_EQ(EpgTexts::channelRow(e, "ZDF", true).cells.first(), "ZDF");
    EXPECT_EQ(e.ServiceName, "ZDF");
}

// A marker keeps only its name cell. A "None" title counts as no EPG when the description is
// "none" too or is not wanted: the last two cases hold the same event and differ only in that
// flag. Day and times depend on the length, so the last case still shows 20:15 - 21:00, while a
// length of 0 leaves both cells empty.
TEST_F(EpgTextsTest, BouquetRowsMarkersNoEpgAndEventsWithoutLength) {
    struct Case {
        const char* service;
        const char* title;
        const char* description;
        qint32 duration;
        bool wanted;
        QStringList cells;
        bool marker;
        bool noEpg;
    } cases[] = {
        {"1:0:19:283D:3FB:1:C00000:0:0:0:", "Tatort", "Krimi", 2700, true,
         {"Das Erste HD", "Tu", "20:15 - 21:00", "Tatort (Krimi)"}, false, false},
        {"1:64:3:0:0:0:0:0:0:0::--- News ---", "None", "", 0, true, {"Das Erste HD", "", "", ""}, true, false},
        {"1:0:19:1:1:1:C00000:0:0:0:", "None", "None", 0, true, {"Das Erste HD", "", "", "no epg available"}, false,
         true},
        // A description that is not "none" keeps a "None" title shown as it is.
        {"1:0:19:1:1:1:C00000:0:0:0:", "None", "Nachrichten", 2700, true,
         {"Das Erste HD", "Tu", "20:15 - 21:00", "None (Nachrichten)"}, false, false},
        {"1:0:19:1:1:1:C00000:0:0:0:", "None", "Nachrichten", 2700, false,
         {"Das Erste HD", "Tu", "20:15 - 21:00", "no epg available"}, false, true},
    };
    for (const Case& c : cases) {
        EpgClass e = event(c.title, c.description);
        e.Service = c.service;
        e.Duration = c.duration;
        e.ServiceName = "Das Erste HD";
        const EpgTexts::Row row = EpgTexts::bouquetRow(e, c.wanted);
        EXPECT_EQ(row.cells, c.cells) << c.service << " " << c.title;
        EXPECT_EQ(row.marker, c.marker) << c.service;
        EXPECT_EQ(row.noEpg, c.noEpg) << c.service;
    }
    EpgClass named = event("x", "");
    named.ServiceName = "Arte &amp; Co";
    EXPECT_EQ(EpgTexts::bouquetRow(named, true).cells.value(0), "Arte &amp; Co"); // never decoded twice
}

// One maker for a whole list formats each day and time once; every row still reads as the
// event's own texts, on any day, before 1970 and with the receiver's clock offset.
TEST_F(EpgTextsTest, OneMakerForAListGivesEachEventItsOwnDayAndTimes) {
    // Put back at the end; the EXPECTs in between do not leave the function, so a failed row
    // cannot skip that.
    const qint32 offsetBefore = Globals::state().BoxTimeOffset;
    for (const qint32 offset : {0, -90, 330}) {
        Globals::state().BoxTimeOffset = offset;
        // Made after the offset is set and new for each one, because texts it keeps for reuse
        // depend on the offset.
        EpgTexts::RowMaker maker(false);
        const qint32 base = qint32(QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC).toSecsSinceEpoch());
        // From 23:30 on 31 December, 1800 seconds more is midnight of the new year, and three days
        // and 59 seconds more is the same minute on another day. The repeated starts can be
        // answered from kept texts; -86400 * 2 - 1 is 23:59:59 on 29 December 1969.
        for (const qint32 start : {base, base + 1800, base + 86400 * 3 + 59, base, -86400 * 2 - 1, 0, base + 1800}) {
            EpgClass e = event("Tatort", "");
            e.Start = start;
            // 90 minutes, so that at offset 0 the event at 23:30 ends at 01:00 on the next day.
            e.Duration = 5400;
            // The expected texts come from the event's own methods, not from the maker, so a day
            // or time kept for the wrong event shows up as a difference.
            const QString weekDay = DateQNL(e.StartDateQNL()).WeekDay();
            EXPECT_EQ(maker.channelRow(e, "ZDF").cells,
                      QStringList({"Das Erste HD", weekDay, e.ShortStartDate() + " - " + e.StartTime(), "Tatort"}))
                << start << " " << offset;
            EXPECT_EQ(maker.bouquetRow(e).cells,
                      QStringList({"Das Erste HD", weekDay, e.StartTime() + " - " + e.EndShortTime(), "Tatort"}))
                << start << " " << offset;
        }
    }
    Globals::state().BoxTimeOffset = offsetBefore;
}

TEST_F(EpgTextsTest, DescriptionInfoAndToolTip) {
    EpgClass e = event("Tom &amp; Jerry", "Zeichentrick");
    // The character 0x8A stands between two lines of the extended text and must come out as a line
    // break.
    e.DescriptionExtended = QString("Folge 1") + QChar(0x8A) + "Mit & ohne";
    EXPECT_EQ(EpgTexts::descriptionText(e),
              "Tom &amp; Jerry\nZeichentrick\n20:15 - 21:00 (45 min.)\n\nFolge 1\nMit & ohne");

    // 5430 / 60 gives 90.5 minutes. The end falls on 21:45:30 and is shown without its seconds.
    e.Duration = 5430;
    EXPECT_EQ(EpgTexts::infoText(e), "Tom &amp; Jerry\nStation: Das Erste HD\n\nDuration: 90.5 min.\nStart: 20:15\nEnd: "
                                     "21:45");
    // Without length and channel name their lines stay as empty ones, so Start keeps its place in
    // the text.
    e.Duration = 0;
    e.ServiceName.clear();
    EXPECT_EQ(EpgTexts::infoText(e), "Tom &amp; Jerry\n\n\n\nStart: 20:15\nEnd: 20:15");
    EXPECT_EQ(EpgTexts::countText(0), "0 items in the EPG list.");

    EpgClass plain = event("Tatort", "");
    plain.DescriptionExtended = "lang";
    const QStringList tip = EpgTexts::toolTipText(plain, false).split('\n');
    // ASSERT, because the checks below index all four lines.
    ASSERT_EQ(tip.size(), 4);
    // The space after the title stays even though the description is empty.
    EXPECT_EQ(tip[0], "Tatort ");
    EXPECT_TRUE(tip[1].endsWith(" / 20:15 - 21:00")) << tip[1].toStdString();
    EXPECT_EQ(tip[2], QString(30, '-'));
    EXPECT_EQ(tip[3], "lang");
    // With true the channel name comes first instead of the title.
    EXPECT_EQ(EpgTexts::toolTipText(plain, true).split('\n').first(), "Das Erste HD");
}

} // namespace
