// The byte layout of a record body and the steps that turn a built body into the bytes stored in a file
// and back: zlib compression of the part after the 8-byte head, the two scramble modes, and the cut into a
// first engine record and continuation records. Plain functions over bytes; the table object (OxRecord)
// drives them against its file.
//
// Body: record id (4, big-endian), length word (4, big-endian: total length including these 8 bytes, bit 31
// set when the bytes from offset 8 are a zlib stream), then the column values. The 8 head bytes are never
// compressed or scrambled, so the id always stands plain as the engine key.
// Continuation record: record id (4), sequence number (1, 0..255), then up to M - 5 further body bytes,
// M being the longest record the file accepts.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "recfile/values/OxrBigEndian.h"

namespace oxr {

constexpr int kBodyIdPos = 0;
constexpr int kBodyLenPos = 4;
constexpr int kBodyHeadLen = 8;
constexpr uint32_t kBodyCompressedBit = 0x80000000u;
constexpr int kContSeqPos = 4;
constexpr int kContHeadLen = 5;
constexpr int kMaxContinuations = 256;
// Option bit that selects the per-record scramble stream instead of the byte table.
constexpr uint32_t kScrambleStreamBit = 0x1;

// The length word of a body head: stored length (bit 31 cleared) and whether the rest is compressed.
inline uint32_t BodyStoredLength(const unsigned char* body) { return oxrbe::Get32(body + kBodyLenPos) & ~kBodyCompressedBit; }
inline bool BodyIsCompressed(const unsigned char* body) { return (oxrbe::Get32(body + kBodyLenPos) & kBodyCompressedBit) != 0; }

// The 256-byte scramble table of a seed: MT19937 seeded with seed, 64 successive 32-bit outputs, each
// laid down least significant byte first.
std::array<unsigned char, 256> BodyScrambleTable(uint32_t seed);

// The body scramble of one file, from the seed and option kept in that file's header. Seed 0: bodies are
// stored plain. Option bit 0 set: each body is XORed with an MT19937 stream seeded with (record id + seed);
// clear: byte i (from 8) is XORed with table entry (record id + i - 8) mod 256 of the file seed's table.
// The stream uses a generator of its own, so scrambling never disturbs the process-wide MT19937 state.
class COxrBodyScramble {
public:
    COxrBodyScramble() = default;
    // Takes the file's seed and option (builds the byte table when the byte-table mode needs it).
    void Set(uint32_t seed, uint32_t option);
    uint32_t Seed() const { return seed_; }
    uint32_t Option() const { return option_; }
    bool Active() const { return seed_ != 0; }
    // Scrambles or unscrambles (the same XOR) bytes 8..len-1 of a stored body in place; the record id is
    // read from offset 0. Requires: len >= 8 or len < 8 with nothing to do.
    void Apply(unsigned char* body, int len) const;

private:
    uint32_t seed_ = 0;
    uint32_t option_ = 0;
    std::array<unsigned char, 256> table_{};
};

// Deflates bytes 8.. of body[0..len) at level 9 in the zlib format (window 15). When the stream is
// shorter than len - 8, out becomes the new body (same id, length word = stream length + 8 with bit 31)
// and the result is true; otherwise out is left empty and the result false (store the body as it is).
bool CompressBody(const unsigned char* body, int len, std::vector<unsigned char>& out);
// Inflates a compressed body (head + zlib stream, len bytes) into out: same id, length word = inflated
// length + 8 with bit 31 clear. False for a damaged stream, and for one that inflates beyond maxBody bytes
// (the longest body the file can hold): a damaged stream must not claim memory without bound.
bool DecompressBody(const unsigned char* body, int len, int64_t maxBody, std::vector<unsigned char>& out);

// The longest body a file whose records hold at most maxLen bytes can hold: one record and
// kMaxContinuations continuation records of maxLen - 5 bytes each. Plain bodies are held to it as well, so
// that every body stored reads back within it.
int64_t MaxBodyLength(int maxLen);
// Number of continuation records a stored body of len bytes needs in a file whose records hold at most
// maxLen bytes: 0 when it fits one record, more than kMaxContinuations when it cannot be stored.
int ContinuationCount(int len, int maxLen);
// The 5-byte key of continuation record seq of the body whose first 4 bytes are id.
void ContinuationKey(const unsigned char* id, int seq, unsigned char* key);

}  // namespace oxr
