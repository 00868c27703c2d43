// Summary model: statistics of a column over the range of rows the current row belongs to: count, sum,
// average, maximum, minimum and rank within the range, population variance and standard deviation,
// correlation and regression slope.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "query/util/QvuStats.h"
#include "rtl/FloatOverflow.h"
#include "summary/SumFuncFrame.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"

namespace {

// Writes text into every row of the range from the current row on.
void PutRange(CSumFuncFrame& f, int end, const AnsiString& text) {
    for (int i = f.Row; i < end; ++i) f.Put(i, text);
}

}  // namespace

AnsiString CSummaryMod::QvFuncSumComm(CSumMacro* m, TStringList* args, int mode) {
    CSumFuncFrame f;
    AnsiString answer;
    if (!f.Begin(this, m, args, "Sum", mode, 1, true, answer)) return answer;
    f.ChooseRange(args, 1, true, true);
    const int end = f.RangeEnd();
    // The readable values with their rows (a merged accumulator reads its head and counts like any other).
    std::vector<std::pair<double, int>> read;
    double s = 0, max = 0, min = 0;
    for (int i = f.Row; i < end; ++i) {
        f.Pad(i);
        CSumVal* val = f.ArgVal(i);
        double v = 0;
        if (!val || !val->GetDouble(f.ArgCap, v)) continue;
        if (read.empty()) max = min = v;
        max = std::max(max, v);
        min = std::min(min, v);
        s = CheckedAdd(s, v);
        read.emplace_back(v, i);
    }
    const int c = static_cast<int>(read.size());
    if (c == 0) return AnsiString();
    if (mode == 5) {
        // Rank: 1 + the number of values strictly greater, through the values in descending order.
        std::vector<double> sorted;
        sorted.reserve(read.size());
        for (const auto& e : read) sorted.push_back(e.first);
        std::sort(sorted.begin(), sorted.end(), std::greater<double>());
        for (const auto& e : read) {
            const auto greater = std::lower_bound(sorted.begin(), sorted.end(), e.first, std::greater<double>());
            f.Put(e.second, AnsiString(std::to_string(1 + (greater - sorted.begin()))));
        }
        return f.Answer();
    }
    AnsiString text;
    switch (mode) {
        case 0: text = AnsiString(std::to_string(c)); break;
        case 1: text = FloatToStr(s); break;
        case 2: text = FloatToStr(s / c); break;
        case 3: text = FloatToStr(max); break;
        default: text = FloatToStr(min); break;
    }
    PutRange(f, end, text);
    return text;
}

AnsiString CSummaryMod::QvFuncVariComm(CSumMacro* m, TStringList* args, int mode) {
    CSumFuncFrame f;
    AnsiString answer;
    if (!f.Begin(this, m, args, "Vari", mode, 1, false, answer)) return answer;
    f.ChooseRange(args, 1, true, true);
    const int end = f.RangeEnd();
    CQvuBuf<double> values;
    for (int i = f.Row; i < end; ++i) {
        CSumVal* val = f.ArgVal(i);
        double v = 0;
        if (val && val->GetDouble(f.ArgCap, v)) values.Add(v);
    }
    double v = 0;
    if (!QvuVariance(values, v)) return AnsiString();
    if (std::isinf(v)) RaiseFloatOverflow();  // the squares exceed the double range
    if (mode == 2) v = std::sqrt(v);
    const AnsiString text = FloatToStr(v);
    PutRange(f, end, text);
    return text;
}

AnsiString CSummaryMod::QvFuncCoefficient(CSumMacro* m, TStringList* args, int mode) {
    CSumFuncFrame f;
    AnsiString answer;
    if (!f.Begin(this, m, args, "Coef", mode, 1, false, answer)) return answer;
    int xIdx = args->Count() > 1 ? SmGetColmIndex(m, args->Strings(1)) : -1;
    const CCapInfo* xCap = m->SmCapsGet(xIdx);
    if (xCap && xCap->Viewpoint) xCap = nullptr;
    f.ChooseRange(nullptr, 0, false, true);
    const int end = f.RangeEnd();
    CQvuBuf<double> xs, ys;
    for (int i = f.Row; i < end; ++i) {
        CSumVal* yVal = f.ArgVal(i);
        double y = 0;
        if (!yVal || !yVal->GetDouble(f.ArgCap, y)) continue;
        CSumVal* xVal = xCap ? f.ValAt(i, xIdx) : nullptr;
        double x = 0;
        if (!xVal || !xVal->GetDouble(xCap, x)) x = i - f.Row + 1;  // the row's place in the range
        ys.Add(y);
        xs.Add(x);
    }
    double r = 0, intercept = 0;
    const bool ok = mode == 0 ? QvuCorrelationCoefficient(xs, ys, r) : QvuLinearRegression(xs, ys, r, intercept);
    // No values, or all x (or all y) equal: the quotient has no value and the answer stays empty.
    if (!ok || !std::isfinite(r)) return AnsiString();
    const AnsiString text = FloatToStr(r);
    PutRange(f, end, text);
    return text;
}
