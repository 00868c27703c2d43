// Record body codec: scramble modes, compression at the threshold and the continuation cut.
#include "recfile/table/OxrBodyCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The length field counts the 8-byte head too: six bytes of rest give a body of 14 that states 14.
std::vector<unsigned char> Body(uint32_t id, const std::vector<unsigned char>& rest) {
    std::vector<unsigned char> b(8 + rest.size());
    oxrbe::Put32(b.data(), id);
    std::copy(rest.begin(), rest.end(), b.begin() + 8);
    oxrbe::Put32(b.data() + 4, static_cast<uint32_t>(b.size()));
    return b;
}

// The fixed seed makes every run see the same bytes; keeping the low byte of each draw leaves no
// pattern for a compressor to use.
std::vector<unsigned char> Noise(size_t n, uint32_t seed) {
    std::mt19937 g(seed);
    std::vector<unsigned char> v(n);
    for (auto& c : v) c = static_cast<unsigned char>(g());
    return v;
}

TEST(OxrBodyCodec, ScrambleTableIsTheGeneratorsOutputLeastSignificantByteFirst) {
    // Reference outputs of MT19937 seeded with 5489: 3499211612, 581869302.
    auto t = oxr::BodyScrambleTable(5489);
    EXPECT_EQ(t[0], 3499211612u & 0xFF);
    // Bytes 0 to 3 come from the first word and byte 4 starts the second, so these checks pin both
    // the byte order and the step from word to word.
    EXPECT_EQ(t[3], 3499211612u >> 24);
    EXPECT_EQ(t[4], 581869302u & 0xFF);
    EXPECT_NE(oxr::BodyScrambleTable(1), oxr::BodyScrambleTable(2));
}

TEST(OxrBodyCodec, BothScrambleModesUndoThemselvesAndLeaveTheHeadPlain) {
    for (uint32_t option : {0u, 1u}) {
        oxr::COxrBodyScramble s;
        s.Set(0x12345678u, option);
        // 1003 bytes follow the head, 250 whole words and three bytes, so the stream mode has to
        // use its last word in part.
        auto plain = Body(77, Noise(1003, 9));  // length not a multiple of four
        auto b = plain;
        s.Apply(b.data(), static_cast<int>(b.size()));
        // Both modes derive their bytes from the id in the head. A scrambled head would leave the
        // second Apply without the id it needs to undo the first.
        EXPECT_TRUE(std::equal(b.begin(), b.begin() + 8, plain.begin())) << option;
        EXPECT_NE(b, plain) << option;
        s.Apply(b.data(), static_cast<int>(b.size()));
        EXPECT_EQ(b, plain) << option;
    }
}

TEST(OxrBodyCodec, ScrambleModesFollowTheirDefinitions) {
    // XOR with zero yields the scramble bytes themselves, so the payload can be compared with them
    // directly. The id 300 is above 255 to make the table index wrap: the first payload byte takes
    // entry 300 mod 256 = 44.
    auto plain = Body(300, std::vector<unsigned char>(6, 0));
    // Byte table: byte i XOR table[(id + i - 8) mod 256].
    oxr::COxrBodyScramble table;
    table.Set(42, 0);
    auto t = oxr::BodyScrambleTable(42);
    auto b = plain;
    table.Apply(b.data(), static_cast<int>(b.size()));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[8 + i], t[(300 + i) % 256]);
    // Stream: MT19937 seeded with id + seed, one word per four bytes, least significant byte first.
    oxr::COxrBodyScramble stream;
    stream.Set(0xFFFFFFFFu, 1);  // the sum wraps to 299
    std::mt19937 g(299);
    // The two initialisers run in order, so w0 is the first draw and w1 the second. Six payload
    // bytes use all of w0 and the lower half of w1.
    uint32_t w0 = g(), w1 = g();
    b = plain;
    stream.Apply(b.data(), static_cast<int>(b.size()));
    EXPECT_EQ(b[8], w0 & 0xFF);
    EXPECT_EQ(b[11], w0 >> 24);
    EXPECT_EQ(b[12], w1 & 0xFF);
    EXPECT_EQ(b[13], (w1 >> 8) & 0xFF);
}

TEST(OxrBodyCodec, SeedZeroAndEmptyBodiesStayPlain) {
    oxr::COxrBodyScramble off;
    // Seed 0 switches scrambling off even with the stream option set; below, a non-zero seed meets
    // a body that is only its head.
    off.Set(0, 1);
    auto plain = Body(5, Noise(40, 1));
    auto b = plain;
    off.Apply(b.data(), static_cast<int>(b.size()));
    EXPECT_EQ(b, plain);
    oxr::COxrBodyScramble on;
    on.Set(7, 0);
    auto head = Body(5, {});
    on.Apply(head.data(), 8);
    EXPECT_EQ(head, Body(5, {}));
}

