// HugePages: memory mapped from the system at huge-page boundaries and advised for huge pages, for
// buffers that are filled soon after they are had (result rows, a change cache's blocks, a journal's
// entries): filling them then costs one page fault per huge page instead of one per page.
#pragma once
#include <cstddef>

namespace HugePages {
// The size the kernel's huge pages have here, and the alignment of what Map gives.
constexpr size_t kBytes = size_t{2} << 20;
// len bytes (a multiple of kBytes), zero-filled, aligned to kBytes; nullptr when none can be had. A kernel
// that refuses the advice leaves ordinary pages: the memory is the same.
void* Map(size_t len);
// Gives back what Map gave, with the same length.
void Unmap(void* p, size_t len);
// Marks len bytes at p (of what Map gave) as idle while they stay mapped: the kernel may take their pages
// back under memory pressure (they read as zeros after that), else the pages and their bytes stay, and
// filling them again costs no fault. Writing to them makes them busy again.
void Idle(void* p, size_t len);
}  // namespace HugePages
