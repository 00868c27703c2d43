// The chart style text: the field table, the four groups, writing and reading.
#include "charts/ChartStyleCodec.h"

#include <algorithm>
#include <cstdlib>

#include "recfile/values/CardEscape.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"

namespace ChartStyle {

namespace {

using L = TChartLooks;

// How a field of TChartLooks is kept. Numbers read "keeps" (an empty or non-numeric field leaves the
// value); an item number (Max >= 0) is taken only within 0 to Max; flags read their default when empty.
enum Kind { kNumber, kItem, kFlag, kText, kWriteOnly };
// One row ties a field number to one member of TChartLooks. K decides which of the three member
// pointers is set, and Write and Read follow that pointer without a null check, so K and pointer
// must agree. Both walk the same table, so a new plain value needs only a row here and a number
// within kFieldCount.
struct Field {
    int No;
    Kind K;
    int L::*Int = nullptr;
    bool L::*Bool = nullptr;
    AnsiString L::*Text = nullptr;
    int Max = -1;          // items
    bool Default = false;  // flags
};

Field Num(int no, int L::*m) { return Field{no, kNumber, m}; }
// max is the highest item number accepted on reading, so an item with four choices passes 3.
Field Item(int no, int L::*m, int max) { return Field{no, kItem, m, nullptr, nullptr, max}; }
// def matters only on reading an empty field; Write puts out 1 or 0 in every case.
Field Flg(int no, bool L::*m, bool def) { return Field{no, kFlag, nullptr, m, nullptr, -1, def}; }
Field Txt(int no, AnsiString L::*m) { return Field{no, kText, nullptr, nullptr, m}; }

// Every field of TChartLooks that is a plain value; the others are written and read by hand below.
const std::vector<Field>& Fields() {
    // Built once, on the first call. No is used directly as the index into the split text, so the
    // order of rows does not matter, but a number used twice would make one value overwrite the
    // other. Fields 1, 9, 10, 51 to 53, 61 to 64 and 76 to 98 have no row, as Write and Read
    // handle them apart.
    static const std::vector<Field> table = {
        Flg(2, &L::Orthogonal, true),        Num(3, &L::Depth),
        Num(4, &L::Elevation),               Num(5, &L::Rotation),
        Num(6, &L::Zoom),                    Flg(7, &L::BottomAxisVisible, true),
        Num(8, &L::BottomLabelAngle),        Txt(11, &L::Title),
        Txt(12, &L::LeftTitle),              Flg(13, &L::BarShadow, true),
        Flg(14, &L::BarMargins, true),       Item(15, &L::BarStyle, 6),
        Flg(16, &L::MarksVisible, true),     Num(17, &L::LeaderLength),
        Field{18, kWriteOnly, &L::LabelRadio}, Item(19, &L::LegendPos, 3),
        Flg(20, &L::LegendShown, true),      Num(21, &L::LegendColorWidth),
        Num(22, &L::OutlineWidth),           Num(23, &L::PieExplode),
        Num(24, &L::PieRotation),            Num(25, &L::PieRadiusX),
        Flg(26, &L::PieAutoX, true),         Num(27, &L::PieRadiusY),
        Flg(28, &L::PieAutoY, true),         Num(29, &L::HorizOffset),
        Num(30, &L::VertOffset),             Num(31, &L::FontZoom),
        Num(32, &L::LegendStart),            Item(33, &L::Arrangement, 3),
        Num(34, &L::ScatterPointSize),       Num(35, &L::LinePointSize),
        Txt(36, &L::BottomTitle),            Flg(37, &L::Average, true),
        Flg(38, &L::Regression, true),       Flg(39, &L::ScatterMarks, true),
        Flg(40, &L::LeftZero, false),        Flg(41, &L::BottomZero, false),
        Flg(42, &L::Leaders, false),         Flg(43, &L::LabelFrame, true),
        Flg(44, &L::LabelTransparent, false), Item(45, &L::ScatterPointStyle, 11),
        Txt(46, &L::BottomIncrement),        Txt(47, &L::LeftIncrement),
        Num(48, &L::LineWidth),              Item(49, &L::LinePointStyle, 11),
        Num(50, &L::LegendDistance),         Item(54, &L::Kind, 9),
        Txt(55, &L::ViewCaption),            Txt(56, &L::SumCaption),
        Txt(57, &L::Sum2Caption),            Num(58, &L::PieMax),
        Num(59, &L::LeftTopGap),             Num(60, &L::BottomRightGap),
        Flg(65, &L::MultiLine, false),       Txt(66, &L::RightTitle),
        Flg(67, &L::RightZero, false),       Txt(68, &L::RightIncrement),
        Num(69, &L::RightTopGap),            Txt(70, &L::LeftMax),
        Txt(71, &L::LeftMin),                Txt(72, &L::RightMax),
        Txt(73, &L::RightMin),               Txt(74, &L::BottomMax),
        Txt(75, &L::BottomMin),              Flg(99, &L::LegendShadow, false),
        Flg(100, &L::LegendFrame, false),    Flg(101, &L::LegendTransparent, false),
        Num(102, &L::MarginTop),             Num(103, &L::MarginRight),
        Num(104, &L::MarginBottom),          Num(105, &L::MarginLeft),
        Flg(106, &L::Plural, false),         Flg(107, &L::DrillDown, false),
    };
    return table;
}

// A whole-field integer; false for an empty or non-numeric text.
bool ToInt(const AnsiString& text, int& value) {
    if (text.IsEmpty()) return false;
    const char* s = text.c_str();
    // strtoll would skip leading blanks, so the first character is tested here and " 5" is
    // refused.
    if (!(*s == '-' || *s == '+' || (*s >= '0' && *s <= '9'))) return false;
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, 10);
    // The number must fill the whole text: "12a" and a lone "-" fail. On failure value is left
    // untouched, which Number relies on to return its default.
    if (!end || *end != '\0' || end == s) return false;
    value = static_cast<int>(v);
    return true;
}

int Number(const AnsiString& text, int def) {
    int v = def;
    return ToInt(text, v) ? v : def;
}

// The leading integers of a ","-joined group, up to the first piece that is not one.
std::vector<int> Ints(const AnsiString& text) {
    // "10,20,x,30" gives 10 and 20. The scan groups compare the count with what they need, so a
    // bad piece near the front makes them ignore the whole text.
    std::vector<int> out;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    // p may equal end once after a trailing comma; the empty piece found there is no number and
    // ends the loop.
    while (p <= end) {
        const char* comma = p;
        while (comma < end && *comma != ',') ++comma;
        int v = 0;
        if (!ToInt(AnsiString(p, int(comma - p)), v)) break;
        out.push_back(v);
        p = comma + 1;
    }
    return out;
}

AnsiString F(int v) { return CFormat("%d", v); }

}  // namespace

