// The per-file block cache: a slab of entries linked in order of use, found through an open-addressing
// table of positions (linear probing, entries moved back on removal so no probe meets a hole).
#include "recfile/engine/OxBlockCache.h"

#include <cstring>

namespace ox {

size_t BlockCacheBytes = 4u << 20;

namespace {
// Fibonacci hashing of a position onto a table of 2^bits slots.
inline size_t Hash(uint32_t pos, size_t mask) { return static_cast<size_t>((pos * 2654435769u) >> 7) & mask; }
}  // namespace

bool OxBlockCache::SameView(const uint8_t* img, int len) const {
    return !view_.empty() && static_cast<int>(view_.size()) == len && std::memcmp(view_.data(), img, len) == 0;
}

void OxBlockCache::NewView(const uint8_t* img, int len, bool settled) {
    Clear();
    view_.assign(img, img + len);
    settled_ = settled;
}

void OxBlockCache::OwnView(const uint8_t* img, int len) {
    view_.assign(img, img + len);
    settled_ = true;
}

void OxBlockCache::Clear() {
    ++viewNumber_;
    view_.clear();
    settled_ = false;
    if (count_ == 0) return;
    // The entries stay, with their buffers, for the blocks to come.
    for (int& slot : table_) slot = kNone;
    free_ = kNone;
    for (int e = static_cast<int>(entries_.size()) - 1; e >= 0; --e) {
        entries_[static_cast<size_t>(e)].next = free_;
        free_ = e;
    }
    count_ = 0;
    head_ = tail_ = kNone;
    bytes_ = 0;
}

size_t OxBlockCache::Slot(uint32_t pos) const {
    const size_t mask = table_.size() - 1;
    size_t i = Hash(pos, mask);
    while (table_[i] != kNone && entries_[static_cast<size_t>(table_[i])].pos != pos) i = (i + 1) & mask;
    return i;
}

int OxBlockCache::Lookup(uint32_t pos) const { return table_.empty() ? kNone : table_[Slot(pos)]; }

const uint8_t* OxBlockCache::Find(uint32_t pos, int len) {
    const int e = Lookup(pos);
    if (e == kNone) return nullptr;
    Entry& entry = entries_[static_cast<size_t>(e)];
    if (static_cast<int>(entry.data.size()) != len) return nullptr;
    if (e != head_) {
        Unlink(e);
        PushFront(e);
    }
    return entry.data.data();
}

void OxBlockCache::Read(uint32_t pos, const uint8_t* buf, int len) {
    if (settled_ && !view_.empty()) Store(pos, buf, len);
}

void OxBlockCache::Written(uint32_t pos, const uint8_t* buf, int len, bool ok) {
    if (pos == 0) {
        if (ok) OwnView(buf, len);
        else Clear();
        return;
    }
    const int e = Lookup(pos);
    if (ok && e != kNone && static_cast<int>(entries_[static_cast<size_t>(e)].data.size()) == len) {
        std::memcpy(entries_[static_cast<size_t>(e)].data.data(), buf, len);
        return;
    }
    // Blocks written are not added: a writer's batches would only push the readers' blocks out.
    if (e != kNone) Remove(e);
}

void OxBlockCache::Drop(uint32_t pos) {
    const int e = Lookup(pos);
    if (e != kNone) Remove(e);
}

void OxBlockCache::Store(uint32_t pos, const uint8_t* buf, int len) {
    if (len <= 0 || static_cast<size_t>(len) > BlockCacheBytes) return;
    int e = Lookup(pos);
    if (e != kNone) {
        Entry& entry = entries_[static_cast<size_t>(e)];
        bytes_ -= entry.data.size();
        entry.data.assign(buf, buf + len);
        bytes_ += entry.data.size();
        Unlink(e);
        PushFront(e);
    } else {
        // A full cache gives up its least recently used blocks first; their entries (and buffers) serve again.
        while (tail_ != kNone && bytes_ + static_cast<size_t>(len) > BlockCacheBytes) Remove(tail_);
        Reserve();
        if (free_ != kNone) {
            e = free_;
            free_ = entries_[static_cast<size_t>(e)].next;
        } else {
            e = static_cast<int>(entries_.size());
            entries_.emplace_back();
        }
        Entry& entry = entries_[static_cast<size_t>(e)];
        entry.pos = pos;
        entry.data.assign(buf, buf + len);
        bytes_ += entry.data.size();
        table_[Slot(pos)] = e;
        ++count_;
        PushFront(e);
    }
}

void OxBlockCache::Reserve() {
    if ((count_ + 1) * 2 <= table_.size()) return;
    const size_t size = table_.empty() ? 256 : table_.size() * 2;
    table_.assign(size, kNone);
    for (int e = head_; e != kNone; e = entries_[static_cast<size_t>(e)].next)
        table_[Slot(entries_[static_cast<size_t>(e)].pos)] = e;
}

void OxBlockCache::Remove(int e) {
    Entry& entry = entries_[static_cast<size_t>(e)];
    // Backward-shift removal: entries after the hole that probed past it move into it.
    const size_t mask = table_.size() - 1;
    size_t hole = Slot(entry.pos);
    for (size_t i = (hole + 1) & mask; table_[i] != kNone; i = (i + 1) & mask) {
        const size_t home = Hash(entries_[static_cast<size_t>(table_[i])].pos, mask);
        // The entry at i may fill the hole when its home slot does not lie cyclically in (hole, i].
        const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!between) {
            table_[hole] = table_[i];
            hole = i;
        }
    }
    table_[hole] = kNone;
    Unlink(e);
    bytes_ -= entry.data.size();
    --count_;
    entry.next = free_;
    free_ = e;
}

void OxBlockCache::Unlink(int e) {
    Entry& entry = entries_[static_cast<size_t>(e)];
    if (entry.prev != kNone) entries_[static_cast<size_t>(entry.prev)].next = entry.next;
    else head_ = entry.next;
    if (entry.next != kNone) entries_[static_cast<size_t>(entry.next)].prev = entry.prev;
    else tail_ = entry.prev;
    entry.prev = entry.next = kNone;
}

void OxBlockCache::PushFront(int e) {
    Entry& entry = entries_[static_cast<size_t>(e)];
    entry.prev = kNone;
    entry.next = head_;
    if (head_ != kNone) entries_[static_cast<size_t>(head_)].prev = e;
    head_ = e;
    if (tail_ == kNone) tail_ = e;
}

}  // namespace ox
