// TQvChart: painting the chart and its summary handlers.
#include "charts/QvChart.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "charts/ChartEditDlg.h"
#include "vcl/controls/PageControl.h"

TQvChart::TQvChart(QWidget* owner) : QWidget(owner), TControl(this) {
    RouteInput(this, this, true);
}

namespace {
// Where the settings window stood at the last Edit (top -321: never placed).
int g_editTop = -321, g_editLeft = 0, g_editPage = 0;
}  // namespace

void TQvChart::Edit(QWidget* owner) {
    TChartEditDlg dlg(owner);
    dlg.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (g_editTop != -321) {
        dlg.move(g_editLeft, g_editTop);
        if (g_editPage >= 0 && g_editPage < dlg.PageControl1->PageCount())
            dlg.PageControl1->SetActivePage(dlg.PageControl1->Pages(g_editPage));
    }
    dlg.AddChart(this);
    dlg.EditedControl = this;
    dlg.SetSummaryMod(SummaryMod, StyleStr);
    dlg.ShowModal();
    dlg.GetParam(this);
    g_editLeft = dlg.x();
    g_editTop = dlg.y();
    g_editPage = dlg.PageControl1->currentIndex();
}

TQvChart* TQvChart::Clone() {
    auto* copy = new TQvChart(parentWidget());
    copy->Assign(*this);
    copy->setGeometry(geometry());
    copy->Tag = Tag;
    TChartEditDlg dlg;
    dlg.AddChart(copy);
    dlg.SetSummaryMod(SummaryMod, StyleStr);
    dlg.GetParam(copy);
    return copy;
}

void TQvChart::InstallHandlers() {
    if (GraphKind == 5 || GraphKind == 6)
        OnGetAxisLabel = [this](const TChartAxis& axis, int index, AnsiString& label) {
            ChartCalc::AxisLabel100(axis, *this, index, GraphKind, SumStrings, label);
        };
    else
        OnGetAxisLabel = nullptr;
    for (int i = 0; i < SeriesCount(); ++i)
        Series(i)->OnGetMarkText = [this](const TChartSeries& s, int index, AnsiString& text) {
            text = ChartCalc::MarkText(s, index, GraphKind, StackMode, MultiLineMarks, MarkFormat, MarkContents);
        };
}

void TQvChart::Draw(TCanvas& canvas, const TRect& r) {
    ChartPainter::Paint(*this, canvas, r);
    for (int i = 0; i < SeriesCount(); ++i)
        if (auto* pts = dynamic_cast<TQvPointSeries*>(Series(i))) ScatterDrawValues_st(*pts, canvas, DrawAverage, DrawRegression);
    ChartAfterDraw_st(*this, canvas, GraphKind, SumStrings);
}

TRect TQvChart::ChartArea() const {
    // A panel docked on the chart's right (the main window's chart settings) is not drawn under.
    int right = width();
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        auto* c = dynamic_cast<TControl*>(child);
        if (w && c && !w->isWindow() && w->isVisibleTo(this) && c->Align() == alRight) right = std::min(right, w->x());
    }
    return TRect{0, 0, std::max(0, right), height()};
}

void TQvChart::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    canvas_.Font().Assign(Font());
    canvas_.SetPainter(&painter);
    Draw(canvas_, ChartArea());
    canvas_.SetPainter(nullptr);
    if (OnPaintOver) OnPaintOver(painter);
}

void TQvChart::ChartAfterDraw_st(TChart& chart, TCanvas& canvas, int graphKind,
                                 const std::vector<AnsiString>& captions) {
    if (graphKind != 3 || chart.SeriesCount() <= 1) return;
    for (int s = chart.SeriesCount() - 1; s >= 0; --s) {
        if (chart.Series(s)->Kind() != skPie || s >= int(captions.size())) continue;
        if (s >= int(chart.PointBoxes.size())) continue;
        // The pie's box: that of its slices, whichever are drawn (a slice without a value has none, and
        // the pulled-out slice stands apart).
        const std::vector<TChartRect>& boxes = chart.PointBoxes[s];
        const TChartRect* pie = nullptr;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].Right == boxes[i].Left) continue;
            if (!pie) pie = &boxes[i];
            bool shared = false;
            for (size_t j = i + 1; j < boxes.size() && !shared; ++j)
                shared = boxes[j].Left == boxes[i].Left && boxes[j].Top == boxes[i].Top;
            if (shared) {
                pie = &boxes[i];
                break;
            }
        }
        if (!pie) continue;
        const TChartRect& b = *pie;
        int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
        const AnsiString& t = captions[s];
        canvas.Brush().Color = 0xE1FFFF;
        canvas.Brush().Style = bsSolid;
        canvas.TextOut(cx - canvas.TextWidth(t) / 2, cy - canvas.TextHeight(t) / 2, t);
    }
}

void TQvChart::ScatterDrawValues_st(TQvPointSeries& s, TCanvas& c, bool average, bool regression) {
    TChart* chart = s.ParentChart();
    if (!chart) return;
    ChartCalc::CalcScatterLines(s, *chart, average, regression);
    const TChartRect& p = chart->ChartRect;
    // The plot's back lies (dx, -dy) from its front; in a flat chart both are 0 and the paths below coincide.
    const int dx = chart->DepthX, dy = chart->DepthY;
    // Each line is drawn as the plot's walls show it: from its front end along the floor (or the left
    // wall) and over the back wall, then up the front and back along the top (or the right side).
    auto line = [&](TPoint from, TPoint to) {
        c.MoveTo(from.X, from.Y);
        c.LineTo(from.X + dx, from.Y - dy);
        c.LineTo(to.X + dx, to.Y - dy);
        c.MoveTo(from.X, from.Y);
        c.LineTo(to.X, to.Y);
        c.LineTo(to.X + dx, to.Y - dy);
    };
    auto within = [](const TChartAxis& a, double v) { return v >= a.Minimum && v <= a.Maximum; };
    if (average && s.Count() > 0) {
        c.Pen().Color = s.AvgPen.Color;
        c.Pen().Width = s.AvgPen.Width;
        if (within(chart->BottomAxis, s.AvgX)) line(TPoint{s.AvgXPos, p.Bottom}, TPoint{s.AvgXPos, p.Top});
        if (within(chart->LeftAxis, s.AvgY)) line(TPoint{p.Left, s.AvgYPos}, TPoint{p.Right, s.AvgYPos});
    }
    double pts[4];
    if (regression && s.RegressionValid && ChartCalc::CalcCrossedPt(*chart, s.Slope, s.Intercept, pts)) {
        c.Pen().Color = s.RegressionPen.Color;
        c.Pen().Width = s.RegressionPen.Width;
        line(TPoint{chart->BottomAxis.CalcPosValue(pts[0]), chart->LeftAxis.CalcPosValue(pts[1])},
             TPoint{chart->BottomAxis.CalcPosValue(pts[2]), chart->LeftAxis.CalcPosValue(pts[3])});
    }
}
