// RowArena: blocks mapped whole from the system, cut in order by their thread, freed with their last piece.
#include "rtl/RowArena.h"

#include "rtl/HugePages.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ROW_ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ROW_ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ROW_ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ROW_ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
// A block is one huge page of the system where it offers them: a fresh block costs one first touch
// instead of 512, which is most of the time of a first listing in a fresh process.
constexpr size_t kBlockSize = HugePages::kBytes;
// Pieces are kept at the alignment of pointers: rows hold nothing aligned wider.
constexpr size_t kAlign = alignof(void*);

std::atomic<int> g_blocks{0};

// A block's head: the pieces still in use, plus one while its thread still cuts from it.
struct Block {
    std::atomic<int64_t> live{1};
};

// Blocks whose rows are all gone, kept for the next listing (up to 256 MB): memory the process has
// written before is taken again without the system's first-touch cost.
constexpr size_t kKeptBlocks = 128;
std::mutex g_keptLock;
std::vector<void*>& Kept() {
    static auto* kept = new std::vector<void*>;  // never destroyed: rows may be freed at exit
    return *kept;
}

void Release(Block* block) {
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    block->~Block();
    g_blocks.fetch_sub(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(g_keptLock);
        if (Kept().size() < kKeptBlocks) {
            ROW_ARENA_POISON(block, kBlockSize);
            Kept().push_back(block);
            return;
        }
    }
    ROW_ARENA_UNPOISON(block, kBlockSize);
    HugePages::Unmap(block, kBlockSize);
}

void* TakeBlock() {
    {
        std::lock_guard<std::mutex> lock(g_keptLock);
        if (!Kept().empty()) {
            void* p = Kept().back();
            Kept().pop_back();
            ROW_ARENA_UNPOISON(p, kBlockSize);
            return p;
        }
    }
    return HugePages::Map(kBlockSize);
}

// The block a thread cuts from; the thread's end lets it go.
struct Cutter {
    Block* block = nullptr;
    size_t used = 0;
    ~Cutter() {
        if (block) Release(block);
        block = nullptr;
    }
    bool NewBlock() {
        void* p = TakeBlock();
        if (!p) return false;
        g_blocks.fetch_add(1, std::memory_order_relaxed);
        if (block) Release(block);
        block = ::new (p) Block;
        used = sizeof(Block);
        return true;
    }
};
thread_local Cutter t_cutter;
}  // namespace

void* RowArena::Allocate(size_t size, void*& block) {
    const size_t need = (size + kAlign - 1) / kAlign * kAlign;
    if (need > kBlockSize / 8) return nullptr;
    Cutter& c = t_cutter;
    if (!c.block || c.used + need > kBlockSize) {
        // A full block whose pieces were all freed again is cut from its start once more (only its own
        // thread adds pieces, so none can come meanwhile): rows made and freed one at a time, as a stream
        // written while it is listed makes them, stay in the one block already touched.
        if (c.block && c.block->live.load(std::memory_order_acquire) == 1) {
            ROW_ARENA_UNPOISON(reinterpret_cast<char*>(c.block) + sizeof(Block), c.used - sizeof(Block));
            c.used = sizeof(Block);
        } else if (!c.NewBlock()) {
            return nullptr;
        }
    }
    char* piece = reinterpret_cast<char*>(c.block) + c.used;
    c.used += need;
    c.block->live.fetch_add(1, std::memory_order_relaxed);
    block = c.block;
    return piece;
}

void RowArena::Free(void* piece, void* block, size_t size) {
    // The piece stays unusable until the block is freed: a use after its row's end is caught.
    ROW_ARENA_POISON(piece, size);
    Release(static_cast<Block*>(block));
}

int RowArena::BlockCount() { return g_blocks.load(std::memory_order_relaxed); }

// The poisoning macros are this file's own (a unity batch goes on with other files).
#undef ROW_ARENA_POISON
#undef ROW_ARENA_UNPOISON
