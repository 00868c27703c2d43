// Process-wide state of the enumerations and fetches: the abort flag that stops the blocking enumerations
// (the folder expansion's abort button raises it from the GUI thread while its worker enumerates), the
// message an expansion leaves when it stops early, and the count of record ids the non-blocking fetches
// examined. Atomic, because they are set and read on different threads.
#pragma once
#include <atomic>

// Non-zero stops GetEnum, EnumList2 and the blocking enumeration walk early. The folder expansion clears
// it before and after its run.
extern std::atomic<int> OxrEnumAbort;
// A message text (static storage) an expansion sets when it stopped early, shown by the folder trees;
// null while there is none.
extern std::atomic<const char*> OxrEnumAbortMsg;
// Record ids examined by the non-blocking fetches (statistics only).
extern std::atomic<int> OxrCntGetRecSubNB;
