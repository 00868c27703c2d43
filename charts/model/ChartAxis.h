// TChartAxis: one axis of a chart: its value range (automatic or set), direction, visibility, label format
// and the pixel span it is laid over, with the value<->pixel conversions.
#pragma once
#include "charts/model/ChartParts.h"
#include "rtl/AnsiString.h"

// A rectangle of a chart's layout in pixels (right and bottom exclusive).
struct TChartRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TChartAxis {
public:
    explicit TChartAxis(bool horizontal) : horizontal_(horizontal) {}

    bool Horizontal() const { return horizontal_; }
    // Sets a manual range (Automatic off).
    void SetMinMax(double min, double max) {
        Automatic = AutomaticMinimum = AutomaticMaximum = false;
        Minimum = min;
        Maximum = max;
    }
    // The pixel of a value: left to right on a horizontal axis, bottom to top on a vertical one (reversed
    // when Inverted). A range of zero width puts every value at the start.
    int CalcPosValue(double value) const;
    // The value at a pixel, the inverse of CalcPosValue.
    double CalcPosPoint(int pixel) const;

    // Automatic: the whole range from the data; else each end from the data when its own flag is set.
    bool Automatic = true;
    bool AutomaticMinimum = true, AutomaticMaximum = true;
    // Turns Automatic into the two ends' flags (both automatic when it was set).
    void SplitAutomatic() {
        if (!Automatic) return;
        Automatic = false;
        AutomaticMinimum = AutomaticMaximum = true;
    }
    double Minimum = 0, Maximum = 0;
    bool Inverted = false;
    bool Visible = true;
    double Increment = 0;        // distance of labels; 0: chosen from the range
    AnsiString LabelFormat;      // "0%" draws the value followed by %; empty: plain number
    AnsiString Title;
    int MaximumOffset = 0;       // pixels kept free beyond the maximum
    int LabelsAngle = 0;         // degrees the labels are turned
    bool LabelsAsText = false;   // category texts (else values)
    bool TicksVisible = true;
    int TitleAngle = 0;
    TFontTextValues TitleFont, LabelsFont;
    TChartPen AxisPen, GridPen{clGray, 2, 1, true};
    int IStartPos = 0, IEndPos = 0;  // the pixel span, set when the chart is laid out
    // Where the painter drew the title (all 0: no title drawn).
    TChartRect TitleRect;

private:
    bool horizontal_;
};
