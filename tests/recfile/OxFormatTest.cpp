// Block positions, extension names, the random-number generator and the bytes that file creation writes.
#include <cstring>

#include "OxTestUtil.h"
#include "recfile/values/Mt19937.h"
#include "recfile/engine/OxFormat.h"

using namespace ox;
using namespace oxtest;

// Up to the mark 0x7FFF0000 a position is a plain byte offset. Above it the top bit is set, the
// next seven bits hold the extension file number less one, and the low 24 bits count 128-byte
// units.
TEST(OxFormat, PositionArithmetic) {
    // The block that crosses the mark stays in the old file; the next one starts in extension file 1.
    EXPECT_EQ(AdvanceEndPosition(0x7FFEFF80u, 1024), 0x80000007u);
    // 0x80000007 is unit 7 of file 1, so the byte offset is 7 * 128 = 0x380. JoinPosition below
    // must give the same word back.
    FilePlace p = SplitPosition(0x80000007u);
    EXPECT_EQ(p.file, 1);
    EXPECT_EQ(p.offset, 0x380u);
    p = SplitPosition(0x81000010u);
    EXPECT_EQ(p.file, 2);
    EXPECT_EQ(p.offset, 0x800u);
    p = SplitPosition(0x80000800u);
    EXPECT_EQ(p.file, 1);
    EXPECT_EQ(p.offset, 0x40000u);
    // Below the mark the new end is a plain sum: 5632 + 2048 = 7680.
    EXPECT_EQ(AdvanceEndPosition(5632, 2048), 7680u);
    EXPECT_EQ(JoinPosition(1, 0x380), 0x80000007u);
    // In an extension file offsets count in 128-byte units: other block sizes cannot go there.
    uint32_t next = 0;
    EXPECT_TRUE(AdvanceEndPositionExact(0x7FFEFF80u, 1024, next));
    // The sum 0x7FFF0368 lies 872 bytes past the mark, which is not a multiple of 128. With 1024
    // the excess is 896 = 7 * 128, so that size is accepted.
    EXPECT_FALSE(AdvanceEndPositionExact(0x7FFEFF80u, 1000, next));
    // The same 1000-byte size is fine here, because the result stays below the mark and needs no
    // rounding to units.
    EXPECT_TRUE(AdvanceEndPositionExact(0x1000, 1000, next));
    EXPECT_EQ(next, 0x1000u + 1000);
    // The low 24 bits hold 0xFFFF00 units; 0x10000 bytes add 0x200 more, which overflows them
    // while the file number is already 127.
    EXPECT_FALSE(AdvanceEndPositionExact(0xFEFFFF00u, 0x10000, next));  // past extension file 127
    EXPECT_EQ(FreeListCapacity(1024), 252);
    EXPECT_EQ(RecordLimit(2048) - 1, 503);
}

