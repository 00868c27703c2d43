// CSummaryMod chart values: one value per series and point, and the two axis values of a point. A value's
// row is found through an index of the chart rows built once per set of rows and keys (rebuilt after
// SetGraphParam, GetSumStrings or a change of the rows), so a whole chart costs one pass over the rows
// instead of one per value. The index answers what a scan from the top would: the first row of the series
// within the first run of rows of the category, nothing from later runs.
#include <cmath>
#include <limits>

#include "folders/columns/CapInfo.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"

using namespace sumgraph;

namespace {
// Reads chart numbers from the accumulators attached to the summary rows. Both forms of
// GetGraphVal let GraphRow turn a series and point into a row and a value column, then take the
// accumulator at the caption's index. SetGraphParam and GetSumStrings must have run before,
// because GraphIdx, ViewEnumList and GraphSumCols steer the lookup. A missing number is 0 with ok
// false in the single-value form, but NaN in the axis pair.
constexpr double kNoChartValue = std::numeric_limits<double>::quiet_NaN();

// The separator keeps pairs apart whose joined texts would be equal, such as "A" with "BC" and
// "AB" with "C".
std::string PairKey(const AnsiString& category, const AnsiString& series) {
    std::string key = category.str();
    key += '\x01';
    key += series.str();
    return key;
}
}  // namespace

void CSummaryMod::BuildGraphIndex(CStringsList* rows) {
    TGraphIndex& index = graphIndex_;
    index.byKeys.clear();
    index.runStarts.clear();
    // The list pointer and row count are what GraphRow compares later. A change that keeps both,
    // such as an edited cell, has to clear valid to be noticed.
    index.rows = rows;
    index.rowCount = rows ? rows->Count() : -1;
    index.valid = true;
    if (!rows) return;
    if (ViewEnumList.Count() == 2) {
        // Categories whose first run has ended: their later runs are never searched.
        std::unordered_map<std::string, bool> seen;
        AnsiString previous;
        bool skipRun = false;
        for (int r = 0; r < rows->Count(); ++r) {
            AnsiString category, series;
            GraphRowKeys(rows->Get(r), category, series);
            if (r == 0 || category != previous) {
                // The emplace fails for a category met before, which marks a later run. For
                // categories A, A, B, A, rows 0 to 2 are indexed and row 3 is skipped.
                skipRun = !seen.emplace(category.str(), true).second;
                previous = category;
            }
            // An existing entry is not replaced by emplace, so the first row of a repeated pair
            // stays.
            if (!skipRun) index.byKeys.emplace(PairKey(category, series), r);
        }
        return;
    }
    const int category = GraphIdx[0];
    if (category < 0) return;
    // Without key lists, points are numbered by runs of equal category cells, and a returning
    // category counts again: A, A, B, A gives the starts 0, 2, 3.
    for (int r = 0; r < rows->Count(); ++r)
        if (r == 0 || CellAt(rows->Get(r), category) != CellAt(rows->Get(r - 1), category))
            index.runStarts.push_back(r);
}

// Returns the row index, or -1 if there is none, and sets valueCol to the column's place within
// GraphSumCols. With fewer than two value columns valueCol is just the series number, which the
// caller must reduce itself.
int CSummaryMod::GraphRow(int series, int point, int& valueCol) {
    valueCol = 0;
    CStringsList* rows = GetGraphDst();
    if (!rows || series < 0 || point < 0) return -1;
    const int columns = static_cast<int>(GraphSumCols.size());
    if (ViewEnumList.Count() == 2) {
        const TStringList* seriesKeys = ViewEnumList.Get(0);
        const TStringList* categoryKeys = ViewEnumList.Get(1);
        const int keyIndex = columns >= 2 ? series / columns : series;
        valueCol = columns >= 2 ? series % columns : series;
        const AnsiString category = point < categoryKeys->Count() ? categoryKeys->Strings(point) : AnsiString();
        const AnsiString key = keyIndex < seriesKeys->Count() ? seriesKeys->Strings(keyIndex) : AnsiString();
        if (!graphIndex_.valid || graphIndex_.rows != rows || graphIndex_.rowCount != rows->Count())
            BuildGraphIndex(rows);
        const auto found = graphIndex_.byKeys.find(PairKey(category, key));
        return found == graphIndex_.byKeys.end() ? -1 : found->second;
    }
    valueCol = series;
    // With no category, each row is a point of its own and no index is needed.
    if (GraphIdx[0] < 0) return point < rows->Count() ? point : -1;
    if (!graphIndex_.valid || graphIndex_.rows != rows || graphIndex_.rowCount != rows->Count())
        BuildGraphIndex(rows);
    return point < static_cast<int>(graphIndex_.runStarts.size()) ? graphIndex_.runStarts[point] : -1;
}

