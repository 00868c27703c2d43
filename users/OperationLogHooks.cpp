// The operation log behind rtl's error report and the folder definitions' log hook.
#include "users/OperationLogHooks.h"

#include <atomic>

#include "folders/defs/FolderHooks.h"
#include "rtl/ErrorReport.h"
#include "users/QvLog.h"

namespace {

std::atomic<CQvLog*> g_log{nullptr};

// rtl's hook: runs on whichever thread reports the error.
void ErrorToLog(const char* category, const AnsiString& text) {
    if (CQvLog* log = g_log) log->Print(category, "", "", "%s", text.c_str());
}

}  // namespace

void InstallOperationLog(CQvLog* log) {
    g_log = log;
    SetOperationLogHook(log ? ErrorToLog : nullptr);
    if (log)
        FolderHooks().OperationLog = [log](const AnsiString& category, const AnsiString& table,
                                           const AnsiString& operation, const AnsiString& text) {
            log->Print(category.c_str(), table.c_str(), operation.c_str(), "%s", text.c_str());
        };
    else
        FolderHooks().OperationLog = nullptr;
}

CQvLog* InstalledOperationLog() { return g_log; }
