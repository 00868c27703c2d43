// Every kind of chart, flat and in 3D, built by the chart settings window from a summary in the millions and
// drawn into a picture larger than the chart's frame: nothing is drawn outside the frame (axes, their
// labels and titles, the legend, the series and their 3D depth all stay within it), the points lie in the
// plot, and the parts that carry meaning are there: the Pareto line's % axis, the scatter chart's x labels,
// the bar-and-line chart's line in a colour of its own, a caption on each of several pies, and the depth
// of pies and areas in 3D.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <set>
#include <string>

#include "SalesSummary.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "summary/SummaryMod.h"
#include "tests/QtTestSupport.h"
#include "vcl/Canvas.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"

namespace {

constexpr QRgb kOutside = 0xFFFF00FF;  // the picture's colour around the frame
const QRect kFrame(60, 50, 520, 340);   // the chart's frame inside the picture

struct Drawn {
    QImage picture;
    std::unique_ptr<TQvChart> chart;
};

// The chart of kind (the settings window's 種類 index) over the summary, drawn into the frame.
Drawn DrawKind(SalesSummary& s, int kind, bool threeD, bool transposed = false,
               const std::function<void(TChart&)>& change = nullptr) {
    Drawn d;
    d.chart = std::make_unique<TQvChart>();
    d.chart->resize(kFrame.width(), kFrame.height());
    TChartEditDlg dlg;
    dlg.AddChart(d.chart.get());
    dlg.KindBox->SetItemIndex(kind);
    dlg.CheckBox6->SetChecked(threeD);
    s.sum->SetExchRowCol(transposed);
    dlg.SetSummaryMod(s.sum, "");
    for (int i = 0; i < 20 && (dlg.IsThRunning() || i < 3); ++i) QApplication::processEvents();
    dlg.DelChart(d.chart.get());
    if (change) change(*d.chart);
    d.picture = QImage(kFrame.right() + 61, kFrame.bottom() + 51, QImage::Format_ARGB32);
    d.picture.fill(kOutside);
    QPainter painter(&d.picture);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    canvas.Font().Assign(d.chart->Font());
    d.chart->Draw(canvas, TRect{kFrame.left(), kFrame.top(), kFrame.right() + 1, kFrame.bottom() + 1});
    canvas.SetPainter(nullptr);
    return d;
}

// The pixels drawn outside the frame, as "x,y" of the first few.
std::string OutsideFrame(const QImage& img) {
    std::string out;
    int found = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!kFrame.contains(x, y) && img.pixel(x, y) != kOutside && found++ < 5)
                out += std::to_string(x) + "," + std::to_string(y) + " ";
    return out;
}

// The series' points outside the plot and its 3D depth.
std::string PointsOutsidePlot(const TChart& chart) {
    const TChartRect& p = chart.ChartRect;
    std::string out;
    for (int s = 0; s < chart.SeriesCount() && s < int(chart.PointBoxes.size()); ++s) {
        if (chart.Series(s)->Kind() == skPie) continue;
        for (const TChartRect& b : chart.PointBoxes[s]) {
            if (b.Right == b.Left) continue;
            const int x = (b.Left + b.Right) / 2, y = (b.Top + b.Bottom) / 2;
            if (x < p.Left - 1 || x > p.Right + chart.DepthX + 1 || y < p.Top - chart.DepthY - 1 || y > p.Bottom + 1)
                out += std::to_string(x) + "," + std::to_string(y) + " ";
        }
    }
    return out;
}

bool HasColour(const QImage& img, const QRect& r, TColor c) {
    const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) return true;
    return false;
}

}  // namespace

