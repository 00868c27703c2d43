// What the folder definitions ask of the layers above them: the user's rights on a folder, the operation
// log and the file dialogs of definition files. The users layer and the windows install their functions
// here; until they do (headless and batch runs), every right is granted, nothing is logged and no dialog
// or menu can be shown, so a file operation without a file name does nothing and a popup is dismissed.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "rtl/AnsiString.h"

class CRuleFolder;
class TStringList;

struct TFolderHooks {
    // Whether the logged-in user holds the rights of mode on folder (2 add a folder, 128 delete one).
    std::function<bool(CRuleFolder* folder, int mode)> CheckAccess;
    // Appends one row to the operation log.
    std::function<void(const AnsiString& category, const AnsiString& table, const AnsiString& operation,
                       const AnsiString& text)>
        OperationLog;
    // Shows a popup menu of items (caption, tag) at the mouse and answers the tag of the item chosen, -1
    // when the menu was dismissed.
    std::function<int(const std::vector<std::pair<AnsiString, int>>& items)> PopupMenu;
    // Whether row is a subtotal or total row of a summary (the summary layer's flag).
    std::function<bool(const TStringList* row)> IsSubTotalRow;
    // Asks for a definition file (save: where to write one, else which to read) with the dialog's title, a
    // proposed file name and the filter of its kind ("名前 (*.ext)|*.ext": the dialog lists those files, and
    // a name to write typed without an extension gets that extension); false when the user cancels.
    std::function<bool(bool save, const AnsiString& title, const AnsiString& proposed, const AnsiString& filter,
                       AnsiString& path)>
        FileDialog;
    // Opens one of the documents named by paths (none empty) with the desktop's opener: several are offered
    // in a menu at the mouse; a failure is reported to the user. False when nothing was opened.
    std::function<bool(const TStringList& paths)> OpenDocuments;
    // Shows the folder creation dialog below parent for a creation tag (2 to 7 the kinds 0 to 5, any other a
    // heading); for tag 5 (shortcut) presetName and presetPath, when not empty, fill its name (followed by
    // "のショートカット") and link. Answers the dialog's change count (0: nothing created).
    std::function<int(CRuleFolder* parent, int tag, const AnsiString& presetName, const AnsiString& presetPath)>
        CreateDialog;
};

// The process-wide hooks.
TFolderHooks& FolderHooks();
// The calls the definitions make, each falling back to its default.
bool FolderCheckAccess(CRuleFolder* folder, int mode);
void FolderOperationLog(const AnsiString& category, const AnsiString& table, const AnsiString& operation,
                        const AnsiString& text);
bool FolderFileDialog(bool save, const AnsiString& title, const AnsiString& proposed, const AnsiString& filter,
                      AnsiString& path);
// -1 without a menu hook.
int FolderPopupMenu(const std::vector<std::pair<AnsiString, int>>& items);
// False without a documents hook.
bool FolderOpenDocuments(const TStringList& paths);
// False without a summary hook.
bool FolderIsSubTotalRow(const TStringList* row);
