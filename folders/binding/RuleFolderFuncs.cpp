// Rule folder: the folder script function table and its dispatch, and the functions over the binding's rows
// and variables (setvalue, scene, getrelval, count, maxcount).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/binding/ScriptHooks.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/Thread.h"
#include "script/QvStrMacro.h"
#include "script/core/MacroGlobals.h"
#include "script/functions/FuncArgs.h"
#include "script/crypto/QvCipherFuncs.h"

namespace {

// Resolves a function name used in a folder script to an id through a name table, then hands the
// call to the handler for that id. Row, record, log, mail and cipher functions are called
// directly; the remaining ids go to the window hook on the main thread. The handlers for setvalue,
// scene, getrelval, count and maxcount work on the binding's state (Stage, Rows, Count, MaxCount,
// SetRow, CurRow), which the runner has to fill before the script starts. The table is sorted in
// place on first use, so lookups must go through SortedFuncs.
struct TFuncEntry {
    const char* name;
    int id;
};

// Ids of the functions answered here; the ids of the window functions are those of TScriptHooks.
enum {
    // Unnumbered entries count on from the last explicit value, so FnEncode = 27 makes FnHex2Bin
    // 38. These must equal the numbers in g_funcs; a name inserted in the middle shifts all behind
    // it up to the next explicit value.
    FnSetValue = 1, FnScene, FnInsert, FnInsertA, FnUpdate, FnUpdateA, FnDelete, FnGetRelVal, FnCount, FnMaxCount,
    FnLogPrint = 11, FnResearch = 15, FnColAverage = 16, FnSendMail = 26,
    FnEncode = 27, FnDecode, FnDigest, FnCombine, FnCombineKey, FnEncodeBs64, FnDecodeBs64, FnBs642Hex, FnHex2Bs64,
    FnHex2Dec, FnDec2Hex, FnHex2Bin,
};

// Two names may share an id, as "setvalue" and "set" do, but a name may appear only once, since
// the binary search stops at one entry. Id 0 is reserved for "not found".
TFuncEntry g_funcs[] = {
    {"setvalue", 1}, {"set", 1}, {"scene", 2}, {"実行場面", 2}, {"insert", 3}, {"inserta", 4}, {"update", 5},
    {"updatea", 6}, {"delete", 7}, {"getrelval", 8}, {"前後カラム値", 8}, {"count", 9}, {"maxcount", 10},
    {"logprint", 11}, {"ログ出力", 11}, {"inputbox", 12}, {"インプットボックス", 12}, {"messagebox", 13},
    {"メッセージボックス", 13}, {"docopen", 14}, {"文書開き", 14}, {"research", 15}, {"再検索", 15},
    {"col.ave", 16}, {"列.平均", 16}, {"print", 17}, {"印刷", 17}, {"cardsave", 18}, {"カード保存", 18},
    {"cardadd", 19}, {"カード追加", 19}, {"cardnosave", 20}, {"カード保存無視", 20}, {"cardclose", 21},
    {"カード閉", 21}, {"getchecked", 22}, {"setchecked", 23}, {"getdroplist", 24}, {"setdroplist", 25},
    {"sendmail", 26}, {"メール送信", 26}, {"encode", 27}, {"decode", 28}, {"digest", 29}, {"combine", 30},
    {"combinekey", 31}, {"encodebs64", 32}, {"decodebs64", 33}, {"bs642hex", 34}, {"hex2bs64", 35},
    {"hex2dec", 36}, {"dec2hex", 37}, {"hex2bin", 38}, {"selefol", 39}, {"フォルダ選択", 39}, {"getfollist", 40},
    {"setnoleftclick", 41}, {"cardbutton", 42}, {"getprefol", 43}, {"getupfol", 44}, {"getrelfol", 45},
    {"setfolcond", 46}, {"readcsv", 47}, {"csv取込", 47},
};

// Sorted by the unsigned bytes of the names once, before the first lookup; read-only after.
const TFuncEntry* SortedFuncs() {
    // Initialising a local static runs the sort exactly once; threads arriving at the same time
    // wait until it has finished, so none searches a half-sorted table.
    static const bool sorted = [] {
        std::sort(std::begin(g_funcs), std::end(g_funcs),
                  [](const TFuncEntry& a, const TFuncEntry& b) { return std::strcmp(a.name, b.name) < 0; });
        return true;
    }();
    (void)sorted;
    return g_funcs;
}

// The id of a function name, 0 when it is none.
int FuncId(const AnsiString& name) {
    const TFuncEntry* first = SortedFuncs();
    const TFuncEntry* last = first + std::size(g_funcs);
    // The search must use the same strcmp order as the sort. For an unknown name it yields the
    // next greater entry or last, hence the end and equality tests below.
    const TFuncEntry* it = std::lower_bound(
        first, last, name.c_str(), [](const TFuncEntry& e, const char* key) { return std::strcmp(e.name, key) < 0; });
    return it != last && std::strcmp(it->name, name.c_str()) == 0 ? it->id : 0;
}


}  // namespace

