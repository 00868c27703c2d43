// TQvStrMacro: the interpreter of the formula and script language. It finds and replaces "$(" expression ")"
// inside any text, evaluates single expressions and script texts directly (recursive descent over its own
// lexer, one pass, no tree), and compiles an expression once into a TSmCmdInfoList that it then runs per
// record. Every value is an 8-bit Shift_JIS text; "number" only says how a text reads.
//
// An owner constructs one interpreter, installs its hooks and context names, and evaluates through it any
// number of times. One object is used by one thread at a time; the process-wide state (global variables,
// fiscal-year start, user name, counters) is guarded and may be shared by interpreters on several threads.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"
#include "rtl/UnicodeString.h"
#include "script/MacroTypes.h"
#include "script/MacroVars.h"
#include "script/QvStrFuncs.h"
#include "script/SmCmdInfo.h"


// The built-in functions are inherited from TQvStrFuncs as static operations.
class TQvStrMacro : public TQvStrFuncs {
public:
    TQvStrMacro();
    virtual ~TQvStrMacro();
    TQvStrMacro(const TQvStrMacro&) = delete;
    TQvStrMacro& operator=(const TQvStrMacro&) = delete;

    // ---- Hooks, filled by the embedding code after construction. Empty when not installed.
    TQvColmValueHook OnColmValue;    // value of a bare name that is no local variable
    TQvFuncExecHook OnFuncExec;      // a function name the built-in library does not know
    TQvFolderExprHook OnFolderExpr;  // the script text of a folder, for FOLDER

    // Skip flag: read (and compile) without evaluating. Set around skipped branches, while compiling and by
    // the exit function; every entry gives it back the value it had on entry.
    bool ScanOnly = false;
    // Set by the exit function; ends the running script or compiled list.
    bool ExitFlag = false;

    // ---- Context names, read by the context functions of the language.
    AnsiString ColName;
    AnsiString FolName;
    AnsiString TabName;
    UnicodeString InFileName;
    void SetColName(const AnsiString& name) { ColName = name; }
    void SetFolName(const AnsiString& name) { FolName = name; }
    void SetTabName(const AnsiString& name) { TabName = name; }
    void SetInFileName(const AnsiString& name);

    // ---- Text expansion and single expressions.

    // Replaces every well-formed "$(" expression ")" in text, in place, by its value; a part that fails is
    // left as written. Values are inserted unchanged (never expanded again). An escaped "$$(" (what the
    // quoting helpers write for a value's "$(") becomes the literal "$(" and runs nothing. Returns the number
    // replaced.
    int GetMacroStr(AnsiString& text);
    // The expansion of a condition text whose quoted literals are expanded once more when it is parsed: the
    // escapes stay as written, and every value put in is quoted for where it lands (inside a quoted literal
    // its quotes are doubled and its "$(" escaped, elsewhere only its "$(" is escaped), so no value runs at
    // the later expansion or ends a literal. Returns the number replaced.
    int GetMacroStrCond(AnsiString& text);
    // Evaluates the same parts of a copy (with all their effects) and returns how many succeed.
    int GetCount(const AnsiString& text);
    // The ways the scanner treats escapes and values.
    enum class ExpandMode { Final, Count, Condition };
    // The scanner behind all three.
    int GetMacroStrCom(AnsiString& text, ExpandMode mode);
    // Evaluates one expression at p (NUL-terminated); length receives the bytes consumed (trailing blanks
    // and comments included). On failure value is the text read so far followed by "<<--ERROR". An empty
    // or all-blank text succeeds and leaves value untouched. ScanOnly is restored on return.
    bool GetMacroExpr(const char* p, int& length, AnsiString& value);
    bool GetMacroExpr(const AnsiString& text, int& length, AnsiString& value);
    // The core of every entry: clears ExitFlag, evaluates one expression. Does not restore ScanOnly.
    bool GetMacroExpr_x(const char* p, int& length, AnsiString& value);
    // Evaluates text as a script: expressions separated by runs of " \r\n\t,;:", stopping at the first
    // failure or at an exit. Returns the last expression's success (false for an empty text); value holds
    // the last expression's value.
    bool GetMacroExpr_y(const AnsiString& text, int& length, AnsiString& value);
    // Reads one expression with ScanOnly set (restored after); value receives its source text.
    bool DoMacroExpr_scan(AnsiString& value);

    // ---- Compiled form.

