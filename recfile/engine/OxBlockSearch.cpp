// Searches inside one block: the entries of a key block and the variable-length records of a data
// block, linearly or binarily as the tunables say (both give the same answers).
#include <algorithm>
#include <cstring>
#include <vector>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/Tunables.h"
#include "recfile/engine/WinTick.h"

namespace ox {

int srch_key_blk(const OxHandle* h, const uint8_t* b, const uint8_t* key, bool& found) {
    int n = GetI16(b + kb::Count);
    found = false;
    if (AskKeyAMethod_OX == 1 && n >= LimitVal_02_OX) {
        int lo = 0, hi = n;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (KeyCmp(h, KeyEntry(h, b, mid), key) < 0) lo = mid + 1;
            else hi = mid;
        }
        found = lo < n && KeyCmp(h, KeyEntry(h, b, lo), key) == 0;
        return lo;
    }
    for (int i = 0; i < n; ++i) {
        int c = KeyCmp(h, key, KeyEntry(h, b, i));
        if (c <= 0) {
            found = c == 0;
            return i;
        }
    }
    return n;
}

// The child of key block b that covers key: the equal entry's, else the last entry below the key's.
int ChildEntry(const OxHandle* h, const uint8_t* b, const uint8_t* key) {
    bool found = false;
    int at = srch_key_blk(h, b, key, found);
    return found ? at : std::max(at - 1, 0);
}

uint32_t ChildFor(const OxHandle* h, const uint8_t* b, const uint8_t* key) {
    return GetU32(KeyEntry(h, b, ChildEntry(h, b, key)) + h->hd.keyLen);
}

bool BlockInPlace(const OxHandle* h, const uint8_t* b, int level, const uint8_t* low, const uint8_t* high) {
    if (level > 0) return KeyCmp(h, KeyEntry(h, b, 0), low) == 0;
    const int n = GetI16(b + db::Count);
    int last = db::Records;
    if (h->offsetsOfPath && b == h->path[0].buf.data() && static_cast<int>(h->recOffsets.size()) == n) {
        if (n > 0) last = h->recOffsets.back();
    } else {
        for (int i = 0, off = db::Records; i < n; ++i) {
            last = off;
            off += 2 + GetI16(b + off);
        }
    }
    // A record too short for its key leaves the key's bytes to the next record's: damage all the same.
    const int first = GetI16(b + db::Records), lastLen = GetI16(b + last);
    const int keyEnd = h->hd.keyPos + h->hd.keyLen;
    const bool reserved = GetU32(b + db::Prev) == 0;
    if (first < (reserved ? h->hd.keyLen : keyEnd) || (n > 1 && lastLen < keyEnd)) return false;
    if (KeyCmp(h, RecKey(h, b, db::Records, 0), low) != 0) return false;
    return !high || KeyCmp(h, RecKey(h, b, last, n - 1), high) < 0;
}

// Checks a key block just read for level v: its level word and a count the block can hold. Sets the
// free bytes from the count.
bool KeyBlockSound(const OxHandle* h, uint8_t* b, int v) {
    int n = GetI16(b + kb::Count);
    if (GetI16(b + kb::Level) != v || n < 1 || n > KeyCapacity(h)) return false;
    PutU16(b + kb::Free, static_cast<uint32_t>(h->K() - kb::Entries - n * KeyEntrySize(h)));
    return true;
}

int RecordOffsets(OxHandle* h, const uint8_t* b) {
    const int n = std::max<int>(GetI16(b + db::Count), 0);
    h->offsetsOfPath = false;
    h->recOffsets.resize(static_cast<size_t>(n));
    int* offs = h->recOffsets.data();
    int off = db::Records;
    for (int i = 0; i < n; ++i) {
        offs[i] = off;
        off += 2 + GetI16(b + off);
    }
    return off;
}

const uint8_t* RecKey(const OxHandle* h, const uint8_t* b, int off, int i) {
    bool reserved = i == 0 && GetU32(b + db::Prev) == 0;
    return b + off + 2 + (reserved ? 0 : h->hd.keyPos);
}

