// Process-wide tunables of the record files and the query layer, with their compiled defaults. The main
// window reads the settings file once at start-up and may replace them (sections DB, DEBUG and FUTURE); they
// are not written back. Plain unlocked integers: set them before any file is opened.
#pragma once
#include <cstdint>

extern "C" {
// Record-file engine (the names the engine has always had).
// 65536: changed blocks an update batch's cache holds (within 64 MiB of them) before it writes them back
// early; <= 0: no batching. A batch of scattered changes to a large table fits, so that each block is
// written once per batch.
extern int UpdBufMax_OX;
extern int UpdSearchMethod_OX;  // 1: batch cache kept sorted and searched binarily; other: linear
extern int UpdCashRead_OX;      // 1: blocks read during a batch enter the cache
extern int AskRecMethod_OX;     // 1: binary search in data blocks from LimitVal_01_OX records
extern int AskKeyAMethod_OX;    // 1: binary search in key blocks from LimitVal_02_OX entries
extern int LimitVal_01_OX;      // 32
extern int LimitVal_02_OX;      // 32
extern int DelRecMagic_OX;      // 5: a data block using less than 1/5 of its record area is merged
extern int UpdDebugNoWrite;     // 0; 1: flushing a batch cache writes nothing (not a setting)
extern int BlockFlat_OX;        // 0: seed of the engine's block scramble; 0 = off
// 1 (default): every change outside a batch and every batch end flushes its journal, the file and the
// folder to the disk, so an acknowledged change survives a power loss. 0: no flushes, for bulk work only. A
// killed or crashed process still cannot damage the file (the journal takes a half-written change back),
// but a power loss or a crash of the operating system can: the disk may then keep some of the blocks
// written and lose others, in any order, so changes may be lost, half visible, or leave a file that
// Check_OX finds damaged and that must be rebuilt from a copy.
extern int SyncMode_OX;
}

// Table layer.
extern int OxKeySize;          // 1024: key-block size of new table files
extern int OxDatSize;          // 2048: data-block size of new table files
extern int OxrNoCompressSize;  // 500: record bodies up to this length are not compressed
extern int OxrRecUniv;         // 0: body-scramble seed copied into new table files (0: not scrambled)
extern int OxrRecUnivOpt;      // 0: body-scramble option copied into new table files
// 0; 1 switches off the dropping of repeated record ids by the non-blocking condition requests (DEBUG).
extern "C" int OxrRecidsNoCheck;
// 1: a fetch of the rows of a table over several files starts its reader threads only when at least as
// many processors stand idle as the readers and the consumer need (otherwise the threads would mostly
// wait for each other), and else reads the files one after the other on the caller's thread; 0: always
// the threads (unless the table's no-thread flag is set). Not a setting.
extern int OxrReadersByIdle;
// Query layer's lookup cache.
extern int MaxCash_CD;      // 100000: entries of one table's lookup cache
extern int MaxCashList_CD;  // 10: rows kept per lookup-cache entry
extern int CashMethod_CD;   // 1: which retrieval terms use the lookup cache
extern int UseBltree_CD;    // 1: lookup cache indexed by a B-tree
extern int vvv0_CD;         // 1: lookup cache list searched binarily

// One settings key that fills a tunable: the section, the key and the variable.
struct TunableSetting {
    const char* section;
    const char* key;
    int* value;
};
// Every DB, DEBUG and FUTURE key in settings-file order, ended by an entry whose section is null. The main
// window reads each as an integer whose default is the variable's current value.
const TunableSetting* TunableSettings();

// The scramble seed that a BlockFlat_OX setting stands for: values 1 to 99 name the built-in seed
// (the same in every process that shares scrambled files); any other value is the seed itself.
int32_t BlockFlatSeed(int setting);
