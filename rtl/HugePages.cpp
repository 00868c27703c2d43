// HugePages: the mapping behind it, one span longer than asked and cut down to an aligned run.
#include "rtl/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace HugePages {

void* Map(size_t len) {
    void* m = ::mmap(nullptr, len + kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const auto raw = reinterpret_cast<uintptr_t>(m);
    const uintptr_t start = (raw + kBytes - 1) & ~(kBytes - 1);
    if (start > raw) ::munmap(m, start - raw);
    const uintptr_t end = start + len;
    if (raw + len + kBytes > end) ::munmap(reinterpret_cast<void*>(end), raw + len + kBytes - end);
    void* p = reinterpret_cast<void*>(start);
#ifdef MADV_HUGEPAGE
    ::madvise(p, len, MADV_HUGEPAGE);
#endif
    return p;
}

void Unmap(void* p, size_t len) { ::munmap(p, len); }

void Idle(void* p, size_t len) {
#ifdef MADV_FREE
    ::madvise(p, len, MADV_FREE);
#else
    (void)p, (void)len;
#endif
}

}  // namespace HugePages
