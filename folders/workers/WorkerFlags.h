// The process-wide switches that the workers of the folder layer share, the place where the last
// progress dialog closed, and the cursor nudge that makes the windows redraw the cursor after a worker
// ended. The quiet switch itself is SilentPrintErr (rtl/ErrorReport.h): every worker saves it, sets it
// for its run and restores it.
#pragma once
#include <atomic>

#include "recfile/table/OxrEnumAbort.h"

// True while the command sets of the command line run (the main window sets it): progress dialogs never
// show and their workers run to the end before the starting call returns, questions are skipped and the
// windows take no focus. Worker threads read it while a modal dialog runs, hence atomic.
extern std::atomic<bool> CommandMode;
// Abort request of a folder expansion (0 or 1): the enumeration loops of the folder definitions and the
// record layer poll it. It is the record layer's own flag, so that one abort stops every loop.
extern std::atomic<int>& AbortExpand;
// A notice an expansion leaves for its caller (e.g. that it stopped listing at ten thousand entries);
// null when there is none. The caller shows it once the expansion is over. The record layer's message slot.
extern std::atomic<const char*>& ExpandNotice;
// Where the last progress dialog closed; LastDoingTop -321 means no place was remembered yet.
extern int LastDoingLeft;
extern int LastDoingTop;
constexpr int NoDoingPlace = -321;

// The mouse pointer, as the windows read and move it; without hooks nothing moves.
typedef bool (*CursorPosGetHook)(int& x, int& y);
typedef void (*CursorPosSetHook)(int x, int y);
void SetCursorPosHooks(CursorPosGetHook get, CursorPosSetHook set);
// Moves the pointer by (d, d) and at once back, so that the windows refresh the cursor's shape.
void ShakeCursor(int d);
