// Summary model: moving sums and averages of a column over a window of the last n rows, the window
// restarting where the range (the rows that agree on the range column and the columns left of it)
// changes. The whole row list is computed when the first row asks; every other row reads its result.
#include <deque>

#include "folders/columns/CapInfo.h"
#include "rtl/FloatOverflow.h"
#include "summary/SumFuncFrame.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"

namespace {

// One row's place in the window: whether its accumulator could be read, and the number read.
struct TWindowEntry {
    bool readable = false;
    double value = 0;
};

const AnsiString& MovingCell(const TStringList* row, int pos) {
    static const AnsiString none;
    return row && pos < row->Count() ? row->Strings(pos) : none;
}

// Whether two rows belong to one range: their cells from position 0 to the range column's agree. A range
// is a run of adjacent rows, so each row is compared with the one before it.
bool SameRange(const TStringList* a, const TStringList* b, int rangePos) {
    for (int p = 0; p <= rangePos; ++p)
        if (MovingCell(a, p) != MovingCell(b, p)) return false;
    return true;
}

}  // namespace

AnsiString CSummaryMod::MovingComm(CSumMacro* m, TStringList* args, bool avg) {
    CSumFuncFrame f;
    AnsiString answer;
    if (!f.Begin(this, m, args, "Mov", avg ? 1 : 0, 1, true, answer)) return answer;
    const int n = args->Count() > 1 ? args->Strings(1).ToIntDef(1) : 1;
    const bool fullOnly = args->Count() > 2 && args->Strings(2).ToIntDef(0) == 1;
    f.ChooseRange(args, 3, false, true);

    // The list is (re)written for every row, from the first.
    CStringsList* rows = m->RowList;
    std::vector<AnsiString>& results = f.Attach();
    results.assign(static_cast<size_t>(rows->Count()), AnsiString());
    std::deque<TWindowEntry> window;
    const TStringList* previous = nullptr;
    for (int i = 0; i < rows->Count(); ++i) {
        const TStringList* row = rows->Get(i);
        if (f.RangePos >= 0 && (i == 0 || !SameRange(previous, row, f.RangePos))) window.clear();
        previous = row;
        TWindowEntry entry;
        if (const CSumVal* val = f.ArgVal(i)) entry.readable = val->GetDouble(f.ArgCap, entry.value);
        window.push_back(entry);
        if (fullOnly && static_cast<int>(window.size()) < n) continue;
        if (static_cast<int>(window.size()) > n) window.pop_front();
        // A row without a value of its own shows nothing, but keeps its place in the later windows.
        if (window.empty() || !window.back().readable) continue;
        double s = window.back().value;
        int w = 1;
        for (size_t k = 0; k + 1 < window.size(); ++k) {
            if (!window[k].readable) continue;
            s = CheckedAdd(s, window[k].value);
            ++w;
        }
        if (avg) s /= w;
        results[static_cast<size_t>(i)] = FloatToStr(s);
    }
    return f.Answer();
}
