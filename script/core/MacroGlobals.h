// State that every interpreter of the process shares: the global variables, the fiscal-year start, the
// login user name and the profiling counters. Interpreters run on the GUI thread and in worker threads at
// the same time, so every piece is guarded (a mutex, or atomic counters).
#pragma once
#include <atomic>
#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/CoarseTick.h"

// Profiling counters shown by the diagnostics window: call counts and elapsed milliseconds.
const int st_QvStrMacro_ar_n = 20;
const int st_RunCmdsHir_ar_n = 20;
extern std::atomic<int32_t> st_QvStrMacro_ar[st_QvStrMacro_ar_n];
extern std::atomic<int32_t> st_RunCmdsHir_ar[st_RunCmdsHir_ar_n];

// The millisecond tick of the counters: a coarse clock, cheap enough to read around every operation.
inline uint32_t QvStatTick() { return TickCount32Coarse(); }

inline void QvStatAdd(std::atomic<int32_t>* array, int cell, int32_t v) {
    array[cell].fetch_add(v, std::memory_order_relaxed);
}

// Adds the milliseconds of its lifetime to one counter cell.
class CQvStatTimer {
public:
    CQvStatTimer(std::atomic<int32_t>* array, int cell) : array_(array), cell_(cell), start_(QvStatTick()) {}
    ~CQvStatTimer() { QvStatAdd(array_, cell_, static_cast<int32_t>(QvStatTick() - start_)); }
    CQvStatTimer(const CQvStatTimer&) = delete;
    CQvStatTimer& operator=(const CQvStatTimer&) = delete;

private:
    std::atomic<int32_t>* array_;
    int cell_;
    uint32_t start_;
};

// Sets every counter of both arrays to 0 (tests and the diagnostics window's reset).
void QvStatReset();