// The lookup works on the unexchanged layout, so an exchanged chart swaps the two numbers here.
double CSummaryMod::GetGraphVal(int series, int point, bool& ok) {
    return ExchRowCol ? GetGraphVal_a(point, series, ok) : GetGraphVal_a(series, point, ok);
}

double CSummaryMod::GetGraphVal_a(int series, int point, bool& ok) {
    ok = false;
    CCapInfoList* caps = GetGraphCaps();
    if (!caps || GraphIdx[1] < 0 || GraphSumCols.empty()) return 0;
    int valueCol = 0;
    const int r = GraphRow(series, point, valueCol);
    if (r < 0) return 0;
    TStringList* row = GetGraphDst()->Get(r);
    // The modulo brings a plain series number into range: with one value column, series 4 reads
    // column 0.
    const int index = GraphSumCols[static_cast<size_t>(valueCol) % GraphSumCols.size()];
    CCapInfo* cap = caps->Get(index);
    // A row carries its accumulators as the object of the cell just behind the last caption, so a
    // row no longer than the caption list has none.
    const CSumValList* values = row && caps->Count() < row->Count()
                                    ? static_cast<CSumValList*>(row->Objects(caps->Count()))
                                    : nullptr;
    const CSumVal* acc = values ? values->Get(index) : nullptr;
    double value = 0;
    ok = acc && acc->GetDouble(cap, value);
    if (!ok) return 0;
    if (FlagRatio) {
        const CCapInfo* target = GetTargetCap(caps, index, const_cast<CSumValList*>(values));
        double base = 0;
        const CSumVal* other = target ? values->Get(caps->IndexOf(const_cast<CCapInfo*>(target))) : nullptr;
        if (other && other->GetDouble(target, base)) return value / base;
        // With no comparison column, or no number in it, the value counts as its own whole.
        return 1.0;
    }
    return cap->RoundValue(value);
}

// Fills values[0] and values[1] from the columns at GraphIdx[1] and GraphIdx[2] for one point.
// ExchRowCol is not applied here.
void CSummaryMod::GetGraphVal(int series, int point, double* values, bool& ok) {
    values[0] = values[1] = kNoChartValue;
    ok = false;
    CCapInfoList* caps = GetGraphCaps();
    if (!caps || GraphIdx[1] < 0) return;
    int valueCol = 0;
    const int r = GraphRow(series, point, valueCol);
    if (r < 0) return;
    if (!(ViewEnumList.Count() == 2 && GraphSumCols.size() >= 2)) valueCol = series;
    TStringList* row = GetGraphDst()->Get(r);
    CSumValList* list =
        row && caps->Count() < row->Count() ? static_cast<CSumValList*>(row->Objects(caps->Count())) : nullptr;
    int found = 0;
    for (int k = 0; k < 2; ++k) {
        const int start = GraphIdx[1 + k];
        if (start < 0) continue;
        const CCapInfo* anchor = nullptr;
        int match = 0;
        for (int i = start; i < caps->Count(); ++i) {
            CCapInfo* cap = caps->Get(i);
            if (cap->Viewpoint) break;
            if (IsDerivedCap(cap)) continue;
            if (!anchor) anchor = cap;
            if (cap->Origin != anchor->Origin) continue;
            // Both axes take the same place within their own block: with X at captions 2 to 4, Y
            // at 5 to 7 and valueCol 1, the columns are 3 and 6. With fewer than two value columns
            // the first match is taken.
            const bool wanted = GraphSumCols.size() < 2 ? match == 0 : match == valueCol;
            ++match;
            if (!wanted) continue;
            // The column is counted before its number is read, so ok tells that both columns
            // exist, while either value may still be NaN.
            ++found;
            const CSumVal* acc = list ? list->Get(i) : nullptr;
            double value = kNoChartValue;
            if (!acc || !acc->GetDouble(cap, value)) value = kNoChartValue;
            if (!std::isnan(value)) {
                if (FlagRatio) {
                    const CCapInfo* target = GetTargetCap(caps, i, list);
                    const CSumVal* other = target ? list->Get(caps->IndexOf(const_cast<CCapInfo*>(target))) : nullptr;
                    double base = 0;
                    value = other && other->GetDouble(target, base) ? value / base : 1.0;
                } else {
                    value = cap->RoundValue(value);
                }
            }
            values[k] = value;
            break;
        }
    }
    ok = found == 2;
}
