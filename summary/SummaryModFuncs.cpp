// Summary model: the summary functions' dispatch by name, the value of a bare name in a summary formula
// and the resolution of headings to captions.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/AnsiString.h"
#include "summary/CroCap.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"

namespace {

// Several names may share one code; the code selects the case in SmFuncExec.
struct SmFunc {
    const char* Name;
    int Code;
};

// Every summary function under its English and Japanese names.
const SmFunc SmFuncTable[] = {
    {"maxcount", 1},       {"sumrank", 2},       {"集計順位", 2},       {"lastsumrank", 3},
    {"集計順位最後", 3},   {"sumrate", 4},       {"集計構成比", 4},     {"accsumrate", 5},
    {"集計累計比", 5},     {"getrelval", 6},     {"前後カラム値", 6},   {"setvalue", 7},
    {"getsumval", 8},      {"集計カラム値", 8},  {"incdecrate", 9},     {"増減比率", 9},
    {"incdecfreq", 10},    {"増減回数", 10},     {"psum", 11},          {"部分合計", 11},
    {"pave", 12},          {"部分平均", 12},     {"部分件数", 13},      {"varp", 14},
    {"分散", 14},          {"stdevp", 15},       {"標準偏差", 15},      {"correl", 16},
    {"相関係数", 16},      {"regression", 17},   {"回帰係数", 17},      {"movingave", 18},
    {"移動平均", 18},      {"movingsum", 19},    {"移動累計", 19},      {"accumulatesum", 20},
    {"集計累計", 20},      {"sumspace", 21},     {"集計空白", 21},      {"sumcount", 22},
    {"集計回数", 22},      {"maxsumcount", 23},  {"最大集計回数", 23},  {"pmax", 24},
    {"部分最大", 24},      {"pmin", 25},         {"部分最小", 25},      {"prank", 26},
    {"部分順位", 26},
};
constexpr int SmFuncCount = sizeof(SmFuncTable) / sizeof(SmFuncTable[0]);
// Adding or removing a name stops the build until this number is adjusted too.
static_assert(SmFuncCount == 49, "49 names of summary functions");

// Sorting and searching must both use this comparison, otherwise lower_bound could miss names that
// are in the table.
bool ByName(const SmFunc& a, const SmFunc& b) { return std::strcmp(a.Name, b.Name) < 0; }

// The table in byte order of the names, ordered once (safely also when the first lookup happens on the
// searching worker).
const std::vector<SmFunc>& SortedSmFuncs() {
    static const std::vector<SmFunc> sorted = [] {
        std::vector<SmFunc> v(SmFuncTable, SmFuncTable + SmFuncCount);
        std::sort(v.begin(), v.end(), ByName);
        return v;
    }();
    return sorted;
}

// The code of a summary function name exactly as written, or 0.
int SmFuncCode(const AnsiString& name) {
    const std::vector<SmFunc>& table = SortedSmFuncs();
    // The key only borrows the text of name, which outlives the search.
    const SmFunc key{name.c_str(), 0};
    auto it = std::lower_bound(table.begin(), table.end(), key, ByName);
    // lower_bound gives the first entry not less than the key, so equality still has to be
    // checked. Codes start at 1, which leaves 0 free for an unknown name.
    return it != table.end() && std::strcmp(it->Name, key.Name) == 0 ? it->Code : 0;
}

AnsiString IntText(int n) { return AnsiString(std::to_string(n)); }

}  // namespace

