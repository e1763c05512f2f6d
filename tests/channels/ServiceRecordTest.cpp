// One service of the database, service references, positions and transponder texts.
#include "ChannelsTestSupport.h"

#include "channels/SatelliteClass.h"
#include "channels/ServiceReferenceClass.h"
#include "receiver/TunerClass.h"
#include "core/GlobalsFilters.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"

namespace {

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

TEST_F(ServiceRecordTest, DataLineGivesProviderPidsAndFlags) {
    auto s = service("0082:00c00000:0001:0085:1:0", "Das Erste",
                     "p:Tv Nord,c:0000a3,c:010066,c:03006b,c:040000,C:0500,f:40");
    EXPECT_EQ(s->Provider, "Tv Nord") << "the provider keeps its blanks";
    EXPECT_EQ(s->VideoPID(), "00a3");
    EXPECT_EQ(s->AudioPID(), "0066");
    EXPECT_EQ(s->PcrPID(), "006b");
    EXPECT_EQ(s->AC3PID(), "0000");
    EXPECT_EQ(s->TeletextPID(), "");
    EXPECT_EQ(s->OtherPIDs(), QStringList{"C:0500"});
    EXPECT_TRUE(s->Encrypted());
    EXPECT_TRUE(s->isNewService());
    EXPECT_FALSE(s->isHiddenService());
    EXPECT_FALSE(s->isKeepedService());
    EXPECT_FALSE(s->isUsePIDsService());
}

TEST_F(ServiceRecordTest, DataLineEntriesInAnyOrderAndOddPidEntries) {
    auto s = service("1:c00000:1:1:1:0", "", "c:050066,f:2,c:0012,p:Prov,c:0000a30,c:000101");
    EXPECT_EQ(s->Provider, "Prov");
    EXPECT_EQ(s->VideoPID(), "0101");
    EXPECT_EQ(s->OtherPIDs(), (QStringList{"c:050066", "c:0012", "c:0000a30"}));
    EXPECT_FALSE(s->Encrypted()) << "only a capital C: entry marks a scrambled service";
    EXPECT_TRUE(s->isHiddenService());
}

// The receiver writes the flags entry in hexadecimal.
TEST_F(ServiceRecordTest, FlagsAreHexadecimal) {
    struct Case {
        const char* data;
        qint32 flags;
        bool keep, hide, pids, isNew;
    } cases[] = {
        {"p:x,f:40", 0x40, false, false, false, true}, {"p:x,f:42", 0x42, false, true, false, true},
        {"p:x,f:8", 0x8, false, false, false, false},  {"p:x,f:c0", 0xc0, false, false, false, true},
        {"p:x,f:7", 0x7, true, true, true, false},     {"p:x", 0, false, false, false, false},
        {"p:x,F:1", 0x1, true, false, false, false},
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

TEST_F(ServiceRecordTest, ChangeFlagsRewritesOnlyTheFlagsEntry) {
    struct Case {
        const char* before;
        qint32 bit;
        bool clear;
        const char* after;
    } cases[] = {
        {"p:X,c:0000a3,f:40", DbService::kFlagHide, false, "p:X,c:0000a3,f:42"},
        {"p:X,c:0000a3,f:40", DbService::kFlagNew, true, "p:X,c:0000a3"},
        {"f:40,p:X,c:0000a3", DbService::kFlagHide, false, "f:42,p:X,c:0000a3"},
        {"p:X,f:40,c:0000a3", DbService::kFlagKeep, false, "p:X,f:41,c:0000a3"},
        // Its blanks and leading zeros stay; so do capital digits.
        {"p:X, f : 0040 ,c:0000a3", DbService::kFlagKeep, false, "p:X, f : 0041 ,c:0000a3"},
        {"p:X,F:00C0", DbService::kFlagNew, true, "p:X,F:0080"},
        // One of another form is written as the receiver writes it.
        {"p:X,f:4 0", DbService::kFlagKeep, false, "p:X,f:41"},
        {"p:X,f:40:9", DbService::kFlagKeep, false, "p:X,f:41"},
        {"p:Tv Nord,c:0000a3", DbService::kFlagHide, false, "p:Tv Nord,c:0000a3,f:2"},
        {"p:X,f:80", DbService::kFlagNew, false, "p:X,f:c0"},
        {"p:X,f:c0", DbService::kFlagNew, true, "p:X,f:80"},
        // A value that stays leaves the line as it was.
        {"p:X,f:040", 0, false, "p:X,f:040"},
        {"p:X,f:0", 0, false, "p:X,f:0"},
        {"p:X", 0, false, "p:X"},
        {"f:0001,p:ARD Digital", DbService::kFlagKeep, false, "f:0001,p:ARD Digital"},
        {"p:X,f:0040", DbService::kFlagHide, true, "p:X,f:0040"},
        {"", DbService::kFlagHide, false, "f:2"},
        // A provider name holding "f:" is not the flags entry.
        {"p:Surf:TV,c:0000a3", DbService::kFlagHide, false, "p:Surf:TV,c:0000a3,f:2"},
        // Two flags entries: the last one read counts, both go.
        {"p:X,f:40,c:0000a3,f:40", DbService::kFlagNew, true, "p:X,c:0000a3"},
        {"p:X,f:2,f:40", DbService::kFlagKeep, false, "p:X,f:41"},
        // Blanks inside an entry mean nothing to the reader, so "f :e" is a flags entry too.
        {"p:A,f :e,f:40", DbService::kFlagNew, true, "p:A"},
    };
    for (const auto& c : cases) {
        auto s = service("1:c00000:1:1:1:0", "n", c.before);
        s->ChangeFlags(c.bit, c.clear);
        EXPECT_EQ(s->LowerRow, c.after) << c.before;
    }
    auto s = service("1:c00000:1:1:1:0", "n", "p:Tv Nord,f:2");
    s->setHideFlag(true);
    EXPECT_EQ(s->LowerRow, "p:Tv Nord");
    EXPECT_EQ(s->Provider, "Tv Nord") << "the provider keeps its blanks";
    s->setHideFlag(false);
    EXPECT_TRUE(s->isHiddenService());
}

// Every character that QString::trimmed drops is a blank of a coded entry, before it, after its
// prefix letter or after it: the reader takes the entry, and clearing a flag clears it, leaving
// every other entry as it stands.
TEST_F(ServiceRecordTest, EveryBlankMeansNothingInACodedEntry) {
    const QString blanks[] = {"\t", "\v", "\f", "\r", " ", QChar(0xa0), QChar(0x85), QChar(0x3000)};
    enum Where { Before, Inside, After };
    for (const QString& blank : blanks) {
        for (const Where where : {Before, Inside, After}) {
            const auto place = [&](const QString& entry) {
                return where == Before   ? blank + entry
                       : where == Inside ? entry.left(1) + blank + entry.mid(1)
                                         : entry + blank;
            };
            const QString pid = place("c:010066");
            const QString ca = place("C:0500");
            const QString line = "p:ARD," + pid + "," + ca + "," + place("f:41");
            SCOPED_TRACE(QString("U+%1 %2")
                             .arg(int(blank.at(0).unicode()), 4, 16, QChar('0'))
                             .arg(int(where))
                             .toStdString());
            auto s = service("1:c00000:1:1:1:0", "n", line);
            EXPECT_EQ(s->AudioPID(), "0066");
            EXPECT_TRUE(s->Encrypted());
            EXPECT_EQ(s->OtherPIDs(), QStringList{"C:0500"});
            EXPECT_EQ(s->flags, 0x41);
            s->setKeepFlag(true);
            EXPECT_EQ(s->flags, 0x40);
            // The receiver stops reading at an entry without ':' second: the flags go before it.
            // Where it reads them, they change where they stand.
            EXPECT_EQ(s->LowerRow, where == After ? "p:ARD," + pid + "," + ca + ",f:40" + blank
                                                  : "p:ARD,f:40," + pid + "," + ca);
            const auto read = service("1:c00000:1:1:1:0", "n", s->LowerRow);
            EXPECT_EQ(read->flags, 0x40);
            EXPECT_EQ(read->AudioPID(), "0066");
            EXPECT_TRUE(read->Encrypted());
        }
    }
}

// The receiver reads a data line up to the first entry that does not have ':' second (a blank
// before it, or no entry at all): a changed flags entry goes before that one, so that the
// receiver still reads it, and everything else stays as it stands.
TEST_F(ServiceRecordTest, ChangedFlagsStayWhereTheReceiverReadsThem) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"p:A,f:1,\tC:0500", "p:A,f:3,\tC:0500"},
        {"p:A,c:0000a3,f:1,zz,c:01006e", "p:A,c:0000a3,f:3,zz,c:01006e"},
        {"p:A,c:0000a3, x:9", "p:A,c:0000a3,f:2, x:9"},
        {"p:A,C:0500\r", "p:A,C:0500\r,f:2"},
        // It stops at a piece of blanks only too; the piece stays.
        {"p:A,,c:0000a3,\t,f:1", "p:A,f:3,,c:0000a3,\t"},
    };
    for (const auto& c : cases) {
        auto s = service("1:c00000:1:1:1:0", "n", c.before);
        s->setHideFlag(false);
        EXPECT_EQ(s->LowerRow, c.after) << c.before;
        EXPECT_TRUE(s->isHiddenService()) << c.before;
    }
}

