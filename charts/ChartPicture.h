// ChartPicture: a chart drawn into a picture: SVG and PDF as vectors (Qt SVG, QPdfWriter), bitmap, PNG
// and JPEG through Qt's image writers, and the clipboard, which gets the SVG drawing and a PNG image. The
// chart is drawn at the size asked for without touching its window; the window draws itself again after.
#pragma once
#include <QByteArray>
#include <QImage>

#include "charts/SaveChartParam.h"

class TChart;

namespace ChartPicture {

// The chart drawn at width x height pixels as a file of kind; empty when the writer failed.
QByteArray Render(TChart& chart, int width, int height, TChartFileKind kind);
// The chart drawn on a white width x height image at 96 dots per inch; a null image when it cannot be made.
QImage ToImage(TChart& chart, int width, int height);
// Puts the chart on the clipboard as SVG ("image/svg+xml") and as an image; false when it cannot be drawn.
bool ToClipboard(TChart& chart, int width, int height);

}  // namespace ChartPicture
