// The folder definitions' hooks with their defaults.
#include "folders/defs/FolderHooks.h"

// Keeps one process-wide set of replaceable functions and wraps calls to them, so that callers
// need not test whether a hook is installed. The set is built on the first call, which lets code
// that runs during static initialisation install hooks. Each wrapper looks its hook up at call
// time, so a later installation takes effect at once.
TFolderHooks& FolderHooks() {
    static TFolderHooks hooks;
    return hooks;
}

// Calling an empty std::function throws, so the test comes first; the negation turns a missing
// hook into a granted right.
bool FolderCheckAccess(CRuleFolder* folder, int mode) {
    return !FolderHooks().CheckAccess || FolderHooks().CheckAccess(folder, mode);
}

void FolderOperationLog(const AnsiString& category, const AnsiString& table, const AnsiString& operation,
                        const AnsiString& text) {
    if (FolderHooks().OperationLog) FolderHooks().OperationLog(category, table, operation, text);
}

bool FolderFileDialog(bool save, const AnsiString& title, const AnsiString& proposed, const AnsiString& filter,
                      AnsiString& path) {
    return FolderHooks().FileDialog && FolderHooks().FileDialog(save, title, proposed, filter, path);
}

int FolderPopupMenu(const std::vector<std::pair<AnsiString, int>>& items) {
    return FolderHooks().PopupMenu ? FolderHooks().PopupMenu(items) : -1;
}

bool FolderIsSubTotalRow(const TStringList* row) {
    return FolderHooks().IsSubTotalRow && FolderHooks().IsSubTotalRow(row);
}

bool FolderOpenDocuments(const TStringList& paths) {
    return FolderHooks().OpenDocuments && FolderHooks().OpenDocuments(paths);
}
