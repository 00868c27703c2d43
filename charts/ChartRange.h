// ChartRange: a range picked on a chart, without Qt. The texts of a dragged rectangle (categories, or
// numbers cut to three significant digits), the rows of a summary inside the range, the search condition
// of the range and the child folder made from it.
//
// X is always the category (or a scatter chart's x) direction and Y the value direction: for horizontal
// bars the categories lie along the left axis and the values along the bottom axis.
#pragma once
#include <vector>

#include "charts/model/Chart.h"
#include "rtl/AnsiString.h"

class CCapInfo;
class CRuleFolder;
class CStringsList;
class CSummaryMod;

namespace ChartRange {

// The four texts of a range and which directions count.
struct TTexts {
    AnsiString XFrom, XTo, YFrom, YTo;
    bool XChecked = false, YChecked = false;
};

// Whether the chart's first series is a scatter (point) series or a horizontal bar series.
bool IsScatter(const TChart& chart);
bool IsHorizontal(const TChart& chart);
// The chart can take a range: it has series, the first has points and is no pie.
bool CanRange(const TChart& chart);
// The category (or x) axis and the value axis of the chart.
const TChartAxis& XAxis(const TChart& chart);
const TChartAxis& YAxis(const TChart& chart);

// Every digit after the first three significant ones becomes "0": "1,234" gives "1,230", "0.012345"
// "0.012300".
AnsiString CutDigits(const AnsiString& text);
// The texts of the rectangle from (x1, y1) to (x2, y2) (any corners) on a laid-out chart; a direction
// whose box is not enabled, or that the rectangle does not reach, stays unchecked with empty texts.
TTexts Measure(const TChart& chart, int x1, int y1, int x2, int y2, bool xEnabled, bool yEnabled);

// The summary's chart rows inside the range, as a selection of its rows (GetDst; the caller hands it to
// SetVisList), or null when the range keeps every drawn row or the summary has no chart captions. Numbers
// of integer and real columns are read without their separators; a bound that is no number keeps every row.
CStringsList* KeptRows(CSummaryMod* summary, bool scatter, const TTexts& range);

// The operand of the viewpoint in a condition: its stored name for a plain viewpoint column, else the
// summary table's column "__集計表__.<caption>".
AnsiString ViewOperand(const CCapInfo* view);
// The condition of a range (parts joined by " AND "): category texts quoted through TQvStrMacro::CondStr
// (quotes doubled, "$(" kept from running), numbers only when they read as numbers. view, sum and sum2 are
// the chart's captions (any may be null).
AnsiString Cond(const CCapInfo* view, const CCapInfo* sum, const CCapInfo* sum2, bool scatter, const TTexts& range);

// Every "__集計表__.<name>" operand of a condition text, outside quoted literals.
std::vector<AnsiString> SumOperands(const AnsiString& cond);

// The child condition folder "設定を新規フォルダに保存": the condition, the chart style, copies of the
// parent's effective column lists (summary columns the condition uses also shown as display columns) and a
// name unique among the parent's children, made from the title and the condition's first column (or the
// kind's text without a condition). The parent owns it.
CRuleFolder* MakeFolder(CRuleFolder* parent, const AnsiString& cond, const AnsiString& style,
                        const AnsiString& title, const AnsiString& kindText);

}  // namespace ChartRange