// An empty list selects every field. Otherwise fields must be in ascending order, because the
// search ends at the first number not below field. With {3, 7, 12}, 7 is found and 8 stops at 12;
// with {7, 3}, field 3 would be missed.
bool Selected(int field, const std::vector<int>& fields) {
    if (fields.empty()) return true;
    for (int n : fields)
        if (n >= field) return n == field;
    return false;
}

// Entry 0 is an empty filler so that field n sits at index n: "1|0|" gives "1" at 1 and "0" at 2.
// A piece is stored only when its "|" is met, so text after the last bar is dropped, as is
// anything beyond kFieldCount fields.
std::vector<AnsiString> Split(const AnsiString& text) {
    std::vector<AnsiString> fields(1);
    const char* p = text.c_str();
    const char* end = p + text.Length();
    const char* start = p;
    while (p < end && int(fields.size()) <= kFieldCount) {
        if (*p == '|') {
            fields.emplace_back(AnsiString(start, int(p - start)));
            start = ++p;
            continue;
        }
        // Steps over whole characters, because the second byte of a double-byte character can
        // equal "|", as in Shift_JIS. The minimum of 1 keeps the loop moving.
        p += std::max(1, MbcsCharLen(p, end));
    }
    // Fills a short text up with empty fields, so Read can index any field number without a length
    // check.
    fields.resize(kFieldCount + 1);
    return fields;
}