AnsiString CRuleFolder::RmFuncExec(CRuleMacro* binding, bool& found, const AnsiString& name, TStringList* args) {
    const int id = FuncId(name);
    // Many known functions answer the empty text too, so only found tells the caller that the name
    // is not a function.
    found = id != 0;
    if (!found) return AnsiString();
    switch (id) {
        case FnSetValue: return QvFuncSetValue(binding, args);
        case FnScene: return QvFuncScene(binding, args);
        case FnInsert: return QvFuncInsert(binding, args);
        case FnInsertA: return QvFuncInsertA(binding, args);
        case FnUpdate: return QvFuncUpdate(binding, args);
        case FnUpdateA: return QvFuncUpdateA(binding, args);
        case FnDelete: return QvFuncDelete(binding, args);
        case FnGetRelVal: return QvFuncGetRelVal(binding, args);
        case FnCount: return QvFuncCount(binding, args);
        case FnMaxCount: return QvFuncMaxCount(binding, args);
        case FnLogPrint: return QvFuncLogPrint(binding, args);
        case FnSendMail: return QvFuncSendMail(binding, args);
        case FnResearch: return QvFuncResearch(binding, args);
        case FnColAverage: return QvFuncColAverage(binding, args);
        case FnEncode: return TQvCipherFuncs::QvFuncEncode(args);
        case FnDecode: return TQvCipherFuncs::QvFuncDecode(args);
        case FnDigest: return TQvCipherFuncs::QvFuncDigest(args);
        case FnCombine: return TQvCipherFuncs::QvFuncCombine(args);
        case FnCombineKey: return TQvCipherFuncs::QvFuncCombineKey(args);
        case FnEncodeBs64: return TQvCipherFuncs::QvFuncEncodeBs64(args);
        case FnDecodeBs64: return TQvCipherFuncs::QvFuncDecodeBs64(args);
        case FnBs642Hex: return TQvCipherFuncs::QvFuncBs642Hex(args);
        case FnHex2Bs64: return TQvCipherFuncs::QvFuncHex2Bs64(args);
        case FnHex2Dec: return TQvCipherFuncs::QvFuncHex2Dec(args);
        case FnDec2Hex: return TQvCipherFuncs::QvFuncDec2Hex(args);
        case FnHex2Bin: return TQvCipherFuncs::QvFuncHex2Bin(args);
        // Table ids without a case above land here, for example 12 (inputbox) or 47 (readcsv).
        default: {
            // The windows' functions; without windows they have nothing to show and answer the empty text.
            // They touch windows, so a script on a worker calls them on the GUI thread.
            if (!ScriptHooks().WindowFunc) return AnsiString();
            AnsiString answer;
            // The lambda writes to the local answer by reference and answer is returned right
            // after, so this relies on RunOnMainThread coming back only when the call is done.
            RunOnMainThread([&] { answer = ScriptHooks().WindowFunc(binding, id, name, args); });
            return answer;
        }
    }
}

