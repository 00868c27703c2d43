// The change's block cache: a slab of entries found through a Fibonacci-hashed table of positions.
#include "recfile/engine/OxChangeCache.h"

#include <algorithm>
#include <utility>

namespace ox {

size_t ChangeCacheBytes = 64u << 20;

size_t OxChangeCache::Slot(uint32_t pos) const {
    const size_t mask = table_.size() - 1;
    size_t i = static_cast<size_t>((pos * 2654435769u) >> shift_);
    // The slot holds the position beside the entry's index: a probe reads the table alone.
    while (table_[i].entry != kNone && table_[i].pos != pos) i = (i + 1) & mask;
    return i;
}

OxCacheEntry* OxChangeCache::Find(uint32_t pos) {
    if (count_ == 0) return nullptr;
    const int e = table_[Slot(pos)].entry;
    return e == kNone ? nullptr : &entries_[static_cast<size_t>(e)];
}

OxCacheEntry& OxChangeCache::Get(uint32_t pos) {
    if (OxCacheEntry* e = Find(pos)) return *e;
    Reserve();
    if (count_ == entries_.size()) {
        entries_.emplace_back();
        if (entries_.size() > kHeapEntries) {
            entries_.back().data = BlockBytes(BlockAlloc<uint8_t>(&arena_));
            entries_.back().before = BlockBytes(BlockAlloc<uint8_t>(&arena_));
        }
    }
    OxCacheEntry& e = entries_[count_];
    e.origin = 0;
    e.pos = pos;
    e.data.clear();
    e.hits = 0;
    e.writes = 0;
    e.dirtyBytes = 0;
    e.used = false;
    e.asRead = false;
    e.before.clear();
    table_[Slot(pos)] = TableSlot{pos, static_cast<int>(count_)};
    ++count_;
    return e;
}

void OxChangeCache::Wrote(OxCacheEntry& e) {
    if (e.writes++ > 0) return;
    ++dirty_;
    e.dirtyBytes = e.data.size();
    dirtyBytes_ += e.dirtyBytes;
}

void OxChangeCache::SetClean(OxCacheEntry& e) {
    if (e.writes > 0) {
        --dirty_;
        dirtyBytes_ -= e.dirtyBytes;
    }
    e.writes = 0;
    e.dirtyBytes = 0;
}

void OxChangeCache::Clear() {
    // Last added first: a later entry's probe only passed earlier ones, so each slot is still found.
    while (count_ > 0) {
        --count_;
        table_[Slot(entries_[count_].pos)] = TableSlot{};
    }
    dirty_ = 0;
    dirtyBytes_ = 0;
}

void OxChangeCache::Drop(uint32_t pos) {
    const OxCacheEntry* found = Find(pos);
    if (!found) return;
    const size_t e = static_cast<size_t>(found - entries_.data());
    SetClean(entries_[e]);
    // The later entries move up one place, keeping their order (its buffer goes last), and the table is
    // made anew in that order: Clear relies on every entry's probe passing earlier entries only.
    for (size_t i = e; i + 1 < count_; ++i) std::swap(entries_[i], entries_[i + 1]);
    --count_;
    Rehash(table_.size());
}

void OxChangeCache::DropClean(size_t keep) {
    size_t clean = 0, unused = 0;
    for (size_t i = 0; i < count_; ++i) {
        if (entries_[i].writes > 0) continue;
        ++clean;
        if (!entries_[i].used) ++unused;
    }
    if (clean <= keep) return;
    size_t excess = clean - keep;
    const bool all = unused == 0;
    size_t kept = 0;
    // The oldest go first (entries stay in order of addition).
    for (size_t i = 0; i < count_; ++i) {
        OxCacheEntry& e = entries_[i];
        if (excess > 0 && e.writes == 0 && (all || !e.used)) {
            --excess;
            continue;
        }
        e.used = false;
        // Swapped, not copied: the dropped entry's buffer serves a later block.
        if (kept != i) std::swap(entries_[kept], e);
        ++kept;
    }
    count_ = kept;
    Rehash(table_.size());
}

std::vector<OxCacheEntry*> OxChangeCache::Ordered(bool dirtyOnly) {
    std::vector<OxCacheEntry*> out;
    out.reserve(dirtyOnly ? dirty_ : count_);
    for (size_t i = 0; i < count_; ++i)
        if (!dirtyOnly || entries_[i].writes > 0) out.push_back(&entries_[i]);
    std::sort(out.begin(), out.end(), [](const OxCacheEntry* a, const OxCacheEntry* b) { return a->pos < b->pos; });
    return out;
}

void OxChangeCache::Reserve() {
    if ((count_ + 1) * 2 <= table_.size()) return;
    Rehash(table_.empty() ? 64 : table_.size() * 2);
}

void OxChangeCache::Rehash(size_t size) {
    table_.assign(size, TableSlot{});
    shift_ = 32;
    for (size_t s = size; s > 1; s >>= 1) --shift_;
    for (size_t i = 0; i < count_; ++i) table_[Slot(entries_[i].pos)] = TableSlot{entries_[i].pos, static_cast<int>(i)};
}

}  // namespace ox
