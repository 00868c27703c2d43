// ChartRange: range texts, rows inside a range, the range's condition and its folder.
#include "charts/ChartRange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CodePage.h"
#include "rtl/FormatFloat.h"
#include "script/QvStrMacro.h"
#include "summary/SummaryMod.h"

namespace ChartRange {

// Turns a pixel rectangle on a chart into from and to texts, and such texts into a narrowed row
// list or a condition for a child folder. Measure reads the axes and the first series, whose kind
// and direction stand for the whole chart. KeptRows and Cond each take a TTexts and read numbers
// through PlainNumber; an empty text is an open bound. MakeFolder takes the condition as text and
// parses it again to name the folder and find summary columns to show.
bool IsScatter(const TChart& chart) { return chart.SeriesCount() > 0 && chart.Series(0)->Kind() == skPoint; }
bool IsHorizontal(const TChart& chart) { return chart.SeriesCount() > 0 && chart.Series(0)->Horizontal(); }
// Measure asks this first: it reads Series(0) and clamps label indexes to Count() - 1, which would
// be -1 for an empty series.
bool CanRange(const TChart& chart) {
    return chart.SeriesCount() > 0 && chart.Series(0)->Count() > 0 && chart.Series(0)->Kind() != skPie;
}
// With horizontal bars the categories run along the left axis and the values along the bottom one,
// so the two axes swap roles.
const TChartAxis& XAxis(const TChart& chart) { return IsHorizontal(chart) ? chart.LeftAxis : chart.BottomAxis; }
const TChartAxis& YAxis(const TChart& chart) { return IsHorizontal(chart) ? chart.BottomAxis : chart.LeftAxis; }

// Keeps three significant digits and zeroes the later ones, cutting rather than rounding: "1,999"
// becomes "1,990" and "1,234.5" becomes "1,230.0". Separators and signs stay in place. Stepping by
// whole characters keeps the inner bytes of a multibyte character from being taken for digits.
AnsiString CutDigits(const AnsiString& text) {
    std::string s = text.str();
    int significant = 0;
    for (size_t i = 0; i < s.size(); i += MbcsCharLen(&s[i], s.data() + s.size())) {
        const char c = s[i];
        if (c < '0' || c > '9') continue;
        // Leading zeros do not count, even after the decimal point, so 0.0456 keeps its 456.
        if (significant == 0 && c == '0') continue;
        if (++significant > 3) s[i] = '0';
    }
    return AnsiString(s.c_str());
}

namespace {

// The value axis span in pixels and the value of a pixel; false when the axis has no span.
struct TSpan {
    const TChartAxis* axis;
    int lo, hi;       // pixel range
    double scale;     // value units per pixel
    bool ok;
    explicit TSpan(const TChartAxis& a) : axis(&a) {
        const int pMin = a.CalcPosValue(a.Minimum), pMax = a.CalcPosValue(a.Maximum);
        lo = std::min(pMin, pMax);
        hi = std::max(pMin, pMax);
        ok = pMin != pMax;
        // The scale is negative when the maximum has the smaller pixel: 0 to 100 drawn from pixel
        // 300 up to 100 gives 100 / -200 = -0.5. Picture therefore takes the absolute value.
        scale = ok ? (a.Maximum - a.Minimum) / (pMax - pMin) : 0;
    }
    double Value(int pixel) const { return axis->CalcPosPoint(pixel); }
    bool Within(int pixel) const { return pixel >= lo && pixel <= hi; }
};

// Chooses no more decimals than a pixel can tell apart: 100 units over 400 pixels is 0.25 a pixel,
// hence one decimal. Thousands separators appear only for y, and only from one unit a pixel
// upwards.
AnsiString Picture(double scale, bool y) {
    const double s = std::fabs(scale);
    if (s < 0.01) return "0.###";
    if (s < 0.1) return "0.##";
    if (s < 1.0) return "0.#";
    return y ? "#,##0" : "0";
}

// The from and to texts of two edges of a value direction.
void Numbers(const TSpan& span, int e1, int e2, bool y, AnsiString& from, AnsiString& to) {
    if (!span.ok) return;
    const AnsiString picture = Picture(span.scale, y);
    const double v1 = span.Value(e1), v2 = span.Value(e2);
    // Edges are ordered by value, not by pixel, since values may grow towards smaller pixels.
    const int low = v1 <= v2 ? e1 : e2, high = v1 <= v2 ? e2 : e1;
    // An edge beyond the axis leaves its text empty, so the range stays open on that side.
    if (span.Within(low)) from = CutDigits(FormatFloat(picture, std::min(v1, v2)));
    if (span.Within(high)) to = CutDigits(FormatFloat(picture, std::max(v1, v2)));
}

// Both ranges include their ends and must be given low to high; 10 to 20 and 20 to 30 overlap.
bool Overlaps(int a1, int a2, int b1, int b2) { return a1 <= b2 && b1 <= a2; }

}  // namespace

// Accepts the corners in any order. X comes from axis values in a scatter chart and from the first
// series' labels otherwise; Y always comes from axis values. A chart that fails CanRange gives
// default texts.
TTexts Measure(const TChart& chart, int x1, int y1, int x2, int y2, bool xEnabled, bool yEnabled) {
    TTexts t;
    if (!CanRange(chart)) return t;
    const int left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
    const bool horizontal = IsHorizontal(chart), scatter = IsScatter(chart);
    // The edges that cross each direction's axis.
    const int cx1 = horizontal ? top : left, cx2 = horizontal ? bottom : right;
    const int vy1 = horizontal ? left : top, vy2 = horizontal ? right : bottom;
    const TChartSeries& first = *chart.Series(0);
    if (scatter) {
        Numbers(TSpan(XAxis(chart)), cx1, cx2, false, t.XFrom, t.XTo);
    } else {
        const TChartAxis& axis = XAxis(chart);
        auto index = [&](int pixel) {
            // Adding 0.5 before the cut picks the nearest category: 2.6 gives 3, 2.4 gives 2. The
            // clamp below makes an edge outside the plot pick the first or last label, where a
            // numeric edge would be left open.
            const int i = static_cast<int>(axis.CalcPosPoint(pixel) + 0.5);
            return std::max(0, std::min(first.Count() - 1, i));
        };
        const int a = index(cx1), b = index(cx2);
        t.XFrom = first.Label(std::min(a, b));
        t.XTo = first.Label(std::max(a, b));
    }
    Numbers(TSpan(YAxis(chart)), vy1, vy2, true, t.YFrom, t.YTo);
    const TChartRect& plot = chart.ChartRect;
    const bool xOver = horizontal ? Overlaps(top, bottom, plot.Top, plot.Bottom) : Overlaps(left, right, plot.Left, plot.Right);
    const bool yOver = horizontal ? Overlaps(left, right, plot.Left, plot.Right) : Overlaps(top, bottom, plot.Top, plot.Bottom);
    // With a single point there is nothing to narrow in X, so that direction stays unchecked.
    t.XChecked = xEnabled && first.Count() > 1 && xOver;
    t.YChecked = yEnabled && yOver;
    // Cond does not look at the checked flags, so an unchecked direction must have empty texts to
    // add nothing.
    if (!t.XChecked) t.XFrom = t.XTo = AnsiString();
    if (!t.YChecked) t.YFrom = t.YTo = AnsiString();
    return t;
}

namespace {

bool Numeric(const CCapInfo* cap) { return cap->Type == CCapInfo::TypeInteger || cap->Type == CCapInfo::TypeReal; }

// A number as the range frame writes it, without its thousands separators; empty when the text is not
// wholly a number.
AnsiString PlainNumber(const AnsiString& text) {
    std::string s = text.Trim().str();
    s.erase(std::remove(s.begin(), s.end(), ','), s.end());
    const AnsiString plain(s.c_str());
    return TQvStrMacro::IsNumber(plain) ? plain : AnsiString();
}

// A bound as the column compares it; false when a numeric column's bound is no number.
bool Bound(const CCapInfo* cap, const AnsiString& text, AnsiString& out) {
    out = text;
    // An empty bound passes as open, and a text column's bound is compared as it stands.
    if (text.IsEmpty() || !Numeric(cap)) return true;
    out = PlainNumber(text);
    return !out.IsEmpty();
}

// Whether the cell lies within the bounds (an empty bound is open).
bool Inside(const CCapInfo* cap, const AnsiString& cell, const AnsiString& from, const AnsiString& to) {
    if (!from.IsEmpty() && cap->Compare(cell, from) < 0) return false;
    if (!to.IsEmpty() && cap->Compare(cell, to) > 0) return false;
    return true;
}

// A missing row or a row too short reads as an empty cell.
AnsiString Cell(const TStringList* row, int i) { return row && i >= 0 && i < row->Count() ? row->Strings(i) : AnsiString(); }

}  // namespace

// Tests the rows of GetGraphDst and returns those of GetDst at the same indexes, so the two lists
// must run in parallel. A null result means no narrowing: something needed is absent, a bound is
// unreadable, or all rows passed. Otherwise the caller gets a newly allocated list, which is empty
// when no row passed.
CStringsList* KeptRows(CSummaryMod* summary, bool scatter, const TTexts& range) {
    if (!summary) return nullptr;
    CCapInfo* caps[3];
    summary->GetGraphCaps(caps);
    CCapInfoList* list = summary->GetGraphCaps();
    CStringsList* chart = summary->GetGraphDst();
    CStringsList* rows = summary->GetDst();
    if (!caps[0] || !caps[1] || !list || !chart || !rows) return nullptr;
    // The column and bounds of each direction; an unreadable bound narrows nothing.
    const CCapInfo* xCap = nullptr;
    AnsiString xFrom, xTo, yFrom, yTo;
    if (range.XChecked) {
        // caps[2] is not among the columns required above; when it is null, X narrows nothing.
        xCap = scatter ? caps[2] : caps[0];
        if (xCap && !(Bound(xCap, range.XFrom, xFrom) && Bound(xCap, range.XTo, xTo))) return nullptr;
    }
    const CCapInfo* yCap = range.YChecked ? caps[1] : nullptr;
    if (yCap && !(Bound(yCap, range.YFrom, yFrom) && Bound(yCap, range.YTo, yTo))) return nullptr;
    // A negative index switches that direction's test off in the loop.
    const int xi = xCap ? list->IndexOf(const_cast<CCapInfo*>(xCap)) : -1;
    const int yi = yCap ? list->IndexOf(const_cast<CCapInfo*>(yCap)) : -1;
    std::vector<int> kept;
    for (int k = 0; k < chart->Count(); ++k) {
        const TStringList* row = chart->Get(k);
        if (xi >= 0 && !Inside(xCap, Cell(row, xi), xFrom, xTo)) continue;
        if (yi >= 0 && !Inside(yCap, Cell(row, yi), yFrom, yTo)) continue;
        kept.push_back(k);
    }
    if (static_cast<int>(kept.size()) == chart->Count()) return nullptr;
    auto* sel = new CStringsList;
    for (int k : kept)
        if (k < rows->Count()) sel->Add(rows->Get(k));
    return sel;
}

// A viewpoint with SumType 0 and a DbName outside SumTable and ExtTable is compared by that
// DbName; other columns are compared as SumTable plus their Name.
AnsiString ViewOperand(const CCapInfo* view) {
    const bool plain = view->Viewpoint && view->SumType == 0 && !view->DbName.IsEmpty() &&
                       CCapInfo::TableName(view->DbName) != CCapInfo::SumTable &&
                       CCapInfo::TableName(view->DbName) != CCapInfo::ExtTable;
    return plain ? view->DbName : AnsiString(CCapInfo::SumTable) + "." + view->Name;
}

namespace {

void AddPart(AnsiString& cond, const AnsiString& part) {
    if (!cond.IsEmpty()) cond += " AND ";
    cond += part;
}

// Each bound stands alone: from "1,200" with an empty to adds only ">= 1200". A bound that is no
// number is dropped here, where KeptRows gives up the whole range.
void AddNumbers(AnsiString& cond, const CCapInfo* cap, const AnsiString& from, const AnsiString& to) {
    const AnsiString operand = AnsiString(CCapInfo::SumTable) + "." + cap->Name;
    const AnsiString a = PlainNumber(from), b = PlainNumber(to);
    if (!a.IsEmpty()) AddPart(cond, operand + " >= " + a);
    if (!b.IsEmpty()) AddPart(cond, operand + " <= " + b);
}

}  // namespace

// Joins up to four comparisons with AND. A scatter chart compares sum2 as numbers in X, other
// charts compare the view with the label texts. A null column or an empty text adds nothing, so
// the result may be empty.
AnsiString Cond(const CCapInfo* view, const CCapInfo* sum, const CCapInfo* sum2, bool scatter, const TTexts& range) {
    AnsiString cond;
    if (scatter) {
        if (sum2) AddNumbers(cond, sum2, range.XFrom, range.XTo);
    } else if (view) {
        const AnsiString operand = ViewOperand(view);
        if (!range.XFrom.IsEmpty()) AddPart(cond, operand + " >= " + TQvStrMacro::CondStr(range.XFrom));
        if (!range.XTo.IsEmpty()) AddPart(cond, operand + " <= " + TQvStrMacro::CondStr(range.XTo));
    }
    if (sum) AddNumbers(cond, sum, range.YFrom, range.YTo);
    return cond;
}

namespace {

std::unique_ptr<CCapInfoList> Copy(CCapInfoList* list) {
    if (!list) return nullptr;
    auto copy = std::make_unique<CCapInfoList>();
    // The entries are cloned, so what MakeFolder adds or changes in the child leaves the parent's
    // list alone.
    for (int i = 0; i < list->Count(); ++i) copy->Add(list->Get(i)->Clone());
    return copy;
}

}  // namespace

// With T as SumTable, "T.A >= 10 AND T.B <= 5" gives T.A and T.B. An operand runs up to the next
// space, and one compared twice is listed twice.
std::vector<AnsiString> SumOperands(const AnsiString& cond) {
    std::vector<AnsiString> out;
    const std::string s = cond.str();
    const std::string prefix = std::string(CCapInfo::SumTable) + ".";
    bool quoted = false;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '\'') {
            // A doubled quote inside a literal flips this twice, so the scan still counts as
            // quoted after it.
            quoted = !quoted;
            ++i;
            continue;
        }
        // The character before must be a space, a bracket or the start, so the tail of a longer
        // table name does not match.
        if (!quoted && s.compare(i, prefix.size(), prefix) == 0 && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '(')) {
            size_t end = i + prefix.size();
            while (end < s.size() && s[end] != ' ') end += MbcsCharLen(&s[end], s.data() + s.size());
            out.emplace_back(s.substr(i, end - i).c_str());
            i = end;
            continue;
        }
        i += MbcsCharLen(&s[i], s.data() + s.size());
    }
    return out;
}