bool BlockHolds(const OxHandle* h, const uint8_t* b, const std::vector<int>& offs, const uint8_t* key) {
    const int n = static_cast<int>(offs.size());
    if (n == 0 || KeyCmp(h, key, RecKey(h, b, offs[0], 0)) < 0) return false;
    return KeyCmp(h, key, RecKey(h, b, offs[n - 1], n - 1)) <= 0 || GetU32(b + db::Next) == kNoNext;
}

bool PathBlockHolds(const OxHandle* h, const uint8_t* key) {
    if (!h->offsetsOfPath || h->hd.state != 2 || h->hd.path[0] == 0) return false;
    return BlockHolds(h, h->path[0].buf.data(), h->recOffsets, key);
}

namespace {

// The place of key among the records at offs (count of them) when it is at or just after the record at
// hint: the position of the first record at or above it, -1 when the hint does not tell.
int PlaceNearHint(const OxHandle* h, const uint8_t* b, const uint8_t* key, const std::vector<int>& offs, int count,
                  int hint, bool& found) {
    hint = std::min(hint, count - 1);
    if (hint < 0) return -1;
    int c = KeyCmp(h, key, RecKey(h, b, offs[hint], hint));
    if (c <= 0) {
        // At the hint itself, or before it: only the record before can tell the second.
        if (c == 0 || hint == 0) {
            found = c == 0;
            return hint;
        }
        return -1;
    }
    const int last = std::min(hint + 2, count - 1);
    for (int i = hint + 1; i <= last; ++i) {
        c = KeyCmp(h, key, RecKey(h, b, offs[i], i));
        if (c <= 0) {
            found = c == 0;
            return i;
        }
    }
    // Above every record looked at: past the block's end when the last one was among them.
    return last == count - 1 ? count : -1;
}

// Searches data block b for key over the offsets in h->recOffsets (which end at endOff).
DatSearch SearchOffsets(OxHandle* h, const uint8_t* b, const uint8_t* key, int endOff) {
    DatSearch s;
    s.endOff = endOff;
    s.count = static_cast<int>(h->recOffsets.size());
    const std::vector<int>& offs = h->recOffsets;
    // Changes in key order: the record searched for last, or one of the next two.
    const int near = PlaceNearHint(h, b, key, offs, s.count, h->path[0].searchHint, s.found);
    if (near >= 0) {
        s.at = near;
        h->path[0].searchHint = near;
        return s;
    }
    if (AskRecMethod_OX == 1 && s.count >= LimitVal_01_OX) {
        if (s.count == 0) {
            ++st_OX_err_check_ar[1];
            return s;
        }
        int lo = 0, hi = s.count;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (KeyCmp(h, RecKey(h, b, offs[mid], mid), key) < 0) lo = mid + 1;
            else hi = mid;
        }
        s.at = lo;
        s.found = lo < s.count && KeyCmp(h, RecKey(h, b, offs[lo], lo), key) == 0;
        h->path[0].searchHint = s.at;
        return s;
    }
    s.at = s.count;
    for (int i = 0; i < s.count; ++i) {
        int c = KeyCmp(h, key, RecKey(h, b, offs[i], i));
        if (c <= 0) {
            s.at = i;
            s.found = c == 0;
            break;
        }
    }
    h->path[0].searchHint = s.at;
    return s;
}

}  // namespace

DatSearch srch_dat_blk(OxHandle* h, const uint8_t* b, const uint8_t* key) {
    const int end = RecordOffsets(h, b);
    return SearchOffsets(h, b, key, end);
}

DatSearch SearchPathBlock(OxHandle* h, const uint8_t* key) {
    const uint8_t* b = h->path[0].buf.data();
    if (!h->offsetsOfPath) {
        h->offsetsEnd = RecordOffsets(h, b);
        h->offsetsOfPath = true;
    }
    return SearchOffsets(h, b, key, h->offsetsEnd);
}

}  // namespace ox
