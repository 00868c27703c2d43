// Resident memory of the process, from /proc/self/statm (its second field counts resident pages).
#include "query/util/QvuMemory.h"

#include <unistd.h>

#include <cstdio>

uint64_t QvuGetWorkingSetSize() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    long page = sysconf(_SC_PAGESIZE);
    if (read != 2 || page <= 0) return 0;
    return static_cast<uint64_t>(resident) * static_cast<uint64_t>(page);
}
