// Records made in shared blocks live as long as any record of their block does.
#include "channels/RecordBlocks.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

struct Counted {
    static inline int alive = 0;
    int value = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

} // namespace

TEST(RecordBlocks, RecordsOutliveTheirMakerAndGoWithTheirBlock) {
    std::vector<std::shared_ptr<Counted>> records;
    {
        RecordBlocks<Counted> blocks(100);
        // More than promised still gives records.
        for (int i = 0; i < 103; ++i) {
            records.push_back(blocks.make());
            records.back()->value = i;
        }
    }
    std::set<const Counted*> distinct;
    for (int i = 0; i < 103; ++i) {
        EXPECT_EQ(records[size_t(i)]->value, i);
        distinct.insert(records[size_t(i)].get());
    }
    EXPECT_EQ(distinct.size(), 103u);
    EXPECT_GE(Counted::alive, 103);
    EXPECT_LE(Counted::alive, 103 + 16) << "blocks are no bigger than the records asked for need";
    // The last record keeps its block, and only that one.
    const std::shared_ptr<Counted> last = records.back();
    records.clear();
    EXPECT_GT(Counted::alive, 0);
    EXPECT_LT(Counted::alive, 103);
    EXPECT_EQ(last->value, 102);
}

TEST(RecordBlocks, EveryRecordGoesWithTheLastOne) {
    const int before = Counted::alive;
    {
        std::vector<std::shared_ptr<Counted>> records;
        RecordBlocks<Counted> blocks(40);
        for (int i = 0; i < 40; ++i)
            records.push_back(blocks.make());
    }
    EXPECT_EQ(Counted::alive, before);
}
