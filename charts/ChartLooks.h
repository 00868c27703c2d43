// TChartLooks: every appearance setting of the chart settings window that is not a chart object of its
// own: the values of the 全般, 種類別, 軸, ラベル, 凡例 and 見出 controls, the colour lists, the label
// contents, the data label font and background colour and the outline pen. The window's controls show
// it; the style text (ChartStyleCodec) stores it; ChartLooksApply puts it on charts. No Qt. Defaults are a
// new window's; Ranges gives each numeric control's range and reset value.
#pragma once
#include "charts/ColorList.h"
#include "charts/model/ChartParts.h"
#include "rtl/AnsiString.h"

struct TChartLooks {
    TChartLooks();

    // Above the pages.
    bool View3D = true, Transpose = false, Orthogonal = true, Plural = false, DrillDown = false;
    // 全般.
    int Depth = 50, Rotation = 340, Elevation = 340, Zoom = 100, HorizOffset = 0, VertOffset = 0, FontZoom = 100;
    int MarginTop = 5, MarginRight = 95, MarginBottom = 90, MarginLeft = 5;  // right, bottom: 100 minus the margin
    int LineWidth = 2, OutlineWidth = 0;
    // 種類別.
    bool BarShadow = true, BarMargins = true;
    int Arrangement = 0, BarStyle = 0;
    int PieExplode = 0, PieRotation = 0, PieRadiusX = 0, PieRadiusY = 0, PieMax = 40;
    bool PieAutoX = true, PieAutoY = true;
    int LinePointSize = 4, LinePointStyle = 0, ScatterPointSize = 4, ScatterPointStyle = 0;
    bool Average = true, Regression = true, ScatterMarks = false;
    // 軸.
    bool BottomAxisVisible = true;
    int BottomLabelAngle = 0;
    AnsiString BottomIncrement = "0", LeftIncrement = "0", RightIncrement = "0";
    int BottomRightGap = 6, LeftTopGap = 6, RightTopGap = 6;
    AnsiString LeftMax, LeftMin = "0", RightMax, RightMin = "0", BottomMax, BottomMin = "0";
    bool LeftZero = true, BottomZero = true, RightZero = true;
    // ラベル.
    bool MarksVisible = false, Leaders = false, LabelFrame = true, LabelTransparent = false, MultiLine = false;
    int LeaderLength = 10, LabelRadio = 0;
    int MarkContents[4] = {1, 0, 0, 0};
    // 凡例.
    bool LegendShown = true, LegendShadow = true, LegendFrame = true, LegendTransparent = false;
    int LegendPos = 1, LegendColorWidth = 15, LegendStart = 0, LegendDistance = 0;
    // 見出 and the column captions.
    AnsiString Title, LeftTitle, RightTitle, BottomTitle;
    int Kind = 0;
    AnsiString ViewCaption, SumCaption, Sum2Caption;
    // The window's own label and outline objects.
    TColor LabelBackColor = 15793151;
    TFontTextValues LabelFont;
    TChartPen OutlinePen;
    // 0 base, 1 graph, 2 line and average line, 3 line point and regression line, 4 appearance mirror.
    CColorList ColorLists[5];

    // Puts every control whose value lies outside its range back to its reset value.
    void ResetOutOfRange();
};

// The range and reset value of a numeric control of TChartLooks.
struct TLooksRange {
    int TChartLooks::*Field;
    int Min, Max, Reset;
};
// The controls reset when out of range after reading a style text, in the window's order.
const std::vector<TLooksRange>& LooksRanges();