// ScanGrad reads the first five numbers back in this order; the two closing zeros only fill
// places.
AnsiString GradStr(const TChartGradient& g) {
    return CFormat("%d,%d,%d,%d,%d,0,0", g.StartColor, g.MidColor, g.EndColor, g.Direction, g.Visible ? 1 : 0);
}

void ScanGrad(const AnsiString& text, TChartGradient& g) {
    const std::vector<int> v = Ints(text);
    // A group that is too short changes nothing, so a gradient is taken whole or not at all.
    if (v.size() < 5) return;
    g.StartColor = v[0];
    g.MidColor = v[1];
    g.EndColor = v[2];
    g.Direction = v[3];
    g.Visible = v[4] == 1;
}

// Six wall values, four of the pen and five of the gradient make the 15 numbers ScanWall requires,
// followed by a filler 0. The pen stands here as colour, width, style, visible, whereas PenStr
// puts style before width, so the two pen forms cannot be exchanged.
AnsiString WallStr(const TChartWall& w) {
    return CFormat("%d,%d,%d,%d,%d,%d,%s,%s,0", w.Color, w.Dark3D ? 1 : 0, w.Size, w.Transparency,
                   w.Transparent ? 1 : 0, w.Visible ? 1 : 0,
                   CFormat("%d,%d,%d,%d", w.Pen.Color, w.Pen.Width, w.Pen.Style, w.Pen.Visible ? 1 : 0).c_str(),
                   CFormat("%d,%d,%d,%d,%d", w.Gradient.StartColor, w.Gradient.MidColor, w.Gradient.EndColor,
                           w.Gradient.Direction, w.Gradient.Visible ? 1 : 0)
                       .c_str());
}

void ScanWall(const AnsiString& text, TChartWall& w) {
    const std::vector<int> v = Ints(text);
    if (v.size() < 15) return;
    w.Color = v[0];
    w.Dark3D = v[1] == 1;
    w.Size = v[2];
    w.Transparency = v[3];
    w.Transparent = v[4] == 1;
    w.Visible = v[5] == 1;
    w.Pen.Color = v[6];
    w.Pen.Width = v[7];
    w.Pen.Style = v[8];
    w.Pen.Visible = v[9] == 1;
    w.Gradient.StartColor = v[10];
    w.Gradient.MidColor = v[11];
    w.Gradient.EndColor = v[12];
    w.Gradient.Direction = v[13];
    w.Gradient.Visible = v[14] == 1;
    // Applied after the numbers are stored, so a transparent wall ends with 0 whatever
    // transparency its text held.
    if (w.Transparent) w.Transparency = 0;
}

// The name is escaped because ScanFont cuts at each comma before it unescapes. Only the low four
// style bits are kept: 19 is written as 3.
AnsiString FontStr(const TFontTextValues& f) {
    return CFormat("%d,%d,%s,%d,%d,%d", f.Charset, f.Color, CardEscapeStr(f.Name).c_str(), f.Pitch, f.Size,
                   f.Style & 15);
}

// Unlike the other groups, a font is taken part by part: "128,255" sets charset and colour and
// leaves the rest. A part that is present but not a number takes the fixed default given here, not
// the current value, so an empty text still sets the charset to 1.
void ScanFont(const AnsiString& text, TFontTextValues& f) {
    std::vector<AnsiString> parts;
    // The added comma closes the last part, so the loop needs no special case after it.
    const AnsiString t = text + ",";
    const char* p = t.c_str();
    const char* end = p + t.Length();
    const char* start = p;
    for (; p < end; ++p)
        if (*p == ',') {
            parts.emplace_back(AnsiString(start, int(p - start)));
            start = p + 1;
        }
    const int n = int(parts.size());
    if (n > 0) f.Charset = Number(parts[0], 1) & 0xFF;
    if (n > 1) f.Color = Number(parts[1], 0);
    if (n > 2) f.Name = CardUnescapeStr(parts[2]);
    if (n > 3) f.Pitch = Number(parts[3], 0) & 0xFF;
    if (n > 4) f.Size = Number(parts[4], 0);
    if (n > 5) f.Style = Number(parts[5], 0) & 15;
}

