// What the folder definitions ask of the layers above them: the user's rights on a folder, the operation
// log and the file dialogs of definition files. The users layer and the windows install their functions
// here; until they do (headless and batch runs), every right is granted, nothing is logged and no dialog
// can be shown, so a file operation without a file name does nothing.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"

class CRuleFolder;

struct TFolderHooks {
    // Whether the logged-in user holds the rights of mode on folder (2 add a folder, 128 delete one).
    std::function<bool(CRuleFolder* folder, int mode)> CheckAccess;
    // Appends one row to the operation log.
    std::function<void(const AnsiString& category, const AnsiString& table, const AnsiString& operation,
                       const AnsiString& text)>
        OperationLog;
    // Asks for a definition file (save: where to write one, else which to read) with the dialog's title and
    // a proposed file name; false when the user cancels.
    std::function<bool(bool save, const AnsiString& title, const AnsiString& proposed, AnsiString& path)> FileDialog;
};

// The process-wide hooks.
TFolderHooks& FolderHooks();
// The calls the definitions make, each falling back to its default.
bool FolderCheckAccess(CRuleFolder* folder, int mode);
void FolderOperationLog(const AnsiString& category, const AnsiString& table, const AnsiString& operation,
                        const AnsiString& text);
bool FolderFileDialog(bool save, const AnsiString& title, const AnsiString& proposed, AnsiString& path);
