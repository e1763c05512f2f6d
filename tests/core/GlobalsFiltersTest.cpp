/*
 * Checks how filter numbers map to kinds such as "TV" or "Radio". The fixture fills the lists in
 * state() and then calls CreateFilterDictionary(), because lookups by number read the built
 * dictionary while value texts by name read the lists directly.
 */
#include "core/GlobalsFilters.h"
#include "support/QtPrinting.h"
#include "core/GlobalsState.h"

#include <gtest/gtest.h>

using namespace Globals;

class GlobalsFilters : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::reset();
        state().FilterTv = {"1", "4", "22"};
        state().FilterHdTv = {"25"};
        state().FilterRadio = {"2"};
        state().FilterOption = {"211"};
        CreateFilterDictionary();
    }
    void TearDown() override { Globals::reset(); }
};

TEST_F(GlobalsFilters, KindsOfTheDefaultLists) {
    struct {
        const char* type;
        const char* kind;
    } cases[] = {{"25", "HD-TV"},   {"22", "TV"},   {"1", "TV"}, {"2", "Radio"},
                 {"211", "Option"}, {"31", "Data"}, {"", "Data"}};
    // Numbers in no list, and the empty one, fall back to "Data".
    for (const auto& c : cases)
        EXPECT_EQ(getFilterDictonaryType(c.type), c.kind) << c.type;
}

TEST_F(GlobalsFilters, LaterListWins) {
    // "1" now stands in the TV and the option list; the option list overrides the earlier entry.
    state().FilterOption << "1";
    CreateFilterDictionary();
    EXPECT_EQ(getFilterDictonaryType("1"), "Option");
}

TEST_F(GlobalsFilters, ValueTexts) {
    EXPECT_EQ(getFilterValues("1"), "TV: 1, 4, 22");
    EXPECT_EQ(getFilterValues("31"), "Data ...");
    EXPECT_EQ(getFilterValuesFromName("Radio"), "2");
    EXPECT_EQ(getFilterValuesFromName("OPTION"), "211");
    EXPECT_EQ(getFilterValuesFromName("data"), "...");
    // An unknown name gives an empty text, whereas "data" gives "...".
    EXPECT_EQ(getFilterValuesFromName("nothing"), "");
}

TEST_F(GlobalsFilters, DictionaryChangesOnlyWhenRebuilt) {
    state().FilterRadio << "10";
    EXPECT_EQ(getFilterDictonaryType("10"), "Data");
    EXPECT_EQ(getFilterValuesFromName("Radio"), "2, 10");
    CreateFilterDictionary();
    EXPECT_EQ(getFilterDictonaryType("10"), "Radio");
}