// A flag changed and changed back gives back the line it started from, every entry as it
// stood, empty ones and blanks included.
TEST_F(ServiceRecordTest, AFlagChangeUndoneGivesBackTheLine) {
    struct Case {
        const char* line;
        qint32 bit;
        bool setFirst;
    } cases[] = {
        {"p:Prov 0,c:000101, c:040105,", DbService::kFlagHide, true},
        {"p:A,,c:0000a3,", DbService::kFlagKeep, true},
        {"p:A,c:0000a3,f:1,x:later firmware", DbService::kFlagNew, true},
        {"f:2,p:X", DbService::kFlagNew, true},
        {"p:A,c:000101, f:1", DbService::kFlagNew, true},
        {"p:A,c:000101,\tf :1 ", DbService::kFlagHide, true},
        {"p:A,F:0001", DbService::kFlagNew, true},
        {"", DbService::kFlagHide, true},
        {"p:A, f:41,x:later firmware", DbService::kFlagNew, false},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(DbService::flagChangesUndoExactly(QString::fromUtf8(c.line))) << c.line;
        auto s = service("1:c00000:1:1:1:0", "n", c.line);
        const qint32 flags = s->flags;
        s->ChangeFlags(c.bit, !c.setFirst);
        EXPECT_NE(s->flags, flags) << c.line;
        s->ChangeFlags(c.bit, c.setFirst);
        EXPECT_EQ(s->LowerRow, c.line);
        EXPECT_EQ(s->flags, flags) << c.line;
    }
    // A line whose flags the receiver would not read as this program does gets flags it reads
    // on the first change; from then on, a change undone gives that line back.
    for (const char* line : {"p:A,,c:0000a3,\t,f:1", "p:X,f:2,f:40", "p:X,f:4 0", "p:X,f:0"}) {
        EXPECT_FALSE(DbService::flagChangesUndoExactly(QString::fromUtf8(line))) << line;
        auto s = service("1:c00000:1:1:1:0", "n", line);
        s->setHideFlag(s->isHiddenService());
        s->setHideFlag(!s->isHiddenService());
        const QString changed = s->LowerRow;
        EXPECT_TRUE(DbService::flagChangesUndoExactly(changed)) << line << " -> " << changed.toStdString();
    }
}

