// The process-wide switches of the workers and the cursor nudge.
#include "folders/workers/WorkerFlags.h"

// Defines the switches the workers share and nudges the pointer through installable hooks.
std::atomic<bool> CommandMode{false};
std::atomic<int>& AbortExpand = OxrEnumAbort;
std::atomic<const char*>& ExpandNotice = OxrEnumAbortMsg;
int LastDoingLeft = 0;
int LastDoingTop = NoDoingPlace;

namespace {
std::atomic<CursorPosGetHook> g_getCursor{nullptr};
std::atomic<CursorPosSetHook> g_setCursor{nullptr};
}  // namespace

void SetCursorPosHooks(CursorPosGetHook get, CursorPosSetHook set) {
    g_getCursor = get;
    g_setCursor = set;
}

void ShakeCursor(int d) {
    // Local copies keep the null test and the calls on the same hooks; a failed position read
    // leaves the pointer alone.
    CursorPosGetHook get = g_getCursor;
    CursorPosSetHook set = g_setCursor;
    int x = 0, y = 0;
    if (!get || !set || !get(x, y)) return;
    set(x + d, y + d);
    set(x, y);
}
