// TMavoGridPr: the grid printer. It prints one extended grid on the printer (a PDF file) or draws one page
// of it into a bitmap for a preview: the grid is cut into pages across (groups of columns) and down (groups
// of rows), the fixed rows and columns repeat on every page, widths and heights scale from screen to
// printer dots, and the look of the grid stays: column fonts, alignment, word wrap, vertical headings,
// fixed, ordinary and stripe colours, spans (drawn again from their first cell after a page break) and the
// cell style escapes. Under the grid each page carries its number and the date of printing.
//
// Geometry is computed in printer dots and multiplied by the output ratio (pvRatioX, pvRatioY): 1 when
// printing, bitmap pixels per printer dot when previewing. Positions stay doubles while a page is laid out
// and become whole pixels only where a rectangle or line is drawn.
//
// Use: set TargetGrid, the margins, Scale and the callbacks; print with BeginDoc, GoPrint, EndDoc on the
// printer (FromPage and ToPage choose the pages down); preview with BeginPreview, then PreviewNextPage and
// PreviewPriorPage. The grid, the printer and the bitmap are not owned.
#pragma once
#include <functional>
#include <vector>

#include "rtl/AnsiString.h"
#include "vcl/Canvas.h"

class TBitmap;
class TPrinter;
class TStringGridEx;

// Draws cell (ACol, ARow) into Rect instead of the printer.
using TDrawCellProc = std::function<void(int ACol, int ARow, const TRect& Rect)>;
// Supplies the text of a cell: Str arrives empty, DrawLine true (false leaves out the cell's top line in
// ledger mode); FirstLine is true while the first body row of a page is drawn.
using TGetCellStringProc = std::function<void(AnsiString& Str, bool& DrawLine, int ACol, int ARow, bool FirstLine)>;

class TMavoGridPr : public TObject {
public:
    // Prints through the process-wide printer unless another is given.
    explicit TMavoGridPr(TPrinter* printer = nullptr);
    ~TMavoGridPr() override;

    // ---- Settings
    TNotifyEvent OnBeginPage, OnEndPage;  // called with this printer as sender around every page
    TDrawCellProc OnDrawCell;
    TGetCellStringProc OnGetCellString;
    int MojiLeft = 2, MojiTop = 2;        // inner margin of a cell's text in screen pixels
    double LeftMargin = 10, TopMargin = 10, RightMargin = 5, BottomMargin = 10;  // millimetres
    int ScreenRatioX = 1000, ScreenRatioY = 1000;  // preview zoom in thousandths; 1000 is the physical size
    bool MavoLine = true;       // ledger rules: ordinary cells get a left and a top line, a frame closes the grid
    int StartPageNum = 1;       // number printed on the first page down
    bool ShowPageNum = true, ShowPrintDate = true;
    bool DrawLine = true;       // draw cell lines at all
    int Scale = 100;            // print scale in percent
    int Orientation = 0;        // 0 portrait, 1 landscape, as last chosen in the preview
    // Sheet layout of the card printers built on this one (parts per sheet across and down, places
    // skipped, copies of each item); the grid's own pages do not use them.
    int SplitX = 1, SplitY = 1, SkipNum = 0, RepeatNum = 1;
    // Footer band in millimetres: inset from each side, distance from the page's bottom, height.
    int FootOffsetX = 10, FootOffsetY = 0, FootHeight = 8;

    TStringGridEx* TargetGrid() const { return TheGrid; }
    void SetTargetGrid(TStringGridEx* grid) { TheGrid = grid; }
    TPrinter* PrinterDevice() const { return printer_; }
    int NormalGridWidth() const { return FNormalGridWidth; }
    void SetNormalGridWidth(int v) { if (v > 0) FNormalGridWidth = v; }
    int FixedGridWidth() const { return FFixedGridWidth; }
    void SetFixedGridWidth(int v) { if (v > 0) FFixedGridWidth = v; }
    bool DrawFixedArea() const { return FDrawFixedArea; }
    // Repeats the fixed rows and columns on every page; a change lays the pages out again.
    void SetDrawFixedArea(bool v);
    int FromPage() const { return FFromPage; }
    void SetFromPage(int v) { FFromPage = v <= 0 ? 1 : v; }
    int ToPage() const { return FToPage; }
    // -1 (for 0 or less): to the last page down.
    void SetToPage(int v) { FToPage = v <= 0 ? -1 : v; }
    double pvRatioX() const { return FpvRatioX; }
    double pvRatioY() const { return FpvRatioY; }
    int Xres() const { return FXres; }
    int Yres() const { return FYres; }

