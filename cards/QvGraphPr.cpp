// The chart page of the main window's printer; grid printing stays with the grid printer.
#include "cards/QvGraphPr.h"

#include <cmath>

#include "cards/PrScaled.h"
#include "charts/QvChart.h"
#include "vcl/Bitmap.h"
#include "vcl/Printer.h"
#include "views/StringGridEx.h"

namespace {
// Cuts toward zero, so a positive size is never rounded up: 396.8 gives 396.
int Trunc(double v) { return static_cast<int>(v); }
}  // namespace

int TQvGraphPr::GetPageCount() { return Chart ? 1 : TMavoGridPr::GetPageCount(); }

void TQvGraphPr::UpdatePrinterFor(TBitmap* pvBMP) {
    pvBmp_ = pvBMP;
    if (TheGrid) {
        UpdatePrinter();
        return;
    }
    // Printer dots per inch go in for both directions, taken from the one resolution the printer
    // reports.
    FXres = FYres = printer_->Resolution;
    XGres = YGres = ScreenPixelsPerInch;
    SetPrintArea();
}

// Call after UpdatePrinterFor, which sets the resolutions divided by here.
void TQvGraphPr::SizePreview(TBitmap* pvBMP) {
    devicePpi_ = ScreenPixelsPerInch;
    // The zoom is in thousandths: at 500 and 96 pixels per inch an inch takes 48 pixels. With a
    // 600 dot printer the ratio is 0.08, and a page 4960 dots wide becomes 396 pixels. A
    // resolution of 0 gives ratio 1.
    const int px = Trunc(ScreenRatioX / 1000.0 * ScreenPixelsPerInch);
    const int py = Trunc(ScreenRatioY / 1000.0 * ScreenPixelsPerInch);
    FpvRatioX = FXres ? double(px) / FXres : 1.0;
    FpvRatioY = FYres ? double(py) / FYres : 1.0;
    pvBMP->SetSize(Trunc(printer_->PageWidth() * FpvRatioX), Trunc(printer_->PageHeight() * FpvRatioY));
    Canvas = &pvBMP->Canvas();
    EraseRect = TRect{0, 0, pvBMP->Width(), pvBMP->Height()};
    ErasePV();
}

TRect TQvGraphPr::PrintArea() const {
    // Right and bottom margins count from the far page edges. With a width of 4960, a right margin
    // of 200 and ratio 0.08 the area ends at 380.
    return TRect{Trunc(PrtMargin.Left * FpvRatioX), Trunc(PrtMargin.Top * FpvRatioY),
                 Trunc((printer_->PageWidth() - PrtMargin.Right) * FpvRatioX),
                 Trunc((printer_->PageHeight() - PrtMargin.Bottom) * FpvRatioY)};
}

void TQvGraphPr::PrintChartPage() {
    if (!Chart || !Canvas) return;
    TPrScaled scaled(*Canvas, PrintArea(), ScaleX(), ScaleY());
    if (!scaled.Active()) return;
    Canvas->Font().Assign(Chart->Font());
    Chart->Draw(*Canvas, scaled.Area());
}

void TQvGraphPr::BeginPreview(TBitmap* pvBMP) {
    if (!Chart) {
        TMavoGridPr::BeginPreview(pvBMP);
        return;
    }
    if (!TheGrid || !pvBMP) return;
    try {
        // Clears the ratios a former run left; SizePreview then sets the preview's own.
        FpvRatioX = FpvRatioY = 1.0;
        UpdatePrinterFor(pvBMP);
        SizePreview(pvBMP);
        PrintChartPage();
    } catch (...) {
        // The page drawn so far stays.
    }
}

bool TQvGraphPr::PreviewNextPage() { return Chart ? false : TMavoGridPr::PreviewNextPage(); }

bool TQvGraphPr::PreviewPriorPage() { return Chart ? false : TMavoGridPr::PreviewPriorPage(); }

void TQvGraphPr::GoPrint() {
    if (!Chart) {
        TMavoGridPr::GoPrint();
        return;
    }
    // An exception ends here as a flag and does not reach the caller, so the flag is cleared
    // before each chart run.
    printFailed_ = false;
    try {
        // The ratios stay 1 when printing, so the print area is in printer dots.
        FpvRatioX = FpvRatioY = 1.0;
        UpdatePrinterFor(nullptr);
        devicePpi_ = printer_->Resolution;
        Canvas = &printer_->Canvas();
        PrintChartPage();
    } catch (...) {
        printFailed_ = true;
    }
}
