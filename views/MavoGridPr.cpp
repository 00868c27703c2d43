// TMavoGridPr: page layout, the pages of a print and of a preview, and the footer.
#include "views/MavoGridPr.h"

#include <cmath>

#include "rtl/CFormat.h"
#include "rtl/DateTime.h"
#include "vcl/Bitmap.h"
#include "vcl/Printer.h"
#include "views/StringGridEx.h"

namespace {
// Cuts the grid into pages, then draws them on the printer's canvas or into a preview bitmap.
// UpdatePrinter comes first: it reads the resolutions, lets SetPrintArea derive ratios and
// printable size, and has LayOut fill the two lists of page starts. GoPrint and BeginPreview
// choose the canvas, the font resolution and the output ratios, and Print then draws any one page
// from that shared state. A changed setting therefore shows in the page division only after the
// next UpdatePrinter.
int Trunc(double v) { return static_cast<int>(v); }
}  // namespace

// No grid is set yet, so this UpdatePrinter does nothing and the page counts stay 0 until a later
// layout.
TMavoGridPr::TMavoGridPr(TPrinter* printer) : printer_(printer ? printer : Printer()) { UpdatePrinter(); }

TMavoGridPr::~TMavoGridPr() = default;

void TMavoGridPr::SetDrawFixedArea(bool v) {
    if (v == FDrawFixedArea) return;
    FDrawFixedArea = v;
    UpdatePrinter();
}

int TMavoGridPr::GetYokopageStartAt(int idx) const {
    return idx >= 0 && idx < static_cast<int>(YokopageStartList.size()) ? YokopageStartList[size_t(idx)] : 0;
}

int TMavoGridPr::GetTatepageStartAt(int idx) const {
    return idx >= 0 && idx < static_cast<int>(TatepageStartList.size()) ? TatepageStartList[size_t(idx)] : 0;
}

// Starts must be set in ascending order, because the resize drops all later entries. LayOut relies
// on this: setting page 1 discards the pages of the layout before.
void TMavoGridPr::SetYokopageStartAt(int idx, int newval) {
    if (idx < 0) return;
    YokopageStartList.resize(size_t(idx) + 1);
    YokopageStartList[size_t(idx)] = newval;
}

void TMavoGridPr::SetTatepageStartAt(int idx, int newval) {
    if (idx < 0) return;
    TatepageStartList.resize(size_t(idx) + 1);
    TatepageStartList[size_t(idx)] = newval;
}

// 10 mm at 600 dots per inch is 236 dots when printing; at a preview ratio of 0.16 it is 38
// pixels.
int TMavoGridPr::printerPixelsX(double mm) const { return int(std::nearbyint(mm / 25.4 * FXres * FpvRatioX)); }
int TMavoGridPr::printerPixelsY(double mm) const { return int(std::nearbyint(mm / 25.4 * FYres * FpvRatioY)); }
double TMavoGridPr::printerMmX(int pixels) const { return FXres ? pixels / FpvRatioX / FXres * 25.4 : 0; }
double TMavoGridPr::printerMmY(int pixels) const { return FYres ? pixels / FpvRatioY / FYres * 25.4 : 0; }

// Scales the current font in proportion to its measured height. A 12 point font 20 pixels high at
// 96 per inch is 0.208 inch; 8 mm is 0.315 inch, so the result is 18, cut down from 18.1. In a
// preview the zoom is multiplied in.
int TMavoGridPr::FontsizeWhoseHeightIs(int mm) {
    if (!Canvas || devicePpi_ <= 0) return -1;
    const int h = std::abs(Canvas->TextHeight("XX"));
    if (h <= 0) return -1;
    const double f = FpvRatioY != 1 ? ScreenRatioY / 1000.0 : 1.0;
    return Trunc(mm / 25.4 / (double(h) / devicePpi_) * Canvas->Font().Size() * f);
}

void TMavoGridPr::SetPrintArea() {
    // Printer dots per screen pixel: 600 over 96 gives 6.25, and 5 at a Scale of 80. The margins
    // below are paper measures and do not follow Scale.
    Xratio = double(FXres) / XGres * Scale / 100.0;
    Yratio = double(FYres) / YGres * Scale / 100.0;
    PrtMargin.Left = int(std::nearbyint(LeftMargin / 25.4 * FXres));
    PrtMargin.Right = int(std::nearbyint(RightMargin / 25.4 * FXres));
    PrtMargin.Top = int(std::nearbyint(TopMargin / 25.4 * FYres));
    PrtMargin.Bottom = int(std::nearbyint(BottomMargin / 25.4 * FYres));
    PrintWidth = printer_->PageWidth() - PrtMargin.Left - PrtMargin.Right;
    PrintHeight = printer_->PageHeight() - PrtMargin.Top - PrtMargin.Bottom;
}

