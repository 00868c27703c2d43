// OxBlockArena: the memory of a large change cache's block buffers. A batch's cache fills tens of
// megabytes of buffers of a few sizes; taken from the heap page by page, each first touch of a page
// costs a fault, far more than the copy into it. The arena takes regions of several megabytes that the
// kernel may back with huge pages (one fault per region part instead of one per page), carves them into
// buffers of the sizes asked for, and lists a buffer given back under its size for the next one. Its
// regions go, when it is destroyed, to the arenas made next (a few of them kept idle, process-wide), the
// rest back to the system. BlockAlloc hands a vector its buffers from an arena,
// or from the heap without one; LargeAlloc maps a vector's buffer of megabytes for huge pages.
#pragma once
#include "rtl/HugePages.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace ox {

class OxBlockArena {
public:
    // Buffers longer than this come from the heap (no block is longer).
    static constexpr size_t kMostBytes = 65536;

    OxBlockArena() = default;
    ~OxBlockArena();
    OxBlockArena(const OxBlockArena&) = delete;
    OxBlockArena& operator=(const OxBlockArena&) = delete;

    // A buffer of n bytes (1 <= n <= kMostBytes), aligned to 16 bytes; null when no region can be had.
    void* Take(size_t n);
    // Gives back a buffer Take(n) handed out, for the next Take of the same n.
    void Give(void* p, size_t n);
    // True when p lies in one of the arena's regions.
    bool Owns(const void* p) const;
    // Bytes of the regions taken from the system.
    size_t RegionBytes() const { return regionBytes_; }

private:
    struct FreeList {
        size_t bytes;              // the buffers' length, rounded up to the alignment
        std::vector<void*> items;  // buffers of that length given back
    };
    static size_t Rounded(size_t n) { return (n + 15) & ~size_t{15}; }
    FreeList& ListFor(size_t bytes);
    // Maps a new region to carve from; false when none can be had.
    bool NewRegion();

    std::vector<FreeList> lists_;  // one per length asked for (a file's blocks come in few lengths)
    std::vector<std::pair<void*, size_t>> regions_;  // mapped regions: start and length
    size_t regionBytes_ = 0;
    char* next_ = nullptr;  // the uncarved rest of the last region
    size_t left_ = 0;
};

// An allocator of a change's one-piece buffers of megabytes (the journal's entries of a write-back):
// those of kLargeBytes and more are mapped for huge pages, so that filling them costs a fault per huge
// page instead of one per page; smaller ones come from the heap.
template <class T>
struct LargeAlloc {
    using value_type = T;
    static constexpr size_t kLargeBytes = size_t{1} << 20;

    LargeAlloc() noexcept = default;
    template <class U>
    LargeAlloc(const LargeAlloc<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLargeBytes) return static_cast<T*>(::operator new(bytes));
        void* p = HugePages::Map(Mapped(bytes));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLargeBytes) ::operator delete(p);
        else HugePages::Unmap(p, Mapped(bytes));
    }
    friend bool operator==(const LargeAlloc&, const LargeAlloc&) noexcept { return true; }
    friend bool operator!=(const LargeAlloc&, const LargeAlloc&) noexcept { return false; }

private:
    static size_t Mapped(size_t bytes) { return (bytes + HugePages::kBytes - 1) & ~(HugePages::kBytes - 1); }
};

// An allocator of a vector's bytes from an arena (the heap when it has none, or for buffers too long for
// it). The arena travels with the buffer when vectors are moved, swapped or assigned; requires: the arena
// outlives every vector given it.
template <class T>
struct BlockAlloc {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    OxBlockArena* arena = nullptr;

    BlockAlloc() noexcept = default;
    explicit BlockAlloc(OxBlockArena* a) noexcept : arena(a) {}
    template <class U>
    BlockAlloc(const BlockAlloc<U>& other) noexcept : arena(other.arena) {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (arena && bytes > 0 && bytes <= OxBlockArena::kMostBytes)
            if (void* p = arena->Take(bytes)) return static_cast<T*>(p);
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (arena && bytes > 0 && bytes <= OxBlockArena::kMostBytes && arena->Owns(p)) {
            arena->Give(p, bytes);
            return;
        }
        ::operator delete(p);
    }
    friend bool operator==(const BlockAlloc& a, const BlockAlloc& b) noexcept { return a.arena == b.arena; }
    friend bool operator!=(const BlockAlloc& a, const BlockAlloc& b) noexcept { return a.arena != b.arena; }
};

// The bytes of a cached block.
using BlockBytes = std::vector<uint8_t, BlockAlloc<uint8_t>>;

}  // namespace ox
