// Summary model: the ratio view. In a cross table or a plural summary the columns of one aggregate stand
// side by side; each cell is compared with the cell of a comparison column of the same aggregate (the
// previous or the first one that has data) and shows an up or down mark, the difference and the ratio,
// in the cell itself or in derived columns behind it. The texts are made while the summary writes its
// cell texts (NumDstSum); the compared values stay on the cell's accumulator for the cell colours.
#include <cmath>
#include <limits>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "rtl/Exceptions.h"
#include "rtl/FloatOverflow.h"
#include "rtl/FormatFloat.h"
#include "summary/SummaryMod.h"
#include "summary/values/OverflowReport.h"

namespace {

constexpr double kNoRatioValue = std::numeric_limits<double>::quiet_NaN();
// Bits of CSumVal::Flags the comparison writes.
constexpr int kCompared = CSumVal::FlagRefSet | CSumVal::FlagDiffSet | CSumVal::FlagRatioSet;
// Derived columns of the separate-column mode: mark, difference, ratio (kinds stored minus 10000).
constexpr int kMarkKind = 10;
const char* const kJoin = " ～ ";

bool IsNumeric(const CCapInfo* cap) {
    return cap->Type == CCapInfo::TypeInteger || cap->Type == CCapInfo::TypeReal;
}

bool HasNumbers(const CSumVal* val) { return val->Num && val->Num->Count > 0; }

// The accumulator at a column position of a value list, read through its head; null when missing.
CSumVal* HeadAt(const CSumValList* values, int pos) {
    CSumVal* val = values ? values->Get(pos) : nullptr;
    return val ? val->Head() : nullptr;
}

// The compared value of an accumulator for an aggregate method (the maximum for the range's second
// comparison); NaN when there is none. ok: false for a method that is not compared.
double ComparedValue(const CSumVal* val, int method, bool maximum, bool& ok) {
    ok = true;
    const CSumVal::NumPart* num = val->Num && val->Num->Count > 0 ? val->Num.get() : nullptr;
    switch (method) {
        case 0: return val->Count;
        case 1: return num ? num->Min : kNoRatioValue;
        case 2: return num ? num->Max : kNoRatioValue;
        case 3: return num ? (maximum ? num->Max : num->Min) : kNoRatioValue;
        case 4: return num ? num->Sum : kNoRatioValue;
        case 5: return num ? num->Sum / num->Count : kNoRatioValue;
        default: ok = false; return kNoRatioValue;
    }
}

// Whether two neighbours of a group of block columns belong to one run: as many header rows, differing in
// at most one.
bool SameRun(const CCapInfo* a, const CCapInfo* b) {
    const int rows = a->RowNames ? a->RowNames->Count() : -1;
    if (rows != (b->RowNames ? b->RowNames->Count() : -1)) return false;
    int differ = 0;
    for (int i = 0; i < rows; ++i)
        if (a->RowNames->Strings(i) != b->RowNames->Strings(i)) ++differ;
    return differ <= 1;
}

void PadTo(TStringList* out, int count) {
    while (out->Count() < count) out->Add(AnsiString());
}

}  // namespace

CCapInfo* CSummaryMod::GetTargetCap(CCapInfoList* caps, int col, CSumValList* values) {
    if (!caps || col < 0 || col >= caps->Count()) return nullptr;
    CCapInfo* cur = caps->Get(col);
    if (!cur->Origin) return nullptr;
    std::vector<CCapInfo*> group;
    int p = -1;
    for (int i = 0; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        if ((cap->Flags & CCapInfo::FlagDerived) || cap->Origin != cur->Origin) continue;
        if (cap == cur) p = static_cast<int>(group.size());
        group.push_back(cap);
    }
    if (p < 0) return nullptr;
    if (cur->RowNames) {
        int lo = p, hi = p;
        while (lo > 0 && SameRun(group[lo - 1], group[lo])) --lo;
        while (hi + 1 < static_cast<int>(group.size()) && SameRun(group[hi], group[hi + 1])) ++hi;
        group = std::vector<CCapInfo*>(group.begin() + lo, group.begin() + hi + 1);
        p -= lo;
    }
    // "-1": the nearest earlier column with data; "1": the first one from the left; "+n": n to the right.
    const AnsiString& text = cur->CompareWith;
    const int n = text.ToIntDef(-1);
    int start, step;
    if (n < 0 || (text.Length() > 0 && text.c_str()[0] == '+')) {
        start = p + n;
        step = n < 0 ? -1 : 1;
    } else {
        start = n >= 2 ? n - 1 : 0;
        step = start < p ? 1 : -1;
    }
    for (int i = start; i >= 0 && i < static_cast<int>(group.size()) && i != p; i += step) {
        CCapInfo* cap = group[static_cast<size_t>(i)];
        if (cap == cur) continue;
        const CSumVal* val = HeadAt(values, cap->DstIndex);
        if (!val || val->Count == 0) continue;
        if (!IsNumeric(cap) || HasNumbers(val)) return cap;
    }
    return nullptr;
}

