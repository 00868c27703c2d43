// Whole-file maintenance of the record-file engine: the structural check, compaction into a fresh file
// (optionally with new block sizes), rebuilding a damaged file from its data blocks, renaming and deleting
// a file together with its extension files, the tunables and statistics text, and the byte-string
// searches of the first index.
#pragma once
#include "recfile/engine/OxEngine.h"
#include "rtl/AnsiString.h"

struct OxHandle;

// Check_OX's answer for a file it could not lock. A busy file is no damaged one: rebuilding it and
// swapping the copy in would lose what the writer holding the lock is doing.
enum { OX_CHECK_BUSY = 1 };

extern "C" {

// Checks the structure of a file: header, every index tree (levels, entry counts, free bytes, key order,
// the key of each entry against its child), the data-block chains in both directions, the record counts
// and the two free lists; no block may be used twice. Then, when a layer above installed one, the check of
// what the records mean (OxContentCheck). 0 for a sound file; OX_CHECK_BUSY when the file lock cannot be
// had within kCheckLockWaitMs (a writer holds it: the file is not checked, and OXerr holds the lock's
// failure); -1 for a damaged or
// unreadable one (OXerr OXE_CHAIN_BROKEN for damage, else the code of the failure that kept it from being
// read).
int Check_OX(const char* name);
// Comp_OX and Rebld_OX call OrvexCallBack (OxEngine.h), when set, before each record with the running
// record number from 0; a negative answer stops the copy, which then fails.

// Copies every record of every index of source into a new file target with the same indexes, in key order
// so that the target's blocks come out full. Block sizes 0 keep the source's. The number of records, or
// -1 (the partly written target is left for the caller to delete). An existing target is deleted
// first; a target that is the source itself is refused.
int Comp_OX(const char* source, const char* target, int keyBlk, int datBlk);
// Scans every block of a damaged file (its header must be readable) and adds the records of its data
// blocks to a new file target of the same structure, whatever state the trees and chains are in. The
// number of records added, or -1. An existing target is deleted first; the source itself is refused.
int Rebld_OX(const char* damaged, const char* target, int keyBlk, int datBlk);
// Renames the main file, then each existing extension file 1..127 of the old name to the same number of
// the new name; stops with -1 at the first failure. Names are used as given.
int Rename_OX(const char* oldName, const char* newName);
// Deletes the main file, then every existing extension file 1..127; -1 when any deletion failed (a main
// file that cannot be deleted leaves its extension files alone).
int Unlink_OX(const char* name);
// Writes the tunables and the statistics arrays as CR LF lines into buf, cut to size bytes with a NUL.
void GetStatic_OX(char* buf, int size);
// Number of records (or keys) of the first index that contain the len bytes anywhere; -1 on failure.
int GetIncRec_OX(OxHandle* h, const void* bytes, int len);
int GetIncKey_OX(OxHandle* h, const void* bytes, int len);
// Copies the records of the first index whose key contains the bytes into a new single-index file with
// this file's key position, key length and block sizes; their number, or -1.
int GetIncKey1_OX(OxHandle* h, const void* bytes, int len, const char* newName);
}

namespace ox {
// How long the checks try for the file lock before they answer that the file is busy (milliseconds).
constexpr int kCheckLockWaitMs = 500;
// Check_OX with the first damage found described in problem (empty for a sound file).
int CheckFile(const char* name, AnsiString& problem);
}  // namespace ox

// The check of a file's content that a layer above installs (the table layer cross-checks its column
// indexes against the record bodies). Check_OX calls it with the file's name once the structure proved
// sound, holding no lock: 0 sound (or nothing of the layer's), -1 damaged with problem saying what, -2 not
// checked because the file lock could not be had. Null: not called.
extern int (*OxContentCheck)(const char* name, AnsiString& problem);