// handled separates a name that is no summary function, or a null context, from a function whose
// result is empty text. A code added to the table needs a case here as well, or the call counts as
// handled and yields nothing.
AnsiString CSummaryMod::SmFuncExec(CSumMacro* m, bool& handled, const AnsiString& name, TStringList* args) {
    handled = false;
    const int code = m ? SmFuncCode(name) : 0;
    if (code == 0) return AnsiString();
    handled = true;
    switch (code) {
        case 1: return QvFuncMaxCount(m, args);
        case 2: return QvFuncSumRank(m, args);
        case 3: return QvFuncLastSumRank(m, args);
        case 4: return QvFuncSumRate(m, args);
        case 5: return QvFuncAccSumRate(m, args);
        case 6: return QvFuncGetRelVal(m, args);
        case 7: return QvFuncSetValue(m, args);
        case 8: return QvFuncGetSumVal(m, args);
        case 9: return QvFuncIncDecRate(m, args);
        case 10: return QvFuncIncDecFreq(m, args);
        case 11: return QvFuncSum(m, args);
        case 12: return QvFuncAve(m, args);
        case 13: return QvFuncKensuu(m, args);
        case 14: return QvFuncVariance(m, args);
        case 15: return QvFuncStdDeviation(m, args);
        case 16: return QvFuncCorrelation(m, args);
        case 17: return QvFuncRegression(m, args);
        case 18: return QvFuncMovingAve(m, args);
        case 19: return QvFuncMovingSum(m, args);
        case 20: return QvFuncAccumulateSum(m, args);
        case 21: return QvFuncSumSpace(m, args);
        case 22: return QvFuncSumCount(m, args);
        case 23: return QvFuncMaxSumCount(m, args);
        case 24: return QvFuncPartMax(m, args);
        case 25: return QvFuncPartMin(m, args);
        case 26: return QvFuncPartRank(m, args);
        default: return AnsiString();
    }
}

AnsiString CSummaryMod::QvFuncMaxCount(CSumMacro* m, TStringList*) {
    // During EvalFreeCols_g RowList is the whole current row list; for a total formula it holds
    // the total row alone, so the result there is 1.
    return IntText(m->RowList ? m->RowList->Count() : 0);
}

AnsiString CSummaryMod::QvFuncSumCount(CSumMacro* m, TStringList*) {
    // SumNameIndex counts from 0, so index 2 answers 3. A column without an Origin answers 1.
    return IntText(m->CurCap && m->CurCap->Origin ? m->CurCap->SumNameIndex + 1 : 1);
}

AnsiString CSummaryMod::QvFuncMaxSumCount(CSumMacro* m, TStringList*) {
    int largest = 0;
    for (int i = 0; i < m->SmCapsCount(); ++i) {
        const CCapInfo* cap = m->SmCapsGet(i);
        if (cap && cap->Origin) largest = std::max(largest, cap->SumNameIndex);
    }
    // With indexes 0, 1 and 2 the result is 3; without any column that has an Origin it is still
    // 1.
    return IntText(largest + 1);
}

// The name is tried as a cross viewpoint first, then as a summary column, and last through the
// rule folder.
AnsiString CSummaryMod::SmGetColmValue(CSumMacro* m, const AnsiString& name) {
    // A cross column answers the value of the cross viewpoint it stands for (header row 0 is the
    // aggregate's own).
    if (const CCroCap* cross = AsCroCap(m->CurCap)) {
        // Searching from the end lets the last source with this heading win. A match without a
        // header text returns empty and does not fall through to the columns.
        for (int k = cross->SourceCount() - 1; k >= 1; --k) {
            const CCapInfo* source = cross->Source(k);
            if (source && source->Name == name)
                return cross->RowNames && k < cross->RowNames->Count() ? cross->RowNames->Strings(k) : AnsiString();
        }
    }
    const int i = SmGetColmIndex(m, name);
    TStringList* row = m->CurRow;
    if (i < 0 || !row) {
        if (!RuleFolder) return AnsiString();
        // The folder finds the name among the source captions by heading first.
        const RfCmdStage stage = m->Stage;
        // The context goes on serving the rest of the formula, so the stage is changed for this
        // one lookup only.
        m->Stage = RfCmdSumMenu;
        AnsiString value = RuleFolder->RmGetColmValue(m, name);
        m->Stage = stage;
        return value;
    }
    const int p = m->SmCapsGet(i)->DstIndex;
    CSumValList* values = RowValues(row);
    const CSumVal* val = values ? values->Get(p) : nullptr;
    // The stored number goes before the cell text, because EvalFreeCols_g can leave the cell blank
    // under FlagRatio while the value is set. NaN falls back to the text.
    if (val && (val->Flags & CSumVal::FlagValueSet) && !std::isnan(val->Value)) return FloatToStr(val->Value);
    return p >= 0 && p < row->Count() ? CCapInfo::StripES(row->Strings(p)) : AnsiString();
}

