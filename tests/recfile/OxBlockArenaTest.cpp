// The block arena: buffers of several lengths, over several regions, never overlap; a buffer given back
// serves the next one of its length without a new region; vectors keep their bytes when moved, swapped and
// grown between the arena and the heap.
#include "recfile/engine/OxBlockArena.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace ox;

TEST(OxBlockArena, BuffersStayApartAndAreUsedAgain) {
    OxBlockArena arena;
    struct Taken {
        void* p;
        size_t n;
        uint8_t mark;
    };
    std::vector<Taken> taken;
    // Lengths a file's blocks come in, one not a multiple of the alignment, and the longest the arena takes;
    // more bytes of them than one region holds.
    const size_t lengths[] = {1, 16, 2048, 2050, OxBlockArena::kMostBytes};
    for (int round = 0; round < 400; ++round) {
        for (size_t n : lengths) {
            void* p = arena.Take(n);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
            EXPECT_TRUE(arena.Owns(p));
            const auto mark = static_cast<uint8_t>(taken.size());
            std::memset(p, mark, n);
            taken.push_back(Taken{p, n, mark});
        }
    }
    EXPECT_GT(arena.RegionBytes(), size_t{8} << 20);
    auto intact = [&] {
        for (const Taken& t : taken)
            for (size_t i = 0; i < t.n; ++i)
                if (static_cast<const uint8_t*>(t.p)[i] != t.mark) return false;
        return true;
    };
    ASSERT_TRUE(intact());
    // Every other buffer goes back; as many taken again of the same lengths reuse them, no region added.
    std::vector<Taken> given;
    for (size_t k = 0; k < taken.size(); k += 2) given.push_back(taken[k]);
    std::vector<Taken> kept;
    for (size_t k = 1; k < taken.size(); k += 2) kept.push_back(taken[k]);
    for (const Taken& t : given) arena.Give(t.p, t.n);
    const size_t regions = arena.RegionBytes();
    taken = kept;
    for (const Taken& t : given) {
        void* p = arena.Take(t.n);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xEE, t.n);
        taken.push_back(Taken{p, t.n, 0xEE});
    }
    EXPECT_EQ(arena.RegionBytes(), regions);
    EXPECT_TRUE(intact());
    int dummy = 0;
    EXPECT_FALSE(arena.Owns(&dummy));
}

TEST(OxBlockArena, VectorsKeepTheirBytesAcrossArenaAndHeap) {
    OxBlockArena arena;
    BlockBytes fromArena{BlockAlloc<uint8_t>(&arena)};
    BlockBytes fromHeap;
    fromArena.assign(2048, 0x11);
    EXPECT_TRUE(arena.Owns(fromArena.data()));
    fromHeap.assign(100, 0x22);
    EXPECT_FALSE(arena.Owns(fromHeap.data()));
    // Grown past what the arena takes, the bytes move to the heap and the start is kept.
    fromArena.resize(OxBlockArena::kMostBytes + 1, 0x33);
    EXPECT_FALSE(arena.Owns(fromArena.data()));
    EXPECT_EQ(fromArena[2047], 0x11);
    EXPECT_EQ(fromArena[OxBlockArena::kMostBytes], 0x33);
    fromArena.assign(512, 0x44);
    fromArena.shrink_to_fit();
    EXPECT_TRUE(arena.Owns(fromArena.data()));
    // Swapped and moved, each buffer keeps its bytes and goes back to where it came from when freed.
    std::swap(fromArena, fromHeap);
    EXPECT_EQ(fromArena.size(), 100u);
    EXPECT_EQ(fromHeap.size(), 512u);
    EXPECT_TRUE(arena.Owns(fromHeap.data()));
    BlockBytes moved = std::move(fromHeap);
    EXPECT_TRUE(arena.Owns(moved.data()));
    EXPECT_EQ(moved[511], 0x44);
    moved = fromArena;
    EXPECT_EQ(moved.size(), 100u);
    EXPECT_EQ(moved[99], 0x22);
}

// The regions of an arena destroyed serve the arenas made next: the next one carves its buffers where the
// first one's lay, and what is written into them reads back whole (idle pages may have been taken back
// by the kernel in between, and come back zero-filled).
TEST(OxBlockArena, TheRegionsOfAnArenaDestroyedServeTheNextArena) {
    // Takes every region kept by arenas of earlier tests, so that there is room for the one given back.
    OxBlockArena holder;
    while (holder.RegionBytes() <= (size_t{128} << 20)) ASSERT_NE(holder.Take(OxBlockArena::kMostBytes), nullptr);
    void* first = nullptr;
    {
        OxBlockArena arena;
        first = arena.Take(2048);
        ASSERT_NE(first, nullptr);
        std::memset(first, 0x5A, 2048);
    }
    // Still mapped (the region starts a page): kept, not given back to the system.
    unsigned char resident = 0;
    EXPECT_EQ(mincore(first, 4096, &resident), 0);
    OxBlockArena next;
    std::vector<uint8_t*> taken;
    for (int k = 0; k < 64; ++k) {
        auto* p = static_cast<uint8_t*>(next.Take(2048));
        ASSERT_NE(p, nullptr);
        std::memset(p, k, 2048);
        taken.push_back(p);
    }
    EXPECT_EQ(taken.front(), first);
    EXPECT_FALSE(holder.Owns(taken.front()));
    for (int k = 0; k < 64; ++k)
        for (size_t i = 0; i < 2048; i += 511) ASSERT_EQ(taken[static_cast<size_t>(k)][i], k) << k;
}

// A vector of megabytes mapped for huge pages keeps its bytes as it grows from the heap into mappings and
// from one mapping into a larger one.
TEST(OxBlockArena, LargeBuffersKeepTheirBytesAsTheyGrow) {
    std::vector<uint8_t, LargeAlloc<uint8_t>> bytes;
    for (size_t n : {size_t{1000}, LargeAlloc<uint8_t>::kLargeBytes, size_t{5} << 20, size_t{9} << 20}) {
        const size_t had = bytes.size();
        bytes.resize(n);
        for (size_t i = had; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 4096);
        for (size_t i = 0; i < n; i += 997) ASSERT_EQ(bytes[i], static_cast<uint8_t>(i * 31 + i / 4096)) << i;
    }
    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_EQ(bytes.capacity(), 0u);
}
