// The statistics table: the counter arrays that the lower layers count into, in display order, each with
// its name and length. The statistics window lists, shows and clears them; a layer whose counters join
// the program adds its entry here.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "rtl/AnsiString.h"

class TStatEntry {
public:
    TStatEntry(const char* name, int* counters, int count) : name_(name), ints_(counters), count_(count) {}
    TStatEntry(const char* name, std::atomic<int32_t>* counters, int count)
        : name_(name), atomics_(counters), count_(count) {}

    const char* Name() const { return name_; }
    int Count() const { return count_; }
    int32_t Value(int i) const { return ints_ ? ints_[i] : atomics_[i].load(std::memory_order_relaxed); }
    // Sets every counter to 0.
    void Clear() const;
    // One line: the name, " => ", then each run of equal neighbouring counters as "[a-b] v; " (a single
    // counter as "[i] v; ").
    AnsiString Dump() const;

private:
    const char* name_;
    int* ints_ = nullptr;
    std::atomic<int32_t>* atomics_ = nullptr;
    int count_;
};

// The entries, in display order.
const std::vector<TStatEntry>& StatisticsTable();
