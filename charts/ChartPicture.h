// ChartPicture: a chart drawn into a picture: SVG and PDF as vectors (Qt SVG, QPdfWriter), bitmap, PNG
// and JPEG through Qt's image writers, and the clipboard, which gets the SVG drawing and a PNG image. The
// chart is drawn at the size asked for without touching its window; the window draws itself again after.
#pragma once
#include <QByteArray>

#include "charts/SaveChartParam.h"

class TChart;

namespace ChartPicture {

// The chart drawn at width x height pixels as a file of kind; empty when the writer failed.
QByteArray Render(TChart& chart, int width, int height, TChartFileKind kind);
// Puts the chart on the clipboard as SVG ("image/svg+xml") and as an image; false when it cannot be drawn.
bool ToClipboard(TChart& chart, int width, int height);

}  // namespace ChartPicture
