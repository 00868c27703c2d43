// MT19937 as published: 624-word state, tempering masks 0x9D2C5680 and 0xEFC60000.
#include "recfile/values/Mt19937.h"

namespace {
constexpr int N = 624;
constexpr int M = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

// The state and its read position belong together: mti is the index of the next word to hand out,
// N means the block is used up, and N + 1 also asks for the default seed.
uint32_t mt[N];
int mti = N + 1;  // N + 1: not seeded
}  // namespace

extern "C" {

void init_genrand(uint32_t s) {
    mt[0] = s;
    // The loop leaves mti at N, so the first draw after seeding regenerates the whole block.
    for (mti = 1; mti < N; ++mti) mt[mti] = 1812433253u * (mt[mti - 1] ^ (mt[mti - 1] >> 30)) + static_cast<uint32_t>(mti);
}

// Needs at least one key word: init_key[0] is read before key_length is looked at.
void init_by_array(const uint32_t init_key[], int key_length) {
    init_genrand(19650218u);
    int i = 1, j = 0;
    // The longer of the two lengths is used, so that each key word is mixed in at least once.
    for (int k = (N > key_length ? N : key_length); k; --k) {
        mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + init_key[j] + static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            // Index 1 mixes in mt[0], so the last word is copied there to carry the chain round.
            mt[0] = mt[N - 1];
            i = 1;
        }
        if (j >= key_length) j = 0;
    }
    for (int k = N - 1; k; --k) {
        mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= N) {
            mt[0] = mt[N - 1];
            i = 1;
        }
    }
    // Makes sure the state is not all zero, from which only zeros would follow.
    mt[0] = 0x80000000u;
}

uint32_t genrand_int32(void) {
    static const uint32_t mag01[2] = {0u, kMatrixA};
    uint32_t y;
    if (mti >= N) {
        if (mti == N + 1) init_genrand(5489u);
        int kk;
        for (kk = 0; kk < N - M; ++kk) {
            y = (mt[kk] & kUpperMask) | (mt[kk + 1] & kLowerMask);
            mt[kk] = mt[kk + M] ^ (y >> 1) ^ mag01[y & 1u];
        }
        // From here kk + M would pass the end, so the words already renewed at the front are used.
        for (; kk < N - 1; ++kk) {
            y = (mt[kk] & kUpperMask) | (mt[kk + 1] & kLowerMask);
            mt[kk] = mt[kk + (M - N)] ^ (y >> 1) ^ mag01[y & 1u];
        }
        y = (mt[N - 1] & kUpperMask) | (mt[0] & kLowerMask);
        mt[N - 1] = mt[M - 1] ^ (y >> 1) ^ mag01[y & 1u];
        mti = 0;
    }
    y = mt[mti++];
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= (y >> 18);
    return y;
}

int32_t genrand_int31(void) { return static_cast<int32_t>(genrand_int32() >> 1); }

double genrand_real1(void) { return genrand_int32() * (1.0 / 4294967295.0); }
double genrand_real2(void) { return genrand_int32() * (1.0 / 4294967296.0); }
double genrand_real3(void) { return (static_cast<double>(genrand_int32()) + 0.5) * (1.0 / 4294967296.0); }
double genrand_res53(void) {
    // 27 high bits and 26 high bits make 53: a is shifted up by 2^26 and the sum divided by 2^53.
    uint32_t a = genrand_int32() >> 5, b = genrand_int32() >> 6;
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}
}
