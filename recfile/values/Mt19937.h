// The process-wide Mersenne Twister MT19937 random-number generator, shared by the engine's block
// scramble, the table layer's body scramble and the formula language. One state for the whole process,
// without a lock: seeding re-seeds what every user draws next.
#pragma once
#include <cstdint>

extern "C" {
// Seeds the state from one 32-bit value.
void init_genrand(uint32_t s);
// Seeds the state from an array of length words.
void init_by_array(const uint32_t init_key[], int key_length);
// Next value in [0, 0xFFFFFFFF]; an unseeded state is seeded with 5489 first.
uint32_t genrand_int32(void);
// Next value in [0, 0x7FFFFFFF].
int32_t genrand_int31(void);
// Next real in [0,1], [0,1) and (0,1); a 53-bit real in [0,1).
double genrand_real1(void);
double genrand_real2(void);
double genrand_real3(void);
double genrand_res53(void);
}
