// What a grid column dropped on the chart or on the chart panel's boxes means for column descriptors, apart
// from the window code: which chart parts take it, whether a charted aggregate is a summary formula column,
// a charted column taking the dropped column's source, and whether a folder's condition reads the summary.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;

namespace ChartDropRules {
// Chart parts: 1 first value axis, 2 category axis, 3 second value axis, 5 title, 6 legend, 7 plot area.
// A number column goes on the value axes (it becomes an aggregate), any other on the category axis, the
// title, the legend and the plot area (it becomes a viewpoint).
bool Accepts(const CCapInfo* column, int part);
// The column is computed by a summary formula (rank, running total, share and the like).
bool IsSummaryFormula(const CCapInfo* cap);
// The summary's descriptor target takes dropped's source: a viewpoint also its method code, a count
// becomes a sum; its heading goes back to the default.
void TakeSource(CCapInfo* target, const CCapInfo* dropped);
// The condition names a column of the summary's pseudo table ("__集計表__.<column>"), read as the condition
// lexer cuts it: a quoted literal that holds the text does not count.
bool ReadsSummaryTable(const AnsiString& condition);
}  // namespace ChartDropRules
