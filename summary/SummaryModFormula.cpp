// Summary model: formula columns. Each formula column's cells are computed row by row in a summary macro
// context (CSumMacro), in caption order, after the sums are in; the formula totals of subtotal and
// grand-total rows are evaluated on the total row alone.
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/Exceptions.h"
#include "summary/BorrowedRows.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"
#include "summary/values/OverflowReport.h"

namespace {

// Sets a context up for summary formulas: names are headings first, source-column names resolve through
// srcCaps, no record and no row yet, captions caps, the formulas running over rows.
void SetUpContext(CSumMacro& m, CCapInfoList* srcCaps, CCapInfoList* caps, CStringsList* rows) {
    m.EvalKind = 3;
    m.SetCaps(srcCaps);
    m.SetRecord(nullptr);
    m.Count = 0;
    m.SetSmCaps(caps);
    m.RowList = rows;
}

bool IsFormulaColumn(const CCapInfo* cap) {
    return cap && cap->DstIndex >= 0 && (cap->Flags & CCapInfo::FlagSumExtension) &&
           !(cap->Flags & CCapInfo::FlagDerived) && !cap->Formula.IsEmpty();
}

}  // namespace

bool CSummaryMod::ReadsSourceRecords() const {
    if (!Caps) return false;
    for (int c = 0; c < Caps->Count(); ++c)
        if (IsFormulaColumn(Caps->Get(c))) return true;
    return false;
}

void CSummaryMod::EvalFreeCols() {
    try {
        EvalFreeCols_g();
    } catch (const EOverflow&) {
        ReportSumOverflow("EvalFreeCols");
    }
}

void CSummaryMod::EvalFreeCols_g() {
    if (!RuleFolder || !Caps || !CurDst) return;
    CSumMacro m(this);
    SetUpContext(m, SrcCaps, Caps, CurDst);
    // A summary over a summary table may carry the formula column's value in its source records.
    const bool ownCaps = RuleFolder->CapInfoList && RuleFolder->SumCapInfoList;
    for (int c = 0; c < Caps->Count(); ++c) {
        CCapInfo* cap = Caps->Get(c);
        if (!IsFormulaColumn(cap)) continue;
        m.SetColName(cap->Name);
        m.CurCap = cap;
        const int lookup = SrcCaps && SrcCaps->Count() > 0 && ownCaps
                               ? SrcCaps->GetByDbName(AnsiString(CCapInfo::SumTable) + "." + cap->Name)
                               : -1;
        const AnsiString formula = cap->Formula;  // a formula may change the captions it runs over
        const int pos = cap->DstIndex;
        for (int d = 0; d < CurDst->Count(); ++d) {
            TStringList* row = CurDst->Get(d);
            if (!row || row->Count() <= pos) continue;
            CSumValList* values = RowValues(row);
            // Only records the listing still keeps (SrcListValid) are read.
            TList* sources = GetSrcList(row);
            TStringList* record =
                sources && sources->Count() > 0 ? static_cast<TStringList*>(sources->Items(0)) : nullptr;
            m.SetRecord(record);
            m.Count = d + 1;
            m.CurRow = row;
            AnsiString text;
            if (lookup >= 0 && record && record->Count() > lookup) text = record->Strings(lookup);
            if (text.IsEmpty()) {
                int consumed = 0;
                if (!m.GetMacroExpr(formula.c_str(), consumed, text)) continue;
            }
            if (values && values->Get(pos)) {
                delete values->Get(pos);
                auto* val = new CSumVal(cap);
                values->SetItem(pos, val);
                val->Add(text);
                const bool numeric = cap->Type == CCapInfo::TypeInteger || cap->Type == CCapInfo::TypeReal;
                if (numeric && val->Num && val->Num->Count > 0) {
                    val->Value = val->Num->Sum;
                    val->Flags |= CSumVal::FlagValueSet;
                }
                const bool shown = !FlagRatio || (cap->Flags & CCapInfo::FlagAddOnColumn);
                row->Put(pos, shown ? text : AnsiString());
            } else {
                row->Put(pos, text);
            }
        }
    }
    m.SetRecord(nullptr);
}

bool CSummaryMod::EvalTotalFormula(CCapInfoList* caps, TStringList* sumRow, CCapInfo* cap, AnsiString& text) {
    if (!RuleFolder || !caps || !sumRow || !cap || cap->Formula.IsEmpty()) return false;
    CBorrowedRows one;
    one.Add(sumRow);
    const int savedColCount = ColCount;
    ColCount = caps->Count();  // the total row's value list sits after one cell per caption
    CSumMacro m(this);
    SetUpContext(m, SrcCaps, caps, &one);
    m.Count = 1;
    m.SetColName(cap->Name);
    m.CurCap = cap;
    m.CurRow = sumRow;
    const AnsiString formula = cap->Formula;
    int consumed = 0;
    AnsiString value;
    bool ok = false;
    try {
        ok = m.GetMacroExpr(formula.c_str(), consumed, value);
    } catch (const EOverflow&) {
        ReportSumOverflow("InsertSubTotRows");
    }
    ColCount = savedColCount;
    if (ok) text = value;
    return ok;
}
