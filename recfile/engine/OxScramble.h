// The engine's optional block scramble: a 256-byte table built once per process from BlockFlat_OX,
// XORed over bytes 2.. of key and data blocks with an offset from the file's salt and the position.
#pragma once
#include <cstdint>

namespace ox {

// Builds the table when BlockFlat_OX is nonzero and none exists yet; later changes of the seed have no
// effect for the rest of the process.
void BuildScrambleTableIfNeeded();
// The table, or null while none exists.
const uint8_t* ScrambleTable();
// Applies (or removes: XOR is its own inverse) the scramble to the len bytes of a block at position pos
// of a file with the given salt. Bytes 0 and 1 stay clear.
void ScrambleBlock(uint8_t* block, int len, uint32_t pos, uint32_t salt);
// True when a block whose first stored bytes are b0 b1 is a key or data block, the scrambled kinds.
bool IsScrambledKind(uint8_t b0, uint8_t b1);
// Forgets the table so that tests can act as a process without one.
void DropScrambleTable();

}  // namespace ox
