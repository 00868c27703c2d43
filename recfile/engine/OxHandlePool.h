// The handles of record files closed lately, kept open for the next open of the same file in this process:
// a table listed again is opened again, and a fresh handle pays for the open, the reading of the header and
// the free-list heads, and a descent of every index it uses, all of which a kept handle still holds. Only
// a clean handle is kept (no change, batch or lock under way), only a few, and none for long (a kept handle
// keeps a removed file's space in use); one is handed out again only in the process that kept it, while
// the file at its name is still the file it holds, untouched by any writer since (its stamp), and its
// stored header is still the view the handle holds. Safe for use from several threads.
#pragma once
#include "rtl/AnsiString.h"

struct OxHandle;
class FileSystem;

namespace ox {

// Keeps h, which its caller closes, for a later open of the same file; false when it is not kept (the
// caller frees it).
bool ParkHandle(OxHandle* h);

// The kept handle of the file at path (absolute, opened through fs) when the file is still the one it
// holds and untouched since: taken out of the pool, still to be checked against the stored header by the
// caller. Null when none serves; handles that no longer serve are freed.
OxHandle* TakeParkedHandle(FileSystem* fs, const AnsiString& path);

// Closes the handle's files and frees it.
void FreeHandle(OxHandle* h);

}  // namespace ox