void TMavoGridPr::UpdatePrinter() {
    if (!TheGrid) return;
    FXres = FYres = printer_->Resolution;
    // The fallback keeps SetPrintArea from dividing by a zero screen resolution.
    XGres = YGres = TheGrid->Canvas().PixelsPerInch() > 0 ? TheGrid->Canvas().PixelsPerInch() : ScreenPixelsPerInch;
    SetPrintArea();
    FPageCountY = LayOut(false);
    FPageCountX = LayOut(true);
    FPageCount = FPageCountX * FPageCountY;
}

int TMavoGridPr::LayOut(bool across) {
    TStringGridEx* g = TheGrid;
    const int count = across ? g->ColCount() : g->RowCount();
    const int fixedCount = across ? g->FixedCols() : g->FixedRows();
    const double ratio = across ? Xratio : Yratio;
    const int limit = across ? PrintWidth : PrintHeight;
    auto size = [&](int i) { return across ? g->ColWidths(i) : g->RowHeights(i); };
    auto start = [&](int p, int v) { across ? SetYokopageStartAt(p, v) : SetTatepageStartAt(p, v); };
    const double line = g->GridLineWidth();
    // The height (width) every page spends on the outer line and the repeated fixed area.
    double fixed = line * ratio;
    if (FDrawFixedArea)
        for (int i = 0; i < fixedCount; ++i) fixed += (size(i) + line) * ratio;
    // Repeated fixed rows are already counted in fixed, so the body starts after them; otherwise
    // they are ordinary rows of the first page.
    int s = FDrawFixedArea ? fixedCount : 0;
    int p = 1;
    start(1, s);
    double a = 0;
    int r = s;
    // With limit 100 and fixed 10, rows of 30 reach exactly 100 at the third, which closes the
    // page. Rows of 35 reach 115 at the third, so that row opens page 2. Each pass either advances
    // r or starts a page at r, whose next pass must advance, so the loop ends even when no row
    // fits.
    while (r < count) {
        a += (size(r) + line) * ratio;
        if (limit > a + fixed) {
            ++r;
        } else if (a + fixed == limit) {
            // An exact fit closes the page.
            ++r;
            start(++p, s = r);
            a = 0;
        } else {
            // Too tall: a row that began its page stays there alone (cut at the bottom); any other moves on.
            if (s == r) ++r;
            start(++p, s = r);
            a = 0;
        }
    }
    // A page that would begin past the last row holds nothing but headings: it is not kept.
    std::vector<int>& starts = across ? YokopageStartList : TatepageStartList;
    // The list holds p + 1 entries, index 0 being unused. With p at 3, the resize to 3 drops entry
    // 3 and p becomes 2.
    if (p > 1 && starts[size_t(p)] >= count) starts.resize(size_t(p--));
    return p;
}

void TMavoGridPr::ErasePV() {
    if (!Canvas) return;
    Canvas->Brush().Color = clWhite;
    Canvas->Brush().Style = bsSolid;
    Canvas->FillRect(EraseRect);
    // The brush is left clear so that what is drawn next does not fill its background.
    Canvas->Brush().Style = bsClear;
}

void TMavoGridPr::BeginPreview(TBitmap* pvBMP) {
    if (!TheGrid || !pvBMP) return;
    pvBmp_ = pvBMP;
    devicePpi_ = ScreenPixelsPerInch;
    try {
        // Must run before the ratios, which divide by the resolutions it reads.
        UpdatePrinter();
        const int px = Trunc(ScreenRatioX / 1000.0 * ScreenPixelsPerInch);
        const int py = Trunc(ScreenRatioY / 1000.0 * ScreenPixelsPerInch);
        // At a zoom of 1500 and 96 pixels per inch px is 144; on a 600 dot printer the ratio is
        // 0.24, and a page 4960 dots wide becomes 1190 pixels.
        FpvRatioX = double(px) / FXres;
        FpvRatioY = double(py) / FYres;
        pvBMP->SetSize(Trunc(printer_->PageWidth() * FpvRatioX), Trunc(printer_->PageHeight() * FpvRatioY));
    } catch (...) {
        // The page is drawn with what was set so far.
    }
    Canvas = &pvBMP->Canvas();
    // The preview shows the faces the printed page will have.
    Canvas->SetPrintedFaces(true);
    EraseRect = TRect{0, 0, pvBMP->Width(), pvBMP->Height()};
    FYokoPage = FTatePage = 1;
    ErasePV();
    Print(true, 1, 1);
}

