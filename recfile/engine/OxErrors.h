// The record-file engine's error code and error flag (per thread) and the codes it leaves there.
// Every engine call resets both on entry; after a failure OXerr holds the C runtime errno (flag
// OX_FLAG_FILE) or one of the engine codes below (flag OX_FLAG_ENGINE). Each handle keeps its own copy.
#pragma once

// One pair per thread: the reader threads of a multi-file table call the engine at the same time on their
// own files, and every call copies the pair into its handle when it ends, so a shared pair would hand one
// thread's failure (or its reset) to another thread's handle. Plain thread-local ints (__thread): C++'s
// thread_local on a variable of another unit goes through an access function that may run an
// initialiser, and the optimised sanitizer build took its address as null.
extern "C" {
extern __thread int OXerr;  // last error code, 0 = none
extern __thread int ERflg;  // OX_FLAG_ENGINE or OX_FLAG_FILE
}

enum : int {
    OX_FLAG_FILE = 0x1000,    // a file-system call failed; OXerr is its errno
    OX_FLAG_ENGINE = 0x2000,  // engine level

    OXE_SEEK_CHECK = 19,          // seek check succeeded (never issued)
    OXE_NO_MEMORY = 0x1100,       // 4352 memory exhausted
    OXE_TOO_DEEP = 0x1200,        // 4608 the tree would need a 16th key level
    OXE_TOO_MANY_INDEXES = 0x1240,  // 4672 more than 24 indexes
    OXE_ZERO_KEY = 0x1300,        // 4864 the all-zero key is reserved
    OXE_EXTEND_OPEN = 0x1308,     // 4872 the file to extend cannot be opened
    OXE_BAD_BLOCK = 0x1309,       // 4873 not a multi-index file, a block stored as 0F 0F, or a damaged header
    OXE_NULL_HANDLE = 0x1320,     // 4896 null handle
    OXE_BAD_LENGTH = 0x1340,      // 4928 record length out of range
    OXE_KEY_TOO_LONG = 0x1360,    // 4960 key length above 256 (or below 1)
    OXE_KEY_BLOCK_SMALL = 0x1380, // 4992 key block too small for the key length
    OXE_NO_CURRENT = 0x1400,      // 5120 no current record
    OXE_NOT_FOUND = 0x1500,       // 5376 key not found
    OXE_NO_GREATER = 0x1520,      // 5408 no greater record
    OXE_NO_SMALLER = 0x1540,      // 5440 no smaller record
    OXE_DUPLICATE = 0x1600,       // 5632 duplicate key
    OXE_LOCK_TIMEOUT = 0x1720,    // 5920 file lock not obtained within its retries
    OXE_RECORD_LOCK = 0x1740,     // 5952 record locks are not supported
    OXE_CHAIN_BROKEN = 0x1800,    // 6144 data-block chain or tree structure broken
    OXE_FILE_FULL = 0x1900,       // 6400 file set full, or header of the file to extend unreadable
    OXE_SCRAMBLED = 0x1A00,       // 6656 the file is scrambled and this process has no scramble table
    OXE_BAD_EXTENSION = 0x2100,   // 8448 extension file number out of range
};
