// TChartLooks: defaults and ranges.
#include "charts/ChartLooks.h"

// Fills the five colour lists and hides the outline pen for a new set of looks, and repairs
// numbers that lie outside their controls. A single table pairs each ranged int field, through a
// member pointer, with its limits and reset value, and ResetOutOfRange walks that table.
TChartLooks::TChartLooks() {
    for (CColorList& list : ColorLists) SetDefaultColors(list);
    OutlinePen.Visible = false;
    OutlinePen.Width = 0;
}

const std::vector<TLooksRange>& LooksRanges() {
    using L = TChartLooks;
    // Built on the first call and shared from then on; a field without a row here is not checked
    // by ResetOutOfRange's table loop.
    static const std::vector<TLooksRange> ranges = {
        {&L::Depth, 1, 100, 50},          {&L::Elevation, 270, 360, 340},   {&L::Rotation, 270, 360, 340},
        {&L::Zoom, 1, 200, 100},          {&L::HorizOffset, -200, 200, 0},  {&L::VertOffset, -200, 200, 0},
        {&L::FontZoom, 10, 200, 100},     {&L::MarginTop, 0, 100, 5},       {&L::MarginRight, 0, 100, 95},
        {&L::MarginBottom, 0, 100, 90},   {&L::MarginLeft, 0, 100, 5},      {&L::BottomLabelAngle, 0, 360, 0},
        {&L::LeaderLength, -100, 100, 10}, {&L::ScatterPointSize, 1, 100, 4}, {&L::LinePointSize, 1, 100, 4},
        {&L::PieExplode, 0, 999, 0},      {&L::PieRotation, -360, 360, 0},  {&L::PieRadiusX, 0, 555, 0},
        {&L::PieRadiusY, 0, 555, 0},      {&L::OutlineWidth, 0, 10, 0},     {&L::LineWidth, 1, 50, 2},
        {&L::LegendColorWidth, 1, 50, 12}, {&L::LegendStart, -300, 300, 0}, {&L::LegendDistance, 0, 300, 0},
        {&L::PieMax, 2, 100, 40},         {&L::LeftTopGap, 0, 200, 6},      {&L::BottomRightGap, 0, 200, 6},
        {&L::RightTopGap, 0, 200, 6},     {&L::Arrangement, 0, 3, 0},       {&L::BarStyle, 0, 6, 0},
        {&L::LinePointStyle, 0, 11, 0},   {&L::ScatterPointStyle, 0, 11, 0}, {&L::LegendPos, 0, 3, 1},
        {&L::LabelRadio, 0, 6, 0},
    };
    return ranges;
}

void TChartLooks::ResetOutOfRange() {
    for (const TLooksRange& r : LooksRanges()) {
        int& v = this->*r.Field;
        // Both limits are valid. An outlier takes the reset value, not the nearest limit: Zoom 250
        // becomes 100, not 200.
        if (v < r.Min || v > r.Max) v = r.Reset;
    }
    // 0 marks an empty entry. Gaps are left open here: {1, 9, 3, 0} becomes {1, 0, 3, 0}.
    for (int& c : MarkContents)
        if (c < 1 || c > 4) c = 0;
}
