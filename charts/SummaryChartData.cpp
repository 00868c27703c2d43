// TSummaryChartData: reading a summary's chart labels and values.
#include "charts/SummaryChartData.h"

#include <cmath>

#include "rtl/StringList.h"
#include "summary/SummaryMod.h"

// Selects the viewpoint and value columns in the summary, then copies the labels and filter path,
// while values are fetched from the summary at each call. The summary must therefore be non-null
// and outlive this object.
TSummaryChartData::TSummaryChartData(CSummaryMod* summary, int view, int sum, int sum2) : summary_(summary) {
    summary_->SetGraphParam(view, sum, sum2);
    TStringList list;
    summary_->GetViewStrings(&list);
    for (int i = 0; i < list.Count(); ++i) cats_.push_back(list[i]);
    list.Clear();
    summary_->GetSumStrings(&list);
    for (int i = 0; i < list.Count(); ++i) caps_.push_back(list[i]);
    filterPath_ = summary_->GetFilterStr();
}

double TSummaryChartData::Value(int i, int j, bool& ok) const { return summary_->GetGraphVal(i, j, ok); }

void TSummaryChartData::Values2(int i, int j, double& first, double& second) const {
    // A slot that GetGraphVal leaves untouched reaches the caller as NAN, since ok is not passed
    // on.
    double v[2] = {NAN, NAN};
    bool ok = false;
    summary_->GetGraphVal(i, j, v, ok);
    first = v[0];
    second = v[1];
}