// Creates a condition folder under parent, or returns null without one. An empty condition names
// it after the chart kind, any other after the column searched.
CRuleFolder* MakeFolder(CRuleFolder* parent, const AnsiString& cond, const AnsiString& style,
                        const AnsiString& title, const AnsiString& kindText) {
    if (!parent) return nullptr;
    CRuleFolder* child = parent->CreateChild();
    child->Type = CRuleFolder::TypeCondition;
    child->Cond = cond;
    child->ChartStyle = style;
    child->CapInfoList = Copy(parent->SearchCapInfoList());
    child->SumCapInfoList = Copy(parent->SearchSumCapInfoList());
    AnsiString name;
    if (!cond.IsEmpty()) {
        AnsiString column, value;
        int code = 0;
        // Only the column is used, for the name; code and value are ignored.
        CRuleFolder::analize_cond(cond, column, code, value);
        name = title + "を" + CCapInfo::ColumnName(column) + "で検索";
        // Summary columns the condition compares are shown as display columns of the summary table.
        for (const AnsiString& operand : SumOperands(cond)) {
            CCapInfoList* sums = child->SumCapInfoList.get();
            CCapInfoList* shown = child->CapInfoList.get();
            // Columns already shown are skipped, which also covers an operand listed twice, since
            // its DbName is set below.
            if (!sums || !shown || shown->GetByDbName(operand) >= 0) continue;
            const int i = sums->GetByName(CCapInfo::ColumnName(operand));
            if (i < 0) continue;
            CCapInfo* cap = sums->Get(i)->Clone();
            cap->DbName = operand;
            // The added column is for display: both editable marks are cleared, along with its
            // extension flags.
            cap->Editable = false;
            cap->Flags2 &= ~CCapInfo::Flag2Editable;
            cap->Flags = (cap->Flags & ~(CCapInfo::FlagExtension | CCapInfo::FlagSumExtension)) | CCapInfo::FlagNoInputAssist;
            shown->Add(cap);
        }
    } else {
        name = title + "の" + kindText + "グラフ";
    }
    // The name goes through the parent's CheckedName with the child already created.
    child->Name = parent->CheckedName(child, name);
    return child;
}

}  // namespace ChartRange
