// Millisecond tick over the coarse monotonic clock (no hardware counter read).
#include "rtl/CoarseTick.h"

#include <time.h>

uint32_t TickCount32Coarse() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}
