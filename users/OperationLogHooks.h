// Connects the operation log to the layers below it: every error report (rtl's PrintErr) becomes a row
// in the category "エラー", and the log rows the folder definitions write (FolderHooks) reach it too.
// Installed once at start-up, before any worker runs, and removed before the log is destroyed.
#pragma once

class CQvLog;

// Makes log (not owned) the process's operation log; null removes it.
void InstallOperationLog(CQvLog* log);
// The installed log, or null.
CQvLog* InstalledOperationLog();