TEST(ChartFrame, EveryKindFlatAndIn3DStaysInsideItsFrame) {
    const char* const kinds[] = {"棒", "横棒", "折れ線", "円", "面", "100%棒", "100%横棒", "パレート図", "散布図", "棒&折れ線"};
    for (int kind = 0; kind < 10; ++kind)
        for (bool threeD : {false, true})
            for (bool transposed : {false, true}) {
                SCOPED_TRACE(std::string(kinds[kind]) + (threeD ? " 3D" : " flat") + (transposed ? " transposed" : ""));
                SalesSummary s(SalesSummary::Millions{});
                Drawn d = DrawKind(s, kind, threeD, transposed);
                ASSERT_GT(d.chart->SeriesCount(), 0);
                EXPECT_EQ(OutsideFrame(d.picture), "");
                EXPECT_EQ(PointsOutsidePlot(*d.chart), "");
            }
}

TEST(ChartFrame, TheKindsShowTheirOwnParts) {
    SalesSummary s(SalesSummary::Millions{});
    {
        SCOPED_TRACE("パレート図: the cumulative line on a % axis at the right");
        Drawn d = DrawKind(s, 7, true);
        ASSERT_EQ(d.chart->SeriesCount(), 2);
        EXPECT_TRUE(d.chart->RightAxis.Visible);
        EXPECT_EQ(d.chart->RightAxis.Maximum, 100);
        const TChartRect& last = d.chart->PointBoxes[1].back();
        EXPECT_LE((last.Right + last.Left) / 2, d.chart->ChartRect.Right + d.chart->DepthX);
    }
    {
        SCOPED_TRACE("棒&折れ線: the line in a colour of its own");
        Drawn d = DrawKind(s, 9, false);
        ASSERT_EQ(d.chart->SeriesCount(), 2);
        EXPECT_NE(d.chart->Series(0)->SeriesColor, d.chart->Series(1)->SeriesColor);
    }
    {
        SCOPED_TRACE("散布図: labels under the x axis");
        Drawn d = DrawKind(s, 8, false);
        const TChartRect& p = d.chart->ChartRect;
        // Text is drawn in black below the plot.
        EXPECT_TRUE(HasColour(d.picture, QRect(p.Left, p.Bottom + 4, p.Right - p.Left, 16), clBlack));
    }
    for (int kind : {3, 4}) {
        SCOPED_TRACE(kind == 3 ? "円: 3D gives the pie its depth" : "面: 3D gives the area its depth");
        Drawn flat = DrawKind(s, kind, false), deep = DrawKind(s, kind, true);
        EXPECT_FALSE(flat.picture == deep.picture);
    }
    {
        SCOPED_TRACE("several pies: each has its caption");
        Drawn d = DrawKind(s, 3, false, true);
        ASSERT_GT(d.chart->SeriesCount(), 1);
        std::set<int> centres;
        for (int i = 0; i < d.chart->SeriesCount(); ++i) {
            const auto& boxes = d.chart->PointBoxes[i];
            int x = -1;
            for (const TChartRect& b : boxes)
                if (b.Right > b.Left) x = (b.Left + b.Right) / 2;
            ASSERT_GE(x, 0);
            centres.insert(x);
            // The caption's light yellow ground stands on the pie.
            EXPECT_TRUE(HasColour(d.picture, QRect(x - 20, kFrame.top(), 40, kFrame.height()), TColor(0xE1FFFF)));
        }
        EXPECT_EQ(int(centres.size()), d.chart->SeriesCount());
    }
}

TEST(ChartFrame, AWallsThicknessIsDrawnInsideTheFrame) {
    SalesSummary s(SalesSummary::Millions{});
    Drawn thin = DrawKind(s, 0, true);
    Drawn thick = DrawKind(s, 0, true, false, [](TChart& c) {
        c.LeftWall.Size = 8;
        c.BottomWall.Size = 8;
        c.BackWall.Size = 8;
    });
    EXPECT_FALSE(thin.picture == thick.picture);
    EXPECT_EQ(OutsideFrame(thick.picture), "");
    // The bottom wall's slab stands below the plot.
    const TChartRect& p = thick.chart->ChartRect;
    const QRect below(p.Left + 10, p.Bottom + 1, 20, 6);
    EXPECT_FALSE(thin.picture.copy(below) == thick.picture.copy(below));
}
