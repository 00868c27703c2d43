// Tick and sleep wrappers over the rtl clock.
#include "recfile/engine/WinTick.h"

#include "rtl/CoarseTick.h"
#include "rtl/Tick.h"

extern "C" {
// The coarse clock: the engine times its phases on every call, and millisecond sums need no finer clock.
uint32_t WinGetTickCount(void) { return TickCount32Coarse(); }
void WinSleep(uint32_t ms) { SleepMs(ms); }
}