    // Compiles one expression at p into list (appending). value receives the source text, length the bytes
    // consumed. False without a list; on failure the commands of this expression are removed again.
    bool GetMacroExpr_pre(const char* p, int& length, AnsiString& value, TSmCmdInfoList* list);
    // Compile once, run many: without a list evaluates directly; with an empty list compiles p into it and
    // runs it; with a filled list only runs it (p is not read, length not set). False when the text does
    // not compile (value: text read so far + "<<--ERROR") or when an exit ended the run.
    bool GetMacroExpr_a(const char* p, int& length, AnsiString& value, TSmCmdInfoList* list);
    // True when running list gives exactly what direct evaluation of the text it was compiled from gives
    // (the compiled form differs in places, see the tests): a literal that no number begins with, joined by
    // "+" to literals, names and calls whose arguments are literals or names. Such a text can be run
    // compiled wherever it would be evaluated directly.
    static bool RunsAsDirect(const TSmCmdInfoList* list);
    // Runs a list RunsAsDirect accepts into value, for a top-level evaluation (ScanOnly clear): what direct
    // evaluation gives, also after a call that exits (the empty text). Clears ExitFlag first.
    void RunAsDirect(TSmCmdInfoList* list, AnsiString& value);
    // True when list, run before, is a literal joined by "+" to the built-in quoting helper called on one
    // bare name (the call resolved to CondStr's function by that run): fixed receives the literal, name the
    // name. Every run of such a list gives fixed followed by CondStr of the name's value.
    static bool QuotesOneName(const TSmCmdInfoList* list, AnsiString& fixed, AnsiString& name);
    // Clears ExitFlag, runs list into value, restores ScanOnly. False when an exit ended the run.
    bool RunCmds(TSmCmdInfoList* list, AnsiString& value);
    // The runner, also used for every sub-list. False when ExitFlag stopped the run.
    bool RunCmdsHir(TSmCmdInfoList* list, AnsiString& value);
    void SetFlagExit(bool on) { ExitFlag = on; }

    // ---- Lexer.

    // Starts the lexer at p and reads the first token.
    void LexStart(const char* p);
    // Moves past the current token and reads the next one.
    void LexNext();
    // Reads the token at CurPos into the token fields.
    virtual void LexScan();
    // True for the bytes that end a name: 0x20-0x2F except ".", 0x3A-0x40, 0x5B-0x60 except "_", 0x7B-0x7E.
    static bool IsDelimChar(char c);
    // True for the bytes that separate the expressions of a script: blank, CR, LF, tab, ",", ";" and ":".
    static bool IsScriptSeparator(char c);

    // ---- Evaluator. Each level reads at the current token and writes value only on success.

    virtual bool DoMacroExpr_a(AnsiString& value);  // OR level, the entry of every expression
    bool DoMacroExpr_b(AnsiString& value);          // AND level
    bool DoMacroExpr_c(AnsiString& value);          // NOT and comparisons
    bool DoMacroExpr(AnsiString& value);            // "+" and "-"
    bool DoMulexpr(AnsiString& value);              // "*", "/" and "%"
    bool DoPrim(AnsiString& value);                 // primaries
    // A comparison of two texts: numbers when both pass the comparison number test, else byte strings.
    AnsiString DoBoolean(const AnsiString& left, const AnsiString& right, const AnsiString& op);
    // An arithmetic operation; op is the operator's byte. Failures (no number, division by zero, overflow,
    // invalid operation) give the empty text.
    AnsiString DoCalc(const AnsiString& left, const AnsiString& right, int op);
    // Reads the argument list of a call, starting after "(" and stopping at ")". args receives the values,
    // positions (may be null) the source positions (const char*), argLists (null unless compiling) one
    // command list per argument slot.
    bool DoCommaList(TStringList* args, TList* positions, TSmCmdInfoListList* argLists);
    // Value of a bare name: a local variable, else the column-value hook, else the name itself.
    virtual AnsiString GetColmValue(const AnsiString& name);
    // A function call; forwards to FuncExec_a. Subclasses answer names of their own first.
    virtual AnsiString FuncExec(const AnsiString& name, TStringList* args, TSmCmdInfo* cmd);
    // The function dispatcher: built-in names, interpreter-bound names, then the function hook; without a
    // hook the name followed by "()". Empty while ScanOnly is set. cmd, when given, caches the resolution.
    virtual AnsiString FuncExec_a(const AnsiString& name, TStringList* args, TSmCmdInfo* cmd);
    // Called after a call's arguments were read, before ")" is checked. The base does nothing.
    virtual void FuncNotify(const AnsiString& name, TStringList* args, TList* positions);

