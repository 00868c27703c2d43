// Fuzzes the chart style text: any text reads into the looks and a current chart without fault, and the text
// written from them reads back to the same looks and the same chart parts, every setting of them: a setting
// the writer dropped, moved or changed shows as a difference from what was read (texts the escaped field
// form cannot carry are left out). A selection of fields reads only those.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Differs.h"
#include "EscapeCarried.h"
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

// Texts compare where the escaped field form carries them.
bool SameText(const AnsiString& a, const AnsiString& b) { return a == b || !EscapeCarries(a); }

bool SameFont(const TFontTextValues& a, const TFontTextValues& b) {
    SAME_SETTING(Charset);
    SAME_SETTING(Color);
    SAME_SETTING(Pitch);
    SAME_SETTING(Size);
    SAME_SETTING(Style);
    // The font group is written with the C formatter, which ends its name at a NUL byte.
    return SameText(a.Name, b.Name) || a.Name.str().find('\0') != std::string::npos || Differs("font Name");
}

bool SameLooks(const L& a, const L& b) {
    for (const int L::*m : kInts)
        if (a.*m != b.*m) return Differs("a number of the looks");
    for (const bool L::*m : kBools)
        if (a.*m != b.*m) return Differs("a flag of the looks");
    for (const AnsiString L::*m : kTexts)
        if (!SameText(a.*m, b.*m)) return Differs("a text of the looks");
    for (int k = 0; k < 4; ++k) SAME_SETTING(MarkContents[k]);
    for (int k = 0; k < 5; ++k) SAME_SETTING(ColorLists[k].Items);
    SAME_SETTING(OutlinePen);
    return SameFont(a.LabelFont, b.LabelFont);
}

// The chart parts the style text holds.
bool SameChart(const TChart& a, const TChart& b) {
    SAME_SETTING(Color);
    SAME_SETTING(Gradient);
    SAME_SETTING(Legend.Color);
    SAME_SETTING(Legend.Gradient);
    SAME_SETTING(BackWall);
    SAME_SETTING(LeftWall);
    SAME_SETTING(BottomWall);
    SAME_SETTING(RightWall);
    for (const TChartAxis TChart::*axis : {&TChart::LeftAxis, &TChart::BottomAxis, &TChart::RightAxis}) {
        if (!((a.*axis).AxisPen == (b.*axis).AxisPen && (a.*axis).GridPen == (b.*axis).GridPen))
            return Differs("an axis pen");
        if (!SameFont((a.*axis).TitleFont, (b.*axis).TitleFont) || !SameFont((a.*axis).LabelsFont, (b.*axis).LabelsFont))
            return false;
    }
    return SameFont(a.TitleFont, b.TitleFont) && SameFont(a.Legend.Font, b.Legend.Font);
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
    Require(SameLooks(looks, looks2) && SameChart(chart, chart2));
    Require(ChartStyle::Write(looks2, &chart2) == written);

    // Without a chart the text holds the looks alone, and reads back to them.
    TChartLooks alone;
    ChartStyle::Read(text, {}, alone, nullptr);
    TChartLooks alone2;
    ChartStyle::Read(ChartStyle::Write(alone, nullptr), {}, alone2, nullptr);
    Require(SameLooks(alone, alone2));

    // A selection of fields reads only those: the others keep their defaults.
    TChartLooks partial;
    ChartStyle::Read(text, {3, 40, 76, 107}, partial, nullptr);
    const TChartLooks fresh;
    Require(partial.Elevation == fresh.Elevation && partial.Title == fresh.Title && partial.Kind == fresh.Kind);
    ChartStyle::Write(partial, nullptr);
    return 0;
}
