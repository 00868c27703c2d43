// ChartColumnOps: what the chart menu's column actions change in a summary's definition, without the
// window library (the column descriptor's font header and the windows' do not mix in one source file).
// Each answers whether it changed anything; the host then runs the summary again.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;
class CSummaryMod;

namespace ChartColumnOps {

bool IsViewpoint(const CCapInfo* cap);
AnsiString NameOf(const CCapInfo* cap);
// The next viewpoint after view in the summary's chart captions (the column that forms the series).
CCapInfo* NextViewCap(CSummaryMod* summary, CCapInfo* view);
// Whether the first sort key sorts the chart's viewpoint ascending (same heading and stored name).
bool SortedAscendingBy(const CCapInfo* view, const CCapInfo* key);
// The definition entry behind target takes the method or date unit code and its default heading.
bool SetMethod(CSummaryMod* summary, CCapInfo* target, int code);
// A derived column of kind (8-13) behind the definition entry of target; added is the heading of the
// caption that now follows target in the chart captions (empty when none).
bool AddDerived(CSummaryMod* summary, CCapInfo* target, int kind, AnsiString& added);
// The chart's viewpoint and the next viewpoint exchange places in the definition; legend is the heading
// of the column that was on the legend.
bool ExchangeLegend(CSummaryMod* summary, AnsiString& legend);
// Deletes target's column (its place in the chart captions).
bool DeleteColumn(CSummaryMod* summary, CCapInfo* target);

}  // namespace ChartColumnOps
