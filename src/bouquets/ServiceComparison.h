#pragma once
#include "channels/DbService.h"

// The loaded service list against a saved one: each loaded service is matched with the first
// saved service of its reference not matched yet (letter case aside). Matched with another
// display name or provider it is changed (CompareName, CompareProvider hold the saved ones),
// unmatched it is new (CompareNew); saved services left unmatched are deleted.
namespace ServiceComparison {

struct Result {
    // The new and changed services of the loaded list, in its order (its own records).
    DbServiceList compared;
    // The saved services no loaded one matched, in their order.
    DbServiceList deleted;
    int newCount = 0;
    int changedCount = 0;
};

// Sets the compare fields of every loaded service. One pass over each list.
Result compare(const DbServiceList& loaded, const DbServiceList& saved);

} // namespace ServiceComparison
