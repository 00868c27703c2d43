// ChartAppearance: the appearance, font and line items and their colours.
#include "charts/ChartAppearance.h"

#include <vector>

namespace ChartAppearance {

// Resolves a row of the appearance, font or pen list to a live object inside the chart or the
// window's own looks, and reads or changes colours through it. Object does this for the appearance
// rows; ItemColor and SetItemColor then switch on the kind it answers. A change to a chart part
// comes back as a pointer into that chart, one to the window's label or outline objects as a
// refresh value with a null pointer. Row numbers are shared by the captions and the lookups, so
// both must keep the same order.
const char* const ItemCaptions[kItems] = {
    "背景",     "後壁",   "上部見出", "左軸見出", "左軸値",   "左軸線",     "左軸格子線", "左壁",
    "下軸見出", "下軸値", "下軸線",   "下軸格子線", "下壁",   "右軸見出",   "右軸値",     "右軸線",
    "右軸格子線", "右壁", "凡例背景", "凡例文字", "ラベル背景", "ラベル文字", "輪郭線"};
const char* const FontCaptions[kFonts] = {"上部見出", "左軸見出", "左軸値", "下軸見出", "下軸値",
                                          "右軸見出", "右軸値",   "凡例文字", "ラベル文字"};
const char* const PenCaptions[kPens] = {"左軸線", "左軸格子線", "下軸線", "下軸格子線", "右軸線", "右軸格子線", "輪郭線"};

namespace {

enum Kind { kChart, kLegend, kWall, kFont, kPen, kLabelBack, kNone };
// P is untyped, so K alone says what it may be cast to; kNone goes with a null P.
struct Ref {
    Kind K;
    void* P;
};

// Items 3 to 17 come in three groups of five per axis: title font, labels font, axis pen, grid pen, wall.
Ref Object(TChart& c, TChartLooks& l, int item) {
    TChartAxis* axes[] = {&c.LeftAxis, &c.BottomAxis, &c.RightAxis};
    TChartWall* walls[] = {&c.LeftWall, &c.BottomWall, &c.RightWall};
    switch (item) {
        case 0: return {kChart, &c};
        case 1: return {kWall, &c.BackWall};
        case 2: return {kFont, &c.TitleFont};
        case 18: return {kLegend, &c.Legend};
        case 19: return {kFont, &c.Legend.Font};
        case 20: return {kLabelBack, &l.LabelBackColor};
        case 21: return {kFont, &l.LabelFont};
        case 22: return {kPen, &l.OutlinePen};
        default: break;
    }
    // Keeps the arithmetic below inside the three-element arrays: item 23 would give axis 4, and
    // item -1 would end up as the left wall.
    if (item < 3 || item > 17) return {kNone, nullptr};
    // Item 10, for example: 7 / 5 gives axis 1 (bottom) and 7 % 5 gives part 2 (axis pen), which
    // matches its caption 下軸線.
    const int axis = (item - 3) / 5, part = (item - 3) % 5;
    TChartAxis* a = axes[axis];
    switch (part) {
        case 0: return {kFont, &a->TitleFont};
        case 1: return {kFont, &a->LabelsFont};
        case 2: return {kPen, &a->AxisPen};
        case 3: return {kPen, &a->GridPen};
        default: return {kWall, walls[axis]};
    }
}

}  // namespace

bool IsDark(TColor color) {
    // Red sits in the lowest byte of a TColor. Full blue weighs 2805 and full red 7650, both dark;
    // full green weighs 15045 and is not.
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return 30 * r + 59 * g + 11 * b <= 8999;
}

TColor ItemColor(const TChart& c, const TChartLooks& l, int item) {
    // The casts only let the lookup be shared with SetItemColor; nothing is written through the
    // result here.
    const Ref r = Object(const_cast<TChart&>(c), const_cast<TChartLooks&>(l), item);
    switch (r.K) {
        case kChart: return c.Color;
        case kLegend: return c.Legend.Color;
        case kWall: return static_cast<TChartWall*>(r.P)->Color;
        case kFont: return static_cast<TFontTextValues*>(r.P)->Color;
        case kPen: return static_cast<TChartPen*>(r.P)->Color;
        case kLabelBack: return l.LabelBackColor;
        case kNone: break;
    }
    return 0;
}

TChartGradient* ItemGradient(TChart& c, int item) {
    switch (item) {
        case 0: return &c.Gradient;
        case 1: return &c.BackWall.Gradient;
        case 7: return &c.LeftWall.Gradient;
        case 12: return &c.BottomWall.Gradient;
        case 17: return &c.RightWall.Gradient;
        case 18: return &c.Legend.Gradient;
        default: return nullptr;
    }
}

TChartWall* WallOf(TChart& c, const TChartGradient* g) {
    // Compares addresses, not contents, so g must point into this very chart; the chart's or the
    // legend's own gradient gives null.
    for (TChartWall* w : {&c.BackWall, &c.LeftWall, &c.BottomWall, &c.RightWall})
        if (&w->Gradient == g) return w;
    return nullptr;
}

const void* SetItemColor(TChart& c, TChartLooks& l, int item, TColor color, TRefresh& refresh) {
    refresh = rfNone;
    // Records the colour under the same row number before the item is resolved, bounded only by
    // the list's own length.
    if (item >= 0 && item < l.ColorLists[4].Count()) l.ColorLists[4].Items[item] = color;
    const Ref r = Object(c, l, item);
    switch (r.K) {
        case kLabelBack: l.LabelBackColor = color; refresh = rfMarks; return nullptr;
        case kChart:
            c.Color = c.Gradient.StartColor = color;
            return &c.Gradient;
        case kLegend:
            c.Legend.Color = c.Legend.Gradient.StartColor = color;
            return &c.Legend.Gradient;
        case kWall: {
            auto* w = static_cast<TChartWall*>(r.P);
            // The wall itself is returned rather than its gradient, because its pen changes too:
            // it is made visible at width 1 in the same colour.
            w->Color = w->Gradient.StartColor = w->Pen.Color = color;
            w->Pen.Width = 1;
            w->Pen.Visible = true;
            return w;
        }
        case kFont:
            static_cast<TFontTextValues*>(r.P)->Color = color;
            // The label font lives in the looks, not in c, so there is no chart object to hand
            // back and the marks are refreshed instead.
            if (r.P == &l.LabelFont) {
                refresh = rfMarks;
                return nullptr;
            }
            return r.P;
        case kPen:
            static_cast<TChartPen*>(r.P)->Color = color;
            if (r.P == &l.OutlinePen) {
                refresh = rfOutlines;
                return nullptr;
            }
            return r.P;
        case kNone: break;
    }
    return nullptr;
}

namespace {
// The chart's own fonts of the フォント list, in list order (the last item is the window's data label font).
std::vector<TFontTextValues*> ChartFonts(TChart& c) {
    // Must stay in the order of FontCaptions and hold kFonts - 1 entries, since FontItem indexes
    // it directly after checking against that count.
    return {&c.TitleFont,           &c.LeftAxis.TitleFont,  &c.LeftAxis.LabelsFont,  &c.BottomAxis.TitleFont,
            &c.BottomAxis.LabelsFont, &c.RightAxis.TitleFont, &c.RightAxis.LabelsFont, &c.Legend.Font};
}
}  // namespace

TFontTextValues* FontItem(TChart& c, TChartLooks& l, int item) {
    if (item == kFonts - 1) return &l.LabelFont;
    return item >= 0 && item < kFonts - 1 ? ChartFonts(c)[item] : nullptr;
}

void FillUnsetFonts(TChart& c, TFontTextValues* labelFont, const AnsiString& face, int size) {
    std::vector<TFontTextValues*> fonts = ChartFonts(c);
    if (labelFont) fonts.push_back(labelFont);
    for (TFontTextValues* f : fonts) {
        // Face and size are filled independently: a font that names a face but has size 0 keeps
        // its face and takes only the size.
        if (f->Name.IsEmpty()) f->Name = face;
        if (f->Size <= 0) f->Size = size;
    }
}

TChartPen* PenItem(TChart& c, TChartLooks& l, int item) {
    // Same order as PenCaptions; the last entry belongs to the looks, the others to the chart.
    TChartPen* pens[kPens] = {&c.LeftAxis.AxisPen,  &c.LeftAxis.GridPen,  &c.BottomAxis.AxisPen, &c.BottomAxis.GridPen,
                              &c.RightAxis.AxisPen, &c.RightAxis.GridPen, &l.OutlinePen};
    return item >= 0 && item < kPens ? pens[item] : nullptr;
}

}  // namespace ChartAppearance
