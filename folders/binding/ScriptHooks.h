// What folder scripts and the stage runners ask of the windows above the folder layer: the refresh of the
// displayed folder tree (research), the script functions that talk to the user, documents, printing, mail,
// the card windows and the displayed folder tree. The main window installs them at start-up; until then
// (headless and batch runs without windows) research does nothing and those script functions answer the
// empty text.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CRuleMacro;

struct TScriptHooks {
    // research(): refreshes the displayed folder tree and its views (through an open card window when one
    // is shown).
    std::function<void(CRuleMacro* binding)> Research;
    // The script functions of the windows (ids 11 to 14, 17 to 26 and 39 to 47 of the function table),
    // called with their id, name as written and arguments; the result is the function's answer.
    std::function<AnsiString(CRuleMacro* binding, int id, const AnsiString& name, TStringList* args)> WindowFunc;
};

// The process-wide hooks.
TScriptHooks& ScriptHooks();