AnsiString PenStr(const TChartPen& p) {
    return CFormat("%d,%d,%d,%d,0,0", p.Color, p.Style, p.Width, p.Visible ? 1 : 0);
}

// Needs the first four numbers, with style before width as PenStr writes them; a shorter group
// leaves the pen as it was.
void ScanPen(const AnsiString& text, TChartPen& p) {
    const std::vector<int> v = Ints(text);
    if (v.size() < 4) return;
    p.Color = v[0];
    p.Style = v[1];
    p.Width = v[2];
    p.Visible = v[3] == 1;
}

namespace {

// The chart objects of fields 79 to 97, in field order.
std::vector<TChartWall*> Walls(TChart& c) { return {&c.BackWall, &c.LeftWall, &c.BottomWall, &c.RightWall}; }
// The position in this list is the field number less 83, for writing and reading alike. Reordering
// it would load stored fonts into the wrong places. The pointers lead into c and last only as long
// as it does.
std::vector<TFontTextValues*> Fonts(TChart& c) {
    return {&c.TitleFont,           &c.LeftAxis.TitleFont,  &c.LeftAxis.LabelsFont,  &c.BottomAxis.TitleFont,
            &c.BottomAxis.LabelsFont, &c.RightAxis.TitleFont, &c.RightAxis.LabelsFont, &c.Legend.Font};
}
// Position k belongs to field 92 + k, so this order is part of the text format too.
std::vector<TChartPen*> Pens(TChart& c) {
    return {&c.LeftAxis.AxisPen,   &c.LeftAxis.GridPen,  &c.BottomAxis.AxisPen,
            &c.BottomAxis.GridPen, &c.RightAxis.AxisPen, &c.RightAxis.GridPen};
}

}  // namespace

// Collects the fields by number and joins them at the end, so the blocks may fill them in any
// order. Without a chart the text stops at kFieldsWithoutChart, and table rows with higher numbers
// are filled in but not put out.
AnsiString Write(const TChartLooks& looks, const TChart* cur) {
    std::vector<AnsiString> f(kFieldCount + 1);
    // Two flags share field 1: 3D counts 1 and transposed 2, so both together give 3.
    f[1] = F((looks.View3D ? 1 : 0) | (looks.Transpose ? 2 : 0));
    // These two places are fixed and Read does not look at them; they keep the later numbers in
    // position.
    f[9] = f[10] = "0";
    for (const Field& d : Fields()) switch (d.K) {
            case kNumber:
            case kItem:
            case kWriteOnly: f[d.No] = F(looks.*d.Int); break;
            case kFlag: f[d.No] = F(looks.*d.Bool ? 1 : 0); break;
            case kText: f[d.No] = CardEscapeStr(looks.*d.Text); break;
        }
    // Lists 1 to 3 go to fields 51 to 53, each written against list 0, which has no field of its
    // own.
    for (int k = 0; k < 3; ++k) f[51 + k] = looks.ColorLists[1 + k].ToStr(looks.ColorLists[0]);
    for (int k = 0; k < 4; ++k) f[61 + k] = F(looks.MarkContents[k]);
    int last = kFieldsWithoutChart;
    if (cur) {
        last = kFieldCount;
        TChart& c = const_cast<TChart&>(*cur);  // the lists below are only read
        f[76] = F(looks.LabelBackColor);
        f[77] = GradStr(c.Gradient);
        f[78] = GradStr(c.Legend.Gradient);
        for (int k = 0; k < 4; ++k) f[79 + k] = WallStr(*Walls(c)[k]);
        for (int k = 0; k < 8; ++k) f[83 + k] = FontStr(*Fonts(c)[k]);
        f[91] = FontStr(looks.LabelFont);
        for (int k = 0; k < 6; ++k) f[92 + k] = PenStr(*Pens(c)[k]);
        f[98] = PenStr(looks.OutlinePen);
    }
    AnsiString text;
    // The last field gets its "|" as well, since Split stores a field only on reaching the bar.
    for (int i = 1; i <= last; ++i) text += f[i] + "|";
    return text;
}

