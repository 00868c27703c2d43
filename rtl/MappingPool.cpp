// The kept mappings: a short list, the most recently kept first, each dropped after a while.
#include "rtl/MappingPool.h"

#include <sys/mman.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace {

// Both calls work on one list under one mutex. Take removes the entry it hands out, so from then
// on its caller must unmap the mapping or give it back through Keep. There is no timer: mappings
// kept for 30 seconds or more go only when one of the two calls next runs.
constexpr size_t kKept = 4;
constexpr auto kKeepFor = std::chrono::seconds(30);

struct Kept {
    MappingPool::Mapping m;
    std::chrono::steady_clock::time_point at;
};

std::mutex g_mutex;
std::vector<Kept> g_kept;

// Unmaps what was kept too long; under the mutex.
void DropStale(std::chrono::steady_clock::time_point now) {
    // Going from the back, an erase shifts only entries already looked at.
    for (size_t i = g_kept.size(); i-- > 0;) {
        if (now - g_kept[i].at < kKeepFor) continue;
        ::munmap(g_kept[i].m.addr, g_kept[i].m.len);
        g_kept.erase(g_kept.begin() + static_cast<long>(i));
    }
}

}  // namespace

bool MappingPool::Take(dev_t dev, ino_t ino, Mapping& m) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    DropStale(std::chrono::steady_clock::now());
    for (size_t i = 0; i < g_kept.size(); ++i) {
        if (g_kept[i].m.dev != dev || g_kept[i].m.ino != ino) continue;
        m = g_kept[i].m;
        g_kept.erase(g_kept.begin() + static_cast<long>(i));
        return true;
    }
    return false;
}

void MappingPool::Keep(const Mapping& m) {
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> lock(g_mutex);
    DropStale(now);
    g_kept.insert(g_kept.begin(), Kept{m, now});
    // New entries go in at the front, so a fifth mapping pushes out the one longest in the list.
    while (g_kept.size() > kKept) {
        ::munmap(g_kept.back().m.addr, g_kept.back().m.len);
        g_kept.pop_back();
    }
}
