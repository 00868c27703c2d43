// The block arena: regions mapped from the system and advised for huge pages, carved into buffers by
// length, buffers given back listed by length; and the mapping of large buffers for huge pages.
#include "recfile/engine/OxBlockArena.h"

#include <sys/mman.h>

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
// A region's length and the alignment that lets the kernel back it with huge pages.
constexpr size_t kRegionBytes = size_t{8} << 20;
constexpr size_t kHugeBytes = size_t{2} << 20;
}  // namespace

OxBlockArena::~OxBlockArena() {
    for (const auto& [start, len] : regions_) {
        OX_ARENA_UNPOISON(start, len);
        UnmapHuge(start, len);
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

void* MapHuge(size_t len) {
    // Mapped a huge page longer than needed, then cut to a run of whole huge pages.
    void* m = ::mmap(nullptr, len + kHugeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const auto raw = reinterpret_cast<uintptr_t>(m);
    const uintptr_t start = (raw + kHugeBytes - 1) & ~(kHugeBytes - 1);
    if (start > raw) ::munmap(m, start - raw);
    const uintptr_t end = start + len;
    if (raw + len + kHugeBytes > end) ::munmap(reinterpret_cast<void*>(end), raw + len + kHugeBytes - end);
    void* p = reinterpret_cast<void*>(start);
#ifdef MADV_HUGEPAGE
    ::madvise(p, len, MADV_HUGEPAGE);  // a refusal leaves ordinary pages
#endif
    return p;
}

void UnmapHuge(void* p, size_t len) { ::munmap(p, len); }

bool OxBlockArena::NewRegion() {
    void* region = MapHuge(kRegionBytes);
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
