// Speed of the condition diagram, which lays out its whole figure on every change and paint: 500
// comparisons (100 rows of five joined by AND, the rows joined by OR) laid out on a surface of fixed
// metrics; laid out by the control in its font; laid out and painted into a picture of the whole figure;
// and laid out and painted as the screen does it, an 800 x 600 view of the figure.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <string>

#include "editors/diagram/FlowBox.h"
#include "editors/diagram/FlowDiagram.h"
#include "vcl/controls/PaintBox.h"

namespace {

std::string Condition() {
    std::string text;
    for (int r = 0; r < 100; ++r) {
        if (r) text += " OR ";
        text += "(";
        for (int c = 0; c < 5; ++c) {
            if (c) text += " AND ";
            text += "受注.品名" + std::to_string(c) + " LIKE '%茶" + std::to_string(r) + "%'";
        }
        text += ")";
    }
    return text;
}

struct Fixed : TFlowCanvas {
    int TextWidth(const AnsiString& t) override { return 6 * t.Length(); }
    int TextHeight(const AnsiString&) override { return 12; }
    void Line(int, int, int, int) override {}
    void RoundRect(const TLgRect&, TColor) override {}
    void DottedFrame(const TLgRect&) override {}
    void Text(int, int, const AnsiString&, TColor, TColor) override {}
};

void BM_Layout500(benchmark::State& state) {
    CFlowDiagram d;
    d.SetExpression(Condition().c_str());
    Fixed surface;
    for (auto _ : state) {
        d.Layout.Measure(d.GetTopNode(), surface);
        benchmark::DoNotOptimize(d.Layout.Paint(d.GetTopNode(), surface));
    }
}
BENCHMARK(BM_Layout500)->Unit(benchmark::kMillisecond);

void BM_LayoutAndPaint500(benchmark::State& state) {
    TFlowBox flow;
    flow.resize(800, 600);
    flow.SetExpression(Condition().c_str());
    QImage frame(flow.PaintBox()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        flow.SetCanvasSize();
        frame.fill(Qt::white);
        flow.PaintBox()->render(&frame);
    }
    state.counters["width"] = flow.PaintBox()->width();
    state.counters["height"] = flow.PaintBox()->height();
}
BENCHMARK(BM_LayoutAndPaint500)->Unit(benchmark::kMillisecond);

// The layout alone, measured in the window's font.
void BM_CanvasSize500(benchmark::State& state) {
    TFlowBox flow;
    flow.resize(800, 600);
    flow.SetExpression(Condition().c_str());
    for (auto _ : state) flow.SetCanvasSize();
}
BENCHMARK(BM_CanvasSize500)->Unit(benchmark::kMillisecond);

// What a change costs on screen: layout, then painting the part in view (a 800 x 600 window).
void BM_LayoutAndPaintView500(benchmark::State& state) {
    TFlowBox flow;
    flow.resize(800, 600);
    flow.SetExpression(Condition().c_str());
    QImage frame(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        flow.SetCanvasSize();
        frame.fill(Qt::white);
        flow.PaintBox()->render(&frame, QPoint(), QRegion(0, 0, 800, 600));
    }
}
BENCHMARK(BM_LayoutAndPaintView500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
