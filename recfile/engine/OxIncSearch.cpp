// GetIncRec_OX, GetIncKey_OX, GetIncKey1_OX: records or keys of the first index that contain a byte
// string, found by walking the first index's data-block chain.
#include <algorithm>
#include <vector>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/engine/OxRawBlock.h"
#include "recfile/engine/OxTree.h"

using namespace ox;

namespace {

bool Contains(const uint8_t* data, int len, const uint8_t* bytes, int n) {
    // An empty or negative-length pattern matches everything, and the early return keeps bytes + n
    // from forming a backward range.
    if (n <= 0) return true;
    return std::search(data, data + len, bytes, bytes + n) != data + len;
}

// Walks the data blocks of index 1 from its first block and calls found(record, length) for each record
// (or key, with keysOnly) containing the bytes; the count, or -1 when the chain is broken or unreadable.
template <class Found>
int WalkFirstIndex(OxHandle* h, const void* bytes, int n, bool keysOnly, Found found) {
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    uint8_t zero[kMaxKeyLen] = {};
    if (find_path(h, zero) != 0) return -1;
    const int D = h->D(), H = h->hd.ImageSize();
    const int keyLen = h->IsMulti() ? h->hd.idx[0].keyLen : h->hd.keyLen;
    const int keyPos = h->IsMulti() ? 0 : h->hd.keyPos;
    const uint8_t* pattern = static_cast<const uint8_t*>(bytes);
    // The chain starts right behind the header image and three key blocks: with a 512-byte header
    // and K = 1024 that is 512 + 3072 = 3584.
    uint32_t pos = static_cast<uint32_t>(H + 3 * h->K()), prev = 0;
    int count = 0;
    std::vector<uint8_t> b;
    while (pos != kNoNext) {
        if (!BlockInFile(pos, D, H, h->hd.endPos)) return Fail(h, OXE_CHAIN_BROKEN);
        if (ReadRawBlock(h, pos, D, b) != 0) return -1;
        // The back link must name the block just left (0 for the first), so a chain that loops
        // back to an earlier block fails here instead of running forever.
        if (GetU16(b.data()) != 0 || GetU32(b.data() + db::Prev) != prev) return Fail(h, OXE_CHAIN_BROKEN);
        int records = GetI16(b.data() + db::Count), off = db::Records;
        for (int i = 0; i < records && D - off >= 2; ++i) {
            int len = GetI16(b.data() + off);
            // A length that is not positive or runs past the block ends this block's scan only;
            // the walk goes on with the next block and keeps its count.
            if (len <= 0 || off + 2 + len > D) break;
            const uint8_t* rec = b.data() + off + 2;
            // Only the chain's first block is reached with prev 0; its first record is reserved,
            // so it is stepped over and never matched or counted.
            bool reserved = prev == 0 && i == 0;
            // A record too short to hold the whole key is skipped, in a whole-record search too:
            // with keyPos 4 and keyLen 10 it needs 14 bytes.
            if (!reserved && len >= keyPos + keyLen) {
                bool hit = keysOnly ? Contains(rec + keyPos, keyLen, pattern, n) : Contains(rec, len, pattern, n);
                if (hit) {
                    if (found(rec, len) != 0) return -1;
                    ++count;
                }
            }
            off += 2 + len;
        }
        prev = pos;
        pos = GetU32(b.data() + db::Next);
    }
    return count;
}

}  // namespace

extern "C" int GetIncRec_OX(OxHandle* h, const void* bytes, int len) {
    OxCall call(h);
    return WalkFirstIndex(h, bytes, len, false, [](const uint8_t*, int) { return 0; });
}

extern "C" int GetIncKey_OX(OxHandle* h, const void* bytes, int len) {
    OxCall call(h);
    return WalkFirstIndex(h, bytes, len, true, [](const uint8_t*, int) { return 0; });
}

extern "C" int GetIncKey1_OX(OxHandle* h, const void* bytes, int len, const char* newName) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    const int keyLen = h->IsMulti() ? h->hd.idx[0].keyLen : h->hd.keyLen;
    const int keyPos = h->IsMulti() ? 0 : h->hd.keyPos;
    if (Create_OX(newName, keyPos, keyLen, h->K(), h->D()) != 0) return -1;
    OxHandle* t = Open_OX(newName);
    if (!t) return -1;
    // The match is on the key alone, but the whole record is added; a nonzero result from
    // AddRec_OX stops the walk with -1.
    int r = WalkFirstIndex(h, bytes, len, true, [&](const uint8_t* rec, int l) { return AddRec_OX(t, rec, l); });
    // Saved before Close_OX, which may set an error of its own, so that the walk's outcome is what
    // h reports afterwards.
    int code = OXerr, flag = ERflg;
    if (Close_OX(t) != 0 && r >= 0) return -1;
    SetError(h, flag, code);
    return r;
}
