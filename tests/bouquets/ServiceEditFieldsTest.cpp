// The service editor's fields: loading, checks of entries, and the lines a save makes.
#include "bouquets/ServiceEditFields.h"

#include "channels/DbService.h"
#include "core/LanguageConstants.h"
#include "support/LineEnds.h"
#include "support/QtPrinting.h"
#include "support/ReceiverDataLine.h"

#include <gtest/gtest.h>

namespace {

using namespace ServiceEditFields;

DbService stored(const QString& upper, const QString& name, const QString& lower) {
    DbService s;
    s.UpperRow = upper;
    s.Name = name;
    s.LowerRow = lower;
    s.getLowerRowValues();
    return s;
}

TEST(ServiceEditFieldsTest, UneditedServiceKeepsItsLinesExactly) {
    const struct {
        const char* upper;
        QString name;
        const char* lower;
    } cases[] = {
        {"0082:00C00000:0001:0085:1:0", "Das Erste", "p:Das Erste,c:0000a3,c:010066,f:1"},
        {"0083:00c00000:0001:0085:25:0", "", "p:,c:000065,f:40"},
        {"0084:00c00000:0001:0085:1:0", QString("ZDF") + QChar(0x86) + "HD" + QChar(0x87), "p:ZDF,f:41"},
        {"0085:00c00000:0001:0085:2:7", "Radio", "p: Radio Nord ,C:0500,x:9,f:100"},
        {"0086:00c00000:0001:0085:1:0", "Blank  name ", "p:Prov,c:050066,f:01"},
    };
    for (const auto& c : cases) {
        const DbService s = stored(c.upper, c.name, c.lower);
        const Fields loaded = fromService(s);
        const Lines l = build(s, loaded, loaded);
        EXPECT_EQ(l.upper, c.upper);
        EXPECT_EQ(l.name, c.name);
        EXPECT_EQ(l.lower, c.lower);
    }
}

TEST(ServiceEditFieldsTest, LoadedFieldsAndFlagBoxes) {
    const DbService s = stored("2b5c:00C00000:0437:0001:19:004", "", "p:Das Erste,c:000065,c:01006e,f:41");
    const Fields f = fromService(s);
    EXPECT_EQ(f.nameSpace, "00c00000");
    EXPECT_EQ(f.typeNr, "19");
    EXPECT_EQ(f.number, "4");
    EXPECT_EQ(f.name, LanguageConstants::kNoName());
    EXPECT_EQ(f.provider, "Das Erste");
    EXPECT_EQ(f.pids[Video], "0065");
    EXPECT_TRUE(f.keep);
    EXPECT_TRUE(f.isNew);
    EXPECT_FALSE(f.hide);
    // The hexadecimal new bit alone counts as new; 8 or 20 alone do not.
    EXPECT_FALSE(fromService(stored("1:c00000:1:1:1:0", "n", "p:,f:8")).isNew);
    EXPECT_FALSE(fromService(stored("1:c00000:1:1:1:0", "n", "p:,f:20")).isNew);
    EXPECT_TRUE(fromService(stored("1:c00000:1:1:1:0", "n", "p:,f:3")).hide);
}

TEST(ServiceEditFieldsTest, EditedDataLineKeepsOtherEntriesAndUnknownFlagBits) {
    const DbService s = stored("1:c00000:1:1:1:0", "n", "p:Old,c:000065,C:0500,c:01006e,x:9,f:103");
    const Fields loaded = fromService(s);
    Fields now = loaded;
    now.provider = "Das Erste";
    now.pids[Audio] = "1FF";
    now.pids[Teletext] = "6b";
    now.pids[Video] = "  ";
    now.keep = false;
    now.isNew = true;
    const Lines l = build(s, loaded, now);
    // Bit 0x100 is none of the editor's: it stays; keep goes, new comes. The video PID goes, the
    // audio PID changes where it stands, the new teletext PID follows it.
    EXPECT_EQ(l.lower, "p:Das Erste,C:0500,c:0101ff,c:02006b,x:9,f:142");
    EXPECT_EQ(l.upper, s.UpperRow);
    EXPECT_EQ(l.name, "n");
    // All flags off: no flag entry.
    now.isNew = false;
    DbService plain = stored("1:c00000:1:1:1:0", "n", "p:P,f:47");
    Fields cleared = fromService(plain);
    cleared.keep = cleared.hide = cleared.usePids = cleared.isNew = false;
    EXPECT_EQ(build(plain, fromService(plain), cleared).lower, "p:P");
}

// Entries the database reader takes for a PID, the provider or the flags although written
// loosely (a second colon, blanks, a stray CR): the editor shows them, and clearing or changing the field
// changes what the reader takes, also after a save.
TEST(ServiceEditFieldsTest, WhatTheEditorShowsIsWhatItChanges) {
    const struct {
        const char* lower;
        const char* video; // what the editor shows
        const char* provider;
    } cases[] = {
        {"p:P,c:001234:,f:1", "1234", "P"},
        {"p:P,c:00 0abc", "0abc", "P"},
        {"p:P,c:0000a3,c : 00 0abc", "0abc", "P"},
        {"p :Old,c:000065", "0065", "Old"},
        // A CR left by one CR LF line end among LF lines (a hand edit in another editor).
        {"p:P,c:000abc\r", "0abc", "P"},
        {"p:P,c:000abc\r,c:01006e", "0abc", "P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lower);
        const DbService s = stored("1:c00000:1:1:1:0", "n", c.lower);
        const Fields loaded = fromService(s);
        ASSERT_EQ(loaded.pids[Video], c.video);
        ASSERT_EQ(loaded.provider, c.provider);
        for (const char* video : {"", "1ff"}) {
            Fields now = loaded;
            now.pids[Video] = video;
            now.provider = "New";
            now.keep = !loaded.keep;
            const DbService saved = stored(s.UpperRow, s.Name, build(s, loaded, now).lower);
            EXPECT_EQ(saved.VideoPID(), QString(video).isEmpty() ? "" : "01ff") << saved.LowerRow.toStdString();
            EXPECT_EQ(saved.Provider, "New") << saved.LowerRow.toStdString();
            EXPECT_EQ(fromService(saved).keep, now.keep) << saved.LowerRow.toStdString();
        }
    }
}

// Entries the editor does not show are written back as they stand, blanks and all, so that each
// reads back as it read before: a CA entry stays one, what the reader takes for no entry stays
// none, and the receiver, which stops reading at " C:0500 ", reads no flags before and after.
TEST(ServiceEditFieldsTest, EntriesTheEditorDoesNotShowStayAsTheyStand) {
    const DbService s = stored("1:c00000:1:1:1:0", "n", "p:Old,c:000065, C:0500 ,x:9\t,zz,f:1,c:0a\r");
    const Fields loaded = fromService(s);
    EXPECT_FALSE(loaded.keep);
    Fields now = loaded;
    now.provider = "New";
    const DbService saved = stored(s.UpperRow, s.Name, build(s, loaded, now).lower);
    EXPECT_EQ(saved.LowerRow, "p:New,c:000065, C:0500 ,x:9\t,zz,f:1,c:0a\r");
    EXPECT_EQ(saved.OtherPIDs(), s.OtherPIDs());
    EXPECT_TRUE(saved.Encrypted());
    EXPECT_EQ(saved.flags, 0);
    EXPECT_EQ(ReceiverDataLine::flags(saved.LowerRow), 0u);
}

// A PID the editor shows but that was not edited stays as it stands, whatever its characters.
TEST(ServiceEditFieldsTest, AnUneditedPidStaysAsItStands) {
    const QString line = QString("p:P,c:00") + QChar(0x130) + "ABC";
    const DbService odd = stored("1:c00000:1:1:1:0", "n", line);
    Fields edited = fromService(odd);
    ASSERT_EQ(edited.pids[Video], QString(QChar(0x130)) + "ABC");
    edited.provider = "New";
    EXPECT_EQ(build(odd, fromService(odd), edited).lower, QString("p:New,c:00") + QChar(0x130) + "ABC");
}

// One field edited: that entry changes where it stands and every other byte of the line stays,
// empty and blank entries, odd spellings and what the receiver does not read included; the
// receiver reads the flag number the editor shows before and after.
TEST(ServiceEditFieldsTest, AnEditChangesOnlyWhatWasEdited) {
    enum Field { VideoPid, AudioPid, TeletextPid, Provider };
    const struct {
        QString before;
        Field field;
        const char* value;
        QString after;
    } cases[] = {
        {"p:Prov 0,C:0500,c:000065,c:0502ce,", VideoPid, "1FF", "p:Prov 0,C:0500,c:0001ff,c:0502ce,"},
        {"p:Prov 0,C:0500,c:0502ce,", VideoPid, "65", "p:Prov 0,c:000065,C:0500,c:0502ce,"},
        {"p:A,,c:010066, ,C:0500,f:1", AudioPid, "67", "p:A,,c:010067, ,C:0500,f:1"},
        {"p:A,c : 01 0066,f:1", AudioPid, "1", "p:A,c : 01 0001,f:1"},
        {"p:A,c:0100Ab\r", AudioPid, "ab", "p:A,c:0100ab\r"},
        {"p:A,c:000065,c:010066,C:0500,", AudioPid, "", "p:A,c:000065,C:0500,"},
        {"p:A,c:010066,c:000065,c:010067", AudioPid, " ", "p:A,c:000065"},
        {"p:A,c:000065,c:010066,f:b", AudioPid, "", "p:A,c:000065,f:b"},
        {"c:000065,f:40", AudioPid, "6e", "c:000065,c:01006e,f:40"},
        {"p:A, C:0500,f:40", TeletextPid, "70", "p:A,c:020070, C:0500,f:40"},
        {"p:A,c:000065,c:030065,f:40", TeletextPid, "70", "p:A,c:000065,c:020070,c:030065,f:40"},
        {"", VideoPid, "1ff", "c:0001ff"},
        // A CA entry is no PID, whatever its digits.
        {"p:A,C:000100", VideoPid, "1ff", "p:A,c:0001ff,C:000100"},
        {QString("p: Prov 0,") + QChar(0xa0) + "c:0001a8,c:010064,C:0500,f:b", Provider, "New",
         QString("p:New,") + QChar(0xa0) + "c:0001a8,c:010064,C:0500,f:b"},
        {"p:Old ,c:000065,,f:40", Provider, "Das Erste", "p:Das Erste ,c:000065,,f:40"},
        {"c:000065,f:40", Provider, "New", "p:New,c:000065,f:40"},
        // A PID entry that stopped the receiver goes, its blank stays: the receiver stops there
        // still, and the flag entry it passed over stays.
        {"p:A, c:000065,f:40", VideoPid, "", "p:A, f:40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        const DbService s = stored("1:c00000:1:1:1:0", "n", c.before);
        const Fields loaded = fromService(s);
        Fields now = loaded;
        if (c.field == Provider)
            now.provider = c.value;
        else
            now.pids[c.field] = c.value;
        const QString after = build(s, loaded, now).lower;
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(ReceiverDataLine::flags(after), unsigned(s.flags));
        EXPECT_EQ(ReceiverDataLine::flags(c.before), unsigned(s.flags));
        const DbService saved = stored(s.UpperRow, s.Name, after);
        if (c.field == Provider)
            EXPECT_EQ(saved.Provider, c.value);
        else
            EXPECT_EQ(fromService(saved).pids[c.field],
                      QString(c.value).trimmed().isEmpty()
                          ? QString()
                          : QString(c.value).toLower().rightJustified(4, '0'));
    }
}

// A PID cleared on a hand-edited line: the entries after it stay as they stand, a flag entry the
// receiver passed over included, and the receiver reads the flags the editor shows.
TEST(ServiceEditFieldsTest, AClearedPidLeavesTheEntriesAfterIt) {
    enum Pid { Video, Audio, Teletext };
    const struct {
        QString before;
        Pid cleared;
        QString after;
    } cases[] = {
        // The cleared entry is where the receiver stops: its blank stays before the next.
        {" c:0001ff,f:C1", Video, " f:C1"},
        {"p:A, c:0001ff,f:C1", Video, "p:A, f:C1"},
        {"p:A,c :0001ff,f:C1", Video, "p:A, f:C1"},
        {"p:A,\tc:0001ff,f:C1", Video, "p:A,\tf:C1"},
        {"f:1, c:0001ff,f:C1", Video, "f:1, f:C1"},
        {" c:0001ff,c:0001aa,f:C1", Video, " f:C1"},
        // Several PID entries, the cleared one first, in the middle, last.
        {" c:0001ff,c:010066,c:020070,f:C1", Video, " c:010066,c:020070,f:C1"},
        {"c:000065, c:010066,c:020070,f:C1", Audio, "c:000065, c:020070,f:C1"},
        {"c:000065,c:010066, c:020070,f:C1", Teletext, "c:000065,c:010066, f:C1"},
        {"c:000065,c:010066, c:020070", Teletext, "c:000065,c:010066"},
        // The receiver stops elsewhere, or reads on past the cleared entry: it simply goes.
        {"c:0001ff, f:C1", Video, " f:C1"},
        {" C:0500,c:0001ff,f:C1", Video, " C:0500,f:C1"},
        {"c:0001ff ,f:C1", Video, "f:C1"},
        {"c:000065,c:010066 ,c:020070 ,f:C1", Audio, "c:000065,c:020070 ,f:C1"},
        {"f:C1, c:0001ff", Video, "f:C1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        const DbService s = stored("1:c00000:1:1:1:0", "n", c.before);
        const Fields loaded = fromService(s);
        ASSERT_FALSE(loaded.pids[c.cleared].isEmpty());
        Fields now = loaded;
        now.pids[c.cleared].clear();
        const QString after = build(s, loaded, now).lower;
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(ReceiverDataLine::flags(after), ReceiverDataLine::flags(c.before));
        EXPECT_EQ(fromService(stored(s.UpperRow, s.Name, after)), now);
    }
}

// The flag boxes changed on lines whose flags entries the receiver reads in its own way: it reads
// the number the editor shows, and boxes set and cleared again give the line back.
TEST(ServiceEditFieldsTest, TheReceiverReadsTheFlagNumberTheEditorShows) {
    const QString lines[] = {
        "p:Prov 0,C:0500,c:0502ce,",
        QString("p: Prov 0,") + QChar(0xa0) + "c:0001a8,c:010064,C:0500,f:b",
        "p:A,C:0500, f:40",
        "p:A,C:0500,f :40",
        "p:A,C:0500,F:40",
        "p:A,f:2,f:40",
        "p:A,f:4bx",
        "p:A,f:4B",
        "p:A,f:00C0",
        "p:A,,c:0000a3,\t,f:1",
        "p:A,f:40,C:0500,zz,f:b",
        "p:A,f:40\r",
        "",
    };
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const DbService s = stored("1:c00000:1:1:1:0", "n", line);
        const Fields loaded = fromService(s);
        const unsigned read = ReceiverDataLine::flags(line);
        ASSERT_EQ(unsigned(s.flags), read);
        EXPECT_EQ(loaded.isNew, (read & 0x40) != 0);
        EXPECT_EQ(loaded.keep, (read & 1) != 0);
        for (bool Fields::*box : {&Fields::keep, &Fields::hide, &Fields::usePids, &Fields::isNew}) {
            Fields now = loaded;
            now.*box = !(loaded.*box);
            const QString changed = build(s, loaded, now).lower;
            EXPECT_EQ(ReceiverDataLine::flags(changed), unsigned(flagNumber(s.flags, now)))
                << changed.toStdString();
            const DbService saved = stored(s.UpperRow, s.Name, changed);
            EXPECT_EQ(fromService(saved), now);
            // Back again.
            const QString back = build(saved, now, loaded).lower;
            EXPECT_EQ(ReceiverDataLine::flags(back), read) << back.toStdString();
            if (!(loaded.*box)) {
                EXPECT_EQ(back, line);
            }
        }
    }
}

TEST(ServiceEditFieldsTest, TypeAndNameChanges) {
    const DbService s = stored("0082:00C00000:0001:0085:1:0", QString("A") + QChar(0x86), "p:P");
    const Fields loaded = fromService(s);
    Fields now = loaded;
    now.typeNr = "25";
    Lines l = build(s, loaded, now);
    EXPECT_EQ(l.upper, "0082:00C00000:0001:0085:25:0");
    EXPECT_EQ(l.name, s.Name) << "an unedited name is written as stored";
    now.name = "Neu";
    EXPECT_EQ(build(s, loaded, now).name, "Neu");
}

TEST(ServiceEditFieldsTest, EntriesThatWouldBreakTheDatabaseAreRefused) {
    const struct {
        Entry kind;
        const char* text;
        bool ok;
    } cases[] = {
        {Entry::Pid, "1ff", true},     {Entry::Pid, "FFFF", true},  {Entry::Pid, "", true},
        {Entry::Pid, "   ", true},     {Entry::Pid, "12345", false}, {Entry::Pid, "0x1f", false},
        {Entry::Pid, "1f,f:9", false}, {Entry::Pid, " 1f", false},   {Entry::TypeNumber, "25", true},
        {Entry::TypeNumber, "", false}, {Entry::TypeNumber, "1a", false}, {Entry::TypeNumber, "-1", false},
        {Entry::Provider, "Das Erste", true}, {Entry::Provider, "a:b", true}, {Entry::Provider, "a,f:40", false},
        {Entry::Provider, "a\nb", false}, {Entry::Name, "a\rb", false}, {Entry::Name, "a, b: c", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkEntry(c.kind, c.text).isEmpty(), c.ok) << c.text;
    Fields f;
    f.typeNr = "1";
    f.pids[Ac3] = "zz";
    EXPECT_TRUE(check(f).contains("AC3")) << check(f).toStdString();
}

// A line break after a number would split the service's lamedb line.
TEST(ServiceEditFieldsTest, ALineBreakMakesNoNumber) {
    const struct {
        Entry kind;
        const char* plain;
    } cases[] = {
        {Entry::TypeNumber, "25"}, {Entry::TypeNumber, "195"}, {Entry::Pid, "1ff"}, {Entry::Pid, "FFFF"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(checkEntry(c.kind, c.plain).isEmpty()) << c.plain;
        for (const QString& text : LineEnds::around(c.plain)) {
            EXPECT_FALSE(checkEntry(c.kind, text).isEmpty()) << LineEnds::shown(text);
            // The editor refuses the save as a whole.
            Fields f;
            f.typeNr = "1";
            (c.kind == Entry::Pid ? f.pids[Video] : f.typeNr) = text;
            EXPECT_FALSE(check(f).isEmpty()) << LineEnds::shown(text);
        }
    }
}

} // namespace