TEST_F(ServiceRecordTest, KeyLineGivesReferenceAndTypes) {
    auto s = service("0082:00c00000:0001:0085:1:0", "n", "p:x");
    EXPECT_EQ(s->ServiceRef(), "1:0:1:82:1:85:c00000:0:0:0:");
    EXPECT_EQ(s->ServiceID(), "0082");
    EXPECT_EQ(s->Name_Space(), "c00000");
    EXPECT_EQ(s->SatPosition, 192);
    EXPECT_EQ(s->SatPositionString(), "19.2°E");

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
    auto& g = Globals::state();
    g.FilterTv = QStringList{"1", "4", "22"};
    g.FilterHdTv = QStringList{"25"};
    g.FilterRadio = QStringList{"2"};
    g.FilterOption = QStringList{"211"};
    Globals::CreateFilterDictionary();
    EXPECT_EQ(service("1:c00000:1:1:22:0", "n", "")->Type(), LanguageConstants::kTV());
    EXPECT_EQ(service("1:c00000:1:1:25:0", "n", "")->Type(), LanguageConstants::kHD());
    EXPECT_EQ(service("1:c00000:1:1:2:0", "n", "")->Type(), LanguageConstants::kRadio());
    EXPECT_EQ(service("1:c00000:1:1:77:0", "n", "")->Type(), "Data");
    Globals::reset();
}

TEST_F(ServiceRecordTest, DisplayNameDropsEmphasisCharacters) {
    EXPECT_EQ(service("1:c00000:1:1:1:0", QString(QChar(0x86)) + "ZDF" + QChar(0x87), "")->DisplayName(),
              "ZDF");
    EXPECT_EQ(service("1:c00000:1:1:1:0", QString(QChar(0x86)) + QChar(0x87), "")->DisplayName(),
              "- no name -");
    EXPECT_EQ(service("1:c00000:1:1:1:0", "", "")->DisplayName(), "- no name -");
}

