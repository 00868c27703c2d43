// Chart rebuild and first paint at 10^3 to 10^5 points, beside matplotlib (Agg) drawing the same values to a
// PNG of the same size (1000 x 700). Our round: the shaper builds the chart from the values in memory, the
// painter draws it on an image and the image is written as PNG; matplotlib's round (its own clock, the
// values loaded before it starts): the figure, the same kind of plot, savefig. Kinds: 0 bars, 2 line, 3 pie
// (both sides draw the 40 slices the data limit leaves), 5 stacked 100% (one bar of n parts), 9 bars and a
// line on a right axis. Also a resize repaint of a 10^5-bar chart without reshaping.
// Needs python3-matplotlib (scripts/install-deps.sh bench).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "BenchUtil.h"
#include "charts/ChartPainter.h"
#include "charts/ChartShaper.h"
#include "rtl/CFormat.h"

namespace {

constexpr int kWidth = 1000, kHeight = 700;

// n categories of one value column (two for kind 9), as shaping reads a summary.
class Values : public IChartData {
public:
    explicit Values(int n) {
        std::mt19937 random(7);
        for (int i = 0; i < n; ++i) {
            a.push_back(double(random() % 10000 + 1));
            b.push_back(double(random() % 500 + 1));
            labels.push_back(CFormat("c%06d", i));
        }
    }
    int CategoryCount() const override { return int(a.size()); }
    AnsiString Category(int j) const override { return labels[j]; }
    int CaptionCount() const override { return 1; }
    AnsiString Caption(int) const override { return "売上"; }
    double Value(int, int j, bool& ok) const override {
        ok = true;
        return a[j];
    }
    void Values2(int, int j, double& first, double& second) const override {
        first = a[j];
        second = b[j];
    }
    std::vector<double> a, b;
    std::vector<AnsiString> labels;
};

const Values& Data(int n) {
    static std::map<int, Values*> made;
    auto& v = made[n];
    if (!v) v = new Values(n);
    return *v;
}

void PaintToPng(TChart& chart, const std::string& file, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter painter(&img);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    ChartPainter::Paint(chart, canvas, TRect{0, 0, w, h});
    canvas.SetPainter(nullptr);
    painter.end();
    img.save(QString::fromStdString(file), "PNG");
}

// The values file matplotlib reads: one line per value (two per line for kind 9); a pie's slices as the
// shaper leaves them.
std::string WriteValues(int kind, int n) {
    const Values& v = Data(n);
    const std::string file = bench::TempName("chart", CFormat("%d-%d.txt", kind, n).c_str());
    std::ofstream out(file);
    if (kind == 3) {
        TShapeSettings set;
        set.GraphKind = 3;
        TChart chart;
        TChartShaper(set, TShapeHooks{}).Shape(chart, v);
        for (int i = 0; i < chart.Series(0)->Count(); ++i) out << chart.Series(0)->Value(i) << "\n";
        return file;
    }
    for (int i = 0; i < n; ++i) {
        out << v.a[i];
        if (kind == 9) out << " " << v.b[i];
        out << "\n";
    }
    return file;
}

const char* const kPython = R"(import sys, time
import numpy as np
import matplotlib
matplotlib.use('Agg')
import matplotlib.pyplot as plt
kind, src, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
v = np.loadtxt(src, ndmin=2)
t = time.perf_counter()
fig = plt.figure(figsize=(10, 7), dpi=100)
ax = fig.add_subplot(111)
x = np.arange(len(v))
if kind == 0:
    ax.bar(x, v[:, 0], width=0.7)
elif kind == 2:
    ax.plot(x, v[:, 0])
elif kind == 3:
    ax.pie(v[:, 0])
    ax.legend([str(i) for i in range(len(v))], loc='upper right')
elif kind == 5:
    p = v[:, 0] / v[:, 0].sum() * 100
    ax.bar(np.zeros(len(p)), p, bottom=np.concatenate(([0], np.cumsum(p)[:-1])), width=0.7)
elif kind == 9:
    ax.bar(x, v[:, 0], width=0.7)
    ax.twinx().plot(x, v[:, 1])
fig.savefig(out)
print(time.perf_counter() - t, len(v))
)";

void ChartRebuildAndPaint(benchmark::State& state) {
    const int kind = int(state.range(0)), n = int(state.range(1));
    const Values& data = Data(n);
    const std::string script = bench::TempName("chart", "draw.py");
    {
        std::ofstream(script) << kPython;
    }
    const std::string values = WriteValues(kind, n);
    const std::string ours = bench::TempName("chart", "ours.png"), theirs = bench::TempName("chart", "mpl.png");
    const std::string command = "/usr/bin/python3 " + script + " " + std::to_string(kind) + " " + values + " " + theirs;
    bool peerFailed = false;
    bench::AlternateRounds(
        state, {{"ours",
                 [&] {
                     TShapeSettings set;
                     set.GraphKind = kind;
                     TChart chart;
                     TChartShaper(set, TShapeHooks{}).Shape(chart, data);
                     PaintToPng(chart, ours, kWidth, kHeight);
                 }},
                {"matplotlib", [&](bench::Round& r) {
                     FILE* pipe = popen(command.c_str(), "r");
                     double seconds = -1;
                     int count = 0;
                     if (!pipe || std::fscanf(pipe, "%lf %d", &seconds, &count) != 2) peerFailed = true;
                     if (pipe) pclose(pipe);
                     r.ms = seconds * 1000;
                 }}});
    if (peerFailed) state.SkipWithError("python3 with matplotlib did not run (scripts/install-deps.sh bench installs it)");
    state.counters["points"] = n;
    std::remove(values.c_str());
}
BENCHMARK(ChartRebuildAndPaint)
    ->ArgsProduct({{0, 2, 3, 5, 9}, {1000, 10000, 100000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A 10^5-bar chart painted again at another size, as a window resize does: no shaping.
void ChartResizeRepaint(benchmark::State& state) {
    const int kind = int(state.range(0));
    TShapeSettings set;
    set.GraphKind = kind;
    TChart chart;
    TChartShaper(set, TShapeHooks{}).Shape(chart, Data(100000));
    QImage img(kWidth + 37, kHeight + 21, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&img);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        ChartPainter::Paint(chart, canvas, TRect{0, 0, img.width(), img.height()});
        canvas.SetPainter(nullptr);
    }
    state.counters["points"] = 100000;
}
BENCHMARK(ChartResizeRepaint)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
