// Fuzzes the chart style text: any text reads into the looks and a current chart without fault, and the text
// written from them reads back to the same looks and the same chart parts, every setting of them: a setting
// the writer dropped, moved or changed shows as a difference from what was read. A selection of fields
// reads only those.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "charts/ChartStyleCodec.h"

namespace {
using L = TChartLooks;

void Require(bool ok) {
    if (!ok) std::abort();
}

// Every setting of TChartLooks, listed here from its declaration rather than from the codec's table.
const int L::*const kInts[] = {
    &L::Depth, &L::Rotation, &L::Elevation, &L::Zoom, &L::HorizOffset, &L::VertOffset, &L::FontZoom,
    &L::MarginTop, &L::MarginRight, &L::MarginBottom, &L::MarginLeft, &L::LineWidth, &L::OutlineWidth,
    &L::Arrangement, &L::BarStyle, &L::PieExplode, &L::PieRotation, &L::PieRadiusX, &L::PieRadiusY, &L::PieMax,
    &L::LinePointSize, &L::LinePointStyle, &L::ScatterPointSize, &L::ScatterPointStyle, &L::BottomLabelAngle,
    &L::BottomRightGap, &L::LeftTopGap, &L::RightTopGap, &L::LeaderLength, &L::LabelRadio, &L::LegendPos,
    &L::LegendColorWidth, &L::LegendStart, &L::LegendDistance, &L::Kind, &L::LabelBackColor};
const bool L::*const kBools[] = {
    &L::View3D, &L::Transpose, &L::Orthogonal, &L::Plural, &L::DrillDown, &L::BarShadow, &L::BarMargins,
    &L::PieAutoX, &L::PieAutoY, &L::Average, &L::Regression, &L::ScatterMarks, &L::BottomAxisVisible,
    &L::LeftZero, &L::BottomZero, &L::RightZero, &L::MarksVisible, &L::Leaders, &L::LabelFrame,
    &L::LabelTransparent, &L::MultiLine, &L::LegendShown, &L::LegendShadow, &L::LegendFrame,
    &L::LegendTransparent};
const AnsiString L::*const kTexts[] = {
    &L::BottomIncrement, &L::LeftIncrement, &L::RightIncrement, &L::LeftMax, &L::LeftMin, &L::RightMax,
    &L::RightMin, &L::BottomMax, &L::BottomMin, &L::Title, &L::LeftTitle, &L::RightTitle, &L::BottomTitle,
    &L::ViewCaption, &L::SumCaption, &L::Sum2Caption};

bool SameFont(const TFontTextValues& a, const TFontTextValues& b) {
    return a.Charset == b.Charset && a.Color == b.Color && a.Name == b.Name && a.Pitch == b.Pitch &&
           a.Size == b.Size && a.Style == b.Style;
}

void RequireSameLooks(const L& a, const L& b) {
    for (const int L::*m : kInts) Require(a.*m == b.*m);
    for (const bool L::*m : kBools) Require(a.*m == b.*m);
    for (const AnsiString L::*m : kTexts) Require(a.*m == b.*m);
    for (int k = 0; k < 4; ++k) Require(a.MarkContents[k] == b.MarkContents[k]);
    for (int k = 0; k < 5; ++k) Require(a.ColorLists[k].Items == b.ColorLists[k].Items);
    Require(SameFont(a.LabelFont, b.LabelFont));
    Require(a.OutlinePen == b.OutlinePen);
}

// The chart parts the style text holds.
void RequireSameChart(const TChart& a, const TChart& b) {
    Require(a.Color == b.Color && a.Gradient == b.Gradient);
    Require(a.Legend.Color == b.Legend.Color && a.Legend.Gradient == b.Legend.Gradient);
    for (const TChartWall TChart::*w : {&TChart::BackWall, &TChart::LeftWall, &TChart::BottomWall, &TChart::RightWall})
        Require(a.*w == b.*w);
    Require(SameFont(a.TitleFont, b.TitleFont) && SameFont(a.Legend.Font, b.Legend.Font));
    for (const TChartAxis TChart::*axis : {&TChart::LeftAxis, &TChart::BottomAxis, &TChart::RightAxis}) {
        Require(SameFont((a.*axis).TitleFont, (b.*axis).TitleFont));
        Require(SameFont((a.*axis).LabelsFont, (b.*axis).LabelsFont));
        Require((a.*axis).AxisPen == (b.*axis).AxisPen && (a.*axis).GridPen == (b.*axis).GridPen);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString text(std::string(reinterpret_cast<const char*>(data), size));
    TChartLooks looks;
    TChart chart;
    ChartStyle::Read(text, {}, looks, &chart);
    const AnsiString written = ChartStyle::Write(looks, &chart);
    TChartLooks looks2;
    TChart chart2;
    ChartStyle::Read(written, {}, looks2, &chart2);
    RequireSameLooks(looks2, looks);
    RequireSameChart(chart2, chart);
    Require(ChartStyle::Write(looks2, &chart2) == written);

    // Without a chart the text holds the looks alone, and reads back to them.
    TChartLooks alone;
    ChartStyle::Read(text, {}, alone, nullptr);
    TChartLooks alone2;
    ChartStyle::Read(ChartStyle::Write(alone, nullptr), {}, alone2, nullptr);
    RequireSameLooks(alone2, alone);

    // A selection of fields reads only those: the others keep their defaults.
    TChartLooks partial;
    ChartStyle::Read(text, {3, 40, 76, 107}, partial, nullptr);
    const TChartLooks fresh;
    Require(partial.Elevation == fresh.Elevation && partial.Title == fresh.Title && partial.Kind == fresh.Kind);
    ChartStyle::Write(partial, nullptr);
    return 0;
}
