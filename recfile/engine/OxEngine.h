// The record-file engine's flat function set: B+tree files of variable-length records sorted by a
// fixed-length key, one index (Create_OX) or up to 24 (Create_MI). Every call returns 0, a length or a
// handle on success and -1 (or null) on failure, leaving OXerr/ERflg (OxErrors.h) and the handle's copies
// set. A handle is used by one thread at a time. Records and keys are raw bytes; keys compare as unsigned
// byte strings; the all-zero key is reserved.
#pragma once
#include <cstdint>

#include "recfile/engine/OxErrors.h"

struct OxHandle;

extern "C" {

// Process-wide progress hook of the copying maintenance calls: called before each record with its
// running number; a negative answer stops the copy. Null: not called.
extern int (*OrvexCallBack)(unsigned int recordNumber);

// ---- Files and indexes.
// Creates a single-index file: keys of keyLen bytes at keyPos inside each record, key blocks of
// keyBlk bytes and data blocks of datBlk bytes. An existing file is not truncated: remove it first.
int Create_OX(const char* name, int keyPos, int keyLen, int keyBlk, int datBlk);
// Creates a multi-index file: idx holds a count n (1..24) followed by n key lengths (1..256).
int Create_MI(const char* name, int keyBlk, int datBlk, const int16_t* idx);
// Appends the indexes listed in idx (count, then key lengths) to a multi-index file, under its file lock.
int SPcreate(const char* name, const int16_t* idx);
// Deletes the main file and its extension files.
int Remove_OX(const char* name);
// Opens a file read-write, else read-only; null on failure. A scrambled file opened by a process
// without the scramble table can be read but any change is refused (OXE_SCRAMBLED).
OxHandle* Open_OX(const char* name);
// Ends an open batch, writes a freshly created file, closes the files and frees the handle (always,
// also when -1 reports a failed write or unlock).
int Close_OX(OxHandle* h);
// Makes index n (1-based) current in a multi-index file; -1 without a code for any other file or n.
int SetIdx_OX(OxHandle* h, int n);
// Key length of index n, or -1.
int GetKeyLen_OX(OxHandle* h, int n);
// Key length of the current index.
int GetKeySize_OX(OxHandle* h);
// The longest record the file accepts: (D - 32) / 4 - 1.
int GetMaxLen_OX(OxHandle* h);
// A number standing for the open main file (there is no descriptor behind the file interface).
int GetFileHandle_OX(OxHandle* h);
// The handle's change counter; with stored != 0 the stored header's, read afresh (-1 on failure).
int GetModCnt_OX(OxHandle* h, int stored);
// The handle's copies of the error code and flag of its last call.
int GetOXerr_OX(OxHandle* h);
int GetERflg_OX(OxHandle* h);
// Record count of the stored header (single-index) or of the current index.
int GetTotalRec_OX(OxHandle* h);

// ---- Records. rec holds len bytes; out must hold GetMaxLen_OX bytes; results are record lengths.
int AddRec_OX(OxHandle* h, const void* rec, int len);
// As AddRec_OX, splitting blocks for keys that arrive in ascending order (blocks are left full).
int AppendRec_OX(OxHandle* h, const void* rec, int len);
// Replaces the record with the same key; -1 without a code when there is none.
int UpdRec_OX(OxHandle* h, const void* rec, int len);
int DelRec_OX(OxHandle* h, const void* key);
int DelCurRec_OX(OxHandle* h);
// Deletes the records of n keys (keys holds them one after the other, each of the current index's key
// length) in one call under the file lock. Keys that follow each other in the same data block are taken
// from it without a descent from the root for each, and the block is written back once: ascending keys
// cost the blocks they lie in. A key without a record is passed over. gone (when given) receives n flags:
// 1 for a key whose record was deleted. Returns the number deleted, or -1 on a failure (then gone tells
// what was deleted before it, and the change is to be taken back). Leaves no current record.
int DelRecs_OX(OxHandle* h, const void* keys, int n, uint8_t* gone);
int GetEqlRec_OX(OxHandle* h, const void* key, void* out);
int GetGrtRec_OX(OxHandle* h, const void* key, void* out);
int GetGteRec_OX(OxHandle* h, const void* key, void* out);
int GetLssRec_OX(OxHandle* h, const void* key, void* out);
int GetLteRec_OX(OxHandle* h, const void* key, void* out);
int GetLstRec_OX(OxHandle* h, void* out);
int GetHstRec_OX(OxHandle* h, void* out);
int GetNxtRec_OX(OxHandle* h, void* out);
int GetPreRec_OX(OxHandle* h, void* out);
int GetRecSize_OX(OxHandle* h, const void* key);
// The current data block's position plus the offset of the record's bytes in it; 0 on failure.
uint32_t GetRecPos_OX(OxHandle* h, const void* key);

// ---- Keys: as the record functions, but out receives only the key; results are key lengths.
int GetCurKey_OX(OxHandle* h, void* out);
int GetLstKey_OX(OxHandle* h, void* out);
int GetHstKey_OX(OxHandle* h, void* out);
int GetNxtKey_OX(OxHandle* h, void* out);
int GetPreKey_OX(OxHandle* h, void* out);
int GetGrtKey_OX(OxHandle* h, const void* key, void* out);
int GetGteKey_OX(OxHandle* h, const void* key, void* out);
int GetLssKey_OX(OxHandle* h, const void* key, void* out);
int GetLteKey_OX(OxHandle* h, const void* key, void* out);

// ---- Runs: a data block's records per call, for walks that read many records in key order.
// Finds the first record with a key above key (orEqual: at or above) and copies it and the records after
// it in its data block into out (at most most records; most < 1: all), each as a 2-byte big-endian length
// and the record bytes, in key order; *first receives the position of the record found among them (0). out
// must hold the data block size (GetBlkSize_OX). The record found becomes the current record. A key past
// every record of the current data block (a walk whose run is used up) is looked for in the next data block,
// taken from the path's key block without a descent from the root. offsets, when given (room for one more
// than a data block's records: GetBlkSize_OX / 2), receives where each copied record's length word lies in
// out and, after the last, where the copied bytes end: the walk that found the records tells them, so the
// caller need not walk the copy again. Returns the number of records copied, or -1 (OXE_NO_GREATER at the
// end).
int GetRun_OX(OxHandle* h, const void* key, int orEqual, void* out, int* first, int most = 0, int* offsets = nullptr);
// The data block size D of the file.
int GetBlkSize_OX(OxHandle* h);
// ---- Seeks in order: for each of n keys (keys holds them one after the other, ascending), the key of the
// first record at or above it into outKeys at the same place. One call checks the stored header once and
// walks on from each answer to the next over its path, so a data block is read once however many answers
// lie in it and the cost follows the blocks the answers lie in; before it answers it confirms that no other
// process changed the file meanwhile. Returns how many keys were answered: n, or fewer when the index ends
// before the rest (an empty index: 0); -1 on a failure. The last key answered becomes the current key.
int GetGteKeys_OX(OxHandle* h, const void* keys, int n, void* outKeys);

// ---- Locks and batches.
// Takes the file lock (byte 0 of the main file) and holds it until Ulock_OX; 0 at once when held.
int Lock_OX(OxHandle* h);
// As Lock_OX, but gives up after about waitMs milliseconds when another open file holds the lock:
// -1 with OXE_LOCK_TIMEOUT. For calls that must answer promptly (the checks) rather than wait.
int TryLock_OX(OxHandle* h, int waitMs);
int Ulock_OX(OxHandle* h);
// Begins an update batch: takes the file lock unless held and keeps written blocks in a cache until
// UpdEnd_OX, writing them back early only when more than UpdBufMax_OX (or 64 MiB of them) wait (0 without
// a batch when UpdBufMax_OX <= 0).
int UpdBgn_OX(OxHandle* h);
// Writes the cached blocks, drops the cache and releases the file lock.
int UpdEnd_OX(OxHandle* h);
// Record locks are not supported: these report OXE_RECORD_LOCK (LockRec_OX: OXE_NOT_FOUND for a missing
// key), CLockRec_OX returning 0 and the others -1.
int LockRec_OX(OxHandle* h, const void* key, int retries);
int TLockRec_OX(OxHandle* h, const void* key);
int ULockRec_OX(OxHandle* h, const void* key);
int CLockRec_OX(OxHandle* h, const void* key);

// ---- Helpers of the engine's own.
// 0 for a handle, else OXE_NULL_HANDLE.
int chk_th(OxHandle* h);
// Loads the path for key.
int ReadBlk(OxHandle* h, const void* key);
}
