// Seeded random appearance settings for the style text tests: every setting of TChartLooks and of the
// chart objects a style text holds moved off its default, within the controls' ranges.
#pragma once
#include <algorithm>
#include <random>

#include "charts/ChartLooks.h"
#include "charts/model/Chart.h"

// Moves every setting of looks and of the chart objects the text holds off its default, within range.
inline void Scramble(unsigned seed, TChartLooks& l, TChart& c) {
    // The generator is seeded once and every value is drawn from it in code order, so one seed
    // repeats the same settings within a build. Inserting or moving a draw changes all values
    // after it for that seed.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto flag = [&] { return pick(0, 1) == 1; };
    // Two parts are joined, so a text may mix separators, line breaks and percent signs, or be
    // empty when both draws give 6. The upper bound 6 must follow the number of parts.
    auto text = [&] {
        const char* parts[] = {"売上", "a|b", "x,y", "行\r\n二行", "100%", "ポ", ""};
        return AnsiString(parts[pick(0, 6)]) + parts[pick(0, 6)];
    };
    // The table supplies a member pointer with its bounds, so an integer setting added to
    // LooksRanges is covered without a change here. Settings outside the table need their own line
    // below.
    for (const TLooksRange& r : LooksRanges())
        if (r.Field != &TChartLooks::LabelRadio) l.*r.Field = pick(r.Min, r.Max);  // written, never read
    for (bool* b : {&l.View3D, &l.Transpose, &l.Orthogonal, &l.Plural, &l.DrillDown, &l.BarShadow, &l.BarMargins,
                    &l.PieAutoX, &l.PieAutoY, &l.Average, &l.Regression, &l.ScatterMarks, &l.BottomAxisVisible,
                    &l.LeftZero, &l.BottomZero, &l.RightZero, &l.MarksVisible, &l.Leaders, &l.LabelFrame,
                    &l.LabelTransparent, &l.MultiLine, &l.LegendShown, &l.LegendShadow, &l.LegendFrame,
                    &l.LegendTransparent})
        *b = flag();
    l.Kind = pick(0, 9);
    for (AnsiString* t : {&l.Title, &l.LeftTitle, &l.RightTitle, &l.BottomTitle, &l.ViewCaption, &l.SumCaption,
                          &l.Sum2Caption, &l.BottomIncrement, &l.LeftIncrement, &l.RightIncrement, &l.LeftMax,
                          &l.LeftMin, &l.RightMax, &l.RightMin, &l.BottomMax, &l.BottomMin})
        *t = text();
    // List 0 is left alone. About one colour in four is replaced, so a list usually mixes kept and
    // changed entries.
    for (int k = 1; k <= 3; ++k)
        for (TColor& col : l.ColorLists[k].Items)
            if (pick(0, 3) == 0) col = pick(0, 0xFFFFFF);
    int contents[4] = {0, 0, 0, 0};
    // The limit is drawn anew before each pass, and the loop ends at the first draw that is not
    // above k. It is at most 4, so k stays inside the array, and the entries from 1 to 4 stand in
    // front of the zeros.
    for (int k = 0; k < pick(0, 4); ++k) contents[k] = pick(1, 4);
    std::copy(contents, contents + 4, l.MarkContents);
    l.LabelBackColor = pick(-16777215, 0xFFFFFF);
    auto font = [&](TFontTextValues& f) {
        f.Charset = pick(0, 255);
        f.Color = pick(-16777215, 0xFFFFFF);
        f.Name = text();
        f.Pitch = pick(0, 2);
        f.Size = pick(1, 99);
        f.Style = pick(0, 15);
    };
    auto pen = [&](TChartPen& p) {
        p.Color = pick(-16777215, 0xFFFFFF);
        p.Style = pick(0, 5);
        p.Width = pick(1, 99);
        p.Visible = flag();
    };
    auto grad = [&](TChartGradient& g) {
        g.StartColor = pick(0, 0xFFFFFF);
        // About half of the gradients get clNone here, so both a gradient with a middle colour and
        // one without occur.
        g.MidColor = pick(0, 1) ? clNone : pick(0, 0xFFFFFF);
        g.EndColor = pick(0, 0xFFFFFF);
        g.Direction = pick(0, 3);
        g.Visible = flag();
    };
    font(l.LabelFont);
    pen(l.OutlinePen);
    grad(c.Gradient);
    // The chart's own colour repeats the start colour of its gradient, so this must follow grad().
    // The legend is treated the same way, while the walls draw their colour independently.
    c.Color = c.Gradient.StartColor;
    grad(c.Legend.Gradient);
    c.Legend.Color = c.Legend.Gradient.StartColor;
    for (TChartWall* w : {&c.BackWall, &c.LeftWall, &c.BottomWall, &c.RightWall}) {
        w->Color = pick(0, 0xFFFFFF);
        w->Dark3D = flag();
        w->Size = pick(0, 20);
        w->Transparent = flag();
        // A percentage other than 0 is given only while the Transparent flag is off, so the flag
        // has to be drawn first.
        w->Transparency = w->Transparent ? 0 : pick(0, 100);
        w->Visible = flag();
        pen(w->Pen);
        grad(w->Gradient);
    }
    for (TFontTextValues* f : {&c.TitleFont, &c.LeftAxis.TitleFont, &c.LeftAxis.LabelsFont, &c.BottomAxis.TitleFont,
                               &c.BottomAxis.LabelsFont, &c.RightAxis.TitleFont, &c.RightAxis.LabelsFont,
                               &c.Legend.Font})
        font(*f);
    for (TChartAxis* a : {&c.LeftAxis, &c.BottomAxis, &c.RightAxis}) {
        pen(a->AxisPen);
        pen(a->GridPen);
    }
}