    // ---- Special forms, called after "(" was passed; each leaves the reading position after ")".
    bool DoFuncIf(const AnsiString& name, AnsiString& value);
    bool DoFuncGet(const AnsiString& name, AnsiString& value);
    bool DoFuncFor(const AnsiString& name, AnsiString& value);
    bool DoFuncFolder(const AnsiString& name, AnsiString& value);

    // ---- Number and quoting helpers.

    // The comparison number test (no exponent, no trailing garbage).
    static bool IsNumber(const AnsiString& s);
    static bool IsNumber(const UnicodeString& s);
    // IsNumber and then the "%lg" reading into *out; false when either fails.
    static bool Str2Double(const AnsiString& s, double* out);
    static bool Str2Double(const UnicodeString& s, double* out);
    // The one way a value enters condition or script text. CondEscape gives the body of a quoted literal
    // that matches exactly the bytes of text: "'" doubled and every "$(" written "$$(", which the expander
    // turns back into the literal "$(" and never runs. Double-byte characters are copied whole; a lead byte
    // with no partner (at the end, or before a quote) stays a single byte, as the condition lexer reads it.
    // The text ends at a NUL, where a stored text ends. CondUnescape is its reverse; CondStr adds the quotes.
    // (quote names another quote for a literal written with it.)
    static AnsiString CondEscape(const AnsiString& text, char quote = '\'');
    static AnsiString CondUnescape(const AnsiString& text);
    static AnsiString CondStr(const AnsiString& text);
    // The value whose CondStr is exactly the length bytes at literal, read in one pass, for a value that
    // holds no "$" and no NUL and is not empty; false (value unspecified) for any other text.
    static bool CondStrValue(const char* literal, int length, AnsiString& value);
    // What CondStrValue reads back from CondStr(text), found without writing the literal: text up to its
    // first NUL, when that is not empty and holds no "$"; false (value unspecified) when CondStrValue
    // refuses the literal.
    static bool CondStrReadBack(const AnsiString& text, AnsiString& value);
    // text with every "$(" written "$$(": a value that lands outside a quoted literal of expanded text.
    // MacroUnescape is its reverse (the value a literal read from condition text matches).
    static AnsiString MacroEscape(const AnsiString& text);
    static AnsiString MacroUnescape(const AnsiString& text);
    // A literal read from condition text (the lexer's text of it) quoted again as it reads: quotes doubled,
    // escapes and formulas kept as they are. Not for values: they go through CondStr. (quote names the
    // quote of a literal written with another one.)
    static AnsiString QuoteLiteral(const AnsiString& literal, char quote = '\'');
    // text with the LIKE wildcard "%" and the escape "\" escaped by "\".
    static AnsiString LikeStr(const AnsiString& text);

    // ---- Process-wide state (guarded; safe from any thread).

    // Creates the global variable list unless it exists; DeleteGlobalList frees it.
    static void MakeGlobalList();
    static void DeleteGlobalList();
    static bool HasGlobalList();
    // Reads a global variable; false when the list or the name is missing.
    static bool GlobalGet(const AnsiString& name, AnsiString& value);
    // Sets a global variable; false (nothing stored) without a list.
    static bool GlobalSet(const AnsiString& name, const AnsiString& value);
    // Sets the fiscal-year start from "m/d", "m-d", "m.d", "m月d", "mmdd" (above 100) or a month alone;
    // an empty or unreadable text changes nothing.
    static void SetNendoMD(const AnsiString& text);
    static void GetNendoMD(int& month, int& day);
    // The login user name: set by the login, empty after a failed one.
    static void SetUserName(const AnsiString& name);
    static AnsiString GetUserName();

    // The interpreter's own variables (declared and set by the variable functions).
    CMacroVars& LocalVars() { return *localVars_; }

    // Number of calls "name(" read by this object so far.
    int CallCount = 0;

