// Putting TChartLooks on a chart, one page's group of controls at a time or all at once, with the rules
// of the settings window's controls: axis limits and tick increments typed as text, rotation and
// elevation switching the orthogonal view off, the legend only with several series, outlines and series
// lines, recolouring from the colour lists, the label contents list and copying one chart object to
// the other charts. No Qt: the window calls these for each of its charts (its "_a" operations).
#pragma once
#include <vector>

#include "charts/ChartLooks.h"
#include "charts/model/Chart.h"

namespace ChartLooksApply {

// 3D view: 3D on/off, depth, zoom, offsets, font zoom and margins.
void View(const TChartLooks& l, TChart& c);
// The orthogonal option ("直交"): off for pie charts (kind 3).
void Orthogonal(const TChartLooks& l, int kind, TChart& c);
// Rotation and elevation bars: for a pie chart orthogonal off and rotation 0; in a 3D chart orthogonal
// off and the angles taken; a flat chart keeps its view.
void Rotation(const TChartLooks& l, int kind, TChart& c);
void Elevation(const TChartLooks& l, TChart& c);
// 種類別: bars (shadow, margins, style with its gradient switch, arrangement for kinds 0 and 1), pies,
// line and scatter points.
void Bars(const TChartLooks& l, int kind, TChart& c);
void Pies(const TChartLooks& l, TChart& c);
void Points(const TChartLooks& l, TChart& c);
// ラベル: data labels of every series but Pareto lines (scatter charts, kind 8, by their own box).
void Marks(const TChartLooks& l, int kind, TChart& c);
// 凡例: visibility only with two series (three for kinds 7 and 9); position, widths, shadow, frame.
void Legend(const TChartLooks& l, int kind, TChart& c);
// 軸: bottom axis visibility and angle, gaps, tick increments and limits as the kind allows.
void Axes(const TChartLooks& l, int kind, TChart& c);
// Outlines ("輪郭" "線幅", PosCtrl1) and series lines ("グラフ" "線幅", PosCtrl2).
void Outlines(const TChartLooks& l, TChart& c);
void Lines(const TChartLooks& l, TChart& c);
// The titles as "適用" sets them (the right one only on a visible right axis).
void Titles(const TChartLooks& l, TChart& c);

// A typed tick increment: empty gives 0 (automatic), a number sets it; false (axis unchanged) otherwise.
bool SetIncrement(const AnsiString& text, TChartAxis& axis);
// A typed axis maximum or minimum: empty switches that end to automatic; a number sets it, moving the
// other end when the range would be reversed; a right axis takes a maximum only when it is not below its
// present minimum (a minimum only when the maximum is not below it). False when nothing changed.
bool SetAxisMaximum(const AnsiString& text, TChartAxis& axis, bool rightRule = false);
bool SetAxisMinimum(const AnsiString& text, TChartAxis& axis, bool rightRule = false);

// Recolours the series from lists 1 to 3 (pie points in reverse, the Pareto line entry 1, line series
// from lists 2 and 3), then the labels and outlines again.
void ChangeChartColor(const TChartLooks& l, int kind, TChart& c);
// The outline pen of the first series that has one; null without series.
const TChartPen* GetOutlinePen(const TChart& c);

// Every setting at once (the window's GetChartValue): the orthogonal option is applied last as the box
// says. Not transpose, several summaries, multi-line labels, label contents or the pie data limit.
void GetChartValue(const TChartLooks& l, int kind, TChart& c);
// The per-kind base settings of axes and legend, before the series are built; the legend shows when
// there is more than one series caption.
void SetChartProp(int kind, TChart& c, int captionCount);

// The label contents list: code (1 to 4) added at the first free entry when checked, removed when
// cleared; the list is kept compact in order.
void MarkContentChange(int contents[4], int code, bool checked);

// Copies one object of cur (a wall, a gradient, a font or a pen, given by its address inside cur) to
// the same object of other. False when the address is no such object of cur.
bool ChartSync(const TChart& cur, TChart& other, const void* object);

}  // namespace ChartLooksApply
