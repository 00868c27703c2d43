// TQvChart: the chart control. A widget that owns a chart model and draws it with ChartPainter, and keeps
// what redrawing a summary chart needs without the settings dialog: the style text, the graph kind, the
// series captions, the bound summary and the label and scatter options. Its handlers give the data labels,
// the 100% charts' category labels, the captions of several pies and the scatter charts' lines.
#pragma once
#include <QWidget>

#include <functional>
#include <vector>

#include "charts/ChartCalc.h"
#include "charts/ChartPainter.h"
#include "charts/model/Chart.h"
#include "vcl/Canvas.h"
#include "vcl/Control.h"

class CSummaryMod;
class QPainter;

class TQvChart : public QWidget, public TControl, public TChart {
public:
    explicit TQvChart(QWidget* owner = nullptr);

    AnsiString StyleStr;
    int GraphKind = 0;
    std::vector<AnsiString> SumStrings;
    CSummaryMod* SummaryMod = nullptr;  // not owned
    int MarkContents[4] = {0, 0, 0, 0};
    bool DrawAverage = false;
    bool DrawRegression = false;
    bool MultiLineMarks = false;
    int StackMode = 0;
    AnsiString FolderName;
    // Formats label values as the bound summary's aggregate columns (set by whoever binds the summary).
    TMarkFormat MarkFormat;

    // Edits the chart in the settings window (modal), then takes its settings back whatever way it closed.
    // The window's position and page are kept for the next Edit.
    void Edit(QWidget* owner);
    // A new control with the same owner, settings, bounds and tag, drawn from the same summary and style.
    TQvChart* Clone();

    // Draws over the chart on the screen only (the settings window's drag rectangle and selected range).
    std::function<void(QPainter& painter)> OnPaintOver;

    // Points the chart's and its series' events at this control's handlers (after the series are built).
    void InstallHandlers();
    // Draws the chart into r of a canvas (screen, image or page).
    void Draw(TCanvas& canvas, const TRect& r);
    // The part of the control the chart is drawn in on the screen: all of it but the panels docked on
    // its right.
    TRect ChartArea() const;

    // Draws the series captions centred on several pies (graph kind 3 with more than one series).
    static void ChartAfterDraw_st(TChart& chart, TCanvas& canvas, int graphKind,
                                  const std::vector<AnsiString>& captions);
    // Draws the average and least-squares lines of a scatter series over the plot.
    static void ScatterDrawValues_st(TQvPointSeries& series, TCanvas& canvas, bool average, bool regression);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TCanvas canvas_;
};