// Applies the chosen fields to looks and, when cur is given, to the chart. An empty text returns
// at once and changes nothing. Without a chart, fields above kFieldsWithoutChart are skipped even
// if they are listed in fields.
void Read(const AnsiString& text, const std::vector<int>& fields, TChartLooks& looks, TChart* cur) {
    if (text.IsEmpty()) return;
    const std::vector<AnsiString> f = Split(text);
    const int last = cur ? kFieldCount : kFieldsWithoutChart;
    auto on = [&](int n) { return n <= last && Selected(n, fields); };
    if (on(1)) {
        // An empty or unreadable field 1 counts as 1: 3D on, not transposed.
        const int view = Number(f[1], 1);
        looks.View3D = view & 1;
        looks.Transpose = (view & 2) != 0;
    }
    for (const Field& d : Fields()) {
        if (!on(d.No)) continue;
        const AnsiString& v = f[d.No];
        switch (d.K) {
            case kNumber: looks.*d.Int = Number(v, looks.*d.Int); break;
            case kItem: {
                const int item = Number(v, looks.*d.Int);
                // A number outside the range is dropped and the current item stays: 7 for field
                // 15, whose maximum is 6, changes nothing.
                if (item >= 0 && item <= d.Max) looks.*d.Int = item;
                break;
            }
            // Empty takes the row's default, but filled text is true only for 1. For field 13 an
            // empty text gives true, while "2" or "x" gives false.
            case kFlag: looks.*d.Bool = v.IsEmpty() ? d.Default : Number(v, 0) == 1; break;
            case kText: looks.*d.Text = CardUnescapeStr(v); break;
            case kWriteOnly: break;
        }
    }
    for (int k = 0; k < 3; ++k)
        if (on(51 + k)) {
            CColorList& list = looks.ColorLists[1 + k];
            // The base goes in before the text is read, and it is the same list 0 that Write hands
            // to ToStr.
            list.TakeBase(looks.ColorLists[0]);
            list.FromStr(f[51 + k]);
        }
    for (int k = 0; k < 4; ++k)
        if (on(61 + k)) looks.MarkContents[k] = Number(f[61 + k], looks.MarkContents[k]);
    if (cur) {
        TChart& c = *cur;
        if (on(76)) looks.LabelBackColor = Number(f[76], 0);
        if (on(77)) {
            ScanGrad(f[77], c.Gradient);
            // The plain background has no field here and follows the gradient's start colour, even
            // when the gradient text was too short to be taken.
            c.Color = c.Gradient.StartColor;
        }
        if (on(78)) {
            ScanGrad(f[78], c.Legend.Gradient);
            c.Legend.Color = c.Legend.Gradient.StartColor;
        }
        for (int k = 0; k < 4; ++k)
            if (on(79 + k)) ScanWall(f[79 + k], *Walls(c)[k]);
        for (int k = 0; k < 8; ++k)
            if (on(83 + k)) ScanFont(f[83 + k], *Fonts(c)[k]);
        if (on(91)) ScanFont(f[91], looks.LabelFont);
        for (int k = 0; k < 6; ++k)
            if (on(92 + k)) ScanPen(f[92 + k], *Pens(c)[k]);
        if (on(98)) ScanPen(f[98], looks.OutlinePen);
    }
    // Runs last so that it sees the values just read; plain number fields were stored above
    // without any range check.
    looks.ResetOutOfRange();
}

}  // namespace ChartStyle
