// CRuleMacro: the binding of a formula interpreter to one rule folder for one job (a command stage, an
// import, a card window, an evaluation of computed columns). It fills the interpreter's three hooks: bare
// names read the cells of the current row (or the script variables) through the folder, unknown functions
// reach the folder script functions and then the record selector's, and the FOLDER form finds another
// folder's script by its path. It compiles a folder script once and runs the compiled commands as often as
// the job needs; the compiled form is kept for the script's text, so a changed text is compiled afresh.
//
// The creator fills the row fields (Count, MaxCount, Rows, CurRow, ColNames, SetRow, Stage and, where
// used, LinesFunc, CsvFunc and CardMemo) after construction and may move CurRow, SetRow and Count between
// runs. A binding is used on the thread that made it; the statistics counters and the fiscal start it
// sets are process-wide.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "folders/binding/RfCmdStage.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "script/MacroTypes.h"
#include "script/SmCmdInfo.h"

class CRecSelect;
class CRuleFolder;
class CStringsList;
class TQvCardMemo;
class TQvStrMacro;

// Statistics of folder scripts, shown by the diagnostics window: runs of compiled scripts and their
// milliseconds (counters 2 to 19 unused).
const int st_RuleMacro_ar_n = 20;
extern std::atomic<int32_t> st_RuleMacro_ar[st_RuleMacro_ar_n];
// Statistics of the folder script functions, in this order: insert calls, insert milliseconds up to the
// table call, insert milliseconds in all, update calls, update milliseconds, setvalue calls, setvalue
// milliseconds, column-value lookups, column-value milliseconds (counters 9 to 19 unused).
const int st_RuleFolder_ar_n = 20;
extern std::atomic<int32_t> st_RuleFolder_ar[st_RuleFolder_ar_n];

class CRuleMacro {
public:
    // A handler of names the import worker answers ("cell" and "lines", "setcsv" and "insertcsv").
    typedef std::function<AnsiString(CRuleMacro* binding, const AnsiString& name, TStringList* args)> TNameFunc;

    // A binding for folder (not owned; may be null, and then there is no interpreter and nothing runs).
    // With a data handle up the tree the interpreter is that of a record selector over the handle's tables,
    // whose error reports are off; without one it is an interpreter of the binding's own. Sets the
    // process-wide fiscal start from the folder's.
    explicit CRuleMacro(CRuleFolder* folder);
    // Frees the record selector (with its interpreter) or the own interpreter, and the binding's lists.
    virtual ~CRuleMacro();
    CRuleMacro(const CRuleMacro&) = delete;
    CRuleMacro& operator=(const CRuleMacro&) = delete;

    // ---- The interpreter's hooks.
    // Value of a bare name: CRuleFolder::RmGetColmValue.
    AnsiString GetColmValue(const AnsiString& name);
    // A function the interpreter does not know: the import worker's names, the folder script functions, then
    // the hook the binding replaced; the empty text when nobody knows the name.
    AnsiString QvFuncExec(const AnsiString& name, TStringList* args);
    // The script of the folder at path: CRuleFolder::RmGetFolderExpr.
    AnsiString GetFolderExpr(const AnsiString& path);

    // The interpreter; null without a folder.
    TQvStrMacro* GetQvStrMacro() const { return Macro; }
    // Evaluates the one expression at text; consumed receives its length in bytes. False without an
    // interpreter or when the expression fails (value: the text read so far and "<<--ERROR").
    bool GetMacroExpr(const char* text, int& consumed, AnsiString& value);
    // Evaluates the one expression at the start of text as GetMacroExpr above does (the same value, the
    // same failures). A text evaluated for every row (an import's key condition) of a shape whose compiled
    // run gives what direct evaluation gives (TQvStrMacro::RunsAsDirect) is compiled on the first call, and
    // again whenever text differs from the text read last, and then only run: its names are still read
    // afresh on every run. Any other text is evaluated directly.
    bool GetMacroExprKept(const AnsiString& text, AnsiString& value);
    // When text, compiled and run by GetMacroExprKept, is a literal followed by the built-in quoting helper
    // on one bare name that reads a cell of the current row (a caption of the list in use, no variable of
    // the interpreter of that name): fixed receives the literal and cell the caption's index. While the
    // captions, CurRow and the interpreter's variables stay as they are, every run of text gives fixed
    // followed by the quoted text of CurRow's cell (the empty text past the row's end). False otherwise.
    bool KeptQuotedCell(const AnsiString& text, AnsiString& fixed, int& cell);
    // Runs a folder script: compiled on the first call and again whenever its text differs from the text
    // compiled last, then run from the compiled commands. False without an interpreter, when any expression
    // of the script fails to compile (nothing runs then) or when the run fails.
    bool GetMacroExpr(const AnsiString* script, AnsiString& value);

    // WorkTgtCols from the caption list in use: the bare column name of each caption of TabName, the whole
    // stored name of any other; ColNames then points to it.
    void MakeWorkTgtCols();
    // The caption list in use becomes caps; null selects the binding's own empty list.
    void SetCaps(CCapInfoList* caps) { Caps = caps; }
    // The caption list in use (the own empty list when none was set).
    CCapInfoList* GetCaps() { return Caps ? Caps : &OwnCaps; }
    // Index of the caption name means (see CRuleFolder::RmGetColmValue); -1 when none.
    int ColumnIndex(const AnsiString& name);

    // ---- Fields.
    CRuleFolder* Folder;                       // not owned
    std::unique_ptr<CRecSelect> RecSelect;     // owned; null without a data handle
    TQvStrMacro* Macro = nullptr;              // the interpreter: RecSelect's, or ownMacro_
    TStringList WorkTgtCols;                   // target column names (MakeWorkTgtCols)
    CCapInfoList* Caps = nullptr;              // the caption list set; not owned
    CCapInfoList OwnCaps;                      // the empty list used when none is set
    TNameFunc LinesFunc;                       // "cell", "lines"; set by the import worker
    TNameFunc CsvFunc;                         // "setcsv", "insertcsv"; set by the import worker
    TSmCmdInfoList Cmds;                       // the compiled commands of CompiledText
    AnsiString CompiledText;                   // the script text Cmds was compiled from
    int Count = 0;                             // 1-based number of the current row
    int MaxCount = 0;                          // number of rows being processed
    AnsiString TabName;                        // the folder's table name
    CStringsList* Rows = nullptr;              // the rows being processed; not owned
    TStringList* CurRow = nullptr;             // the current row; not owned
    TStringList* ColNames;                     // names setvalue matches (WorkTgtCols at first); not owned
    TStringList* SetRow = nullptr;             // the row setvalue writes; not owned
    RfCmdStage Stage = RfCmdMenu;              // set by every creator
    TStringList VarNames;                      // script variables set by setvalue (case-sensitive)
    TStringList VarValues;                     // their values, parallel to VarNames
    TQvCardMemo* CardMemo = nullptr;           // the card text frame being evaluated; not owned

private:
    std::unique_ptr<TQvStrMacro> ownMacro_;  // the interpreter when there is no record selector
    TQvFuncExecHook savedFuncExec_;          // the interpreter's function hook before the binding's
    bool compiled_ = false;                  // CompiledText holds the text Cmds belongs to
    TSmCmdInfoList exprCmds_;                // GetMacroExprKept's compiled text; empty: evaluated directly
    AnsiString exprText_;                    // the text GetMacroExprKept read last
    bool exprRead_ = false;                  // exprText_ and exprCmds_ are set
};
