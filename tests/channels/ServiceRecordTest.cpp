// One service of the database, service references, positions and transponder texts.
#include "ChannelsTestSupport.h"

#include "channels/SatelliteClass.h"
#include "channels/ServiceReferenceClass.h"
#include "receiver/TunerClass.h"
#include "core/GlobalsFilters.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "support/ReceiverDataLine.h"

#include <QRegularExpression>

namespace {

// Builds a record the way the tests need it, without adding it to the shared service list. The key
// goes in first because Name_Space() is taken from it, and the position is worked out from that
// namespace. getLowerRowValues() comes last, since the provider, PIDs and flags are read out of
// LowerRow.
std::shared_ptr<DbService> service(const QString& key, const QString& name, const QString& data) {
    auto s = std::make_shared<DbService>();
    s->UpperRow = key;
    s->Name = name;
    s->LowerRow = data;
    s->SatPosition = ServiceModul::GetSatPositionFromNamespace(s->Name_Space());
    s->getLowerRowValues();
    return s;
}

using ServiceRecordTest = ChannelsTest;

// A "c:" entry holds two digits for the kind of PID, then four hexadecimal digits for the PID:
// c:010066 is kind 01, the audio PID, with value 0066.
TEST_F(ServiceRecordTest, DataLineGivesProviderPidsAndFlags) {
    auto s = service("0082:00c00000:0001:0085:1:0", "Das Erste",
                     "p:Tv Nord,c:0000a3,c:010066,c:03006b,c:040000,C:0500,f:40");
    EXPECT_EQ(s->Provider, "Tv Nord") << "the provider keeps its blanks";
    EXPECT_EQ(s->VideoPID(), "00a3");
    EXPECT_EQ(s->AudioPID(), "0066");
    EXPECT_EQ(s->PcrPID(), "006b");
    // An entry whose PID is zero still counts as present and gives "0000"; a kind without an
    // entry, like teletext here, gives an empty string.
    EXPECT_EQ(s->AC3PID(), "0000");
    EXPECT_EQ(s->TeletextPID(), "");
    // The CA entry is kept whole, with its prefix, in the list of other PIDs, and it is also what
    // makes Encrypted() true.
    EXPECT_EQ(s->OtherPIDs(), QStringList{"C:0500"});
    EXPECT_TRUE(s->Encrypted());
    EXPECT_TRUE(s->isNewService());
    EXPECT_FALSE(s->isHiddenService());
    EXPECT_FALSE(s->isKeepedService());
    EXPECT_FALSE(s->isUsePIDsService());
}

TEST_F(ServiceRecordTest, DataLineEntriesInAnyOrderAndOddPidEntries) {
    // An entry becomes a named PID by its kind and its length. c:0012 is too short and c:0000a30
    // has one digit too many, so neither is taken as video although both start with 00; c:050066
    // has a kind without a field of its own. These land in OtherPIDs unchanged and in line order,
    // while the well-formed c:000101 gives the video PID.
    auto s = service("1:c00000:1:1:1:0", "", "c:050066,f:2,c:0012,p:Prov,c:0000a30,c:000101");
    EXPECT_EQ(s->Provider, "Prov");
    EXPECT_EQ(s->VideoPID(), "0101");
    EXPECT_EQ(s->OtherPIDs(), (QStringList{"c:050066", "c:0012", "c:0000a30"}));
    EXPECT_FALSE(s->Encrypted()) << "only a capital C: entry marks a scrambled service";
    EXPECT_TRUE(s->isHiddenService());
}

// The receiver writes the flags entry in hexadecimal.
TEST_F(ServiceRecordTest, FlagsAreHexadecimal) {
    // The flags are single bits: 1 keeps, 2 hides, 4 uses the PIDs and 0x40 marks a new service.
    // So f:42 is 0x40 + 2, hidden and new, while f:c0 is 0x80 + 0x40 and shows as new alone. Read
    // as decimal, 40 would be 0x28 and miss the new bit. A capital F: is not a flags entry.
    struct Case {
        const char* data;
        qint32 flags;
        bool keep, hide, pids, isNew;
    } cases[] = {
        {"p:x,f:40", 0x40, false, false, false, true}, {"p:x,f:42", 0x42, false, true, false, true},
        {"p:x,f:8", 0x8, false, false, false, false},  {"p:x,f:c0", 0xc0, false, false, false, true},
        {"p:x,f:7", 0x7, true, true, true, false},     {"p:x", 0, false, false, false, false},
        {"p:x,F:1", 0, false, false, false, false},
    };
    for (const auto& c : cases) {
        auto s = service("1:c00000:1:1:1:0", "n", c.data);
        EXPECT_EQ(s->flags, c.flags) << c.data;
        EXPECT_EQ(s->isKeepedService(), c.keep) << c.data;
        EXPECT_EQ(s->isHiddenService(), c.hide) << c.data;
        EXPECT_EQ(s->isUsePIDsService(), c.pids) << c.data;
        EXPECT_EQ(s->isNewService(), c.isNew) << c.data;
    }
}

// Data lines as receivers, other editors and hands write them: several flags entries, flags
// after where the receiver stops reading, odd spellings, capital digits, f:0, what follows the
// number, empty entries, blanks outside ASCII.
const QString kFlagLines[] = {
    "p:x,f:40",
    "p:x",
    "",
    "f:40",
    "f:40,p:x,c:000065",
    "p:Surf:TV,c:0000a3",
    "p:x,F:40",
    "p:x, f:40",
    "p:x,f :40",
    "p:x,C:0500, f:40",
    "p:x,C:0500,f :40",
    "p:x,f: 40",
    "p:x,f:\t40",
    QString("p:x,f:") + QChar(0xa0) + "40",
    "p:x,f:4bx",
    "p:x,f:40:9",
    "p:x,f:4 0",
    "p:x,f:4B",
    "p:x,f:00C0",
    "p:x,f:4Bc",
    "p:x,f:0x40",
    "p:x,f:0X4b",
    "p:x,f:0xg",
    "p:x,f:+40",
    "p:x,f:-40",
    "p:x,f:0",
    "p:x,f:000",
    "p:x,f:",
    "p:x,f:zz",
    "p:x,f:2,f:40",
    "p:x,f:40,f:zz",
    "p:x,f:40,f:0",
    "p:x,f:40,c:0000a3,f:40",
    "p:x,f:40,C:0500,zz,f:b",
    QString("p: Prov 0,") + QChar(0xa0) + "c:0001a8,c:010064,C:0500,f:b",
    "p:Prov 0,C:0500,c:0502ce,",
    "p:Prov 0,c:000101, c:040105,",
    "p:x,,f:40",
    "p:A,,c:0000a3,\t,f:1",
    "p:x,C:0500,f:40,",
    "p:x,C:0500,f:40\r",
    "p:A,C:0500\r",
    QString("p:x,") + QChar(0xe9) + ":1,f:40",
    QString(QChar(0xe9)) + ":x,f:40",
    "Provider only,f:40",
    "x",
    // An empty entry before one that starts with ':': the receiver reads on a character later.
    "p:x,,:y,f:40",
    "p:x,,::,f:40",
};

TEST_F(ServiceRecordTest, TheFlagNumberShownIsTheOneTheReceiverReads) {
    // The lines are shared with the flag change test further down, so a spelling added to the
    // table is checked both for reading and for changing.
    for (const QString& line : kFlagLines) {
        const auto s = service("1:c00000:1:1:1:0", "n", line);
        // ReceiverDataLine is the measure here. The field is signed, so it is compared as
        // unsigned: f:-40 is ffffffc0 in 32 bits.
        EXPECT_EQ(unsigned(s->flags), ReceiverDataLine::flags(line)) << line.toStdString();
        // flagsRead works on the bare line and has to agree with the field that
        // getLowerRowValues() fills on a record.
        EXPECT_EQ(DbService::flagsRead(line), s->flags) << line.toStdString();
    }
    // Past 8 significant digits, the number is the largest, as on the receivers' 32-bit processors.
    EXPECT_EQ(DbService::flagsRead(u"p:x,f:123456789"), qint32(0xffffffff));
    // The sign does not bring the number back into range: with nine significant digits the result
    // is ffffffff as well.
    EXPECT_EQ(DbService::flagsRead(u"p:x,f:-100000000"), qint32(0xffffffff));
    // Leading zeros are not significant digits, so ten digits can still be an ordinary 0x40.
    EXPECT_EQ(DbService::flagsRead(u"p:x,f:0000000040"), 0x40);
}

namespace {
// Where two lines differ, from the first character that differs to the last, in each.
std::pair<QString, QString> differingParts(const QString& a, const QString& b) {
    // Counts the characters both lines share from the front, then those they share from the back,
    // and returns what is left between. For "p:X,f:40" and "p:X,f:42" the front is 7 and the back
    // 0, which leaves "0" and "2".
    qsizetype front = 0;
    while (front < a.size() && front < b.size() && a.at(front) == b.at(front))
        ++front;
    qsizetype back = 0;
    // The back count stops where the front part begins, so that no character is counted twice. For
    // "aa" and "a" the front is 1 and nothing is left of the second line, which gives "a" and an
    // empty string instead of a negative length.
    while (back < a.size() - front && back < b.size() - front &&
           a.at(a.size() - 1 - back) == b.at(b.size() - 1 - back))
        ++back;
    return {a.mid(front, a.size() - front - back), b.mid(front, b.size() - front - back)};
}

// Whether longer is shorter with one entry more (and a comma) that entry matches.
bool oneEntryMore(const QString& shorter, const QString& longer, const QRegularExpression& entry) {
    // Tries each place in the longer line: cuts out the entry matched there and compares the rest
    // with the shorter line. With "f:2,p:x" the match at 0 is "f:2,", which leaves "p:x".
    for (qsizetype at = 0; at < longer.size(); ++at) {
        // The match has to start exactly at this offset. A free search could find an entry further
        // on, and the cut, which starts at the offset, would then remove the wrong characters.
        const auto m = entry.match(longer, at, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch() && longer.left(at) + longer.mid(at + m.capturedLength()) == shorter)
            return true;
    }
    return false;
}

// Whether after differs from before in the characters of one entry only, or by one "f:" entry
// more or less (an added one as the receiver writes it): every other byte of the line kept.
bool onlyAFlagsEntryChanged(const QString& before, const QString& after) {
    const auto [was, is] = differingParts(before, after);
    // The first form takes an entry together with the comma before it, the second one without a
    // comma before it, together with the comma after it if there is one. Either way one separator
    // goes with the entry. A removed entry may hold any text up to the next comma.
    static const QRegularExpression anyFlags(",f:[^,]*|f:[^,]*,?");
    // An added entry must be plain lower case hexadecimal, so this pattern is narrower than the
    // one for removed entries.
    static const QRegularExpression written(",f:[0-9a-f]+|f:[0-9a-f]+,?");
    // No comma in either differing part means the change stayed inside one entry. Otherwise an
    // entry was removed, which makes the line before the longer one, or added, which makes the
    // line after the longer one; hence the swapped arguments.
    return (!was.contains(',') && !is.contains(',')) || oneEntryMore(after, before, anyFlags) ||
           oneEntryMore(before, after, written);
}
} // namespace

// Every flag set or cleared on every line: the receiver reads the number the program shows, every
// other byte stays, and a flag set then cleared gives back the number the receiver read, mostly
// the line itself.
TEST_F(ServiceRecordTest, AFlagChangeIsReadByTheReceiverAndUndoneGivesItsNumberBack) {
    // The receiver reads 0 from these either way; the entry goes when it takes nothing else
    // from it, as a line without flags is written.
    const QStringList numberZero = {"p:x,f:0", "p:x,f:000", "p:x,f:0xg"};
    for (const QString& line : kFlagLines) {
        for (const qint32 bit :
             {DbService::kFlagKeep, DbService::kFlagHide, DbService::kFlagUsePIDs, DbService::kFlagNew}) {
            SCOPED_TRACE(line.toStdString() + " bit " + std::to_string(bit));
            // What the receiver reads is taken before the record is touched, and the expectations
            // below are built from it and not from the record's own flags.
            const unsigned read = ReceiverDataLine::flags(line);
            auto s = service("1:c00000:1:1:1:0", "n", line);
            const bool wasSet = read & unsigned(bit);
            // The second argument of ChangeFlags is true to clear the bit and false to set it.
            // Passing wasSet therefore flips the bit, and passing !wasSet later flips it back.
            s->ChangeFlags(bit, wasSet);
            const QString changed = s->LowerRow;
            EXPECT_EQ(ReceiverDataLine::flags(changed), wasSet ? read & ~unsigned(bit) : read | unsigned(bit))
                << changed.toStdString();
            // LowerRow and the flags field must change together: a field left behind would show
            // something else than the line that gets written.
            EXPECT_EQ(unsigned(s->flags), ReceiverDataLine::flags(changed)) << changed.toStdString();
            EXPECT_TRUE(onlyAFlagsEntryChanged(line, changed)) << changed.toStdString();
            s->ChangeFlags(bit, !wasSet);
            EXPECT_EQ(ReceiverDataLine::flags(s->LowerRow), read) << s->LowerRow.toStdString();
            EXPECT_EQ(unsigned(s->flags), read);
            EXPECT_TRUE(onlyAFlagsEntryChanged(changed, s->LowerRow)) << s->LowerRow.toStdString();
            // Set and cleared again, the line itself (a minus sign goes with a change).
            if (!wasSet && !numberZero.contains(line) && line != "p:x,f:-40") {
                // This holds just for a bit that was set and then cleared. The other way round the
                // entry can vanish and return elsewhere: f:40,p:x,c:000065 loses its entry when
                // the new bit goes and gets it back at the end. The line with f:-40 is left out
                // because its number is written back as ffffffc0.
                EXPECT_EQ(s->LowerRow, line);
            }
            // A value that stays leaves the line as it was.
            const QString now = s->LowerRow;
            // Asks for the state the bit already has, so there is nothing to change and the text
            // must not be rewritten, not even into a tidier spelling.
            s->ChangeFlags(bit, !wasSet);
            EXPECT_EQ(s->LowerRow, now);
        }
    }
}

// The flags change in the entry the receiver takes them from, where it stands; a line without
// one gets one where the receiver reads it.
TEST_F(ServiceRecordTest, AFlagChangeChangesOnlyTheEntryTheReceiverTakesItFrom) {
    // The new number is the one the receiver reads with one bit changed, so f:4 0 becomes f:5 0,
    // as reading stops at the blank. An entry that reaches 0 is dropped, unless an earlier one
    // would then count: f:1,f:40 without the new bit becomes f:1,f:0, since dropping the second
    // would make the receiver read 1. Behind ",,:y" the f:40 is not reached, so setting keep
    // starts from 0 and puts f:1 at the front.
    struct Case {
        QString before;
        // A bit of 0 changes nothing, which shows that the call alone does not normalise a line
        // such as f:040.
        qint32 bit;
        bool clear;
        QString after;
    } cases[] = {
        {"p:X,c:0000a3,f:40", DbService::kFlagHide, false, "p:X,c:0000a3,f:42"},
        {"p:X,c:0000a3,f:40", DbService::kFlagNew, true, "p:X,c:0000a3"},
        {"f:40,p:X,c:0000a3", DbService::kFlagNew, true, "p:X,c:0000a3"},
        {"p:X,f:40,c:0000a3", DbService::kFlagKeep, false, "p:X,f:41,c:0000a3"},
        {"p:Tv Nord,c:0000a3", DbService::kFlagHide, false, "p:Tv Nord,c:0000a3,f:2"},
        {"", DbService::kFlagHide, false, "f:2"},
        {"p:Surf:TV,c:0000a3", DbService::kFlagHide, false, "p:Surf:TV,c:0000a3,f:2"},
        // Its white space, leading zeros, capitals, "0x" and what follows the number stay.
        {"p:X,f: 0040 ,c:0000a3", DbService::kFlagKeep, false, "p:X,f: 0041 ,c:0000a3"},
        {"p:X,f:00C0", DbService::kFlagNew, true, "p:X,f:0080"},
        {"p:X,f:C0", DbService::kFlagKeep, false, "p:X,f:C1"},
        {"p:X,f:0x40", DbService::kFlagKeep, false, "p:X,f:0x41"},
        {"p:X,f:4bx", DbService::kFlagUsePIDs, false, "p:X,f:4fx"},
        {"p:X,f:40:9", DbService::kFlagKeep, false, "p:X,f:41:9"},
        {"p:X,f:4 0", DbService::kFlagKeep, false, "p:X,f:5 0"},
        {"p:X,f:-40", DbService::kFlagNew, true, "p:X,f:ffffff80"},
        // Of two, the one the receiver reads last changes; the other stays.
        {"p:X,f:2,f:40", DbService::kFlagKeep, false, "p:X,f:2,f:41"},
        {"p:X,f:1,f:40", DbService::kFlagNew, true, "p:X,f:1,f:0"},
        {"p:X,f:40,f:zz", DbService::kFlagNew, true, "p:X,f:zz"},
        {"p:X,f:40,f:zz", DbService::kFlagKeep, false, "p:X,f:41,f:zz"},
        // An entry the receiver does not read stays; the flags go where it reads them.
        {"p:X,C:0500, f:40", DbService::kFlagHide, false, "p:X,C:0500,f:2, f:40"},
        {"p:X,C:0500,f :40", DbService::kFlagHide, false, "p:X,C:0500,f:2,f :40"},
        {"p:X,C:0500,F:40", DbService::kFlagHide, false, "p:X,C:0500,F:40,f:2"},
        {"p:X,f:zz", DbService::kFlagHide, false, "p:X,f:zz,f:2"},
        {"p:X,C:0500, f:40", DbService::kFlagNew, true, "p:X,C:0500, f:40"},
        {QString("p: Prov 0,") + QChar(0xa0) + "c:0001a8,c:010064,C:0500,f:b", DbService::kFlagNew, false,
         QString("p: Prov 0,f:40,") + QChar(0xa0) + "c:0001a8,c:010064,C:0500,f:b"},
        {"p:X,f:40,C:0500,zz,f:b", DbService::kFlagHide, false, "p:X,f:42,C:0500,zz,f:b"},
        {"p:A,f:1,\tC:0500", DbService::kFlagHide, false, "p:A,f:3,\tC:0500"},
        {"p:A,c:0000a3, x:9", DbService::kFlagHide, false, "p:A,c:0000a3,f:2, x:9"},
        {"p:A,C:0500\r", DbService::kFlagHide, false, "p:A,C:0500\r,f:2"},
        {"p:A,,c:0000a3,\t,f:1", DbService::kFlagHide, false, "p:A,f:2,,c:0000a3,\t,f:1"},
        {"p:Prov 0,C:0500,c:0502ce,", DbService::kFlagNew, false, "p:Prov 0,C:0500,c:0502ce,f:40,"},
        {"p:x,,:y,f:40", DbService::kFlagKeep, false, "f:1,p:x,,:y,f:40"},
        {"Provider only", DbService::kFlagKeep, false, "f:1,Provider only"},
        // A value that stays leaves the line as it was.
        {"p:X,f:040", 0, false, "p:X,f:040"},
        {"p:X,f:0", 0, false, "p:X,f:0"},
        {"f:0001,p:ARD Digital", DbService::kFlagKeep, false, "f:0001,p:ARD Digital"},
        {"p:X,f:0040", DbService::kFlagHide, true, "p:X,f:0040"},
        {"p:X,F:00C0", DbService::kFlagNew, true, "p:X,F:00C0"},
    };
    for (const auto& c : cases) {
        auto s = service("1:c00000:1:1:1:0", "n", c.before);
        s->ChangeFlags(c.bit, c.clear);
        EXPECT_EQ(s->LowerRow, c.after) << c.before.toStdString();
        // The expected text is read by the receiver's rules too, so a mistake in the table's own
        // result would show up as a difference from the flags field.
        EXPECT_EQ(unsigned(s->flags), ReceiverDataLine::flags(c.after)) << c.before.toStdString();
    }
    auto s = service("1:c00000:1:1:1:0", "n", "p:Tv Nord,f:2");
    // As with ChangeFlags, true takes the flag away and false sets it. The number falls from 2 to
    // 0, so the whole entry goes with its comma.
    s->setHideFlag(true);
    EXPECT_EQ(s->LowerRow, "p:Tv Nord");
    EXPECT_EQ(s->Provider, "Tv Nord") << "the provider keeps its blanks";
    s->setHideFlag(false);
    EXPECT_TRUE(s->isHiddenService());
    // Past 8 significant digits the receiver reads ffffffff; a change writes what it reads.
    s = service("1:c00000:1:1:1:0", "n", "p:X,f:123456789");
    // ffffffff without bit 1 is fffffffe, so the long number is replaced by the value it was read
    // as, not by an edit of its digits.
    s->setKeepFlag(true);
    EXPECT_EQ(s->LowerRow, "p:X,f:fffffffe");
}

// Every character that QString::trimmed drops is a blank of a PID or CA entry, before it, after
// its prefix letter or after it: the editor takes the entry. The receiver stops reading at an
// entry that does not have ':' second: the flag number is the one it reads, and a flag cleared
// leaves every entry as it stands.
TEST_F(ServiceRecordTest, BlanksMeanNothingInPidEntriesButTheFlagsAreTheReceivers) {
    // The list mixes C white space with blanks outside ASCII, such as the no-break space 0xa0 and
    // the ideographic space 0x3000, because the two readers do not treat these alike.
    const QString blanks[] = {"\t", "\v", "\f", "\r", " ", QChar(0xa0), QChar(0x85), QChar(0x3000)};
    enum Where { Before, Inside, After };
    for (const QString& blank : blanks) {
        for (const Where where : {Before, Inside, After}) {
            // For a tab and c:010066 this gives a tab before the c, a tab between c and the colon,
            // or a tab at the end. In the first two the second character is no longer a colon.
            const auto place = [&](const QString& entry) {
                return where == Before   ? blank + entry
                       : where == Inside ? entry.left(1) + blank + entry.mid(1)
                                         : entry + blank;
            };
            const QString pid = place("c:010066");
            const QString ca = place("C:0500");
            const QString flags = place("f:41");
            // The PID and CA entries stand before the flags on purpose: when the receiver stops at
            // one of them, it does not get as far as the flags, and the number is 0.
            const QString line = "p:ARD," + pid + "," + ca + "," + flags;
            SCOPED_TRACE(QString("U+%1 %2")
                             .arg(int(blank.at(0).unicode()), 4, 16, QChar('0'))
                             .arg(int(where))
                             .toStdString());
            auto s = service("1:c00000:1:1:1:0", "n", line);
            EXPECT_EQ(s->AudioPID(), "0066");
            EXPECT_TRUE(s->Encrypted());
            // The list holds the CA entry without its blank, while LowerRow keeps the blank.
            EXPECT_EQ(s->OtherPIDs(), QStringList{"C:0500"});
            const unsigned read = ReceiverDataLine::flags(line);
            EXPECT_EQ(unsigned(s->flags), read);
            // Only after the entries does the receiver read them all (and scanf passes over a
            // C blank after the number as over anything else there).
            EXPECT_EQ(read, where == After ? 0x41u : 0u);
            // With the blank after the entries, 0x41 loses 0x40 and f:1 is written with the blank
            // still behind it. In the other two places the number read is 0, so the bit is already
            // clear and the line stays as it was.
            s->ChangeFlags(DbService::kFlagNew, true);
            EXPECT_EQ(ReceiverDataLine::flags(s->LowerRow), read & ~0x40u);
            EXPECT_EQ(s->LowerRow, where == After ? "p:ARD," + pid + "," + ca + ",f:1" + blank : line);
            // Parses the written line afresh, to show that the PID and the CA entry can still be
            // read after the change and not just from values kept in the old record.
            const auto again = service("1:c00000:1:1:1:0", "n", s->LowerRow);
            EXPECT_EQ(again->AudioPID(), "0066");
            EXPECT_TRUE(again->Encrypted());
        }
    }
}

// The reference reorders the key: type, service id, transponder, network, namespace, with leading
// zeros dropped. ServiceID() keeps its zeros, Name_Space() does not. The top half of the
// namespace, 0xc0, is 192 tenths of a degree.
TEST_F(ServiceRecordTest, KeyLineGivesReferenceAndTypes) {
    auto s = service("0082:00c00000:0001:0085:1:0", "n", "p:x");
    EXPECT_EQ(s->ServiceRef(), "1:0:1:82:1:85:c00000:0:0:0:");
    EXPECT_EQ(s->ServiceID(), "0082");
    EXPECT_EQ(s->Name_Space(), "c00000");
    EXPECT_EQ(s->SatPosition, 192);
    EXPECT_EQ(s->SatPositionString(), "19.2°E");

    // The type is decimal in the key but hexadecimal in the reference: 25 becomes 19 and 211
    // becomes D3. A seventh key field makes no difference, and fields absent from a short key
    // count as 0.
    struct Case {
        const char* key;
        const char* typeText;
        const char* ref;
    } cases[] = {
        {"2b66:00c00000:03f2:0001:25:0", "Tv HD", "1:0:19:2b66:3f2:1:c00000:0:0:0:"},
        {"2b66:00c00000:03f2:0001:211:0", "Sub Channel", "1:0:D3:2b66:3f2:1:c00000:0:0:0:"},
        {"2b66:00c00000:03f2:0001:22:0:0", "Data", "1:0:16:2b66:3f2:1:c00000:0:0:0:"},
        {"2b66:00c00000:03f2:0001:2:0", "Radio", "1:0:2:2b66:3f2:1:c00000:0:0:0:"},
        {"0:0:0", "Data", "1:0:0:0:0:0:0:0:0:0:"},
    };
    for (const auto& c : cases) {
        auto t = service(c.key, "n", "");
        EXPECT_EQ(t->ServiceTypeString(), c.typeText) << c.key;
        EXPECT_EQ(t->ServiceRef(), c.ref) << c.key;
    }
}

TEST_F(ServiceRecordTest, TypeFollowsTheFilterLists) {
    // The lists are global state and hold type numbers in decimal, as in the key. Type 22 counts
    // as TV here because the list says so, though ServiceTypeString() calls it "Data". A type in
    // none of the lists, like 77, is "Data" too.
    auto& g = Globals::state();
    g.FilterTv = QStringList{"1", "4", "22"};
    g.FilterHdTv = QStringList{"25"};
    g.FilterRadio = QStringList{"2"};
    g.FilterOption = QStringList{"211"};
    // Has to follow the assignments, so that the dictionary is built from the lists set here.
    Globals::CreateFilterDictionary();
    EXPECT_EQ(service("1:c00000:1:1:22:0", "n", "")->Type(), LanguageConstants::kTV());
    EXPECT_EQ(service("1:c00000:1:1:25:0", "n", "")->Type(), LanguageConstants::kHD());
    EXPECT_EQ(service("1:c00000:1:1:2:0", "n", "")->Type(), LanguageConstants::kRadio());
    EXPECT_EQ(service("1:c00000:1:1:77:0", "n", "")->Type(), "Data");
    // The state is shared by the whole program, so it is put back for the tests that run after
    // this one.
    Globals::reset();
}

// The characters 0x86 and 0x87 switch emphasis on and off in broadcast names and have no visible
// form. A name made of nothing else is empty once they are dropped, and gets the same placeholder
// as an empty one.
TEST_F(ServiceRecordTest, DisplayNameDropsEmphasisCharacters) {
    EXPECT_EQ(service("1:c00000:1:1:1:0", QString(QChar(0x86)) + "ZDF" + QChar(0x87), "")->DisplayName(),
              "ZDF");
    EXPECT_EQ(service("1:c00000:1:1:1:0", QString(QChar(0x86)) + QChar(0x87), "")->DisplayName(),
              "- no name -");
    EXPECT_EQ(service("1:c00000:1:1:1:0", "", "")->DisplayName(), "- no name -");
}

TEST_F(ServiceRecordTest, NamespaceToPosition) {
    // The upper 16 bits of the namespace are tenths of a degree east, and the lower half is
    // ignored. Above 1800 the position is west: 0x0CE4 is 3300, less 3600 gives -300, or 30°W.
    // 1800 itself stays east. FFFF and EEEE are cable and terrestrial, and come out as the signed
    // 16-bit values -1 and -4370.
    struct Case {
        const char* ns;
        qint32 position;
        const char* text;
    } cases[] = {
        {"00C00000", 192, "19.2°E"},
        {"C00000", 192, "19.2°E"},
        {"0CE40000", -300, "30°W"},
        {"0E100000", 0, "DVB-C"},
        {"FFFF0000", -1, "DVB-C"},
        {"EEEE0000", -4370, "DVB-T"},
        {"", 0, "DVB-C"},
        {"E080000", -8, "0.8°W"},
        {"DE20000", -46, "4.6°W"},
        {"07080000", 1800, "180°E"},
        {"07090000", -1799, "179.9°W"},
        {"0BB80000", -600, "60°W"},
        {"00820000", 130, "13°E"},
        {"008229e8", 130, "13°E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServiceModul::GetSatPositionFromNamespace(c.ns), c.position) << c.ns;
        EXPECT_EQ(ServiceModul::GetSatPositionStringFromSatPosition(c.position), c.text) << c.ns;
    }
    // Some small numbers stand for a kind of reception and not for degrees: 15 is not shown as
    // 1.5°E.
    EXPECT_EQ(ServiceModul::GetSatPositionStringFromSatPosition(15), "DVB-C");
    EXPECT_EQ(ServiceModul::GetSatPositionStringFromSatPosition(3), "DVB-T");
    // In a reference the namespace is the seventh field.
    EXPECT_EQ(ServiceModul::GetSatpositionFromServiceRef("1:0:19:2B66:3F2:1:00C00000:0:0:0:"), 192.0);
    EXPECT_EQ(ServiceModul::GetSatpositionStringFromServiceRef("1:0:19:2B66:3F2:1:0CE40000:0:0:0:"), "30°W");

    SatelliteClass sat;
    sat.Position = -300;
    EXPECT_EQ(sat.SatPositionString(), "30°W");
    sat.Position = -1;
    EXPECT_EQ(sat.SatPositionString(), "DVB-C");
}

TEST_F(ServiceRecordTest, TransponderTexts) {
    const QStringList fec[] = {{"", ""},     {"0", "auto"}, {"1", "1/2"},   {"3", "3/4"},
                               {"4", "5/6"}, {"5", "7/8"},  {"6", "8/9"},   {"7", "3/5"},
                               {"8", "4/5"}, {"9", "9/10"}, {"15", "None"}, {"12", ""}};
    for (const auto& c : fec)
        EXPECT_EQ(ServiceModul::GetTransponderFECString(c[0]), c[1]) << c[0].toStdString();
    EXPECT_EQ(ServiceModul::GetTransponderModulationString("5"), "5 ???");
    EXPECT_EQ(ServiceModul::GetTransponderModulationString("2"), "M8PSK");
    // An empty inversion counts as "Off", whereas a number out of range gives an empty text.
    EXPECT_EQ(ServiceModul::GetTransponderInversionString(""), "Off");
    EXPECT_EQ(ServiceModul::GetTransponderInversionString("2"), "Unknown");
    EXPECT_EQ(ServiceModul::GetTransponderInversionString("3"), "");
    EXPECT_EQ(ServiceModul::GetTransponderRollOffString("2"), "0.20");
    EXPECT_EQ(ServiceModul::GetTransponderRollOffString("3"), "");
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("2", true), "L");
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("2", false), "CircularLeft");
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("1", false), LanguageConstants::kVertical());
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("7", true), "???");
    // The value is compared as text, not as a number, so "00" is not taken for "0".
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("00", false), "???");
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("", false), "");
}

