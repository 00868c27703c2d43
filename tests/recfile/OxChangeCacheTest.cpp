// The change's block cache: every position added is found again (also past table growth and after a
// clear), nothing else is, and the write-back order is ascending.
#include "recfile/engine/OxChangeCache.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace ox;

TEST(OxChangeCache, FindsWhatWasAddedAcrossGrowthAndClears) {
    OxChangeCache cache;
    std::mt19937 g(7);
    for (int round = 0; round < 3; ++round) {
        std::set<uint32_t> added;
        // Block positions alike in their low bits, and positions in extension files (high bit set).
        while (added.size() < 3000) {
            uint32_t pos = (g() % 100000) * 1024u;
            if (g() % 4 == 0) pos |= 0x80000000u;
            OxCacheEntry& e = cache.Get(pos);
            if (added.insert(pos).second) {
                EXPECT_EQ(e.writes, 0);
                EXPECT_TRUE(e.data.empty());
                e.writes = 1;
                e.data.assign(4, static_cast<uint8_t>(pos >> 10));
            }
        }
        ASSERT_EQ(cache.Size(), added.size());
        for (uint32_t pos : added) {
            const OxCacheEntry* e = cache.Find(pos);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->pos, pos);
            EXPECT_EQ(e->data[0], static_cast<uint8_t>(pos >> 10));
        }
        EXPECT_EQ(cache.Find(1), nullptr);
        const auto ordered = cache.Ordered();
        ASSERT_EQ(ordered.size(), added.size());
        auto it = added.begin();
        for (const OxCacheEntry* e : ordered) EXPECT_EQ(e->pos, *it++);
        cache.Clear();
        EXPECT_EQ(cache.Size(), 0u);
        for (uint32_t pos : added) ASSERT_EQ(cache.Find(pos), nullptr);
    }
}
