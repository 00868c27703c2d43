// Summary model: ranks of a column's values over the whole summary, running totals and shares over a
// range of rows.
#include <algorithm>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "rtl/FloatOverflow.h"
#include "summary/SumFuncFrame.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"

namespace {

// The accumulator at column position p of row, or null.
CSumVal* RankVal(const CSummaryMod* sum, const TStringList* row, int p) {
    CSumValList* values = sum->RowValues(row);
    return values ? values->Get(p) : nullptr;
}

// Shared by both rank functions, which differ only in the getter used at the end. An unknown
// column, a row without the cell at ColCount that holds its accumulators, or a missing accumulator
// gives an empty text.
AnsiString RankAnswer(CSummaryMod* sum, CSumMacro* m, TStringList* args, bool last) {
    if (!args || args->Count() < 1) return AnsiString();
    const CCapInfo* cap = m->SmCapsGet(sum->SmGetColmIndex(m, args->Strings(0)));
    TStringList* row = m->CurRow;
    if (!cap || !row || sum->ColCount >= row->Count()) return AnsiString();
    const int p = cap->DstIndex;
    CSumValList* values = sum->RowValues(row);
    CSumVal* val = values && p < values->Count() ? values->Get(p) : nullptr;
    if (!val) return AnsiString();
    // Must come before the getters, since it fills the rank fields for the whole column, not just
    // this row. It runs on every request; once the column is ranked, the repeat changes nothing.
    sum->Ranking(p);
    AnsiString text;
    if (last)
        val->GetLastRank(text);
    else
        val->GetRank(text);
    return text;
}

}  // namespace

AnsiString CSummaryMod::QvFuncSumRank(CSumMacro* m, TStringList* args) { return RankAnswer(this, m, args, false); }

AnsiString CSummaryMod::QvFuncLastSumRank(CSumMacro* m, TStringList* args) { return RankAnswer(this, m, args, true); }

void CSummaryMod::Ranking(int pos) {
    if (!Caps || !CurDst || pos < 0 || pos >= Caps->Count()) return;
    const CCapInfo* cap = Caps->Get(pos);
    // Other column types are never ranked, so their accumulators keep the rank fields they had.
    if (!cap || (cap->Type != CCapInfo::TypeInteger && cap->Type != CCapInfo::TypeReal)) return;
    struct Entry {
        CSumVal* val;
        double value;
    };
    std::vector<Entry> list;
    double running = 0;
    for (int r = 0; r < CurDst->Count(); ++r) {
        const TStringList* row = CurDst->Get(r);
        if (!row || row->Count() <= ColCount) continue;
        CSumVal* val = RankVal(this, row, pos);
        // Rows skipped here or for lack of numbers get no rank and count neither in RankCount nor
        // in the total.
        if (!val || val->MergedInto) continue;
        double value = 0;
        if (!val->Num || val->Num->Count == 0 || !val->GetDouble(cap, value)) continue;
        // On a repeated call the first row with a number already has its rank, so the loop ends
        // with an empty list and nothing below is written.
        if (val->Rank > 0) break;  // the ranks exist from here on
        running = CheckedAdd(running, value);
        // Set in row order, so it has to happen before the sort; RankTotal later gives every
        // ranked row the final sum.
        val->RunningSum = running;
        list.push_back({val, value});
    }
    // Descending by value; equal values share the best rank (1, 2, 2, 4), so their order does not matter.
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        CSumVal* val = list[static_cast<size_t>(i)].val;
        val->Rank = i > 0 && list[static_cast<size_t>(i)].value == list[static_cast<size_t>(i) - 1].value
                        ? list[static_cast<size_t>(i) - 1].val->Rank
                        : i + 1;
        val->RankCount = count;
        val->RankTotal = running;
    }
}

// Fills the whole range from the current row in one call. For the values 5, 15, 20, mode 0 writes
// 5, 20, 40; mode 2 writes the cumulative percentages 12.5, 50, 100; any other mode writes each
// row's own share, 12.5, 37.5, 50.
AnsiString CSummaryMod::QvFuncAccSumComm(CSumMacro* m, TStringList* args, int mode) {
    CSumFuncFrame f;
    AnsiString answer;
    if (!f.Begin(this, m, args, "Acc", mode, 1, true, answer)) return answer;
    f.ChooseRange(args, 1, true, false);
    const int end = f.RangeEnd();
    double s = 0;
    for (int i = f.Row; i < end; ++i) {
        f.Pad(i);
        CSumVal* val = f.ArgVal(i);
        if (!val) continue;
        double x = 0;
        if (!val->MergedInto && val->GetDouble(f.ArgCap, x)) s = CheckedAdd(s, x);
        // A merged or unreadable accumulator adds nothing but still shows the total so far.
        if (mode == 0) f.Put(i, FloatToStr(s));
    }
    // Shares need the complete sum as divisor, hence the second pass; a zero sum writes no shares.
    if (mode != 0 && s != 0) {
        double t = 0;
        for (int i = f.Row; i < end; ++i) {
            CSumVal* val = f.ArgVal(i);
            if (!val) continue;
            double x = 0;
            const bool read = !val->MergedInto && val->GetDouble(f.ArgCap, x);
            if (read) t = CheckedAdd(t, x);
            if (mode == 2)
                f.Put(i, FloatToStr(CheckedDiv(CheckedMul(100, t), s)));
            else if (read)
                f.Put(i, FloatToStr(CheckedDiv(CheckedMul(100, x), s)));
        }
    }
    return f.Answer();
}
