// The engine's thin wrappers over the millisecond tick counter and sleep, used for retry pauses and
// timing statistics.
#pragma once
#include <cstdint>

extern "C" {
// Milliseconds from an arbitrary start, 32 bits, wrapping.
uint32_t WinGetTickCount(void);
// Suspends the calling thread for ms milliseconds.
void WinSleep(uint32_t ms);
}
