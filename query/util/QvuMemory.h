// The process's resident memory, which the record-listing progress shows.
#pragma once
#include <cstdint>

// The current process's resident set (working set) in bytes; 0 when it cannot be read.
uint64_t QvuGetWorkingSetSize();
