/*
 * Checks how a TransponderClass turns the two text rows of a transponder entry into values and
 * display names. Each test fills UpperRow and LowerRow directly, then calls the getters, which
 * take colon-separated fields by position. No parse step comes between, so a row replaced on the
 * same object shows in the next call.
 */
#include "channels/TransponderClass.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

TransponderClass transponder(const QString& upper, const QString& lower) {
    TransponderClass t;
    t.UpperRow = upper;
    t.LowerRow = lower;
    return t;
}

TEST(TransponderClassTest, EmptyRecord) {
    const TransponderClass t;
    EXPECT_EQ(t.Name_Space(), "0");
    EXPECT_EQ(t.SatPosition(), 0);
    for (const QString& s :
         {t.FEC(), t.Polarisation(true), t.Polarisation(false), t.Frequency(), t.SymbolRate(),
          t.TransponderID(), t.NetworkID(), t.Inversion(), t.InversionString(), t.System(), t.SystemString(),
          t.Modulation(), t.ModulationString(), t.RollOff(), t.RollOffString()})
        EXPECT_EQ(s, "");
}

TEST(TransponderClassTest, DvbS2Entry) {
    const TransponderClass t =
        transponder("00c00000:0441:0001\r", "\ts 11836000:27500000:0:3:192:2:0:1:2:0:2\r");
    // Leading zeros go, so 00c00000 reads as c00000, while the IDs below keep theirs.
    EXPECT_EQ(t.Name_Space(), "c00000");
    EXPECT_EQ(t.TransponderID(), "0441");
    // The upper row ends in a carriage return, which must not stay on its last field.
    EXPECT_EQ(t.NetworkID(), "0001");
    EXPECT_EQ(t.Frequency(), "11836000");
    EXPECT_EQ(t.SymbolRate(), "27500000");
    EXPECT_EQ(t.Polarisation(true), "H");
    EXPECT_EQ(t.Polarisation(false), "Horizontal");
    // The fourth field, 3, is a code: 3 stands for 3/4.
    EXPECT_EQ(t.FEC(), "3/4");
    EXPECT_EQ(t.SatPosition(), 192);
    EXPECT_EQ(t.Inversion(), "2");
    EXPECT_EQ(t.InversionString(), "Unknown");
    EXPECT_EQ(t.System(), "1");
    EXPECT_EQ(t.SystemString(), "DVB-S2");
    EXPECT_EQ(t.Modulation(), "2");
    EXPECT_EQ(t.ModulationString(), "M8PSK");
    EXPECT_EQ(t.RollOff(), "0");
    EXPECT_EQ(t.RollOffString(), "0.35");
}

TEST(TransponderClassTest, ShortRowsAndCodes) {
    TransponderClass t = transponder("00000000:0001:0002", "\ts 12188000:27500000:1:0:130:1:0");
    // A namespace of zeros only keeps one digit.
    EXPECT_EQ(t.Name_Space(), "0");
    EXPECT_EQ(t.FEC(), "auto");
    EXPECT_EQ(t.Polarisation(true), "V");
    EXPECT_EQ(t.InversionString(), "On");
    // The row ends after its seventh field, so the later getters answer empty text.
    EXPECT_EQ(t.System(), "");
    EXPECT_EQ(t.SystemString(), "");
    EXPECT_EQ(t.ModulationString(), "");
    EXPECT_EQ(t.RollOffString(), "");
    t.LowerRow = "\ts 12188000:27500000:2:9:130:0:0:2:1:1";
    EXPECT_EQ(t.Polarisation(true), "L");
    EXPECT_EQ(t.Polarisation(false), "CircularLeft");
    EXPECT_EQ(t.SystemString(), "Unknown");
    EXPECT_EQ(t.FEC(), "9/10");
    // System code 3 gives an empty name, unlike code 2 above, which gives "Unknown".
    t.LowerRow = "\ts 12188000:27500000:0:0:130:0:0:3";
    EXPECT_EQ(t.SystemString(), "");
    // Without the leading tab and "s ", even the frequency is not read.
    t.LowerRow = "12188000:27500000";
    EXPECT_EQ(t.Frequency(), "");
}

} // namespace
