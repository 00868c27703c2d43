// MappingPool: the shared read-only mappings of files this process closed lately, kept for the next open
// of the same file (its device and inode). A table listed again is opened again; mapping it anew would
// fault in every page it reads once more, and unmapping costs as much. A shared mapping shows the file's
// pages as they are now whichever descriptor made it, so a kept one serves the new open as well as a new
// one would. Only a few are kept, and none for long: a kept mapping keeps a removed file's space in use.
// Safe for use from several threads.
#pragma once
#include <sys/types.h>

#include <cstddef>

class MappingPool {
public:
    struct Mapping {
        void* addr = nullptr;
        size_t len = 0;
        dev_t dev = 0;
        ino_t ino = 0;
    };
    // Hands out the kept mapping of the file (dev, ino) into m; false when none is kept.
    static bool Take(dev_t dev, ino_t ino, Mapping& m);
    // Keeps m for a later open; the oldest kept mapping is unmapped when too many are kept.
    static void Keep(const Mapping& m);
};
