// ChartPaintLooks: the looks of a chart's parts put on a canvas for the chart painter: fonts (face, size,
// colour and style scaled by the chart's font zoom; a face the machine lacks draws with the installed
// Japanese face), pens (style, width, colour, visibility), gradient fills with a middle colour, the 3D
// walls (colour or gradient, transparency, outline pen) and the oblique depth offset that rotation and
// elevation give a 3D chart.
#pragma once
#include <vector>

#include "charts/model/Chart.h"
#include "vcl/Canvas.h"

namespace ChartPaintLooks {

// The canvas font becomes base with the font text's values on it: an empty face or a size of 0 keeps
// base's; the size is scaled by fontZoom percent.
void UseFont(TCanvas& c, const TFont& base, const TFontTextValues& f, int fontZoom);
// The canvas pen becomes the chart pen (clear when the pen is not visible); false for a pen not drawn.
bool UsePen(TCanvas& c, const TChartPen& p);
// Fills r with the gradient: start to end (over the middle colour when it is not clNone) in its
// direction.
void FillGradient(TCanvas& c, const TRect& r, const TChartGradient& g);
// Fills the polygon with the gradient over its bounds (flat in the start colour without a painter).
void FillGradient(TCanvas& c, const std::vector<TPoint>& pts, const TChartGradient& g);
// A wall over the polygon: its gradient when visible, else its colour (darkened by percent when dark),
// with its transparency; then its outline pen. A wall not visible or transparent draws only its pen.
void DrawWall(TCanvas& c, const std::vector<TPoint>& pts, const TChartWall& w, int darkPercent);
// How far the back of a 3D plot of depth pixels lies right of (x) and above (y) its front: equal in an
// orthogonal view, else from rotation and elevation (360 straight on, 270 seen from the side or top).
TPoint DepthOffset(const TChart& chart, int depth);
TColor Darker(TColor c, int percent);
TColor Lighter(TColor c, int percent);

}  // namespace ChartPaintLooks
