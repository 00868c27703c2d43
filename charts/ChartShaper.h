// TChartShaper: builds a chart's series from a summary's chart data for one of the ten graph kinds (0 bar,
// 1 horizontal bar, 2 line, 3 pie, 4 area, 5 stacked 100%, 6 horizontal 100%, 7 Pareto, 8 scatter, 9 bar
// and line) under the data limit, and makes the Pareto line. No Qt: it runs on a worker, which it polls
// for a stop and through which it asks the user (the hooks run the box on the GUI thread).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "charts/model/Chart.h"

// What shaping reads of a summary: categories (points), series captions and their values.
class IChartData {
public:
    virtual ~IChartData() = default;
    virtual int CategoryCount() const = 0;
    virtual AnsiString Category(int j) const = 0;
    virtual int CaptionCount() const = 0;
    virtual AnsiString Caption(int i) const = 0;
    // The value of series i at category j; ok false when the summary has none.
    virtual double Value(int i, int j, bool& ok) const = 0;
    // The first and second chosen aggregates of category j (scatter, bar and line); NaN when missing.
    virtual void Values2(int i, int j, double& first, double& second) const = 0;
    // The drill-down path the chart stands for (its steps joined by " > "); empty when not drilled.
    virtual AnsiString FilterPath() const { return AnsiString(); }
};

struct TShapeHooks {
    // True once the worker was told to stop.
    std::function<bool()> Stopped;
    // Shows a message: yesNo false: one OK button (returns 0); true: returns true for Yes.
    std::function<bool(const AnsiString& text, const AnsiString& caption, bool yesNo)> Ask;
    // The millisecond tick count (injected by tests).
    std::function<uint32_t()> Now;
};

struct TShapeSettings {
    int GraphKind = 0;
    int MaxPieSlices = 40;     // "データの最大数"
    int MaxPoints = 100000;    // the data limit
    int StackMode = 0;         // 0 side by side, 1 side by side, 2 stacked, 3 stacked 100%
    std::vector<TColor> GraphColors, LineColors, PointColors;
    int ParetoLineWidth = 2;
};

// srParetoRefused: a Pareto chart that could not be one, shaped as its bars alone (a plain bar chart).
enum TShapeResult { srShaped, srEmpty, srOverLimit, srStopped, srParetoRefused };

class TChartShaper {
public:
    TChartShaper(const TShapeSettings& settings, const TShapeHooks& hooks) : set_(settings), hooks_(hooks) {}

    // Clears the chart and builds its series. srEmpty: no categories or captions; srOverLimit: more points
    // than the limit (the chart stays empty; the caller shows the message); srParetoRefused: the Pareto
    // line was refused with its message and the chart is a bar chart.
    TShapeResult Shape(TChart& chart, const IChartData& data);

    // Turns a one-series bar chart into a Pareto chart: bars largest first and a cumulative-percentage
    // line on a 0-100% right axis. Null, with a message, when the chart cannot be one.
    TPaLineSeries* MakePareto(TChart& chart);

    // Whether to go on filling: 0 silently, 1 the user chose to go on, -1 to stop. timer (start, next
    // check) is the caller's. The estimate runs in 64 bits, so long runs do not overflow.
    int CheckContinue(uint32_t timer[2], int done, int total);

private:
    bool Stopped() const { return hooks_.Stopped && hooks_.Stopped(); }
    bool Ask(const AnsiString& text, const AnsiString& caption, bool yesNo) const {
        return hooks_.Ask ? hooks_.Ask(text, caption, yesNo) : yesNo;
    }
    TColor GraphColor(int i) const;
    TColor LineColor(int i) const;
    // The colour of the line of caption i of a bar-and-line chart with bars bar series.
    TColor BarLineColor(int i, int bars) const;
    bool FillPie(TChartSeries& s, const IChartData& data, int i);

    TShapeSettings set_;
    TShapeHooks hooks_;
};