int CSummaryMod::SmGetColmIndex(CSumMacro* m, const AnsiString& name) {
    std::string key = name.str();
    // The same heading can resolve differently for each current column, so the column's CellIndex
    // is part of the key, as in "Sales\t3".
    if (m->CurCap) key += "\t" + std::to_string(m->CurCap->CellIndex);
    auto it = m->ColIdxCache.find(key);
    if (it != m->ColIdxCache.end()) return it->second;
    // The current column's own sequence is tried first, then sequence 0. A column of sequence 2
    // thus still finds a heading that exists only in sequence 0. Failures are cached as -1 too.
    int r = SmGetColmIndex_a(m, name, m->CurCap ? m->CurCap->SumNameIndex : 0);
    if (r < 0 && m->CurCap) r = SmGetColmIndex_a(m, name, 0);
    m->ColIdxCache.emplace(std::move(key), r);
    return r;
}

int CSummaryMod::SmGetColmIndex_a(CSumMacro* m, const AnsiString& name, int seq) {
    CCapInfoList* caps = m->SmCaps;
    if (!caps) return -1;
    const int count = caps->Count();
    const CCapInfo* cur = m->CurCap;
    if (cur && cur->Origin) {
        // A column of a plural summary or cross table: among the columns made from a caption of that
        // heading, the one whose header rows differ least from the current column's.
        const CCapInfo* best = nullptr;
        int bestDif = 0;
        for (int i = 0; i < count; ++i) {
            const CCapInfo* cap = caps->Get(i);
            if (!cap || !cap->Origin || (cap->Flags & CCapInfo::FlagDerived)) continue;
            // Viewpoints are accepted whatever their sequence; other columns must belong to the
            // requested one.
            if (!cap->Viewpoint && cap->SumNameIndex != seq) continue;
            if (cap->Origin->Name != name) continue;
            const int dif = cap->CntDif(cur);
            // The strict comparison keeps the earliest caption when differences are equal.
            if (!best || dif < bestDif) {
                best = cap;
                bestDif = dif;
            }
        }
        // Callers use the result as an index into the captions, so a CellIndex outside the list
        // counts as not found.
        return best && best->CellIndex < count ? best->CellIndex : -1;
    }
    auto matches = [&](int i) {
        const CCapInfo* cap = caps->Get(i);
        return cap && !cap->Origin && cap->Name == name;
    };
    auto isView = [&](int i) { return caps->Get(i) && caps->Get(i)->Viewpoint; };
    // Without a current column, or with one that is not in the list, the search starts at the
    // first caption.
    int s = cur ? caps->IndexOf(cur) : 0;
    if (s < 0) s = 0;
    if (s >= count) return -1;
    int b = -1, vb = 0;
    // The backward search includes the start itself, so a column whose own heading is asked for
    // finds itself. vb counts the viewpoints passed before the match.
    for (int i = s; i >= 0; --i) {
        if (matches(i)) {
            b = i;
            break;
        }
        if (isView(i)) ++vb;
    }
    int f = -1, vf = 0;
    for (int i = s + 1; i < count; ++i) {
        if (matches(i)) {
            f = i;
            break;
        }
        if (isView(i)) ++vf;
    }
    if (b < 0) return f;
    if (f < 0) return b;
    // A match reached without crossing a viewpoint beats one that lies beyond a viewpoint, even if
    // it is farther away.
    if (vb == 0 && vf > 0) return b;
    if (vb > 0 && vf == 0) return f;
    // Otherwise distance decides. With s = 5, b = 2 and f = 7 the distances are 3 and 2, so f
    // wins; with b = 3 both are 2 and the earlier column is taken.
    return f - s < s - b ? f : b;
}