TEST_F(ServiceRecordTest, TransponderListAndLookups) {
    // An entry is a key line, an indented data line and a closing slash. "abc" is no valid key and
    // is skipped; the last entry has no data line but still counts, with an empty LowerRow. That
    // makes three.
    ServiceModul::GetAllTransponders("00c00000:0401:0001\n\ts 11303000:22000000:1:2:192:2:0\n/\n"
                                     "00c00000:0401:0085\n\ts 12000000:27500000:0:4:192:2:0\n/\n"
                                     "abc\n/\n"
                                     "00c00000:03f2:0001\n");
    const auto& list = ServiceModul::state().myBoxTransponder;
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(2)->LowerRow, "");
    EXPECT_TRUE(host.calls.contains("satellites:All Satellites"));

    // Two transponders with the same id and position: the first one is taken.
    auto s = service("0001:00c00000:401:0085:1:0", "n", "p:x");
    EXPECT_EQ(s->Frequency(), "11303000");
    EXPECT_EQ(s->SymbolRate(), "22000000");
    EXPECT_EQ(s->Polarisation(), LanguageConstants::kVertical());
    EXPECT_EQ(s->FEC(), "2/3");
    // A transponder that is not in the list gives empty texts, not an error.
    auto missing = service("0001:00c00000:999:0085:1:0", "n", "p:x");
    EXPECT_EQ(missing->Frequency(), "");
    EXPECT_EQ(missing->FEC(), "");

    ServiceReferenceClass ref("1:0:1:1:401:85:C00000:0:0:0:");
    EXPECT_EQ(ref.Polarisation(true), "V");
    EXPECT_EQ(ref.Polarisation(false), LanguageConstants::kVertical());
    EXPECT_EQ(ref.Frequency(), "11303000");

    // Another section read later, of as many transponders: looked up in that one.
    ServiceModul::GetAllTransponders("00c00000:0401:0001\n\ts 10714000:22000000:0:4:192:2:0\n/\n"
                                     "00c00000:0999:0085\n\ts 11111000:27500000:0:4:192:2:0\n/\n"
                                     "00c00000:03f2:0001\n");
    // The count is the same as before, so a lookup index kept from the first section could not be
    // recognised as stale by its size. Transponder 999, not found a moment ago, must now be found
    // as well.
    ASSERT_EQ(ServiceModul::state().myBoxTransponder.size(), 3);
    EXPECT_EQ(service("0001:00c00000:401:0085:1:0", "n", "p:x")->Frequency(), "10714000");
    EXPECT_EQ(service("0001:00c00000:999:0085:1:0", "n", "p:x")->Frequency(), "11111000");
}

