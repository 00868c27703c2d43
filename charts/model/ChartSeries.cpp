// TChartSeries: adding, clearing and ordering points.
#include "charts/model/ChartSeries.h"

#include <algorithm>
#include <numeric>

// Keeps the points in five parallel vectors with one entry per point in each, so appending,
// clearing and sorting must treat them together. Add and AddNull go through AddXY and use the
// count before the append as the category place, on Y for horizontal bars and on X otherwise.
int TChartSeries::AddXY(double x, double y, const AnsiString& label, TColor color) {
    x_.push_back(x);
    y_.push_back(y);
    labels_.push_back(label);
    colors_.push_back(color);
    null_.push_back(false);
    return Count() - 1;
}

int TChartSeries::Add(double y, const AnsiString& label, TColor color) {
    if (Horizontal()) return AddXY(y, Count(), label, color);
    return AddXY(Count(), y, label, color);
}

int TChartSeries::AddNull(const AnsiString& label) {
    int i = AddXY(Count(), 0, label, clDefault);
    if (Horizontal()) {
        x_[i] = 0;
        y_[i] = i;
    }
    null_[i] = true;
    return i;
}

void TChartSeries::Clear() {
    x_.clear();
    y_.clear();
    labels_.clear();
    colors_.clear();
    null_.clear();
}

void TChartSeries::SortDescending() {
    std::vector<int> order(Count());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        // Nulls added by AddNull store 0, so comparing values alone would place them before
        // negative points.
        if (null_[a] != null_[b]) return !null_[a];
        return Value(a) > Value(b);
    });
    // Gathered first because the loop below overwrites x_ and y_: 3, null, 7 becomes 7, 3, null at
    // places 0, 1, 2.
    std::vector<double> vals;
    std::vector<AnsiString> labels;
    std::vector<TColor> colors;
    std::vector<bool> nulls;
    for (int i : order) {
        vals.push_back(Value(i));
        labels.push_back(labels_[i]);
        colors.push_back(colors_[i]);
        nulls.push_back(null_[i]);
    }
    for (int i = 0; i < Count(); ++i) {
        (Horizontal() ? x_ : y_)[i] = vals[i];
        (Horizontal() ? y_ : x_)[i] = i;
    }
    labels_.swap(labels);
    colors_.swap(colors);
    null_.swap(nulls);
}
