// Renaming an entry of a bouquet in place: what becomes of its reference and its name.
#include <gtest/gtest.h>

#include "bouquets/EntryRename.h"
#include "support/QtPrinting.h"

namespace {

// The reference ends in a colon already, so the expected kPlain + ":ARD" holds two in a row,
// "0:0:0::ARD": an own name follows the empty field after the tenth value.
const QString kPlain = "1:0:19:283D:3FB:1:C00000:0:0:0:";
const QString kAlternatives = "1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.das_erste_hd.tv\" ORDER BY bouquet";

// Rows fill this by position. The two flags stand last because they have defaults: a row that ends
// after name2 expects a change and no colon removed, and a row that expects a removed colon has to
// spell out changed as well.
struct Case {
    const char* what;
    bool enigma2;
    QString reference;
    QString oldName;
    QString typed;
    QString reference2; // expected
    QString name2;      // expected
    bool changed = true;
    bool colon = false;
};

TEST(EntryRename, Table) {
    const Case cases[] = {
        {"plain E2 gets its own name", true, kPlain, "Das Erste HD", "ARD", kPlain + ":ARD", "ARD"},
        {"plain E2 cleared", true, kPlain, "Das Erste HD", "", kPlain, "db " + kPlain},
        {"renamed E2 renamed again", true, kPlain + ":ARD", "ARD", "Erste", kPlain + ":Erste", "Erste"},
        {"renamed E2 cleared", true, kPlain + ":ARD", "ARD", "", kPlain, "db " + kPlain},
        {"marker E2", true, "1:64:2:0:0:0:0:0:0:0::News", "News", "Sport", "1:64:2:0:0:0:0:0:0:0::Sport", "Sport"},
        {"marker E2 cleared", true, "1:64:2:0:0:0:0:0:0:0::News", "News", "", "1:64:2:0:0:0:0:0:0:0::", ""},
        {"alternatives E2", true, kAlternatives, "Das Erste HD", "Group", kAlternatives, "Group"},
        {"alternatives E2 cleared", true, kAlternatives, "Das Erste HD", "", kAlternatives, "db " + kPlain},
        {"plain E1 keeps its reference", false, kPlain, "Das Erste HD", "ARD", kPlain, "ARD"},
        {"plain E1 cleared", false, kPlain, "Das Erste HD", "", kPlain, "db " + kPlain},
        {"marker E1", false, "1:64:2:0:0:0:0:0:0:0::News", "News", "Sport", "1:64:2:0:0:0:0:0:0:0::Sport", "Sport"},
        {"alternatives E1", false, kAlternatives, "Das Erste HD", "Group", kAlternatives, "Group"},
        {"colons removed", true, kPlain, "Das Erste HD", "ARD: HD", kPlain + ":ARD HD", "ARD HD", true, true},
        {"colons only to the old name", true, kPlain + ":ARD", "ARD", "A:R:D", kPlain + ":ARD", "ARD", false, true},
        {"the same name", true, kPlain + ":ARD", "ARD", "ARD", kPlain + ":ARD", "ARD", false},
        {"a change of case counts", true, kPlain + ":ARD", "ARD", "ard", kPlain + ":ard", "ard"},
        {"a stream keeps its address", true, "4097:0:1:0:0:0:0:0:0:0:http%3a//x/live:Old", "Old", "New",
         "4097:0:1:0:0:0:0:0:0:0:http%3a//x/live:New", "New"},
    };
    // A row that fails does not end the loop, since the checks are EXPECTs, and each prints the
    // row's what to tell which one it was.
    for (const Case& c : cases) {
        EntryRename::Input in;
        in.reference = c.reference;
        in.oldName = c.oldName;
        in.typed = c.typed;
        in.enigma2 = c.enigma2;
        in.channelName = [](const QString& ref) { return "db " + ref; };
        in.hasAlternatives = c.reference == kAlternatives;
        // A cleared alternatives entry expects "db " + kPlain, so its name comes from this
        // reference and not from the entry's own.
        in.alternativesOriginalRef = kPlain;
        const EntryRename::Result r = EntryRename::compute(in);
        EXPECT_EQ(r.reference, c.reference2) << c.what;
        EXPECT_EQ(r.name, c.name2) << c.what;
        EXPECT_EQ(r.changed, c.changed) << c.what;
        EXPECT_EQ(r.colonRemoved, c.colon) << c.what;
        // Expected true just for the rows with kAlternatives, whose reference stays as it was
        // while the name changes.
        EXPECT_EQ(r.alternativesRenamed, c.changed && c.reference == kAlternatives) << c.what;
    }
}

TEST(EntryRename, AlternativesEntryWithoutItsGroupKeepsTheTypedName) {
    EntryRename::Input in;
    in.reference = kAlternatives;
    in.oldName = "Das Erste HD";
    in.typed = "";
    // hasAlternatives is left unset here. A name of "never" would show that the lookup was asked
    // although there is no group to take a reference from.
    in.channelName = [](const QString&) { return QString("never"); };
    const EntryRename::Result r = EntryRename::compute(in);
    EXPECT_EQ(r.name, "");
    EXPECT_FALSE(r.alternativesRenamed);
}

} // namespace
