// Millisecond tick counter and sleep over the monotonic clock.
#include "rtl/Tick.h"

#include <chrono>
#include <thread>

uint32_t TickCount32() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
}

void SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
