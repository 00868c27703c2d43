// TSummaryChartData: a summary's chart data as shaping reads it. Binding chooses the category viewpoint
// and the two value columns and reads the category and series labels and the drill-down path once; values
// are read on demand.
// The summary must not change while a worker shapes from it.
#pragma once
#include <vector>

#include "charts/ChartShaper.h"

class CSummaryMod;

class TSummaryChartData : public IChartData {
public:
    // sum, sum2: the left and right value columns (-1: none). The summary is not owned.
    TSummaryChartData(CSummaryMod* summary, int view, int sum, int sum2);

    int CategoryCount() const override { return int(cats_.size()); }
    AnsiString Category(int j) const override { return cats_[j]; }
    int CaptionCount() const override { return int(caps_.size()); }
    AnsiString Caption(int i) const override { return caps_[i]; }
    double Value(int i, int j, bool& ok) const override;
    void Values2(int i, int j, double& first, double& second) const override;
    AnsiString FilterPath() const override { return filterPath_; }

private:
    CSummaryMod* summary_;
    std::vector<AnsiString> cats_, caps_;
    AnsiString filterPath_;
};
