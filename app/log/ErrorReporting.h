// Connects the process-wide reporters of rtl/ErrorReport to the windows: PrintErr's message box becomes
// the system's box titled "エラー" (style OK, no owner), the lower layers' QvMessageBox shows the same box
// with the buttons they ask for, and PrintLog's lines go to the log window while it is shown. Errors reach
// the operation log through the hook that the operation log installs itself.
#pragma once

// Installs the hooks; RemoveErrorReporting puts the quiet defaults back (before the windows go).
void InstallErrorReporting();
void RemoveErrorReporting();
