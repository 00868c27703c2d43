// The block arena: regions mapped for huge pages, carved into buffers by length, buffers given back
// listed by length.
#include "recfile/engine/OxBlockArena.h"

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define OX_ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define OX_ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define OX_ARENA_POISON(p, n) ((void)(p), (void)(n))
#define OX_ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ox {

namespace {
// A region's length, a run of whole huge pages.
constexpr size_t kRegionBytes = size_t{8} << 20;
}  // namespace

OxBlockArena::~OxBlockArena() {
    for (const auto& [start, len] : regions_) {
        OX_ARENA_UNPOISON(start, len);
        HugePages::Unmap(start, len);
    }
}

bool OxBlockArena::Owns(const void* p) const {
    const auto at = reinterpret_cast<uintptr_t>(p);
    for (const auto& [start, len] : regions_) {
        const auto from = reinterpret_cast<uintptr_t>(start);
        if (at >= from && at < from + len) return true;
    }
    return false;
}

OxBlockArena::FreeList& OxBlockArena::ListFor(size_t bytes) {
    for (FreeList& l : lists_)
        if (l.bytes == bytes) return l;
    lists_.push_back(FreeList{bytes, {}});
    return lists_.back();
}


bool OxBlockArena::NewRegion() {
    void* region = HugePages::Map(kRegionBytes);
    if (!region) return false;
    OX_ARENA_POISON(region, kRegionBytes);
    regions_.emplace_back(region, kRegionBytes);
    regionBytes_ += kRegionBytes;
    next_ = static_cast<char*>(region);
    left_ = kRegionBytes;
    return true;
}

void* OxBlockArena::Take(size_t n) {
    const size_t bytes = Rounded(n);
    FreeList& list = ListFor(bytes);
    void* p = nullptr;
    if (!list.items.empty()) {
        p = list.items.back();
        list.items.pop_back();
    } else {
        // The rest of a region too short for this length stays unused: blocks come in few lengths.
        if (left_ < bytes && !NewRegion()) return nullptr;
        p = next_;
        next_ += bytes;
        left_ -= bytes;
    }
    OX_ARENA_UNPOISON(p, n);
    return p;
}

void OxBlockArena::Give(void* p, size_t n) {
    const size_t bytes = Rounded(n);
    OX_ARENA_POISON(p, bytes);
    ListFor(bytes).items.push_back(p);
}

}  // namespace ox