// Takes name and value pairs. A name that is a column with a cell in SetRow changes that cell; any
// other becomes a variable of the binding, which RmGetColmValue reads back.
AnsiString CRuleFolder::QvFuncSetValue(CRuleMacro* binding, TStringList* args) {
    if (!binding || ArgCount(args) < 2) return AnsiString();
    QvStatAdd(st_RuleFolder_ar, 5, 1);
    CQvStatTimer timer(st_RuleFolder_ar, 6);
    // A last name without a value is ignored: with 5 arguments the pairs at 0 and 2 are handled
    // and the loop ends at i = 4.
    for (int i = 0; i + 1 < args->Count(); i += 2) {
        const AnsiString name = args->Strings(i);
        const AnsiString value = args->Strings(i + 1);
        int index = -1;
        if (binding->ColNames) {
            // The name is tried as given first, and only then in the form that ColumnName makes of
            // it.
            index = binding->ColNames->IndexOf(name);
            if (index < 0) index = binding->ColNames->IndexOf(CCapInfo::ColumnName(name));
        }
        TStringList* row = binding->SetRow;
        // If there is no row, or the row is too short for the column, control falls through to the
        // variables below.
        if (index >= 0 && row && index < row->Count()) {
            row->Put(index, value);
            // A changed cell of the current row changes the computed columns that read it.
            if (binding->Stage != RfCmdSumMenu && row == binding->CurRow) {
                // The formulas get a binding of their own, so the Stage and Count of the running
                // script stay untouched. EvalFreeCol_a stores results with Put and not through
                // setvalue, so storing them starts no further recalculation.
                CRuleMacro again(this);
                again.Stage = RfCmdMenu;
                again.SetCaps(binding->Caps);
                again.CurRow = row;
                EvalFreeCol_a(&again);
            }
            continue;
        }
        // VarNames and VarValues run in parallel by index; the values are padded up to var before
        // Put so that the slot exists.
        int var = binding->VarNames.IndexOf(name);
        if (var < 0) var = binding->VarNames.Add(name);
        while (binding->VarValues.Count() <= var) binding->VarValues.Add(AnsiString());
        binding->VarValues.Put(var, value);
    }
    return AnsiString();
}

// Lets one script serve several stages by asking which one started it.
AnsiString CRuleFolder::QvFuncScene(CRuleMacro* binding, TStringList*) {
    return binding ? RfCmdStageName(binding->Stage) : AnsiString();
}

// Arguments are the column, the row offset from the current row, and an optional text for rows
// outside the list.
AnsiString CRuleFolder::QvFuncGetRelVal(CRuleMacro* binding, TStringList* args) {
    if (!binding || ArgCount(args) < 2) return AnsiString();
    const int offset = StrToIntDef(args->Strings(1), 0);
    // Count is 1-based and the list 0-based: at Count 3, offset -1 gives index 1, the second row.
    // An offset that is not a number counts as 0, the current row.
    const long index = static_cast<long>(binding->Count) + offset - 1;
    CStringsList* rows = binding->Rows;
    if (!rows || index < 0 || index >= rows->Count()) return ArgStr(args, 2);
    const int col = binding->ColumnIndex(args->Strings(0));
    TStringList* row = rows->Get(static_cast<int>(index));
    // The third argument covers only a missing row; an unknown column or a missing cell gives the
    // empty text.
    return col >= 0 && row && col < row->Count() ? row->Strings(col) : AnsiString();
}

// The row number is 1-based and set by the runner: DoCommand_b on index 4 of 10 rows gives count 5
// and maxcount 10, while DoCommand_a gives 1 for both.
AnsiString CRuleFolder::QvFuncCount(CRuleMacro* binding, TStringList*) {
    return binding ? IntToStr(binding->Count) : AnsiString();
}

AnsiString CRuleFolder::QvFuncMaxCount(CRuleMacro* binding, TStringList*) {
    return binding ? IntToStr(binding->MaxCount) : AnsiString();
}

// The script gets the empty text whether or not a hook is installed, so it cannot tell if a search
// took place.
AnsiString CRuleFolder::QvFuncResearch(CRuleMacro* binding, TStringList*) {
    if (ScriptHooks().Research) ScriptHooks().Research(binding);
    return AnsiString();
}

AnsiString CRuleFolder::QvFuncColAverage(CRuleMacro*, TStringList*) { return AnsiString(); }
