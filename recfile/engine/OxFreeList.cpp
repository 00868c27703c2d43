// The two free lists of a file (key blocks and data blocks): stacks of freed positions in chained
// blocks whose head the header names, and allocation at the end of the file set when they are empty.
#include <algorithm>
#include <cstring>
#include <vector>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/Tunables.h"
#include "recfile/engine/WinTick.h"

namespace ox {

namespace {

// Hands out and takes back block positions. A freed position is pushed on the head block of its
// list and popped from there again; when a list has run dry, the block is placed at the end
// position instead. Both heads must be in memory first. alloc_blk and free_blk call each other,
// because the blocks that hold the lists come from the key list and return to it. Apart from a
// full head being retired, changes stay in the buffers and the header, marked as changed.
bool FreeListSound(const OxHandle* h, const std::vector<uint8_t>& b, uint16_t type) {
    // Signed, so a stored FF FF reads as -1 and is refused. With K = 1024 the capacity is 1004 / 4
    // + 1 = 252, and 252 entries from offset 12 end at 1020, inside the block.
    int n = GetI16(b.data() + fl::Count);
    return GetU16(b.data()) == type && n >= 0 && n <= FreeListCapacity(h->K());
}

}  // namespace

int ReadFreeHeads(OxHandle* h) {
    if (!PlausibleBlock(h, h->hd.datFreePos) || !PlausibleBlock(h, h->hd.keyFreePos) ||
        h->hd.datFreePos == h->hd.keyFreePos)
        return Fail(h, OXE_CHAIN_BROKEN);
    EnsureBlockBuffer(h->datFree, h->K());
    EnsureBlockBuffer(h->keyFree, h->K());
    if (ReadBlock(h, h->hd.datFreePos, h->datFree.data(), h->K()) != 0) return -1;
    if (ReadBlock(h, h->hd.keyFreePos, h->keyFree.data(), h->K()) != 0) return -1;
    if (!FreeListSound(h, h->datFree, kTypeDatFree) || !FreeListSound(h, h->keyFree, kTypeKeyFree))
        return Fail(h, OXE_CHAIN_BROKEN);
    h->datFreeChanged = h->keyFreeChanged = false;
    return 0;
}

int alloc_blk(OxHandle* h, bool data, uint32_t& pos) {
    for (int round = 0;; ++round) {
        if (round > 64) return Fail(h, OXE_CHAIN_BROKEN);  // a free list chained in a circle
        std::vector<uint8_t>& head = data ? h->datFree : h->keyFree;
        bool& headChanged = data ? h->datFreeChanged : h->keyFreeChanged;
        int n = GetI16(head.data() + fl::Count);
        if (n > 0) {
            pos = GetU32(head.data() + fl::Entries + 4 * (n - 1));
            if (!PlausibleBlock(h, pos)) return Fail(h, OXE_CHAIN_BROKEN);
            PutU16(head.data() + fl::Count, static_cast<uint32_t>(n - 1));
            headChanged = true;
            return 0;
        }
        uint32_t next = GetU32(head.data() + fl::Next);
        if (next == 0) break;
        // The head is empty: the older block behind it becomes the head, and the old head's own block
        // goes onto the key free list.
        uint32_t& headPos = data ? h->hd.datFreePos : h->hd.keyFreePos;
        uint32_t oldHead = headPos;
        if (!PlausibleBlock(h, next)) return Fail(h, OXE_CHAIN_BROKEN);
        if (ReadBlock(h, next, head.data(), h->K()) != 0) return -1;
        if (!FreeListSound(h, head, data ? kTypeDatFree : kTypeKeyFree)) return Fail(h, OXE_CHAIN_BROKEN);
        headPos = next;
        headChanged = true;
        h->hd.changed = true;
        n = GetI16(head.data() + fl::Count);
        if (n > 0) {
            pos = GetU32(head.data() + fl::Entries + 4 * (n - 1));
            if (!PlausibleBlock(h, pos)) return Fail(h, OXE_CHAIN_BROKEN);
            PutU16(head.data() + fl::Count, static_cast<uint32_t>(n - 1));
            // The pop comes before this push: in the key list it has made room in the new head, so
            // a full one goes from 252 to 251 and back to 252 without needing another block.
            return free_blk(h, oldHead, 1);
        }
        // An empty key head now holds oldHead, which the next round pops; an empty data head makes
        // the next round look further down the chain.
        if (free_blk(h, oldHead, 1) != 0) return -1;
    }
    uint32_t size = data ? static_cast<uint32_t>(h->D()) : static_cast<uint32_t>(h->K());
    uint32_t end = h->hd.endPos;
    if (end >= kEndLimit) return Fail(h, OXE_FILE_FULL);
    uint32_t next = 0;
    // With end 0x7FFEF000 and size 0x1000 the offset becomes 0x7FFF0000, past kMainLimit: this
    // block still starts in the main file and next is 0x80000000, the start of extension file 1.
    // The header is left as it was when this fails.
    if (!AdvanceEndPositionExact(end, size, next)) return Fail(h, OXE_FILE_FULL);
    pos = end;
    h->hd.endPos = next;
    h->hd.changed = true;
    return 0;
}

int free_blk(OxHandle* h, uint32_t pos, int level) {
    bool data = level == 0;
    std::vector<uint8_t>* head = data ? &h->datFree : &h->keyFree;
    int n = GetI16(head->data() + fl::Count);
    if (n > (h->K() - 20) / 4) {
        uint32_t newHead = 0;
        // A list block is K bytes in either list, so it is taken from the key list. This must
        // precede the write below: a full key head gives up its own last entry here, and the
        // stored copy must no longer list the block that becomes the new head.
        if (alloc_blk(h, false, newHead) != 0) return -1;
        head = data ? &h->datFree : &h->keyFree;
        uint32_t& headPos = data ? h->hd.datFreePos : h->hd.keyFreePos;
        if (WriteBlock(h, headPos, head->data(), h->K()) != 0) return -1;
        std::fill(head->begin(), head->end(), 0);
        PutU16(head->data() + fl::Type, data ? kTypeDatFree : kTypeKeyFree);
        PutU32(head->data() + fl::Next, headPos);
        headPos = newHead;
        h->hd.changed = true;
        n = 0;
    }
    PutU32(head->data() + fl::Entries + 4 * n, pos);
    PutU16(head->data() + fl::Count, static_cast<uint32_t>(n + 1));
    (data ? h->datFreeChanged : h->keyFreeChanged) = true;
    return 0;
}

}  // namespace ox