bool TMavoGridPr::PreviewNextPage() {
    if (!pvBmp_) return false;
    // Past the last page down, the preview goes on at the top of the next strip across.
    if (++FTatePage > FPageCountY) {
        FTatePage = 1;
        if (++FYokoPage > FPageCountX) {
            FYokoPage = FPageCountX;
            return false;
        }
    }
    Canvas = &pvBmp_->Canvas();
    ErasePV();
    Print(true, FYokoPage, FTatePage);
    return FTatePage < FPageCountY || FYokoPage < FPageCountX;
}

bool TMavoGridPr::PreviewPriorPage() {
    if (!pvBmp_) return false;
    if (--FTatePage < 1) {
        // Going back from the top of a strip leads to the last page down of the strip before it.
        FTatePage = FPageCountY;
        if (--FYokoPage < 1) {
            FYokoPage = 1;
            return false;
        }
    }
    Canvas = &pvBmp_->Canvas();
    ErasePV();
    Print(true, FYokoPage, FTatePage);
    return FTatePage > 1 || FYokoPage > 1;
}

void TMavoGridPr::GoPrint() {
    if (!TheGrid) return;
    printFailed_ = false;
    // Ends any preview: the paging methods return false until BeginPreview is called again.
    pvBmp_ = nullptr;
    devicePpi_ = printer_->Resolution;
    Canvas = &printer_->Canvas();
    FpvRatioX = FpvRatioY = 1.0;
    UpdatePrinter();
    // A ToPage of -1 or beyond the layout means the last page down. A FromPage after that draws
    // nothing.
    const int last = FToPage > 0 && FToPage <= FPageCountY ? FToPage : FPageCountY;
    bool first = true;
    try {
        for (int x = 1; x <= FPageCountX; ++x)
            for (int y = FFromPage; y <= last; ++y) {
                // Called between pages only, as the opened document already has its first one.
                // Pages 2 to 3 of two strips make four pages and three calls.
                if (!first) printer_->NewPage();
                first = false;
                Print(false, x, y);
            }
    } catch (...) {
        // The pages after the error are not drawn; the caller closes (or drops) the document.
        printFailed_ = true;
    }
}

void TMavoGridPr::SetCanvasFont(const TFont& f) {
    // The point size is set again last, so that it holds at the resolution of the output and not
    // at the one f came with.
    const int points = f.Size();
    Canvas->Font().Assign(f);
    Canvas->Font().SetPixelsPerInch(devicePpi_);
    Canvas->Font().SetSize(points);
}

void TMavoGridPr::initCanvas() {
    Canvas->Pen().Color = clBlack;
    Canvas->Pen().Style = psSolid;
    Canvas->Pen().Mode = pmCopy;
    Canvas->Brush().Style = bsClear;
    SetCanvasFont(TheGrid->Font());
    int size = Canvas->Font().Size();
    // devicePpi_ is the plain screen resolution in a preview, so the zoom has to go into the size.
    // 12 points at 1500 become 18, and a Scale of 80 makes that 14.
    if (FpvRatioY != 1) size = Trunc(size * ScreenRatioY / 1000.0);
    if (Scale != 100) size = Trunc(size * Scale / 100.0 + 0.5);
    Canvas->Font().SetSize(size);
}

