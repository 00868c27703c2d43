// A summary's chart data in memory for the chart tests: categories, captions and a value table (NaN:
// missing).
#pragma once
#include <cmath>
#include <vector>

#include "charts/ChartShaper.h"

class FakeChartData : public IChartData {
public:
    std::vector<AnsiString> cats, caps;
    std::vector<std::vector<double>> vals;   // [caption][category]
    std::vector<std::vector<double>> vals2;  // second aggregate, [caption][category]

    // One caption over the given values, categories named "c0", "c1", ...
    static FakeChartData OneSeries(const std::vector<double>& v) {
        FakeChartData d;
        d.caps = {"売上"};
        d.vals = {v};
        d.vals2 = {v};
        for (size_t j = 0; j < v.size(); ++j) d.cats.push_back(AnsiString("c") + AnsiString(std::to_string(j).c_str()));
        return d;
    }
    int CategoryCount() const override { return int(cats.size()); }
    AnsiString Category(int j) const override { return cats[j]; }
    int CaptionCount() const override { return int(caps.size()); }
    AnsiString Caption(int i) const override { return caps[i]; }
    double Value(int i, int j, bool& ok) const override {
        ok = !std::isnan(vals[i][j]);
        return ok ? vals[i][j] : 0;
    }
    void Values2(int i, int j, double& a, double& b) const override {
        a = vals[i][j];
        b = vals2[i][j];
    }
};
