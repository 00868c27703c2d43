// CSummaryMod change classes: for one aggregate of a plural summary, every row group's value in the last
// block is compared with an earlier value of the same aggregate (the series walks of the change functions)
// and counted into a class of percentage change or of consecutive rises and falls.
#include <cmath>

#include "folders/columns/CapInfo.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"

namespace {
const char* const kTitle = "変化の集計";

// The class of a run of k consecutive changes (rises positive, falls negative).
int RunClass(int k) {
    if (k >= 5) return 0;
    if (k >= 1) return 5 - k;
    if (k == 0) return 10;
    if (k >= -5) return 4 - k;
    return 9;
}
}  // namespace

AnsiString CSummaryMod::GetViewStrFull(TStringList* row, int upto) {
    AnsiString key;
    for (int i = 0; row && Caps && i <= upto && i < Caps->Count(); ++i) {
        if (!Caps->Get(i)->Viewpoint || i >= row->Count()) continue;
        key = key.IsEmpty() ? row->Strings(i) : key + "@" + row->Strings(i);
    }
    return key;
}

int CSummaryMod::GetOutline(int upper, int lower, int step, int threshold, int view, int column, int accumulate,
                            int mode, int rule, int baseKind, double* classes, double* totals,
                            const TOutlineReport& report) {
    if (step == 0) step = 5;
    const int classCount = mode == 1 ? 11 : (upper - lower) / step + 2;
    for (int i = 0; classes && i <= classCount; ++i) classes[i] = 0;
    if (totals) totals[0] = totals[1] = totals[2] = 0;
    CStringsList* rows = GetDst();
    if (!rows || rows->Count() == 0) return 0;
    SetGraphParam(view, column, column);
    if (GraphIdx[1] < 0) {
        QvMessageBox("対象となる集計がありません", kTitle, MB_OK);
        return -1;
    }
    if (GraphIdx[0] < 0) {
        QvMessageBox("対象となる視点がありません", kTitle, MB_OK);
        return -1;
    }
    if (!Caps || GraphIdx[1] >= Caps->Count()) return -1;
    CCapInfo* a = Caps->Get(GraphIdx[1]);
    if (!a->Origin) return -1;  // not a block of a plural summary
    // Walk on to the next block of a's column; a caption of another column takes a's place.
    for (int i = GraphIdx[1] + 1; i < Caps->Count(); ++i) {
        CCapInfo* cap = Caps->Get(i);
        if (!cap->Origin) continue;
        if (cap->Origin == a->Origin) break;
        a = cap;
    }
    std::vector<int> blocks{Caps->IndexOf(a)};
    for (int i = GraphIdx[1] + 1; i < Caps->Count(); ++i) {
        CCapInfo* cap = Caps->Get(i);
        if (i != blocks.front() && !(cap->Flags & CCapInfo::FlagDerived) && cap->Origin == a->Origin)
            blocks.push_back(i);
    }
    if (blocks.size() < 2) {
        QvMessageBox("比較する集計値がありません", kTitle, MB_OK);
        return -1;
    }
    TList blockCaps;
    for (int i : blocks) blockCaps.Add(Caps->Get(i));
    const double tolerance = threshold / 100.0;
    auto count = [&](double* into, double v) {
        if (!into) return;
        if (accumulate == 0)
            *into += 1;
        else if (accumulate == 1)
            *into += v;
    };
    int examined = 0;
    int lastClass = -1, lastState = 0;
    AnsiString lastKey;
    for (int r = 0; r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        const AnsiString key = GetViewStrFull(row, GraphIdx[0]);
        if (r > 0 && key == lastKey) {
            if (report) report(r, lastClass, lastState);
            continue;
        }
        lastKey = key;
        ++examined;
        CSumValList* values = RowValues(row);
        const int lastIndex = blocks.back();
        CSumVal* latest = values ? values->Get(lastIndex) : nullptr;
        double v = 0;
        if (!latest || !latest->GetDouble(Caps->Get(lastIndex), v)) {
            if (accumulate == 0 && totals) totals[0] += 1;
            lastClass = -1;
            lastState = 0;
            if (report) report(r, lastClass, lastState);
            continue;
        }
        count(totals ? &totals[2] : nullptr, v);
        TList accs;
        for (int i : blocks) accs.Add(values->Get(i));
        double base = 0;
        int run = 0, start = -1, ok = 0;
        if (mode == 1)
            ok = CountKaisu(&accs, &blockCaps, tolerance, v, base, rule, baseKind % 2, run, start);
        else
            ok = OutlineSub(&accs, &blockCaps, tolerance, v, base, rule, baseKind, run);
        if (ok == 0) {
            count(totals ? &totals[1] : nullptr, v);
            lastClass = -1;
            lastState = 1;
            if (report) report(r, lastClass, lastState);
            continue;
        }
        if (accumulate == 2 && totals) totals[2] += v - base;
        int cls;
        if (mode == 1) {
            cls = RunClass(run);
        } else {
            const double d = v - base;
            int p;
            if (base != 0) {
                // Clamped before the conversion, so a huge change cannot overflow the integer.
                const double percent = std::floor(d / std::fabs(base) * 100);
                p = percent > upper ? upper : percent < lower ? lower - 1 : static_cast<int>(percent);
            } else {
                p = d < 0 ? lower - 1 : d == 0 ? 0 : upper;
            }
            cls = (upper - 1 + step - p) / step;
        }
        if (cls >= 0 && classes) classes[cls] += accumulate == 0 ? 1 : accumulate == 1 ? v : v - base;
        lastClass = cls;
        lastState = 2;
        if (report) report(r, lastClass, lastState);
    }
    return examined;
}
