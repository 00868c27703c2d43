// The computations every summary chart needs: the text of a data label, the sum of a stack, the labels of
// 100% charts' category axes, least squares and the visible part of a regression line. No Qt.
#pragma once
#include <functional>

#include "charts/model/Chart.h"

// Formats a value as the summary's first or second aggregate column does (the second for the line half
// of a bar-and-line chart).
struct TMarkFormat {
    std::function<AnsiString(double)> Sum;
    std::function<AnsiString(double)> Sum2;
};

namespace ChartCalc {

// The sum over all series of the chart of their value at index (series with more than index points
// only); 0 for a negative index.
double StackSum(const TChartSeries& series, int index);

// The text of the data label of a point: the non-empty parts of contents (1 label, 2 value, 3 ratio, 4
// total) joined by "\r" (multiLine) or " / "; empty for an index outside the series or a value of 0.
AnsiString MarkText(const TChartSeries& series, int index, int graphKind, int stackMode, bool multiLine,
                    const TMarkFormat& format, const int contents[4]);

// The category label of a 100% chart's axis at index: the series caption there (empty with fewer than
// two captions). Returns false where the label stays the chart's own.
bool AxisLabel100(const TChartAxis& axis, const TChart& chart, int index, int graphKind,
                  const std::vector<AnsiString>& captions, AnsiString& label);

// The least-squares line y = slope * x + intercept of the series' points; false (and slope and intercept
// untouched) when the points fix no line.
bool LeastSM(const TChartSeries& series, double& slope, double& intercept);

// The part of y = slope * x + intercept within the chart's bottom and left axis ranges: x1, y1, x2, y2.
bool CalcCrossedPt(const TChart& chart, double slope, double intercept, double points[4]);

// Fills the average and least-squares results of a scatter series from its points and the chart's axes.
void CalcScatterLines(TQvPointSeries& series, const TChart& chart, bool average, bool regression);

// The part of a laid-out chart under (x, y): 5 the title, 6 the legend; around the plot the axis roles 1
// (the first aggregate's values), 2 (the categories), 3 (the second aggregate's values), 4 (the side facing
// the categories), which depend on the band and on the last horizontal-bar or scatter series; 7 the plot;
// 0 nothing (rect untouched). rect receives the part's rectangle.
int CalcPart(const TChart& chart, int x, int y, TChartRect& rect);

}  // namespace ChartCalc