int CSummaryMod::RatioStr_b(CCapInfoList* caps, int col, TStringList* row, TStringList* out) {
    try {
        return RatioStr_b_g(caps, col, row, out);
    } catch (const EOverflow&) {
        ReportSumOverflow("RatioStr_b");
        return 0;
    }
}

int CSummaryMod::RatioStr_b_g(CCapInfoList* caps, int col, TStringList* row, TStringList* out) {
    if (!caps || !out || col < 0 || col >= caps->Count()) return 0;
    CCapInfo* cur = caps->Get(col);
    CSumValList* values = RowValues(row);
    CSumVal* a = HeadAt(values, cur->DstIndex);
    if (!a || a->Count == 0) return 0;
    const int method = SumMethod(cur->SumType);

    if (!FlagRatio && FlagRatioOther) {
        // Against the matching row of the reference summary: the own value in percent of the other.
        const CSumVal* d = values->Ref ? HeadAt(values->Ref, cur->DstIndex) : nullptr;
        if (!d || method < 0 || method > 5) return 0;
        bool ok = false;
        const double g = ComparedValue(a, method, false, ok);
        const double f = ComparedValue(d, method, false, ok);
        if (f == 0 || std::isnan(f)) return 0;
        out->Clear();
        out->Add(FormatFloat("#.0", CheckedMul(CheckedDiv(g, f), 100)));
        out->Add(AnsiString());
        out->Add(AnsiString());
        return 3;
    }
    CCapInfo* target = GetTargetCap(caps, col, values);
    if (!target) {
        if (!FlagRatio) return 0;
        target = cur;
    }
    if (target == cur && !FlagRatio) return 0;
    CSumVal* b = HeadAt(values, target->DstIndex);
    if (!b || b->Count == 0 || cur->Viewpoint || target->Viewpoint || !IsNumeric(cur)) return 0;

    // The compared values: one group, and for a range a second one of the maximums.
    double e[2], t[2];
    const int groups = method == 3 ? 2 : 1;
    for (int g = 0; g < groups; ++g) {
        bool ok = true;
        if (method == 6) {
            if (!HasNumbers(a) || !HasNumbers(b)) return 0;
            e[g] = a->Num->Sum;
            t[g] = b->Num->Sum;
        } else {
            e[g] = ComparedValue(a, method, g == 1, ok);
            t[g] = ComparedValue(b, method, g == 1, ok);
            if (!ok) return 0;
        }
    }
    a->Value = e[0];
    a->Flags = (a->Flags | CSumVal::FlagValueSet) & ~kCompared;
    if (!std::isnan(e[0])) {
        if (std::isnan(t[0])) {
            t[0] = e[0];  // compared with itself from here on
        } else if (b != a) {
            a->RefValue = t[0];
            a->Diff = CheckedSub(e[0], t[0]);
            a->Flags |= CSumVal::FlagRefSet | CSumVal::FlagDiffSet;
            if (t[0] != 0) {
                a->Ratio = CheckedDiv(e[0], t[0]);
                a->Flags |= CSumVal::FlagRatioSet;
            }
        }
    }
    if (!(cur->Flags & (CCapInfo::FlagDifference | CCapInfo::FlagRatio)) && !FlagRatio) return 0;

    PadTo(out, 3 * groups);
    for (int g = 0; g < groups; ++g) {
        const bool numbers = !std::isnan(e[g]) && !std::isnan(t[g]);
        AnsiString mark, diff, ratio;
        if ((cur->Flags & CCapInfo::FlagUpDownMark) && numbers)
            mark = e[g] > t[g] ? cur->UpMark : e[g] < t[g] ? cur->DownMark : AnsiString();
        if ((cur->Flags & CCapInfo::FlagDifference) && numbers) diff = FormatFloat(cur->Format, CheckedSub(e[g], t[g]));
        double r = t[g] != 0 ? CheckedDiv(e[g], t[g]) : t[g];
        if ((cur->Flags & CCapInfo::FlagRatio) || (mark.IsEmpty() && diff.IsEmpty())) {
            if (!std::isnan(r) && r != 0)
                ratio = (cur->Flags & CCapInfo::FlagPercent) ? FormatFloat("#0.0", CheckedMul(r, 100))
                                                             : FormatFloat("#0.000", r);
        }
        out->Put(3 * g, mark);
        out->Put(3 * g + 1, diff);
        out->Put(3 * g + 2, ratio);
    }
    return 3 * groups;
}