TEST_F(ServiceRecordTest, NamespaceToPosition) {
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
    EXPECT_EQ(ServiceModul::GetSatPositionStringFromSatPosition(15), "DVB-C");
    EXPECT_EQ(ServiceModul::GetSatPositionStringFromSatPosition(3), "DVB-T");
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
    EXPECT_EQ(ServiceModul::GetTransponderInversionString(""), "Off");
    EXPECT_EQ(ServiceModul::GetTransponderInversionString("2"), "Unknown");
    EXPECT_EQ(ServiceModul::GetTransponderInversionString("3"), "");
    EXPECT_EQ(ServiceModul::GetTransponderRollOffString("2"), "0.20");
    EXPECT_EQ(ServiceModul::GetTransponderRollOffString("3"), "");
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("2", true), "L");
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("2", false), "CircularLeft");
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("1", false), LanguageConstants::kVertical());
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("7", true), "???");
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("00", false), "???");
    EXPECT_EQ(ServiceModul::GetTransponderPolarisationString("", false), "");
}

TEST_F(ServiceRecordTest, TransponderListAndLookups) {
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
    ASSERT_EQ(ServiceModul::state().myBoxTransponder.size(), 3);
    EXPECT_EQ(service("0001:00c00000:401:0085:1:0", "n", "p:x")->Frequency(), "10714000");
    EXPECT_EQ(service("0001:00c00000:999:0085:1:0", "n", "p:x")->Frequency(), "11111000");
}

TEST_F(ServiceRecordTest, ServiceReferenceFields) {
    ServiceReferenceClass ref("1:0:19:2B66:3F2:1:C00000:0:0:0:");
    EXPECT_EQ(ref.ServiceType(), 25);
    EXPECT_EQ(ref.ServiceTypeNumString(), "25");
    EXPECT_EQ(ref.TransponderID(), "3F2");
    EXPECT_EQ(ref.Name_Space(), "C00000");
    EXPECT_EQ(ref.SatPosition(), 192);
    EXPECT_EQ(ServiceReferenceClass("1:0:D3:1:1:1:C00000:0:0:0:").ServiceTypeNumString(), "211");
    EXPECT_EQ(ServiceReferenceClass("1:0:1:1:1:1:FFFF0000:0:0:0:").SatPosition(), -1);
    EXPECT_EQ(ServiceReferenceClass("1:0:1:1:1:1:EEEE0000:0:0:0:").SatPosition(), -4370);
    EXPECT_EQ(ServiceReferenceClass("1:0:1:1:1:1:0CE40000:0:0:0:").SatPosition(), -300);
    ServiceReferenceClass shortRef("1:0");
    EXPECT_EQ(shortRef.ServiceType(), 0);
    EXPECT_EQ(shortRef.ServiceTypeNumString(), "0");
    EXPECT_EQ(shortRef.SatPosition(), 0);

    const char* iptv[][2] = {{"1", "IP-TV"}, {"2", "IP-Radio"}, {"19", "IP-Data"}};
    for (const auto& c : iptv) {
        ServiceReferenceClass r(
            QStringLiteral("4097:0:%1:0:0:0:0:0:0:0:http%3a//example.org/live:Channel").arg(c[0]));
        EXPECT_EQ(r.SatName(), "IP-TV");
        EXPECT_EQ(r.SatPositionString(), c[1]);
    }
}

TEST_F(ServiceRecordTest, ServiceReferenceFindsItsRecordIgnoringCase) {
    ServiceModul::state().myServices = {service("0082:00c00000:0001:0085:1:0", "Das Erste", "p:ARD"),
                                        service("0083:00c00000:0001:0085:1:0", "ZDF", "p:ZDF")};
    for (const char* text : {"1:0:1:82:1:85:c00000:0:0:0:", "1:0:1:82:1:85:C00000:0:0:0:"}) {
        ServiceReferenceClass ref(text);
        ASSERT_TRUE(ref.Service()) << text;
        EXPECT_EQ(ref.Service()->Name, "Das Erste");
        EXPECT_EQ(ref.Provider(), "ARD");
    }
    EXPECT_FALSE(ServiceReferenceClass("1:0:1:82:1:85:c00000:0:0:0::Renamed").Service());
    EXPECT_EQ(ServiceReferenceClass("1:0:1:99:1:85:c00000:0:0:0:").Provider(), "");
}

TEST_F(ServiceRecordTest, Tuners) {
    TunerClass tuners;
    EXPECT_EQ(tuners.Count(), 0);
    tuners.AddTuner("Tuner A", "DVB-S2");
    tuners.AddTuner("Tuner B", "DVB-C");
    EXPECT_EQ(tuners.Count(), 2);
    EXPECT_EQ(tuners.Tuner(1), "Tuner B: DVB-C");
}

} // namespace
