// Record body compression, scrambling and the continuation cut (see OxrBodyCodec.h).
#include "recfile/table/OxrBodyCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace oxr {

std::array<unsigned char, 256> BodyScrambleTable(uint32_t seed) {
    // std::mt19937 seeded with one word is the published init_genrand, and its outputs are genrand_int32.
    std::mt19937 gen(seed);
    std::array<unsigned char, 256> table{};
    for (int w = 0; w < 64; ++w) {
        // The shifts fix the byte order whatever the host's: an output of 0x11223344 is laid down
        // as 44 33 22 11.
        uint32_t v = static_cast<uint32_t>(gen());
        for (int b = 0; b < 4; ++b) table[static_cast<size_t>(w * 4 + b)] = static_cast<unsigned char>(v >> (8 * b));
    }
    return table;
}

void COxrBodyScramble::Set(uint32_t seed, uint32_t option) {
    seed_ = seed;
    option_ = option;
    // Seed 0 and the stream mode leave table_ as it was, since Apply does not read it in either
    // case.
    if (seed_ != 0 && (option_ & kScrambleStreamBit) == 0) table_ = BodyScrambleTable(seed_);
}

void COxrBodyScramble::Apply(unsigned char* body, int len) const {
    if (seed_ == 0 || len <= kBodyHeadLen) return;
    uint32_t id = oxrbe::Get32(body + kBodyIdPos);
    if (option_ & kScrambleStreamBit) {
        std::mt19937 gen(id + seed_);  // 32-bit wrap-around of the sum
        // Each generator word covers four bytes, and the inner bound cuts the last one short: with
        // len 14, the word at 8 is used whole and the one at 12 for two bytes.
        for (int i = kBodyHeadLen; i < len; i += 4) {
            uint32_t word = static_cast<uint32_t>(gen());
            for (int b = 0; b < 4 && i + b < len; ++b) body[i + b] ^= static_cast<unsigned char>(word >> (8 * b));
        }
        return;
    }
    // The unsigned sum may wrap, and the mask keeps the index in the table: for id 250, byte 8
    // takes entry 250 and byte 14 entry 0.
    for (int i = kBodyHeadLen; i < len; ++i) body[i] ^= table_[(id + static_cast<uint32_t>(i - kBodyHeadLen)) & 0xFF];
}

bool CompressBody(const unsigned char* body, int len, std::vector<unsigned char>& out) {
    out.clear();
    if (len <= kBodyHeadLen) return false;
    uLong plain = static_cast<uLong>(len - kBodyHeadLen);
    // packed goes into compress2 as the room available and comes back as the stream's real length.
    uLongf packed = compressBound(plain);
    out.resize(kBodyHeadLen + packed);
    if (compress2(out.data() + kBodyHeadLen, &packed, body + kBodyHeadLen, plain, Z_BEST_COMPRESSION) != Z_OK ||
        packed >= plain) {
        out.clear();
        return false;
    }
    out.resize(kBodyHeadLen + packed);
    std::memcpy(out.data(), body, 4);
    oxrbe::Put32(out.data() + kBodyLenPos, static_cast<uint32_t>(packed + kBodyHeadLen) | kBodyCompressedBit);
    return true;
}

bool DecompressBody(const unsigned char* body, int len, int64_t maxBody, std::vector<unsigned char>& out) {
    out.clear();
    if (len <= kBodyHeadLen || maxBody <= kBodyHeadLen) return false;
    const size_t limit = static_cast<size_t>(std::min<int64_t>(maxBody, 0x7FFFFFFF));
    // One byte of room beyond the limit, so that a body of exactly the limit reaches its stream's end.
    const size_t room = limit + 1;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    // The first guess is four times the input plus some slack, so 100 stored bytes start with 664,
    // or with room if that is less.
    out.resize(std::min(room, kBodyHeadLen + static_cast<size_t>(len) * 4 + 256));
    zs.next_in = const_cast<Bytef*>(body + kBodyHeadLen);
    zs.avail_in = static_cast<uInt>(len - kBodyHeadLen);
    size_t have = kBodyHeadLen;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (have == out.size()) {
            // More output than the file can hold: damage, however much input is left.
            if (out.size() >= room) break;
            out.resize(std::min(room, out.size() * 2));
        }
        // Set anew on each pass, because the resize above may have moved the buffer.
        zs.next_out = out.data() + have;
        zs.avail_out = static_cast<uInt>(out.size() - have);
        rc = inflate(&zs, Z_NO_FLUSH);
        have = out.size() - zs.avail_out;
        // No progress with input left means a truncated or damaged stream.
        if (rc == Z_BUF_ERROR && zs.avail_out != 0) break;
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    // The extra byte of room can be filled, so the length is checked against limit again; bytes
    // left after the stream's end also fail the body.
    bool ok = rc == Z_STREAM_END && zs.avail_in == 0 && have <= limit;
    inflateEnd(&zs);
    if (!ok) {
        out.clear();
        return false;
    }
    out.resize(have);
    std::memcpy(out.data(), body, 4);
    oxrbe::Put32(out.data() + kBodyLenPos, static_cast<uint32_t>(have));
    return true;
}

int64_t MaxBodyLength(int maxLen) {
    if (maxLen <= kContHeadLen) return maxLen < 0 ? 0 : maxLen;
    // With maxLen 100 this gives 100 + 256 * 95 = 24420.
    return maxLen + static_cast<int64_t>(kMaxContinuations) * (maxLen - kContHeadLen);
}

int ContinuationCount(int len, int maxLen) {
    if (len <= maxLen) return 0;
    int piece = maxLen - kContHeadLen;
    if (piece <= 0) return kMaxContinuations + 1;
    long long rest = static_cast<long long>(len) - maxLen;
    // Rounds up, so a partly filled last piece counts: len 300 with maxLen 100 leaves 200 bytes in
    // pieces of 95, which makes 3.
    long long n = (rest + piece - 1) / piece;
    return n > kMaxContinuations ? kMaxContinuations + 1 : static_cast<int>(n);
}

void ContinuationKey(const unsigned char* id, int seq, unsigned char* key) {
    std::memcpy(key, id, 4);
    // One byte holds 0 to 255, just enough for kMaxContinuations records; a seq of 256 would wrap
    // to the key of record 0.
    key[kContSeqPos] = static_cast<unsigned char>(seq);
}

}  // namespace oxr
