// Rule folder: the record functions of folder scripts: insert, inserta, update, updatea and delete through
// the folder's data handle. Each checks its arguments, the handle, the table name, the condition and the
// user's right on the table in this order and answers the first failure as its text; success is the empty
// text. Updates and deletes work on a copy of the handle, opened afresh for the call.
#include <memory>

#include "folders/binding/RuleMacro.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/values/CommaText.h"
#include "script/core/MacroGlobals.h"
#include "script/functions/FuncArgs.h"

namespace {

// The record rights the functions need on the table.
constexpr int RightAddRecord = 0x01;
constexpr int RightUpdateRecord = 0x08;
constexpr int RightDeleteRecord = 0x10;

const char* const MsgFewArgs = "引数が足りません";
const char* const MsgNoHandle = "無効な表です";
const char* const MsgNoTable = "表の名前がありません";
const char* const MsgNoCond = "条件がありません";
const char* const MsgNoAddRight = "データを挿入するアクセス権がありません。";
const char* const MsgNoUpdateRight = "データを更新するアクセス権がありません。";
const char* const MsgNoDeleteRight = "データを削除するアクセス権がありません。";


// "Error in Name(a1, a2, ...)." with the first n arguments as given.
AnsiString CallError(const char* function, TStringList* args, int n) {
    AnsiString text = AnsiString("Error in ") + function + "(";
    for (int i = 0; i < n; ++i) text += (i ? ", " : "") + ArgStr(args, i);
    return text + ").";
}

// The pairs' columns of table: a bare name becomes table.column, a name of another table is skipped with
// its value. cols receives the kept names joined by ",", values their values. The number kept.
class TPairs {
public:
    explicit TPairs(const AnsiString& table) : table_(table) {}
    void Add(const AnsiString& column, const AnsiString& value) {
        const AnsiString part = CCapInfo::TableName(column);
        if (!part.IsEmpty() && part != table_) return;
        cols += (values.Count() ? "," : "") + (part.IsEmpty() ? table_ + "." + column : column);
        values.Add(value);
    }
    AnsiString cols;
    TStringList values;

private:
    AnsiString table_;
};

// Pairs from the arguments from `first` on, name and value alternating while both exist.
void PairsFromArgs(TPairs& pairs, TStringList* args, int first) {
    for (int i = first; i + 1 < ArgCount(args); i += 2) pairs.Add(args->Strings(i), args->Strings(i + 1));
}

// Pairs from two comma texts, the i-th column with the i-th value while both have one.
void PairsFromLists(TPairs& pairs, const AnsiString& columns, const AnsiString& values) {
    TStringList names, texts;
    CommaText2List(columns, names);
    CommaText2List(values, texts);
    for (int i = 0; i < names.Count() && i < texts.Count(); ++i) pairs.Add(names.Strings(i), texts.Strings(i));
}

// The checks shared by every function: enough arguments, a data handle, a table name, a condition (when
// condArg is not negative) and the right. Empty when all pass.
AnsiString Check(CDbHandle* handle, TStringList* args, int minArgs, int condArg, int right, const char* noRight) {
    if (ArgCount(args) < minArgs) return MsgFewArgs;
    if (!handle) return MsgNoHandle;
    if (ArgStr(args, 0).IsEmpty()) return MsgNoTable;
    if (condArg >= 0 && ArgStr(args, condArg).IsEmpty()) return MsgNoCond;
    if (!handle->CheckAccess(ArgStr(args, 0), right)) return noRight;
    return AnsiString();
}

// Update on a fresh copy of handle.
bool UpdateOnCopy(CDbHandle* handle, TPairs& pairs, const AnsiString& table, const AnsiString& cond) {
    std::unique_ptr<CDbHandle> copy(handle->Clone());
    return copy && copy->Update(pairs.cols, table, &pairs.values, cond);
}

}  // namespace

AnsiString CRuleFolder::QvFuncInsert(CRuleMacro*, TStringList* args) {
    const uint32_t start = QvStatTick();
    CDbHandle* handle = GetDbHandle();
    const AnsiString refused = Check(handle, args, 3, -1, RightAddRecord, MsgNoAddRight);
    if (!refused.IsEmpty()) return refused;
    QvStatAdd(st_RuleFolder_ar, 0, 1);
    TPairs pairs(ArgStr(args, 0));
    PairsFromArgs(pairs, args, 1);
    QvStatAdd(st_RuleFolder_ar, 1, static_cast<int32_t>(QvStatTick() - start));
    const bool ok = handle->Insert(pairs.cols, ArgStr(args, 0), &pairs.values);
    QvStatAdd(st_RuleFolder_ar, 2, static_cast<int32_t>(QvStatTick() - start));
    return ok ? AnsiString() : CallError("Insert", args, 3);
}

AnsiString CRuleFolder::QvFuncInsertA(CRuleMacro*, TStringList* args) {
    CDbHandle* handle = GetDbHandle();
    const AnsiString refused = Check(handle, args, 3, -1, RightAddRecord, MsgNoAddRight);
    if (!refused.IsEmpty()) return refused;
    TPairs pairs(ArgStr(args, 0));
    PairsFromLists(pairs, ArgStr(args, 1), ArgStr(args, 2));
    if (pairs.values.Count() == 0 || !handle->Insert(pairs.cols, ArgStr(args, 0), &pairs.values))
        return CallError("Insert", args, 3);
    return AnsiString();
}

AnsiString CRuleFolder::QvFuncUpdate(CRuleMacro*, TStringList* args) {
    CQvStatTimer timer(st_RuleFolder_ar, 4);
    CDbHandle* handle = GetDbHandle();
    const AnsiString refused = Check(handle, args, 4, 1, RightUpdateRecord, MsgNoUpdateRight);
    if (!refused.IsEmpty()) return refused;
    QvStatAdd(st_RuleFolder_ar, 3, 1);
    TPairs pairs(ArgStr(args, 0));
    PairsFromArgs(pairs, args, 2);
    return UpdateOnCopy(handle, pairs, ArgStr(args, 0), ArgStr(args, 1)) ? AnsiString() : CallError("Update", args, 4);
}

AnsiString CRuleFolder::QvFuncUpdateA(CRuleMacro*, TStringList* args) {
    CDbHandle* handle = GetDbHandle();
    const AnsiString refused = Check(handle, args, 4, 1, RightUpdateRecord, MsgNoUpdateRight);
    if (!refused.IsEmpty()) return refused;
    TPairs pairs(ArgStr(args, 0));
    PairsFromLists(pairs, ArgStr(args, 2), ArgStr(args, 3));
    if (pairs.values.Count() == 0 || !UpdateOnCopy(handle, pairs, ArgStr(args, 0), ArgStr(args, 1)))
        return CallError("Update", args, 4);
    return AnsiString();
}

AnsiString CRuleFolder::QvFuncDelete(CRuleMacro*, TStringList* args) {
    CDbHandle* handle = GetDbHandle();
    const AnsiString refused = Check(handle, args, 2, 1, RightDeleteRecord, MsgNoDeleteRight);
    if (!refused.IsEmpty()) return refused;
    std::unique_ptr<CDbHandle> copy(handle->Clone());
    if (!copy || !copy->Delete(ArgStr(args, 0), ArgStr(args, 1))) return CallError("Delete", args, 2);
    return AnsiString();
}