TStringList* CSummaryMod::RatioStr_a(CCapInfoList* caps, int col, TStringList* row, const AnsiString& text) {
    RatioWork.Clear();
    if (!caps || col < 0 || col >= caps->Count()) {
        RatioWork.Add(text);
        return &RatioWork;
    }
    const CCapInfo* cur = caps->Get(col);
    TStringList texts;
    const int n = RatioStr_b(caps, col, row, &texts);
    if (cur->Flags & CCapInfo::FlagAddOnColumn) {
        // Separate columns: the cell's own text, then mark, difference and ratio.
        if (n > 5)
            for (int j = 0; j < 3; ++j)
                if (!texts.Strings(j).IsEmpty()) texts.Put(j, texts.Strings(j) + kJoin + texts.Strings(j + 3));
        RatioWork.Add(text);
        for (int j = 0; j < n; ++j) RatioWork.Add(texts.Strings(j));
    } else {
        AnsiString joined;
        for (int g = 0; g + 3 <= n; g += 3) {
            const AnsiString& diff = texts.Strings(g + 1);
            const AnsiString& ratio = texts.Strings(g + 2);
            const AnsiString part = texts.Strings(g) + diff +
                                    (!diff.IsEmpty() && !ratio.IsEmpty() ? "[" + ratio + "]" : ratio);
            joined += (g > 0 ? AnsiString(kJoin) : AnsiString()) + part;
        }
        if (text.IsEmpty())
            RatioWork.Add(joined);
        else
            RatioWork.Add(joined.IsEmpty() ? text : text + " (" + joined + ")");
    }
    // The derived columns behind the cell take, in their order, the texts their kinds ask for.
    int i = 1;
    for (int k = col + 1; k < caps->Count(); ++k, ++i) {
        const CCapInfo* derived = caps->Get(k);
        if (!(derived->Flags & CCapInfo::FlagDerived) || (cur->Origin && derived->Origin != cur->Origin)) break;
        if (i >= RatioWork.Count()) {
            RatioWork.Add(AnsiString());
            continue;
        }
        const int place = SumMethod(derived->SumType) - kMarkKind + 1;
        if (place >= 1 && place <= 3 && place < RatioWork.Count() && place != i) {
            const AnsiString held = RatioWork.Strings(i);
            RatioWork.Put(i, RatioWork.Strings(place));
            RatioWork.Put(place, held);
        }
    }
    while (RatioWork.Count() > i) RatioWork.Delete(RatioWork.Count() - 1);
    return &RatioWork;
}

TStringList* CSummaryMod::RatioStr(int col, int row, const AnsiString& text) {
    if (CurDst && row >= 0 && row < CurDst->Count()) return RatioStr_a(Caps, col, CurDst->Get(row), text);
    RatioWork.Clear();
    RatioWork.Add(text);
    return &RatioWork;
}

void CSummaryMod::SetFlagRatio(bool on) {
    if (!RuleFolder || !Caps || on == FlagRatio) return;
    FlagRatio = on;
    RecalcSum();
    EvalFreeCols();
    SetColColor(CurDst, Caps);
}

int CSummaryMod::GetMaxCpIndex(int col) {
    if (!Caps || col < 0 || col >= Caps->Count()) return 0;
    int block = Caps->Get(col)->SumNameIndex;
    for (int k = col + 1; k < Caps->Count() && Caps->Get(k)->SumNameIndex == block + 1; ++k) ++block;
    return block;
}
