// Summary model: summary functions that reach beyond the current cell: the value of a column in a row
// above or below (getrelval), in a given row and block of a plural summary (getsumval) and whether that
// value is blank (sumspace), and the setting of the current row's cells or of folder variables (setvalue).
#include <cmath>
#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"

namespace {

// The block number of the column being computed (0 outside a plural summary).
int CurrentBlock(const CSumMacro* m) { return m->CurCap && m->CurCap->Origin ? m->CurCap->SumNameIndex : 0; }

// A row's value of the column with caption index idx: the accumulator's own computed value, else the value
// of the head it is merged into, else the row's cell as it stands (decorations included). own: the value
// is the accumulator's own computed one.
AnsiString RowColumnValue(const CSummaryMod* sum, const CSumMacro* m, const TStringList* row, int idx, bool& own) {
    own = false;
    const CCapInfo* cap = m->SmCapsGet(idx);
    if (!cap || !row) return AnsiString();
    const int p = cap->DstIndex;
    const CSumValList* values = sum->RowValues(row);
    if (const CSumVal* val = values ? values->Get(p) : nullptr) {
        if (val->Flags & CSumVal::FlagValueSet) {
            if (!std::isnan(val->Value)) {
                own = true;
                return FloatToStr(val->Value);
            }
        } else if (val->MergedInto && !std::isnan(val->MergedInto->Value)) {
            return FloatToStr(val->MergedInto->Value);
        }
    }
    return p >= 0 && p < row->Count() ? row->Strings(p) : AnsiString();
}

}  // namespace

AnsiString CSummaryMod::QvFuncGetRelVal(CSumMacro* m, TStringList* args) {
    if (!args || args->Count() < 2) return AnsiString();
    const long long target = static_cast<long long>(m->Count) - 1 + args->Strings(1).ToIntDef(0);
    if (m->RowList && target >= 0 && target < m->RowList->Count()) {
        const int idx = SmGetColmIndex_a(m, args->Strings(0), CurrentBlock(m));
        // A name that is no summary column may be a source column: the folder's getrelval reads it.
        if (idx < 0) return RuleFolder ? RuleFolder->QvFuncGetRelVal(m, args) : AnsiString();
        bool own = false;
        return RowColumnValue(this, m, m->RowList->Get(static_cast<int>(target)), idx, own);
    }
    return args->Count() > 2 ? args->Strings(2) : AnsiString();
}

bool CSummaryMod::GetSumVal(CSumMacro* m, TStringList* args, AnsiString& out) {
    if (!RuleFolder || !args || args->Count() < 1) return false;
    const int block = args->Count() < 2 ? CurrentBlock(m) : args->Strings(1).ToIntDef(1) - 1;
    const int rowNumber = args->Count() < 3 ? m->Count : args->Strings(2).ToIntDef(-1);
    if (args->Count() > 3) out = args->Strings(3);
    if (!m->RowList || rowNumber < 1 || rowNumber > m->RowList->Count()) return false;
    const int idx = SmGetColmIndex_a(m, args->Strings(0), block);
    if (idx < 0) return false;
    bool own = false;
    out = RowColumnValue(this, m, m->RowList->Get(rowNumber - 1), idx, own);
    return own;
}

AnsiString CSummaryMod::QvFuncGetSumVal(CSumMacro* m, TStringList* args) {
    AnsiString out;
    GetSumVal(m, args, out);
    return out;
}

AnsiString CSummaryMod::QvFuncSumSpace(CSumMacro* m, TStringList* args) {
    AnsiString out;
    return GetSumVal(m, args, out) ? "0" : "1";
}

AnsiString CSummaryMod::QvFuncSetValue(CSumMacro* m, TStringList* args) {
    if (!args || args->Count() < 2) return AnsiString();
    TStringList* row = m->CurRow;
    bool applied = false;
    for (int i = 1; i < args->Count(); i += 2) {
        const AnsiString& name = args->Strings(i - 1);
        const AnsiString& value = args->Strings(i);
        const int x = SmGetColmIndex(m, name);
        if (x >= 0 && row && x < row->Count()) {
            row->Put(x, value);
            applied = true;
            CSumValList* values = RowValues(row);
            if (!values || values->Count() <= x) continue;
            // The cell's accumulator starts again from the value, as one of the column being computed.
            auto fresh = std::make_unique<CSumVal>(m->CurCap);
            fresh->Add(value);
            const CCapInfo* cur = m->CurCap;
            const bool numeric = cur && (cur->Type == CCapInfo::TypeInteger || cur->Type == CCapInfo::TypeReal);
            if (numeric && fresh->Num && fresh->Num->Count > 0) {
                fresh->Value = fresh->Num->Sum;
                fresh->Flags |= CSumVal::FlagValueSet;
            }
            if (CSumVal* old = values->Get(x)) {
                // Rewritten in place: the accumulators of the group merged into it keep a valid head and
                // read the new value.
                old->Assign2(fresh.get());
                old->RankTotal = 0;
                old->RunningSum = 0;
            } else {
                values->SetItem(x, fresh.release());
            }
            continue;
        }
        int var = m->VarNames.IndexOf(name);
        if (var < 0) var = m->VarNames.Add(name);
        if (var < 0) continue;
        while (m->VarValues.Count() <= var) m->VarValues.Add(AnsiString());
        m->VarValues.Put(var, value);
        applied = true;
    }
    if (!applied)
        return CFormat("Error in setvalue(%s, %s, ...).", args->Strings(0).c_str(), args->Strings(1).c_str());
    return AnsiString();
}
