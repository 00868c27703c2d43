// Tick and sleep wrappers over the rtl clock.
#include "recfile/WinTick.h"

#include "rtl/Tick.h"

extern "C" {
uint32_t WinGetTickCount(void) { return TickCount32(); }
void WinSleep(uint32_t ms) { SleepMs(ms); }
}
