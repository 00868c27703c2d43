// Millisecond tick counter and sleep.
#pragma once
#include <cstdint>

// Milliseconds since an arbitrary start, in 32 bits: wraps after about 49.7 days, as callers expect.
uint32_t TickCount32();
void SleepMs(unsigned ms);