TEST(OxrBodyCodec, CompressionRoundTripsAndRefusesIncompressibleBodies) {
    auto text = Body(12, std::vector<unsigned char>(5000, 'a'));
    std::vector<unsigned char> packed, unpacked;
    ASSERT_TRUE(oxr::CompressBody(text.data(), static_cast<int>(text.size()), packed));
    EXPECT_TRUE(oxr::BodyIsCompressed(packed.data()));
    EXPECT_EQ(oxr::BodyStoredLength(packed.data()), packed.size());
    EXPECT_EQ(oxrbe::Get32(packed.data()), 12u);
    ASSERT_TRUE(oxr::DecompressBody(packed.data(), static_cast<int>(packed.size()), oxr::MaxBodyLength(2000), unpacked));
    EXPECT_EQ(unpacked, text);

    auto noise = Body(13, Noise(3000, 4));
    EXPECT_FALSE(oxr::CompressBody(noise.data(), static_cast<int>(noise.size()), packed));
    // packed still held the result for the text body; a refusal empties it, so a caller can't
    // store stale bytes.
    EXPECT_TRUE(packed.empty());
}

TEST(OxrBodyCodec, DamagedStreamsAreRefused) {
    auto text = Body(12, std::vector<unsigned char>(2000, 'q'));
    std::vector<unsigned char> packed, out;
    ASSERT_TRUE(oxr::CompressBody(text.data(), static_cast<int>(text.size()), packed));
    const int64_t max = oxr::MaxBodyLength(2000);
    EXPECT_FALSE(oxr::DecompressBody(packed.data(), static_cast<int>(packed.size()) - 3, max, out));  // truncated
    // Byte 10 lies behind the 8-byte head, so the head stays intact and the damage has to be
    // noticed in the data. The last call passes the head alone, with no stream after it.
    packed[10] ^= 0x55;
    EXPECT_FALSE(oxr::DecompressBody(packed.data(), static_cast<int>(packed.size()), max, out));
    EXPECT_FALSE(oxr::DecompressBody(packed.data(), 8, max, out));
}

// A small stream that inflates beyond the longest body a file can hold is refused, not inflated.
TEST(OxrBodyCodec, InflationStopsAtTheLongestBodyTheFileCanHold) {
    const int m = 2000;
    const int64_t max = oxr::MaxBodyLength(m);
    // With m = 2000 this is 2000 + 256 * 1995 = 512720 bytes. Each continuation loses five bytes
    // of its record to its key, the four id bytes and the number.
    EXPECT_EQ(max, m + 256 * (m - 5));
    EXPECT_EQ(oxr::ContinuationCount(static_cast<int>(max), m), oxr::kMaxContinuations);
    std::vector<unsigned char> packed, out;
    auto atMax = Body(1, std::vector<unsigned char>(static_cast<size_t>(max) - 8, 'z'));
    ASSERT_TRUE(oxr::CompressBody(atMax.data(), static_cast<int>(atMax.size()), packed));
    ASSERT_TRUE(oxr::DecompressBody(packed.data(), static_cast<int>(packed.size()), max, out));
    EXPECT_EQ(out, atMax);
    // The limit is inclusive: the same stream passes at exactly max and fails one byte below, and
    // the failure clears the body left in out.
    EXPECT_FALSE(oxr::DecompressBody(packed.data(), static_cast<int>(packed.size()), max - 1, out));
    EXPECT_TRUE(out.empty());
    // 64 MiB of zeros in a few kilobytes: refused within the limit of the file.
    auto bomb = Body(2, std::vector<unsigned char>(64u << 20, 0));
    ASSERT_TRUE(oxr::CompressBody(bomb.data(), static_cast<int>(bomb.size()), packed));
    // The packed form itself is below the limit, so the refusal that follows can only come from
    // the inflated size. CompressBody applies no such limit.
    ASSERT_LT(packed.size(), static_cast<size_t>(max));
    EXPECT_FALSE(oxr::DecompressBody(packed.data(), static_cast<int>(packed.size()), max, out));
}

TEST(OxrBodyCodec, ContinuationCountCutsAtTheRecordLength) {
    const int m = 2000;
    EXPECT_EQ(oxr::ContinuationCount(m, m), 0);
    // The first record takes 2000 bytes and each continuation 1995: 2001 to 3995 bytes need one
    // continuation, 3996 need two.
    EXPECT_EQ(oxr::ContinuationCount(m + 1, m), 1);
    EXPECT_EQ(oxr::ContinuationCount(m + (m - 5), m), 1);
    EXPECT_EQ(oxr::ContinuationCount(m + (m - 5) + 1, m), 2);
    EXPECT_EQ(oxr::ContinuationCount(m + 256 * (m - 5), m), 256);
    // The count is not clamped at the maximum, so a caller can tell an over-long body by comparing
    // the two.
    EXPECT_GT(oxr::ContinuationCount(m + 256 * (m - 5) + 1, m), oxr::kMaxContinuations);
    unsigned char id[4] = {0, 0, 1, 2}, key[5];
    // The number fills a single byte after the id, so 255 is the highest it can hold and 256
    // continuations are the most that can be told apart.
    oxr::ContinuationKey(id, 255, key);
    EXPECT_EQ(key[3], 2);
    EXPECT_EQ(key[4], 255);
}

}  // namespace