TEST_F(ServiceRecordTest, ServiceReferenceFields) {
    ServiceReferenceClass ref("1:0:19:2B66:3F2:1:C00000:0:0:0:");
    EXPECT_EQ(ref.ServiceType(), 25);
    // The field is hexadecimal, 19, but the number text is decimal, as in the filter lists and the
    // service key.
    EXPECT_EQ(ref.ServiceTypeNumString(), "25");
    EXPECT_EQ(ref.TransponderID(), "3F2");
    EXPECT_EQ(ref.Name_Space(), "C00000");
    EXPECT_EQ(ref.SatPosition(), 192);
    EXPECT_EQ(ServiceReferenceClass("1:0:D3:1:1:1:C00000:0:0:0:").ServiceTypeNumString(), "211");
    EXPECT_EQ(ServiceReferenceClass("1:0:1:1:1:1:FFFF0000:0:0:0:").SatPosition(), -1);
    EXPECT_EQ(ServiceReferenceClass("1:0:1:1:1:1:EEEE0000:0:0:0:").SatPosition(), -4370);
    EXPECT_EQ(ServiceReferenceClass("1:0:1:1:1:1:0CE40000:0:0:0:").SatPosition(), -300);
    // Fields beyond the end of a short reference count as 0.
    ServiceReferenceClass shortRef("1:0");
    EXPECT_EQ(shortRef.ServiceType(), 0);
    EXPECT_EQ(shortRef.ServiceTypeNumString(), "0");
    EXPECT_EQ(shortRef.SatPosition(), 0);

    const char* iptv[][2] = {{"1", "IP-TV"}, {"2", "IP-Radio"}, {"19", "IP-Data"}};
    for (const auto& c : iptv) {
        // Only %1 is replaced, because one arg() call fills the lowest numbered marker. The %3a is
        // an escaped colon of the address, needed since colons separate the fields; a second arg()
        // call would overwrite its %3.
        ServiceReferenceClass r(
            QStringLiteral("4097:0:%1:0:0:0:0:0:0:0:http%3a//example.org/live:Channel").arg(c[0]));
        EXPECT_EQ(r.SatName(), "IP-TV");
        EXPECT_EQ(r.SatPositionString(), c[1]);
    }
}

