// The parts of a chart that carry their own look: pens, gradients, walls and the legend. Plain values
// without Qt; colours are the platform's colour numbers (system colours negative), whatever the painter
// turns them into.
#pragma once
#include "recfile/values/FontText.h"
#include "rtl/Color.h"

// A line's look. Style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none.
struct TChartPen {
    TColor Color = clBlack;
    int Style = 0;
    int Width = 1;
    bool Visible = true;
    bool operator==(const TChartPen& o) const {
        return Color == o.Color && Style == o.Style && Width == o.Width && Visible == o.Visible;
    }
};

// A fill from a start over a middle to an end colour (clNone: no middle). Direction: 0 top to bottom,
// 1 bottom to top, 2 left to right, 3 right to left.
struct TChartGradient {
    TColor StartColor = clWhite, MidColor = clNone, EndColor = clWhite;
    int Direction = 0;
    bool Visible = false;
    bool operator==(const TChartGradient& o) const {
        return StartColor == o.StartColor && MidColor == o.MidColor && EndColor == o.EndColor &&
               Direction == o.Direction && Visible == o.Visible;
    }
};

// One wall of the 3D plot box (back, left, bottom, right).
struct TChartWall {
    TColor Color = clWhite;
    bool Dark3D = true;
    int Size = 0;
    int Transparency = 0;  // 0 to 100
    bool Transparent = false;
    bool Visible = true;
    TChartPen Pen;
    TChartGradient Gradient;
    bool operator==(const TChartWall& o) const {
        return Color == o.Color && Dark3D == o.Dark3D && Size == o.Size && Transparency == o.Transparency &&
               Transparent == o.Transparent && Visible == o.Visible && Pen == o.Pen && Gradient == o.Gradient;
    }
};

inline bool operator==(const TFontTextValues& a, const TFontTextValues& b) {
    return a.Charset == b.Charset && a.Color == b.Color && a.Name == b.Name && a.Pitch == b.Pitch &&
           a.Size == b.Size && a.Style == b.Style;
}

// The legend. Alignment: 0 left, 1 top, 2 right, 3 bottom.
struct TChartLegend {
    bool Visible = true;
    int Alignment = 2;
    TColor Color = clWhite;
    TChartGradient Gradient;
    TFontTextValues Font;
    TColor ShadowColor = clGray;  // clNone: no shadow
    bool FrameVisible = true;
    bool Transparent = false;
    int SymbolWidth = 12;   // pixels
    int TopPos = 0;         // start position, percent of the free height
    int Margin = 0;         // distance from the chart, pixels
    bool Inverted = false;
    int MaxRows = 100;
};
