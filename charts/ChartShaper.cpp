// TChartShaper: series creation and filling per graph kind, the pie cap, Pareto and the continue question.
#include "charts/ChartShaper.h"

#include "charts/ChartLooksApply.h"

#include <cmath>
#include <cstdio>

#include "charts/ChartPalette.h"

// An empty configured list means the default palette, so callers can index colours without
// checking the settings first.
TColor TChartShaper::GraphColor(int i) const {
    return ChartPalette::At(set_.GraphColors.empty() ? ChartPalette::Defaults() : set_.GraphColors, i);
}

TColor TChartShaper::LineColor(int i) const {
    return ChartPalette::At(set_.LineColors.empty() ? ChartPalette::Defaults() : set_.LineColors, i);
}

// With 3 bars and caption 1, the search tries graph colours 4 to 43. If all of them match a bar,
// the line keeps its own colour even though it is shared.
TColor TChartShaper::BarLineColor(int i, int bars) const {
    // The line colour when it differs from every bar's; else the first graph colour after the bars'
    // that differs from them, so that the line never shares a bar's colour.
    auto isBarColour = [&](TColor c) {
        for (int b = 0; b < bars; ++b)
            if (GraphColor(b) == c) return true;
        return false;
    };
    const TColor own = LineColor(i);
    if (!isBarColour(own)) return own;
    for (int k = bars + i; k < bars + i + 40; ++k)
        if (!isBarColour(GraphColor(k))) return GraphColor(k);
    return own;
}

namespace {

// Numbers without a case become plain bars. Kind 9 arrives here as 0 for its bar half, and kind 8
// is taken by NewSeries first, because it needs its own series class.
TSeriesKind KindOf(int k) {
    switch (k) {
        case 1: return skHorizBar;
        case 2: return skLine;
        case 3: return skPie;
        case 4: return skArea;
        case 8: return skPoint;
        default: return skBar;
    }
}

std::unique_ptr<TChartSeries> NewSeries(int k) {
    if (k == 8) return std::make_unique<TQvPointSeries>();
    return std::make_unique<TChartSeries>(KindOf(k));
}

}  // namespace

// Fills one pie and returns false when stopped, leaving the slices added so far. With a cap of 40
// and 45 categories, categories 39 to 44 are summed into one slice and 38 down to 0 follow, which
// makes 40 slices. Exactly 40 categories are not folded. Missing values add nothing to the folded
// sum, but outside it they become null points that keep their category.
bool TChartShaper::FillPie(TChartSeries& s, const IChartData& data, int i) {
    int c = data.CategoryCount();
    int p = set_.MaxPieSlices;
    int last = c - 1;
    if (c > p) {
        // Categories from P-1 on are folded into one slice, shown first.
        double sum = 0;
        bool ok = false;
        for (int j = p - 1; j < c; ++j) {
            double v = data.Value(i, j, ok);
            if (ok) sum += v;
        }
        s.Add(sum, "その他", GraphColor(p - 1));
        last = p - 2;
    }
    for (int j = last; j >= 0; --j) {
        if (Stopped()) return false;
        bool ok = false;
        double v = data.Value(i, j, ok);
        if (ok) s.Add(v, data.Category(j), GraphColor(j));
        else s.AddNull(data.Category(j));
    }
    return true;
}