    // ---- State of the last layout and drawing
    int CurrPageX() const { return FYokoPage; }
    int CurrPageY() const { return FTatePage; }
    int PageCountX() const { return FPageCountX; }
    int PageCountY() const { return FPageCountY; }
    int PageCount() { return GetPageCount(); }
    int BottomOfGrid() const { return FgridBottom; }
    // The last GoPrint stopped at an error; the pages after it were not drawn.
    bool PrintFailed() const { return printFailed_; }

    // ---- Operations
    virtual int GetPageCount() { return FPageCount; }
    // Draws the pages FromPage..ToPage down of every strip across on the printer's canvas; the caller opens
    // and closes the document. An error ends it quietly (PrintFailed).
    virtual void GoPrint();
    // Sizes the bitmap to the printer's page at screen resolution and draws page 1, 1 into it.
    virtual void BeginPreview(TBitmap* pvBMP);
    // The next (previous) page of the preview, down first; false without drawing past the last (first)
    // page, else true when another page follows (precedes) the one drawn.
    virtual bool PreviewNextPage();
    virtual bool PreviewPriorPage();
    // Reads the resolutions and lays out the pages: ratios, margins and printable area in printer dots, the
    // first column of each page across and the first row of each page down. Nothing without a grid.
    void UpdatePrinter();

    int printerPixelsX(double mm) const;
    int printerPixelsY(double mm) const;
    double printerMmX(int pixels) const;
    double printerMmY(int pixels) const;
    // The point size whose line height on the current canvas is mm millimetres; -1 without a canvas.
    int FontsizeWhoseHeightIs(int mm);
    // Page starts, indexed from 1; 0 beyond the list. Setting makes the list exactly idx + 1 long.
    int GetYokopageStartAt(int idx) const;
    int GetTatepageStartAt(int idx) const;
    void SetYokopageStartAt(int idx, int newval);
    void SetTatepageStartAt(int idx, int newval);

    // Cell text: escapes applied, the whole cell FRect filled, the text drawn into DRect.
    void DrawCellEscStr(const TRect& FRect, const AnsiString& S, const TRect& DRect, unsigned Flags);
    void ProcEsc(const AnsiString& Esc);
    // Vertical text in one column, upright Japanese characters; escapes are not read.
    void TateDrawStr(const TRect& FRect, const AnsiString& S, const TRect& DRect);

protected:
    // The scale ratios from the printer's and the screen's resolutions, the margins in printer pixels and the
    // printable width and height.
    void SetPrintArea();
    // Draws one page (the preview flag changes nothing in the drawing).
    void Print(bool preview, int PageX, int PageY);
    // Paints the whole preview bitmap white.
    void ErasePV();
    TCanvas* Canvas = nullptr;  // the printer's, or the preview bitmap's

    // What the printers built on this one read and set: the target grid, the device, the preview bitmap,
    // the output ratio, printer dots per screen pixel (times the scale), the margins in printer dots, the
    // resolutions, the page range and the failure of the last print.
    TStringGridEx* TheGrid = nullptr;
    TPrinter* printer_;
    TBitmap* pvBmp_ = nullptr;  // the preview's bitmap while previewing
    double FpvRatioX = 1.0, FpvRatioY = 1.0;
    double Xratio = 1.0, Yratio = 1.0;
    TRect EraseRect;
    TRect PrtMargin;
    int FXres = 0, FYres = 0, XGres = 0, YGres = 0;
    int PrintWidth = 0, PrintHeight = 0;
    int FgridBottom = 0;
    int FYokoPage = 0, FTatePage = 0;
    int FPageCountX = 0, FPageCountY = 0, FPageCount = 0;
    int FNormalGridWidth = 1, FFixedGridWidth = 2;
    bool FDrawFixedArea = true;
    int FFromPage = 1, FToPage = -1;
    int devicePpi_ = ScreenPixelsPerInch;
    int mx_ = 0, my_ = 0;  // inner margins of a cell's text on the output
    bool firstLine_ = false;
    bool printFailed_ = false;
    std::vector<int> YokopageStartList, TatepageStartList;

private:
    // The running cell frame of a page, in output pixels.
    struct TCellFrame {
        double x = 0, y = 0;
    };
    void initCanvas();
    // The canvas font becomes f at its point size on the output device.
    void SetCanvasFont(const TFont& f);
    void DrawCell(int c, int r, TCellFrame& cell, int prevCol, int prevRow, bool fixed);
    void PrintFooter();
    // The page starts along one direction; the count of pages.
    int LayOut(bool across);
};
