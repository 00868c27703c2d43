// A cheap millisecond tick for statistics counters that are read on every operation of a hot loop. Its
// resolution is a few milliseconds, like the platform tick count the counters were designed around;
// differences of two readings are milliseconds, wrapping in 32 bits.
#pragma once
#include <cstdint>

uint32_t TickCount32Coarse();