TEST_F(ServiceRecordTest, ServiceReferenceFindsItsRecordIgnoringCase) {
    // References look up their record in this shared list, so the services have to be put there
    // first.
    ServiceModul::state().myServices = {service("0082:00c00000:0001:0085:1:0", "Das Erste", "p:ARD"),
                                        service("0083:00c00000:0001:0085:1:0", "ZDF", "p:ZDF")};
    for (const char* text : {"1:0:1:82:1:85:c00000:0:0:0:", "1:0:1:82:1:85:C00000:0:0:0:"}) {
        ServiceReferenceClass ref(text);
        // ASSERT stops the test here if no record is found, as the next line dereferences it.
        ASSERT_TRUE(ref.Service()) << text;
        EXPECT_EQ(ref.Service()->Name, "Das Erste");
        EXPECT_EQ(ref.Provider(), "ARD");
    }
    // A name after the ten fields makes the reference differ from the record's own, so no record
    // is found.
    EXPECT_FALSE(ServiceReferenceClass("1:0:1:82:1:85:c00000:0:0:0::Renamed").Service());
    EXPECT_EQ(ServiceReferenceClass("1:0:1:99:1:85:c00000:0:0:0:").Provider(), "");
}

TEST_F(ServiceRecordTest, Tuners) {
    TunerClass tuners;
    EXPECT_EQ(tuners.Count(), 0);
    tuners.AddTuner("Tuner A", "DVB-S2");
    tuners.AddTuner("Tuner B", "DVB-C");
    EXPECT_EQ(tuners.Count(), 2);
    // Tuners are counted from 0, so 1 is the second one added, shown as its name and type.
    EXPECT_EQ(tuners.Tuner(1), "Tuner B: DVB-C");
}

} // namespace
