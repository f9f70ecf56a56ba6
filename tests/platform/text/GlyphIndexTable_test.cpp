/*
 * Checks a table that maps glyph ids to indices and drops its entries whenever Begin starts a new
 * layout, then the lease that hands out the shared table or, while that one is held, a separate
 * table of the same size. The busy flag links the leases: it is clear again once both are gone,
 * and the next lease gets the shared table.
 */
#include "platform/text/GlyphIndexTable.h"

#include <gtest/gtest.h>

namespace {

using platform::text::GlyphIndexTable;

TEST(GlyphIndexTableTest, EachLayoutSeesOnlyItsOwnEntries) {
    GlyphIndexTable table(100);
    table.Begin();
    table.Set(7, 3);
    // 99 is the last id in a table of 100, and 0 is a real index, so a miss has to read as -1.
    table.Set(99, 0);
    EXPECT_EQ(table.Get(7), 3);
    EXPECT_EQ(table.Get(99), 0);
    EXPECT_EQ(table.Get(8), -1);
    table.Begin();  // the next layout: nothing cleared, nothing seen
    for (const std::uint32_t g : {0u, 7u, 8u, 99u}) {
        EXPECT_EQ(table.Get(g), -1) << g;
    }
    table.Set(8, 5);
    EXPECT_EQ(table.Get(8), 5);
}

TEST(GlyphIndexTableTest, ALeaseWhileTheSharedTableIsHeldGetsItsOwn) {
    GlyphIndexTable shared(16);
    std::atomic<bool> busy{false};
    {
        const GlyphIndexTable::Lease first(shared, busy);
        EXPECT_EQ(&*first, &shared);
        first->Set(3, 1);
        const GlyphIndexTable::Lease second(shared, busy);
        EXPECT_NE(&*second, &shared);
        EXPECT_EQ(second->size(), 16u);
        EXPECT_EQ(second->Get(3), -1);
        second->Set(3, 2);
        EXPECT_EQ(first->Get(3), 1);  // the two never share an entry
    }
    EXPECT_FALSE(busy.load());
    const GlyphIndexTable::Lease again(shared, busy);
    EXPECT_EQ(&*again, &shared);
    EXPECT_EQ(again->Get(3), -1);  // a new layout
}

}  // namespace
