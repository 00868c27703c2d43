// The batch run's guard: nothing in a run of the command line waits for a person. Every error report,
// message and question a batch run meets becomes one line on standard error (and a row of the operation
// log) and is answered as a script would want it: a message box by the button that declines (OK, キャンセル,
// いいえ, 中止), an input box by its default. Whatever window still tries to show (a road no hook covers) is
// kept off the screen, named on standard error, closed as cancelled, and fails the run.
#pragma once

#include "rtl/AnsiString.h"

// Installs the hooks over the windows' ones (InstallErrorReporting first) and the watch over every window
// that shows; RemoveBatchGuard takes them away again. Both on the GUI thread, with the application made.
void InstallBatchGuard();
void RemoveBatchGuard();

// Writes text as one line on standard error (UTF-8; its line breaks become spaces) and counts it. Any
// thread.
void BatchLine(const AnsiString& text);
// The lines written so far.
int BatchLines();
// The windows the guard kept from showing.
int BatchWindowsRefused();