    // How deeply expressions may nest (parentheses, arguments, chains of OR, AND, NOT, comparisons and
    // signs, nested scripts): a text beyond it fails like a syntax error instead of exhausting the stack.
    static const int MaxNesting = 2000;
    // How many passes a FOR loop runs at most, directly evaluated or compiled.
    static const int MaxForPasses = 99999;

protected:
    // Token state of the lexer; readable by subclasses that override LexScan or DoMacroExpr_a.
    const char* CurPos = nullptr;  // first byte of the current token
    AnsiString TokenText;          // text of the current token (a string's content without quotes)
    int32_t TokenKind = LexNone;
    int32_t TokenLen = 0;          // bytes of the current token in the source
    const char* PrevPos = nullptr;  // start of the previous token
    int32_t PrevLen = 0;

    // Sorted list (byte order) of the interpreter-bound function names, each tagged with its code; filled on
    // the first call.
    std::unique_ptr<TStringList> FuncCodeList;
    // List that compiled commands are appended to; null when not compiling. Not owned.
    TSmCmdInfoList* CmdTarget = nullptr;

    // Runs the function of an interpreter-bound code; false when this interpreter has none for it.
    bool FuncCodeExec(int code, const AnsiString& name, TStringList* args, AnsiString& result);

private:
    bool DoCall(const AnsiString& name, const char* nameStart, const char* nameEnd, AnsiString& value);
    TSmCmdInfo* AddCmd(int32_t kind, const AnsiString& text);
    void AddNumberCmd(const AnsiString& text);
    void FillFuncCodeList();

    // Compiled operations on cells.
    void DoCalc(TSmCell& result, const TSmCell& left, const TSmCell& right, int op);
    AnsiString DoBoolean(const TSmCell& left, const TSmCell& right, const AnsiString& op);
    void GetColmCell(const AnsiString& name, TSmCell& cell);
    void FuncExecCmd(TSmCell& cell, TSmCmdInfo* cmd);
    void DoCmdIf(TSmCell& cell, TSmCmdInfo* cmd);
    void DoCmdGet(TSmCell& cell, TSmCmdInfo* cmd);
    void DoCmdFor(TSmCell& cell, TSmCmdInfo* cmd);
    void DoCmdFolder(TSmCell& cell, TSmCmdInfo* cmd);
    // Reads the remaining argument slots of GET or FOLDER with ScanOnly set, up to the ")" (not passed).
    bool SkipToClose();
    // Evaluates a folder's script text directly with ScanOnly cleared; an empty script yields "".
    bool RunFolderScript(const AnsiString& folderName, AnsiString& value);

    // The tokens of the text a top-level evaluation reads, kept while the same text is evaluated again and
    // again (a row's condition, a computed column): each token is read once, then taken from here. The
    // lexer reads the same bytes the same way wherever it starts, so a token kept for a place is the token
    // it would read there. Only texts up to kMaxTokenText bytes are kept.
    struct CachedToken {
        int32_t kind;
        int32_t len;
        int32_t skip;  // blanks and comments before the token
        AnsiString text;
    };
    static const int kMaxTokenText = 512;
    // Points the cache at p for a top-level evaluation: p when p's text is the one kept (kept from its
    // second evaluation on), else null, the text noted for the next time.
    const char* TokenCacheFor(const char* p);
    // Reads the token at CurPos into the token fields, without the cache.
    void ScanToken();
    std::string tokenText_;                 // the text whose tokens are kept
    int tokenUses_ = 0;                     // evaluations of tokenText_ in a row
    std::vector<int32_t> tokenAt_;          // per byte offset: index into tokens_, -1 when not read yet
    std::vector<CachedToken> tokens_;
    const char* tokenBase_ = nullptr;       // where tokenText_ lies during an evaluation; null otherwise

    // The argument list and source positions of the calls being read or run, one pair per depth of nested
    // calls, kept from call to call: a call makes no list, and its arguments' items reuse the list's block. A
    // call's pair is emptied when the call ends (CCallLists).
    struct CallLists {
        TStringList args;
        TList positions;
    };
    std::vector<std::unique_ptr<CallLists>> callLists_;
    int callDepth_ = 0;
    friend class CCallLists;
    // The value stacks of the compiled runs in progress, one per depth of nested runs, kept from run to
    // run (CRunStack).
    std::vector<std::unique_ptr<std::vector<TSmCell>>> runStacks_;
    int runDepth_ = 0;
    friend class CRunStack;

    // The built-in handler of the name looked up last.
    AnsiString lastFuncName_;
    TQvFuncHandler lastFunc_ = nullptr;

    std::unique_ptr<CMacroVars> localVars_;
    int nesting_ = 0;  // current depth of the recursive reading
    friend class CMacroNestingGuard;
};