TEST(OxFormat, ExtensionFileNames) {
    // The number goes before the last dot of the last path part. Dots in folder names don't count,
    // nor does a dot that begins the name; without a usable dot the number goes at the end.
    const struct {
        const char* main;
        int n;
        const char* ext;
    } cases[] = {
        {"data.oxr", 1, "data#1.oxr"},
        {"/dir/data.oxr", 12, "/dir/data#12.oxr"},
        {"dir.v2/data", 1, "dir.v2/data#1"},
        {"C:\\dir.x\\data", 1, "C:\\dir.x\\data#1"},
        {".oxr", 1, ".oxr#1"},
        {"a.b.c", 3, "a.b#3.c"},
        // 表 is 95 5C: its trail byte is no folder separator, so the dot before it still counts.
        {"x.表", 1, "x#1.表"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtFileName(c.main, c.n).str(), c.ext) << c.main;
}

TEST(OxFormat, Mt19937MatchesPublishedSequence) {
    // The published reference output for init_by_array({0x123, 0x234, 0x345, 0x456}).
    const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    init_by_array(key, 4);
    EXPECT_EQ(genrand_int32(), 1067595299u);
    EXPECT_EQ(genrand_int32(), 955945823u);
    init_genrand(5489);
    uint32_t first = genrand_int32();
    EXPECT_EQ(first, 3499211612u);
    // The generator keeps its state between calls, so seeding again must restart the sequence from
    // its first number.
    init_genrand(5489);
    EXPECT_EQ(genrand_int32(), first);
    // This is the second number after the seed; genrand_int31 drops the lowest bit of the 32-bit
    // output.
    EXPECT_EQ(genrand_int31(), static_cast<int32_t>(581869302u >> 1));
    double r = genrand_res53();
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
}

TEST(OxFormat, CreateMultiIndexLayout) {
    TempDir dir;
    std::string name = dir.File("mi.oxr");
    // The first element passed to Create_MI is the number of indexes, and the key lengths follow
    // it.
    auto idx = Idx({4, 4, 10, 10, 12, 8, 30, 5, 20});
    ASSERT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
    std::string f = ReadFileBytes(name);
    // 1024 header bytes, two free-list blocks of 1024, then a 1024-byte key block and a 2048-byte
    // data block for each index: 3072 + 9 * 3072 = 30720.
    ASSERT_EQ(f.size(), 30720u);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(f.data());
    EXPECT_EQ(GetU16(b), 0x0FFFu);
    EXPECT_EQ(GetI16(b + 2), 1024);
    EXPECT_EQ(GetU16(b + 4), 2048u);
    EXPECT_EQ(GetI16(b + 8), 1);
    EXPECT_EQ(GetI32(b + 16), 1);
    EXPECT_EQ(GetI32(b + 20), 1);
    EXPECT_EQ(GetI32(b + 24), 0);
    // The stored end position must equal the real file size, since new blocks are placed from
    // there.
    EXPECT_EQ(GetU32(b + 28), 30720u);
    EXPECT_EQ(GetI16(b + 36), 0);  // state after closing a created file
    EXPECT_EQ(GetU32(b + 168), 1024u);
    EXPECT_EQ(GetU32(b + 172), 2048u);
    EXPECT_EQ(GetI16(b + 446), 512);
    EXPECT_EQ(GetI16(b + 514), 9);
    EXPECT_EQ(GetU32LE(b + 488), 0u);  // no scramble table in this process
    const int lengths[] = {4, 4, 10, 10, 12, 8, 30, 5, 20};
    for (int i = 0; i < 9; ++i) {
        const uint8_t* e = b + 528 + 20 * i;
        uint32_t root = 1024 + 2 * 1024 + i * 3072;
        EXPECT_EQ(GetI16(e), lengths[i]);
        EXPECT_EQ(GetI16(e + 2), 1);
        EXPECT_EQ(GetU32(e + 4), root);
        EXPECT_EQ(GetI32(e + 12), 0);
        // Root key block: level 1, index number, one all-zero entry pointing at the data block after it.
        const uint8_t* k = b + root;
        EXPECT_EQ(GetI16(k), 1);
        EXPECT_EQ(GetI16(k + 2), i + 1);
        EXPECT_EQ(GetI16(k + 4), 1);
        // Free bytes left after the 16-byte block header and one entry, which is a key plus a
        // 4-byte position.
        EXPECT_EQ(GetI16(k + 6), 1024 - lengths[i] - 20);
        EXPECT_TRUE(IsZeroKey(k + 16, lengths[i]));
        EXPECT_EQ(GetU32(k + 16 + lengths[i]), root + 1024);
        // First data block: the reserved record only.
        const uint8_t* d = b + root + 1024;
        EXPECT_EQ(GetI16(d), 0);
        EXPECT_EQ(GetI16(d + 2), i + 1);
        EXPECT_EQ(GetI16(d + 4), 1);
        // Here the 16-byte header is followed by a 2-byte record length and the reserved record,
        // which is just a key long. For the 4-byte key that leaves 2048 - 22 = 2026.
        EXPECT_EQ(GetI16(d + 6), 2048 - lengths[i] - 18);
        // The block is alone in its chain, so its two link words hold the end marks 0 and
        // 0xFFFFFFFF.
        EXPECT_EQ(GetU32(d + 8), 0u);
        EXPECT_EQ(GetU32(d + 12), 0xFFFFFFFFu);
        EXPECT_EQ(GetI16(d + 16), lengths[i]);
    }
    // Nine 20-byte entries from 528 end at 708. The table has room for 24, up to 1008, and the
    // unused slots must be zero.
    for (int off = 708; off < 1008; ++off) ASSERT_EQ(b[off], 0) << off;
    // Free-list heads, both empty.
    EXPECT_EQ(GetU16(b + 1024), 0x0E0Eu);
    EXPECT_EQ(GetU16(b + 2048), 0x0C0Cu);
    EXPECT_EQ(GetI16(b + 1024 + 2), 0);
    EXPECT_EQ(GetU32(b + 2048 + 4), 0u);
}

TEST(OxFormat, CreateSingleIndexLayout) {
    TempDir dir;
    std::string name = dir.File("si.oxr");
    ASSERT_EQ(Create_OX(name.c_str(), 0, 8, 1024, 2048), 0);
    std::string f = ReadFileBytes(name);
    // The header takes 512 bytes here instead of 1024: 512 + 2 * 1024 + 1024 + 2048 = 5632.
    ASSERT_EQ(f.size(), 5632u);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(f.data());
    EXPECT_EQ(GetU32(b + 28), 5632u);
    EXPECT_EQ(GetI16(b + 446), 0);
    EXPECT_EQ(GetU16(b + 34), 8u);
    EXPECT_EQ(GetI16(b + 38), 1);
    EXPECT_EQ(GetU32(b + 40 + 4), 512u + 2048u);  // path[1]: the root
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    char out[600];
    EXPECT_EQ(GetLstRec_OX(h, out), -1);  // the reserved record is never returned
    EXPECT_EQ(OXerr, OXE_NO_GREATER);
    EXPECT_EQ(Close_OX(h), 0);
}

TEST(OxFormat, CreateRefusesBadShapes) {
    TempDir dir;
    std::string name = dir.File("bad.oxr");
    EXPECT_EQ(Create_OX(name.c_str(), 0, 300, 1024, 2048), -1);
    EXPECT_EQ(OXerr, OXE_KEY_TOO_LONG);
    // One entry would fit, taking 16 + 100 + 4 = 120 of the 150 bytes, but a second would not, and
    // the shape is refused.
    EXPECT_EQ(Create_OX(name.c_str(), 0, 100, 150, 2048), -1);
    EXPECT_EQ(OXerr, OXE_KEY_BLOCK_SMALL);
    // Element 0 is the count, so this asks for 25 indexes, one more than the header's table holds.
    auto many = std::vector<int16_t>(26, 4);
    many[0] = 25;
    EXPECT_EQ(Create_MI(name.c_str(), 1024, 2048, many.data()), -1);
    EXPECT_EQ(OXerr, OXE_TOO_MANY_INDEXES);
    // A zero key length is refused with the same code as one that is too long.
    auto zero = Idx({4, 0});
    EXPECT_EQ(Create_MI(name.c_str(), 1024, 2048, zero.data()), -1);
    EXPECT_EQ(OXerr, OXE_KEY_TOO_LONG);
}

TEST(OxFormat, SPcreateAppendsIndexes) {
    TempDir dir;
    std::string name = dir.File("sp.oxr");
    auto idx = Idx({4, 8});
    ASSERT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
    auto more = Idx({12});
    ASSERT_EQ(SPcreate(name.c_str(), more.data()), 0);
    std::string f = ReadFileBytes(name);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(f.data());
    EXPECT_EQ(GetI16(b + 514), 3);
    EXPECT_EQ(GetI16(b + 528 + 40), 12);
    // The new root starts where the old file ended, after the two existing index areas: 3072 + 2 *
    // 3072 = 9216.
    EXPECT_EQ(GetU32(b + 528 + 44), 3072u + 2 * 3072u);
    EXPECT_EQ(f.size(), 3072u + 3 * 3072u);
    EXPECT_EQ(GetI16(b + 3072 + 2 * 3072 + 2), 3);  // index word of the new root
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    // Index numbers start at 1, so the appended index is number 3. Adding a record through it
    // shows that its blocks are usable, not just present.
    EXPECT_EQ(SetIdx_OX(h, 3), 0);
    std::string rec = Record("ABCDEFGHIJKL", 20, 1);
    EXPECT_EQ(AddRec_OX(h, rec.data(), 20), 0);
    EXPECT_EQ(Close_OX(h), 0);
    // The limit applies to the total: 22 more on top of the existing 3 makes 25.
    auto tooMany = std::vector<int16_t>(23, 4);
    tooMany[0] = 22;
    EXPECT_EQ(SPcreate(name.c_str(), tooMany.data()), -1);
    EXPECT_EQ(OXerr, OXE_TOO_MANY_INDEXES);
    // A file made by Create_OX can't take further indexes, and the call fails instead of
    // converting it.
    std::string single = dir.File("single.oxr");
    ASSERT_EQ(Create_OX(single.c_str(), 0, 8, 1024, 2048), 0);
    EXPECT_EQ(SPcreate(single.c_str(), more.data()), -1);
    EXPECT_EQ(OXerr, OXE_BAD_BLOCK);
    EXPECT_EQ(SPcreate(dir.File("missing.oxr").c_str(), more.data()), -1);
    EXPECT_EQ(OXerr, OXE_EXTEND_OPEN);
}