// Works in a fixed order: clear the chart, set axes and subtitle, check the limits, create every
// series, then fill them by index. The Pareto step comes last because it needs finished bars. A
// stop during filling leaves the partly filled series in the chart, so the caller must look at the
// result.
TShapeResult TChartShaper::Shape(TChart& chart, const IChartData& data) {
    chart.RemoveAllSeries();
    const int kind = set_.GraphKind;
    chart.LeftAxis.Inverted = kind == 1 || kind == 6;
    ChartLooksApply::SetChartProp(kind, chart, data.CaptionCount());
    // The subtitle tells the drill-down path, shown exactly when there is one.
    chart.SubTitle = data.FilterPath();
    chart.SubTitleVisible = !chart.SubTitle.IsEmpty();
    chart.RightAxis.Visible = false;  // shown by the kinds that put a series on it
    chart.RightAxis.Automatic = true;
    const int c = data.CategoryCount(), s = data.CaptionCount();
    const long long n = static_cast<long long>(c) * s;
    // A Pareto chart is built as an ordinary bar chart; kind keeps the 7 that triggers MakePareto
    // at the end.
    int k = kind == 7 ? 0 : kind;
    // A single point gives a line or an area nothing to span, so it is drawn as a bar.
    if ((k == 2 || k == 4) && n == 1) k = 0;
    if (n < 1) return srEmpty;
    // Past this check n fits an int, since MaxPoints is one; the cast for CheckContinue relies on
    // that.
    if (n > set_.MaxPoints) return srOverLimit;
    if (Stopped()) return srStopped;

    TMultiBar multi = set_.StackMode == 2 ? mbStacked : set_.StackMode == 3 ? mbStacked100 : mbSide;
    if (k != 5 && k != 6) {
        for (int i = 0; i < s; ++i) {
            // For kind 9 each caption adds a bar and then its line, so caption i owns series 2i
            // and 2i+1. The filling loop depends on this layout.
            auto* first = chart.AddSeries(NewSeries(k == 9 ? 0 : k));
            first->Title = data.Caption(i);
            first->SeriesColor = GraphColor(i);
            first->MultiBar = multi;
            if (k == 9) {
                auto* line = chart.AddSeries(std::make_unique<TChartSeries>(skLine));
                line->Title = data.Caption(i);
                line->UseRightAxis = true;
                line->SeriesColor = BarLineColor(i, s);
                chart.RightAxis.Visible = true;
            }
        }
    } else {
        // Kinds 5 and 6 turn the data round: one series per category with one point per caption.
        // Three categories and two captions give three series of two points.
        for (int j = 0; j < c; ++j) {
            auto* bar = chart.AddSeries(std::make_unique<TChartSeries>(k == 6 ? skHorizBar : skBar));
            bar->Title = data.Category(j);
            bar->MultiBar = mbStacked100;
            bar->SeriesColor = GraphColor(j);
        }
    }

    bool stopped = false;
    if (k != 5 && k != 6) {
        for (int i = 0; i < s && !stopped; ++i) {
            TChartSeries& ser = *chart.Series(k == 9 ? 2 * i : i);
            if (k == 3) {
                stopped = !FillPie(ser, data, i);
            } else {
                for (int j = 0; j < c; ++j) {
                    if (Stopped()) {
                        stopped = true;
                        break;
                    }
                    if (k == 8 || k == 9) {
                        double a = NAN, b = NAN;
                        data.Values2(i, j, a, b);
                        if (k == 8) {
                            // The second aggregate is x and the first is y. A point lacking either
                            // is left out, as it has no position.
                            if (!std::isnan(a) && !std::isnan(b)) ser.AddXY(b, a, data.Category(j), GraphColor(i));
                            continue;
                        }
                        TChartSeries& line = *chart.Series(2 * i + 1);
                        // A missing value still adds a null point, so bar and line keep the same
                        // point index for each category.
                        if (std::isnan(a)) ser.AddNull(data.Category(j));
                        else ser.Add(a, data.Category(j), GraphColor(i));
                        if (std::isnan(b)) line.AddNull(data.Category(j));
                        else line.Add(b, data.Category(j), line.SeriesColor);
                        continue;
                    }
                    bool ok = false;
                    double v = data.Value(i, j, ok);
                    if (ok) ser.Add(v, data.Category(j), GraphColor(i));
                    else ser.AddNull(data.Category(j));
                }
            }
            if (Stopped()) stopped = true;
        }
        // Moved only after filling, because the loop above finds each line at index 2i+1.
        if (!stopped) {
            // Lines go behind the other series so that they are drawn over bars.
            int end = chart.SeriesCount();
            // idx stays put after a move, since the next series slides into its place, and end
            // shrinks so that moved lines are not visited again. Bar0, Line0, Bar1, Line1 becomes
            // Bar0, Bar1, Line0, Line1, with the lines still in caption order.
            for (int idx = 0; idx < end;) {
                if (chart.Series(idx)->Kind() == skLine) {
                    chart.MoveSeries(idx, chart.SeriesCount() - 1);
                    --end;
                } else {
                    ++idx;
                }
            }
        }
    } else {
        // Start and next check time, set by the first CheckContinue call, where done is 0.
        uint32_t timer[2] = {0, 0};
        int done = 0;
        for (int j = 0; j < c && !stopped; ++j) {
            TChartSeries& ser = *chart.Series(j);
            for (int i = 0; i < s; ++i) {
                if (CheckContinue(timer, done, static_cast<int>(n)) < 0) {
                    stopped = true;
                    break;
                }
                ++done;
                bool ok = false;
                double v = data.Value(i, j, ok);
                if (ok) ser.Add(v, data.Category(j), GraphColor(j));
                else ser.AddNull(data.Category(j));
            }
        }
    }
    if (stopped) return srStopped;
    const bool refused = kind == 7 && !Stopped() && !MakePareto(chart);
    chart.CalcAxisRanges();
    return refused ? srParetoRefused : srShaped;
}