void TMavoGridPr::Print(bool preview, int PageX, int PageY) {
    if (!TheGrid) return;
    if (preview && !pvBmp_) return;
    Canvas = preview ? &pvBmp_->Canvas() : &printer_->Canvas();
    TStringGridEx* g = TheGrid;
    mx_ = Trunc(MojiLeft * Xratio * FpvRatioX + 0.5);
    my_ = Trunc(MojiTop * Yratio * FpvRatioY + 0.5);
    FYokoPage = PageX;
    FTatePage = PageY;
    initCanvas();
    if (OnBeginPage) {
        OnBeginPage(this);
        // The handler may have changed pen, brush or font, and the cells need the standard ones.
        initCanvas();
    }
    // A page ends just before the start of the next; the last one runs to the end of the grid.
    const int lastRow = PageY < FPageCountY ? GetTatepageStartAt(PageY + 1) - 1 : g->RowCount() - 1;
    const int lastCol = PageX < FPageCountX ? GetYokopageStartAt(PageX + 1) - 1 : g->ColCount() - 1;
    const int firstCol = GetYokopageStartAt(PageX);
    const double lx = g->GridLineWidth() * Xratio * FpvRatioX;
    const double ly = g->GridLineWidth() * Yratio * FpvRatioY;
    const double x0 = PrtMargin.Left * FpvRatioX + lx;
    const double y0 = PrtMargin.Top * FpvRatioY + ly;
    TCellFrame cell;
    cell.y = y0;
    // -2 means nothing drawn yet; -1 could pass for the neighbour before index 0.
    int prevRow = -2;
    double right = -1;  // the right edge reached in the last row drawn
    auto drawRow = [&](int r, bool heading) {
        cell.x = x0;
        int prevCol = -2;
        if (FDrawFixedArea)
            for (int c = 0; c < g->FixedCols(); ++c) {
                DrawCell(c, r, cell, prevCol, prevRow, true);
                prevCol = c;
            }
        for (int c = firstCol; c <= lastCol; ++c) {
            // With the fixed area not repeated, fixed rows and columns come through the body
            // ranges, so the indexes decide as well.
            DrawCell(c, r, cell, prevCol, prevRow, heading || c < g->FixedCols() || r < g->FixedRows());
            prevCol = c;
        }
        prevRow = r;
        // DrawCell moves cell.x through the reference, whereas the step down to the next row is
        // made here.
        right = cell.x;
        cell.y += g->RowHeights(r) * Yratio * FpvRatioY + ly;
    };
    if (FDrawFixedArea)
        for (int r = 0; r < g->FixedRows(); ++r) drawRow(r, true);
    for (int r = GetTatepageStartAt(PageY); r <= lastRow; ++r) {
        firstLine_ = r == GetTatepageStartAt(PageY);
        drawRow(r, false);
    }
    firstLine_ = false;
    // Set before OnEndPage, so a handler there can place things below the grid by BottomOfGrid.
    FgridBottom = Trunc(cell.y);
    const int savedWidth = Canvas->Pen().Width;
    Canvas->Pen().Width = Trunc(g->GridLineWidth() * FFixedGridWidth * Xratio * FpvRatioX * Scale / 100.0);
    // right stays -1 when no row was drawn, and then there is no frame.
    if (DrawLine && MavoLine && right >= 0) {
        Canvas->Brush().Style = bsClear;
        Canvas->Pen().Color = clBlack;
        Canvas->Rectangle(Trunc(x0), Trunc(y0), Trunc(right), Trunc(cell.y));
    }
    PrintFooter();
    Canvas->Pen().Width = savedWidth;
    if (OnEndPage) OnEndPage(this);
}

void TMavoGridPr::PrintFooter() {
    TFont saved;
    saved.Assign(Canvas->Font());
    // The footer takes the grid font at its own point size, without the print scale, and the
    // caller's font is put back at the end.
    SetCanvasFont(TheGrid->Font());
    const int W = Trunc(printer_->PageWidth() * FpvRatioX);
    const int H = Trunc(printer_->PageHeight() * FpvRatioY);
    // Measured up from the bottom edge of the page: a height of 8 mm at 600 dots per inch and no
    // offset gives the last 189 dots.
    const TRect band{printerPixelsX(FootOffsetX), H - printerPixelsY(FootOffsetY) - printerPixelsY(FootHeight),
                     W - printerPixelsX(FootOffsetX), H - printerPixelsY(FootOffsetY)};
    Canvas->Brush().Style = bsClear;
    if (ShowPageNum) {
        TRect r = band;
        // Counts pages down only: with StartPageNum 5 the second page down shows 6, in every strip
        // across.
        DrawText(*Canvas, CFormat("－ %d －", FTatePage + StartPageNum - 1), r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (ShowPrintDate) {
        int y, m, d;
        DecodeDate(Date(), y, m, d);
        TRect r = band;
        DrawText(*Canvas, CFormat("印刷日：%04d/%02d/%02d", y, m, d), r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    }
    Canvas->Font().Assign(saved);
}
