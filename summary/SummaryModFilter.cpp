// The summary-row filter: the rows left visible, and the set before the last change, so that one step
// can be taken back. Both lists borrow the summary's rows; every view built over the rows is dropped.
#include "summary/SummaryMod.h"

#include <utility>

void CSummaryMod::SetVisList(CStringsList* rows) {
    if (PreDstVis) PreDstVis->Clear();
    delete PreDstVis;
    PreDstVis = DstVis;
    DstVis = rows;
    ClearSubTotRows();
    ResetMix();
}

void CSummaryMod::BackVisList() {
    std::swap(DstVis, PreDstVis);
    ClearSubTotRows();
    ResetMix();
}
