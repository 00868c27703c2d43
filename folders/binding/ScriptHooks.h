// What folder scripts and the stage runners ask of the windows above the folder layer: the refresh of the
// displayed folder tree (research), the script functions that talk to the user, documents, printing, mail,
// the card windows and the displayed folder tree, and the confirm-and-run dialog that runs a folder's
// process over many rows. The main window installs them at start-up; until then (headless and batch runs
// without windows) research does nothing, those script functions answer what they answer without a window
// (the empty text) and a process over many rows cannot run.
#pragma once
#include <functional>

#include "folders/binding/RfCmdStage.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CCapInfoList;
class CRuleFolder;
class CRuleMacro;
class CStringsList;
class TStringGridEx;

// A folder's process to run over many rows, as CRuleFolder::DoCommand prepares it for the confirm-and-run
// dialog.
struct TCmdRequest {
    CRuleFolder* Folder = nullptr;   // the folder whose process runs
    RfCmdStage Stage = RfCmdMenu;
    CCapInfoList* Caps = nullptr;    // not owned
    CStringsList* Rows = nullptr;    // not owned; may be null
    int Start = 0;                   // the first row
    TStringGridEx* Grid = nullptr;   // the grid whose selection chooses rows; may be null
    AnsiString CmdName;              // the process name shown
    AnsiString CmdMessage;           // its description
    int Target = 0;                  // preselected rows: 0 all, 1 selected, 2 not selected
    int OpFlags = 0;                 // 0x20: run the folder's process over the rows
    bool ContinueEnabled = false;    // "続きを検索し、結果を処理する" may be ticked
    bool NoConfirm = false;          // run without showing the dialog
    bool CommandMode = false;        // batch: every row, on the calling thread, nothing shown
};

struct TScriptHooks {
    // research(): refreshes the displayed folder tree and its views (through an open card window when one
    // is shown).
    std::function<void(CRuleMacro* binding)> Research;
    // The script functions of the windows (ids 11 to 14, 17 to 26 and 39 to 47 of the function table),
    // called with their id, name as written and arguments; the result is the function's answer.
    std::function<AnsiString(CRuleMacro* binding, int id, const AnsiString& name, TStringList* args)> WindowFunc;
    // Runs request through the confirm-and-run dialog and its row operation; the number of rows processed,
    // or -1 when the user declined.
    std::function<int(const TCmdRequest& request)> RunCommand;
};

// The process-wide hooks.
TScriptHooks& ScriptHooks();
