// TQvGraphPr: the printer of the main window's list and chart. While a chart is bound (Chart) it prints
// that chart alone on one page, filling the page within its margins at the print scale; without one it is
// the plain grid printer. The card printers are built on it.
#pragma once
#include "views/MavoGridPr.h"

class TQvChart;

class TQvGraphPr : public TMavoGridPr {
public:
    explicit TQvGraphPr(TPrinter* printer = nullptr) : TMavoGridPr(printer) {}

    TQvChart* Chart = nullptr;  // the chart to print; not owned; null: grid printing

    int GetPageCount() override;
    // The chart's one page (pages from and to are not asked); the caller opens and closes the document.
    void GoPrint() override;
    void BeginPreview(TBitmap* pvBMP) override;
    bool PreviewNextPage() override;
    bool PreviewPriorPage() override;

protected:
    // Ratios, margins in printer dots and the resolutions for the output (printing when pvBMP is null):
    // the grid printer's update, or, without a target grid, the same arithmetic at screen resolution.
    void UpdatePrinterFor(TBitmap* pvBMP);
    // Prepares the bitmap as a page image at the preview zoom: the output ratios, its size, the white page.
    void SizePreview(TBitmap* pvBMP);
    // The printable area of the page on the output canvas.
    TRect PrintArea() const;
    // Output pixels per screen pixel at the print scale, across and down.
    double ScaleX() const { return FpvRatioX * Xratio; }
    double ScaleY() const { return FpvRatioY * Yratio; }
    // Draws the chart page on Canvas.
    void PrintChartPage();
};
