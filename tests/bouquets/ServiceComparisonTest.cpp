// The loaded service list against a saved one.
#include "bouquets/ServiceComparison.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Only sid varies in the reference, so two services here share a reference exactly when their sids
// agree, letter case aside. The provider is read by getLowerRowValues() from the "p:" entry, so
// LowerRow has to be set first.
std::shared_ptr<DbService> svc(const QString& sid, const QString& name, const QString& provider) {
    auto s = std::make_shared<DbService>();
    s->UpperRow = sid + ":00c00000:0001:0085:1:0";
    s->Name = name;
    s->LowerRow = "p:" + provider;
    s->getLowerRowValues();
    return s;
}

TEST(ServiceComparisonTest, RenamesProviderChangesAndDuplicateReferences) {
    const DbServiceList loaded{
        svc("a", "Same", "P"),      // unchanged
        svc("b", "CASE", "P"),      // name differs in case only: unchanged
        svc("c", "New name", "P"),  // renamed
        svc("d", "D", "New prov"),  // provider changed
        svc("e", "Twin", "P"),      // matched
        svc("E", "Twin", "P"),      // the same reference again: new
        svc("f", "Fresh", "P"),     // new
        svc("g", "G", "P"),
    };
    const DbServiceList saved{
        svc("A", "Same", "p"), svc("b", "case", "P"), svc("c", "Old name", "P"), svc("d", "D", "Old prov"),
        svc("e", "Twin", "P"), svc("g", "G", "P"),    svc("g", "G2", "P"),       svc("z", "Gone", "P"),
    };
    const auto r = ServiceComparison::compare(loaded, saved);
    // loaded[5] and loaded[6] are new, loaded[2] and loaded[3] changed: 2 + 2 gives the 4 entries
    // of compared.
    EXPECT_EQ(r.newCount, 2);
    EXPECT_EQ(r.changedCount, 2);
    ASSERT_EQ(r.compared.size(), 4);
    // Shared pointers are compared, so the entry has to be the loaded object itself, not an equal
    // copy.
    EXPECT_EQ(r.compared[0], loaded[2]);
    EXPECT_EQ(loaded[2]->CompareName(), "Old name");
    EXPECT_EQ(loaded[2]->CompareProvider(), "P") << "both are kept even when one differs";
    EXPECT_EQ(loaded[3]->CompareProvider(), "Old prov");
    EXPECT_EQ(loaded[3]->CompareName(), "D");
    // A saved service serves one match only: loaded[4] takes the saved "e", which leaves none for
    // "E".
    EXPECT_TRUE(loaded[5]->CompareNew);
    EXPECT_FALSE(loaded[4]->CompareNew);
    EXPECT_TRUE(loaded[6]->CompareNew);
    EXPECT_FALSE(loaded[0]->CompareChanged());
    EXPECT_FALSE(loaded[1]->CompareChanged());
    // The first saved twin of "g" is matched; the second and the unmatched one are deleted.
    ASSERT_EQ(r.deleted.size(), 2);
    EXPECT_EQ(r.deleted[0], saved[6]);
    EXPECT_EQ(r.deleted[1], saved[7]);
}

TEST(ServiceComparisonTest, EmptySavedListMakesEverythingNewAndAgainResetsFields) {
    const DbServiceList loaded{svc("a", "A", "P"), svc("b", "B", "P")};
    auto r = ServiceComparison::compare(loaded, {});
    EXPECT_EQ(r.newCount, 2);
    EXPECT_TRUE(r.deleted.isEmpty());
    // The same loaded objects go in again, still marked new by the first call, so compare() has to
    // clear that mark when it now finds a match.
    r = ServiceComparison::compare(loaded, {svc("a", "A", "P"), svc("b", "B", "P")});
    EXPECT_EQ(r.newCount + r.changedCount + r.deleted.size(), 0);
    EXPECT_FALSE(loaded[0]->CompareNew);
}

} // namespace
