// The one chart painter drawing onto the other devices a chart goes to: an SVG drawing and a PDF page.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSvgGenerator>
#include <QTemporaryDir>

#include "FakeChartData.h"
#include "charts/ChartPainter.h"
#include "charts/ChartShaper.h"
#include "vcl/Canvas.h"

namespace {

void ShapeBars(TChart& chart) {
    TShapeSettings set;
    set.GraphKind = 0;
    TChartShaper(set, TShapeHooks{}).Shape(chart, FakeChartData::OneSeries({30, 10, 60}));
}

// Paints chart onto device through a canvas, as the control paints onto the screen.
void PaintOn(QPaintDevice& device, TChart& chart, int w, int h) {
    QPainter painter(&device);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    canvas.SetPixelsPerInch(device.logicalDpiY());
    ChartPainter::Paint(chart, canvas, TRect{0, 0, w, h});
}

bool HasPixel(const QImage& img, QRgb rgb) {
    const QImage rgb32 = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb32.height(); ++y)
        for (int x = 0; x < rgb32.width(); ++x)
            if ((rgb32.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) return true;
    return false;
}

}  // namespace

TEST(ChartDevices, BarsGoIntoAnSvgDrawingInTheGraphColours) {
    TChart chart;
    ShapeBars(chart);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(QSize(480, 320));
    svg.setViewBox(QRect(0, 0, 480, 320));
    PaintOn(svg, chart, 480, 320);
    const QByteArray text = out.data();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("#ffcaca"));  // the first bar's front, RGB 255, 202, 202
    EXPECT_TRUE(text.contains("<text"));    // axis labels stay text, not pixels
}

TEST(ChartDevices, BarsGoOntoAPdfPageInTheGraphColours) {
    TChart chart;
    ShapeBars(chart);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("chart.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        PaintOn(writer, chart, 480, 320);
    }
    // The page read back by poppler, as a printed list is in the window tests.
    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "96", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0);
    QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(HasPixel(page, qRgb(255, 202, 202)));
}
