// The change's block cache: every position added is found again (also past table growth, removals and
// clears), nothing else is, the dirty entries are counted, and the write-back order is ascending.
#include "recfile/engine/OxChangeCache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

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
                cache.Wrote(e);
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

// Random additions, writes, cleanings, drops of one block and drops of the clean ones, checked after each
// step against a map of what the cache should hold: a dropped clean entry used since the last drop
// survives one, the dirty ones are never dropped, and the buffers' bytes stay with their positions.
TEST(OxChangeCache, DropsOnlyWhatItMayAndKeepsTheRest) {
    struct Held {
        bool dirty;
        bool used;
    };
    OxChangeCache cache;
    std::map<uint32_t, Held> model;
    std::mt19937 g(11);
    auto check = [&] {
        ASSERT_EQ(cache.Size(), model.size());
        size_t dirty = 0;
        for (const auto& [pos, held] : model) {
            const OxCacheEntry* e = cache.Find(pos);
            ASSERT_NE(e, nullptr) << pos;
            ASSERT_EQ(e->writes > 0, held.dirty) << pos;
            ASSERT_EQ(e->data.size(), 2u);
            ASSERT_EQ(e->data[0], static_cast<uint8_t>(pos >> 10));
            dirty += held.dirty ? 1 : 0;
        }
        ASSERT_EQ(cache.Dirty(), dirty);
        ASSERT_EQ(cache.DirtyBytes(), 2 * dirty);
        const auto ordered = cache.Ordered(true);
        ASSERT_EQ(ordered.size(), dirty);
        for (size_t i = 1; i < ordered.size(); ++i) ASSERT_LT(ordered[i - 1]->pos, ordered[i]->pos);
    };
    for (int step = 0; step < 20000; ++step) {
        const uint32_t pos = (g() % 2000) * 1024u | (g() % 8 == 0 ? 0x80000000u : 0u);
        const int op = static_cast<int>(g() % 100);
        if (op < 60) {
            OxCacheEntry& e = cache.Get(pos);
            if (!model.count(pos)) model[pos] = Held{false, false};
            e.data.assign(2, static_cast<uint8_t>(pos >> 10));
            if (op < 25) {
                cache.Wrote(e);
                model[pos].dirty = true;
            } else {
                e.used = true;
                model[pos].used = true;
            }
        } else if (op < 75) {
            if (OxCacheEntry* e = cache.Find(pos)) {
                cache.SetClean(*e);
                model[pos].dirty = false;
            }
        } else if (op < 90) {
            cache.Drop(pos);
            model.erase(pos);
        } else if (op < 92) {
            bool anyUnused = false;
            for (const auto& [p, held] : model) anyUnused |= !held.dirty && !held.used;
            cache.DropClean();
            for (auto it = model.begin(); it != model.end();) {
                if (!it->second.dirty && (!anyUnused || !it->second.used)) {
                    it = model.erase(it);
                } else {
                    it->second.used = false;
                    ++it;
                }
            }
        } else if (op == 99) {
            cache.Clear();
            model.clear();
        }
        check();
        if (HasFatalFailure()) return;
    }
}

// Dropping down to a number of clean entries takes the oldest unused ones first (the oldest of all when
// every one was used), leaves dirty ones, and the kept ones lose their mark for the next drop.
TEST(OxChangeCache, DropsTheOldestCleanEntriesDownToWhatItKeeps) {
    struct Add {
        uint32_t pos;
        bool dirty, used;
    };
    struct Case {
        std::vector<Add> adds;
        size_t keep;
        std::vector<uint32_t> left;  // in any order
    };
    const Case cases[] = {
        {{{1, false, false}, {2, false, true}, {3, true, false}, {4, false, false}, {5, false, false}}, 2, {2, 3, 5}},
        {{{1, false, true}, {2, false, true}, {3, false, true}}, 1, {3}},
        {{{1, false, false}, {2, true, false}}, 1, {1, 2}},
        {{{1, false, false}, {2, false, true}, {3, false, false}}, 0, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        OxChangeCache cache;
        for (const Add& a : c.adds) {
            OxCacheEntry& e = cache.Get(a.pos * 1024);
            e.used = a.used;
            if (a.dirty) cache.Wrote(e);
        }
        cache.DropClean(c.keep);
        std::set<uint32_t> left;
        for (const OxCacheEntry* e : cache.Ordered()) {
            left.insert(e->pos / 1024);
            EXPECT_FALSE(e->used);
        }
        EXPECT_EQ(left, std::set<uint32_t>(c.left.begin(), c.left.end()));
        for (const Add& a : c.adds) EXPECT_EQ(cache.Find(a.pos * 1024) != nullptr, left.count(a.pos) == 1) << a.pos;
    }
    // The marks are gone: a second drop to one clean entry takes the older of the two left.
    OxChangeCache cache;
    for (uint32_t pos : {1u, 2u, 3u}) cache.Get(pos * 1024).used = pos != 1;
    cache.DropClean(2);
    cache.DropClean(1);
    ASSERT_EQ(cache.Size(), 1u);
    EXPECT_NE(cache.Find(3 * 1024), nullptr);
}
