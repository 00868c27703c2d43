// Reading blocks of an open file exactly as stored (only the block scramble is removed), for the
// maintenance functions that must see damage rather than the reader's repairs: the check, the rebuild and
// the byte-string searches.
#pragma once
#include <cstdint>
#include <vector>

struct OxHandle;

namespace ox {

// Reads len bytes at position pos into buf (resized to len): 0, or -1 with OXerr set when the bytes
// cannot be read in full. Key and data blocks of a scrambled file are descrambled.
int ReadRawBlock(OxHandle* h, uint32_t pos, int len, std::vector<uint8_t>& buf);
// True when a block of len bytes at pos lies in the file set: after the header of hsize bytes and
// ending at or before the end position end.
bool BlockInFile(uint32_t pos, int len, int hsize, uint32_t end);

}  // namespace ox