// All refusals come before the first change, so a refused chart keeps its bars in their order and
// its axes as they were.
TPaLineSeries* TChartShaper::MakePareto(TChart& chart) {
    const char* title = "パレート図";
    if (chart.SeriesCount() != 1) {
        Ask("複数のグラフをパレート図にできません。", title, false);
        return nullptr;
    }
    TChartSeries& bars = *chart.Series(0);
    if (bars.Count() == 1) {
        Ask("データが１つしかありません。", title, false);
        return nullptr;
    }
    double sum = 0;
    for (int i = 0; i < bars.Count(); ++i) {
        if (bars.Value(i) < 0) {
            Ask("負のデータがあります。", title, false);
            return nullptr;
        }
        sum += bars.Value(i);
    }
    // Stops the division by sum below when every bar is zero; written this way it also refuses a
    // sum that is not a number.
    if (!(sum > 0)) {
        Ask("データの合計値が 0 なのでパレート図にできません。", title, false);
        return nullptr;
    }
    // Must precede the line, whose points are running totals in the bars' final order.
    bars.SortDescending();
    chart.LeftAxis.MaximumOffset = chart.RightAxis.MaximumOffset = 8;
    chart.RightAxis.SetMinMax(0, 100);
    chart.RightAxis.Increment = 10;
    chart.RightAxis.LabelFormat = "0%";
    chart.RightAxis.Visible = true;
    auto* line = static_cast<TPaLineSeries*>(chart.AddSeries(std::make_unique<TPaLineSeries>()));
    line->MarksVisible = false;
    line->ShowInLegend = false;
    line->UseRightAxis = true;
    line->SeriesColor = GraphColor(1);
    line->LinePen.Width = set_.ParetoLineWidth;
    // Sorted bars of 50, 30 and 20 give line points at 50, 80 and 100 percent.
    double running = 0;
    for (int i = 0; i < bars.Count(); ++i) {
        running += bars.Value(i);
        line->Add(running / sum * 100, "", GraphColor(2));
    }
    chart.CalcAxisRanges();
    return line;
}

// The call with done 0 starts the clock and puts the first check one second later. After that the
// estimate is made only at multiples of 256 points and once the check time has passed.
int TChartShaper::CheckContinue(uint32_t timer[2], int done, int total) {
    uint32_t now = hooks_.Now ? hooks_.Now() : 0;
    if (done <= 0) {
        timer[0] = now;
        timer[1] = now + 1000;
        return 0;
    }
    // The signed difference survives the tick counter wrapping: with a check time of 0xFFFFFFF0
    // and now at 5, it is 21, so the check is due.
    if (done % 256 != 0 || static_cast<int32_t>(now - timer[1]) < 0) return 0;
    // Elapsed time scaled by the points left over the points done. 2000 ms for 256 of 2560 points
    // gives 2000 * 2304 / 256 = 18000 ms. Under 5000 the check time is not moved, so the next
    // multiple of 256 estimates again.
    uint64_t remaining = uint64_t(uint32_t(now - timer[0])) * uint64_t(total - done) / uint64_t(done);
    if (remaining < 5000) return 0;
    // Set before asking, so the next question is at least a minute from this reading of the clock,
    // time spent in the box included.
    timer[1] = now + 60000;
    char text[128];
    // The box shows three times the estimate: 18000 ms appears as 54 seconds.
    std::snprintf(text, sizeof text, "あと %llu 秒ぐらい掛かります。続けますか？",
                  static_cast<unsigned long long>(remaining * 3 / 1000));
    // Without an Ask hook the answer counts as yes and filling goes on.
    return Ask(text, "継続の確認", true) ? 1 : -1;
}
