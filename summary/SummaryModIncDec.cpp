// Summary model: change rates and change counts at the end of a group's series of values (the rows of the
// group in their shown order, the latest last): by how many percent the latest value differs from a
// comparison value, and for how many steps the values have been rising or falling up to it. The series
// walk and its change step serve the change classes across plural summaries too.
#include <algorithm>
#include <cmath>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "rtl/FloatOverflow.h"
#include "rtl/FormatFloat.h"
#include "summary/SumFuncFrame.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"

namespace {

// Rates are written in fixed notation with 18 digits after the decimal point.
const char* const RatePicture = "0.000000000000000000";

// Entry i of a series read with its caption; false when it has no number.
bool ReadEntry(TList* accs, TList* caps, int i, double& value) {
    const auto* val = static_cast<const CSumVal*>(accs->Items(i));
    const auto* cap = i < caps->Count() ? static_cast<const CCapInfo*>(caps->Items(i)) : nullptr;
    return val && val->GetDouble(cap, value);
}

// The earlier entries of a series: 0 .. n - 2, n being the length of the shorter list.
int EarlierCount(TList* accs, TList* caps) {
    const int n = accs && caps ? std::min(accs->Count(), caps->Count()) : 0;
    return n > 0 ? n - 1 : 0;
}

void MoveFromZero(int& run) { run += run > 0 ? 1 : -1; }

}  // namespace

int CSummaryMod::KaisuSub(double& ref, double& out, double& cur, double tol, int type, int& run, int* tallies) {
    int own[2] = {0, 0};
    if (!tallies) tallies = own;
    const bool level = std::fabs(cur - ref) <= std::fabs(ref * tol);
    if (!level) {
        if (run == 0) {
            run = ref > cur ? tallies[0] + 1 : -(tallies[1] + 1);
            out = cur;
            return 1;
        }
        if ((ref > cur && run < 0) || (ref < cur && run > 0)) return -1;
        MoveFromZero(run);
        return 1;
    }
    switch (type) {
        case 0: return -1;
        case 1:
            if (run == 0) return 0;
            MoveFromZero(run);
            return 1;
        case 3:
            if (run == 0) {
                // Before a trend is known the small steps are tallied by direction; the first real change
                // takes those of its own direction into its run.
                if (ref > cur) ++tallies[0];
                if (cur > ref) ++tallies[1];
                return 0;
            }
            if ((run > 0 && ref > cur) || (run < 0 && cur > ref)) {
                MoveFromZero(run);
                return 1;
            }
            return 0;
        default: return 0;
    }
}

int CSummaryMod::CountKaisu(TList* accs, TList* caps, double tol, double latest, double& out, int type, int avg,
                            int& run, int& start) {
    run = 0;
    start = -1;
    int tallies[2] = {0, 0};
    double ref = latest;
    int k = 0;
    const int earlier = EarlierCount(accs, caps);
    // With averaging each earlier value stands for the average of the readable values up to it.
    std::vector<double> averages;
    if (avg == 1) {
        averages.resize(static_cast<size_t>(earlier));
        double sum = 0;
        int count = 0;
        for (int i = 0; i < earlier; ++i) {
            double v = 0;
            if (ReadEntry(accs, caps, i, v)) {
                sum = CheckedAdd(sum, v);
                ++count;
            }
            averages[static_cast<size_t>(i)] = count > 0 ? sum / count : 0;
        }
    }
    for (int i = earlier - 1; i >= 0; --i) {
        double cur = 0;
        if (!ReadEntry(accs, caps, i, cur)) continue;
        if (k == 0) start = i;
        if (avg == 1) cur = averages[static_cast<size_t>(i)];
        if (k == 0) out = cur;
        ++k;
        const int step = KaisuSub(ref, out, cur, tol, type, run, tallies);
        if (step == -1) break;
        if (step == 1) {
            ref = cur;
            start = i;
        }
    }
    return k;
}

int CSummaryMod::OutlineSub(TList* accs, TList* caps, double tol, double latest, double& out, int steptype, int kind,
                            int& run) {
    const int earlier = EarlierCount(accs, caps);
    double v = 0;
    switch (kind) {
        case 0:  // the previous value
            for (int i = earlier - 1; i >= 0; --i)
                if (ReadEntry(accs, caps, i, v)) {
                    out = v;
                    return 1;
                }
            return 0;
        case 2:  // the first value
            for (int i = 0; i < earlier; ++i)
                if (ReadEntry(accs, caps, i, v)) {
                    out = v;
                    return 1;
                }
            return 0;
        case 3: {  // the value where the last run began
            double first = 0;
            int start = -1;
            CountKaisu(accs, caps, tol, latest, first, steptype, 0, run, start);
            for (int i = start >= 0 ? start : earlier - 1; i >= 0; --i)
                if (ReadEntry(accs, caps, i, v)) {
                    out = v;
                    return 1;
                }
            return 0;
        }
        default: {  // the average of the earlier values
            double sum = 0;
            int count = 0;
            for (int i = 0; i < earlier; ++i)
                if (ReadEntry(accs, caps, i, v)) {
                    sum = CheckedAdd(sum, v);
                    ++count;
                }
            if (count > 0) out = sum / count;
            return count;
        }
    }
}

AnsiString CSummaryMod::IncDecComm(CSumMacro* m, TStringList* args, int mode) {
    CSumFuncFrame f;
    AnsiString answer;
    if (!f.Begin(this, m, args, "Inc", mode, 3, false, answer)) return answer;
    // The group is the range of the second viewpoint left of the column; the series runs along the inner
    // one.
    f.ChooseRange(nullptr, 0, false, true);
    if (f.RangePos < 0) return AnsiString();
    double fallback = 0;
    const bool hasFallback = args->Count() > 3 && CCapInfo::Str2Double(&fallback, args->Strings(3));

    const int end = f.RangeEnd();
    TList accs, caps;
    for (int i = f.Row; i < end; ++i)
        if (CSumVal* val = f.ArgVal(i)) {
            accs.Add(val);
            caps.Add(f.ArgCap);
        }
    if (accs.Count() == 0) return AnsiString();
    double latest = 0;
    if (!static_cast<CSumVal*>(accs.Last())->GetDouble(f.ArgCap, latest))
        return hasFallback ? FloatToStr(fallback == 0 ? 0 : -fallback) : AnsiString();

    const int kind = args->Strings(1).ToIntDef(1) - 1;
    const double tol = args->Strings(2).ToIntDef(0) / 100.0;
    int run = 0;
    int found = 0;
    AnsiString text;
    if (mode == 0) {
        double base = 0;
        found = OutlineSub(&accs, &caps, tol, latest, base, 3, kind, run);
        // A comparison value of 0 has no rate.
        if (found != 0 && base != 0)
            text = FormatFloat(RatePicture, CheckedDiv(CheckedMul(100, CheckedSub(latest, base)), std::fabs(base)));
    } else {
        double out = 0;
        int start = -1;
        found = CountKaisu(&accs, &caps, tol, latest, out, 3, kind % 2, run, start);
        if (found != 0) text = AnsiString(std::to_string(run));
    }
    if (found == 0) return hasFallback ? FloatToStr(fallback) : AnsiString();
    // Every row of the group answers the group's result.
    for (int i = f.Row; i < end; ++i) f.Put(i, text);
    return text;
}
