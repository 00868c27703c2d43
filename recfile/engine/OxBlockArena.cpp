// The block arena: regions mapped for huge pages, carved into buffers by length, buffers given back
// listed by length.
#include "recfile/engine/OxBlockArena.h"

#include <cstdint>
#include <mutex>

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

// The regions of arenas destroyed, kept idle (HugePages::Idle) for the arenas made next, at most
// kKeptRegions of them: memory new from the system costs a fault and the zeroing of every huge page
// before the first block is copied in, more than the copies that fill it (in a virtual machine also the
// host's own fault for memory the guest has not used lately). The kernel may take idle pages back under
// memory pressure; a region so emptied comes back zero-filled, as a new one would.
constexpr size_t kKeptRegions = 12;
struct KeptRegions {
    std::mutex lock;
    std::vector<void*> regions;
};
// Never destroyed: an arena destroyed at the process's exit may still give its regions back.
KeptRegions& Kept() {
    static KeptRegions* kept = new KeptRegions;
    return *kept;
}

void* TakeKeptRegion() {
    KeptRegions& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.lock);
    if (kept.regions.empty()) return nullptr;
    void* region = kept.regions.back();
    kept.regions.pop_back();
    return region;
}

bool KeepRegion(void* region) {
    KeptRegions& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.lock);
    if (kept.regions.size() >= kKeptRegions) return false;
    HugePages::Idle(region, kRegionBytes);
    kept.regions.push_back(region);
    return true;
}
}  // namespace

OxBlockArena::~OxBlockArena() {
    for (const auto& [start, len] : regions_) {
        OX_ARENA_UNPOISON(start, len);
        if (len != kRegionBytes || !KeepRegion(start)) HugePages::Unmap(start, len);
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
    void* region = TakeKeptRegion();
    if (!region) region = HugePages::Map(kRegionBytes);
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
