// ChartPicture: the chart painter on Qt's picture devices.
#include "charts/ChartPicture.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>

#include "charts/ChartPainter.h"
#include "charts/QvChart.h"
#include "vcl/Canvas.h"

namespace {

// Draws a chart onto an SVG, PDF or raster device and hands back file bytes or an image, or fills
// the clipboard. The public functions refuse sizes below 1, then have Svg, Pdf or Image set up a
// device. Those three share PaintOn, which binds a canvas to the device; a TQvChart draws itself
// with its own font, other charts go straight to ChartPainter. Drawing changes the chart's layout,
// so RepaintWindow must follow it.
void PaintOn(QPaintDevice& device, TChart& chart, int w, int h) {
    QPainter painter(&device);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    canvas.SetPixelsPerInch(device.logicalDpiY());
    if (auto* qv = dynamic_cast<TQvChart*>(&chart)) {
        canvas.Font().Assign(qv->Font());
        qv->Draw(canvas, TRect{0, 0, w, h});
    } else {
        ChartPainter::Paint(chart, canvas, TRect{0, 0, w, h});
    }
    // The painter ends on return, which finishes the drawing before the callers read their
    // buffers.
    canvas.SetPainter(nullptr);
}

// The drawing lays the chart out at the picture's size: the window lays it out again at its own.
void RepaintWindow(TChart& chart) {
    if (auto* w = dynamic_cast<QWidget*>(&chart)) w->update();
}

QByteArray Svg(TChart& chart, int w, int h) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(QSize(w, h));
    svg.setViewBox(QRect(0, 0, w, h));
    svg.setResolution(96);
    PaintOn(svg, chart, w, h);
    return out.data();
}

QByteArray Pdf(TChart& chart, int w, int h) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the buffer is read.
        QPdfWriter pdf(&out);
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Page sizes are in points, 72 to the inch: 960 pixels become 720 points, which at 96 dots
        // per inch is 960 units again.
        pdf.setPageSize(QPageSize(QSizeF(w * 72.0 / 96.0, h * 72.0 / 96.0), QPageSize::Point));
        PaintOn(pdf, chart, w, h);
    }
    return out.data();
}

QImage Image(TChart& chart, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    // Set before painting, because PaintOn passes the device's resolution to the canvas.
    image.setDotsPerMeterX(3780);  // 96 dots per inch
    image.setDotsPerMeterY(3780);
    PaintOn(image, chart, w, h);
    return image;
}

}  // namespace

namespace ChartPicture {

QByteArray Render(TChart& chart, int width, int height, TChartFileKind kind) {
    QByteArray data;
    if (width < 1 || height < 1) return data;
    switch (kind) {
    case cfSvg: data = Svg(chart, width, height); break;
    case cfPdf: data = Pdf(chart, width, height); break;
    default: {
        const QImage image = Image(chart, width, height);
        if (image.isNull()) break;
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        const char* format = kind == cfBmp ? "BMP" : kind == cfPng ? "PNG" : "JPG";
        // A failed save may leave part of a file behind; clearing it keeps empty data as the sign
        // of failure.
        if (!image.save(&out, format)) data.clear();
        break;
    }
    }
    RepaintWindow(chart);
    return data;
}

QImage ToImage(TChart& chart, int width, int height) {
    if (width < 1 || height < 1) return QImage();
    const QImage image = Image(chart, width, height);
    RepaintWindow(chart);
    return image;
}

bool ToClipboard(TChart& chart, int width, int height) {
    if (width < 1 || height < 1) return false;
    const QByteArray svg = Svg(chart, width, height);
    const QImage image = Image(chart, width, height);
    RepaintWindow(chart);
    // Tested only after the repaint, so the window is laid out again on failure too.
    if (svg.isEmpty() || image.isNull()) return false;
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), svg);
    mime->setImageData(image);
    // The clipboard takes ownership of mime.
    QApplication::clipboard()->setMimeData(mime);
    return true;
}

}  // namespace ChartPicture
