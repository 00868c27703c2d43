// Block scramble table: MT19937 seeded with BlockFlat_OX, 18 draws, reseeded with the 18th, then 64
// draws stored as little-endian words.
#include "recfile/engine/OxScramble.h"

#include <memory>

#include "recfile/values/Mt19937.h"
#include "recfile/engine/OxFormat.h"
#include "recfile/engine/Tunables.h"

namespace ox {

namespace {
// Derives a 256-byte table from one seed and XORs blocks with it. The build has to come before the
// first ScrambleBlock, which uses the table without looking at g_haveTable.
uint8_t g_table[256];
bool g_haveTable = false;
}  // namespace

void BuildScrambleTableIfNeeded() {
    if (g_haveTable || BlockFlat_OX == 0) return;
    init_genrand(static_cast<uint32_t>(BlockFlat_OX));
    uint32_t v = 0;
    for (int i = 0; i < 18; ++i) v = genrand_int32();
    init_genrand(v);
    for (int i = 0; i < 64; ++i) PutU32LE(g_table + 4 * i, genrand_int32());
    g_haveTable = true;
}

const uint8_t* ScrambleTable() { return g_haveTable ? g_table : nullptr; }

void ScrambleBlock(uint8_t* block, int len, uint32_t pos, uint32_t salt) {
    uint32_t base = salt + pos;
    // If salt + pos is 300, byte 2 takes entry 44 and byte 3 entry 45. Unsigned wrap-around of the
    // sum is harmless, as 256 divides 2^32.
    for (int j = 2; j < len; ++j) block[j] ^= g_table[(base + static_cast<uint32_t>(j) - 2) & 0xFF];
}

bool IsScrambledKind(uint8_t b0, uint8_t b1) {
    uint16_t w = static_cast<uint16_t>((b0 << 8) | b1);
    return w != kTypeHeader && w != kTypeKeyFree && w != kTypeDatFree && w != kTypeFreedData && w != kTypeReserved;
}

// Only the flag is cleared; the next build with a nonzero seed overwrites the bytes.
void DropScrambleTable() { g_haveTable = false; }

}  // namespace ox
