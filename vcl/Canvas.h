// TCanvas: drawing with the system's pen, brush and font on a Qt painter, with the platform's text layout
// (DrawText flags) and 3-D edges. A canvas without a painter still measures text, so controls can size
// themselves outside painting.
#pragma once
#include <QFont>
#include <QFontMetrics>
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "vcl/Classes.h"
#include "vcl/Font.h"

class QPainter;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
// Copy draws the pen colour; Xor and NotXor combine it with what is there (drag lines that undraw
// themselves when drawn twice); Not inverts.
enum TPenMode { pmCopy, pmXor, pmNotXor, pmNot };
enum TBrushStyle { bsSolid, bsClear };

class TPen : public TObject {
public:
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    void Assign(const TPen& o) {
        Color = o.Color;
        Width = o.Width;
        Style = o.Style;
        Mode = o.Mode;
    }
};

class TBrush : public TObject {
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    void Assign(const TBrush& o) {
        Color = o.Color;
        Style = o.Style;
    }
};

// Text layout flags of DrawText.
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;  // with DT_SINGLELINE only
constexpr unsigned DT_BOTTOM = 0x0008;   // with DT_SINGLELINE only
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_EDITCONTROL = 0x2000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Edge kinds and sides of DrawEdge.
constexpr unsigned BDR_RAISEDOUTER = 0x1;
constexpr unsigned BDR_SUNKENOUTER = 0x2;
constexpr unsigned BDR_RAISEDINNER = 0x4;
constexpr unsigned BDR_SUNKENINNER = 0x8;
constexpr unsigned BF_LEFT = 0x1;
constexpr unsigned BF_TOP = 0x2;
constexpr unsigned BF_RIGHT = 0x4;
constexpr unsigned BF_BOTTOM = 0x8;
constexpr unsigned BF_RECT = 0xF;

class TCanvas : public TObject {
public:
    TCanvas() = default;

    TFont& Font() { return font_; }
    TBrush& Brush() { return brush_; }
    TPen& Pen() { return pen_; }

    // The painter that drawing goes to (not owned; null: drawing is skipped, measuring still works).
    QPainter* Painter() const { return painter_; }
    // A painter on a PDF or a printer turns on the printed faces (TFont::ToQFont).
    void SetPainter(QPainter* p);
    // Whether the canvas draws with the printed faces; a preview of printed pages turns them on itself.
    bool PrintedFaces() const { return printedWanted_ || printedDevice_; }
    void SetPrintedFaces(bool on) { printedWanted_ = on; }
    // The part of the surface being painted now; drawing outside it is not seen. Empty: unknown (all).
    TRect ClipRect() const { return clipRect_; }
    void SetClipRect(const TRect& r) { clipRect_ = r; }
    // Resolution of the device, for font heights in points (the screen's unless a printer sets another).
    int PixelsPerInch() const { return font_.PixelsPerInch(); }
    void SetPixelsPerInch(int ppi) { font_.SetPixelsPerInch(ppi); }

    void FillRect(const TRect& r);
    // The outline of r in the brush colour, one pixel wide.
    void FrameRect(const TRect& r);
    // Fills r with the brush and outlines it with the pen.
    void Rectangle(const TRect& r);
    void Rectangle(int l, int t, int r, int b) { Rectangle(TRect{l, t, r, b}); }
    void Ellipse(const TRect& r);
    // Fills r with the brush and outlines it with the pen, its corners rounded by an ellipse of ew x eh.
    void RoundRect(const TRect& r, int ew, int eh);
    void MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }
    // A line from the pen position to (x, y), which then becomes the pen position; the end point itself is
    // not drawn, as on the platform.
    void LineTo(int x, int y);
    TPoint PenPos() const { return penPos_; }
    void Polygon(const std::vector<TPoint>& points);
    void Polyline(const std::vector<TPoint>& points);
    // Text with its top-left at (x, y); a solid brush fills the text's box first.
    void TextOut(int x, int y, const AnsiString& text);
    // Text turned by angle degrees counter-clockwise about its top-left (x, y); no box is filled.
    void TextOutAngle(int x, int y, const AnsiString& text, int angle);
    // Fills r with a linear blend from start to end: top to bottom (vertical) or left to right.
    void GradientFill(const TRect& r, TColor start, TColor end, bool vertical);
    // Fills r with the brush and draws the text at (x, y) clipped to r.
    void TextRect(const TRect& r, int x, int y, const AnsiString& text);
    int TextWidth(const AnsiString& text) const;
    int TextHeight(const AnsiString& text) const;
    // The platform's focus rectangle: a dotted outline that inverts what is under it.
    void DrawFocusRect(const TRect& r);

private:
    void ApplyPen(QPainter& p) const;
    void ApplyBrush(QPainter& p) const;
    // The Qt font and its metrics for the canvas font, made again only when the font's face, size or style
    // changed (drawing many short texts in changing colours stays cheap).
    const QFont& CurrentQFont() const;
    const QFontMetrics& Metrics() const;

    mutable TFont metricsFor_;  // the font the cache was made for, its colour aside
    mutable std::unique_ptr<QFont> qfont_;
    mutable std::unique_ptr<QFontMetrics> metrics_;

    TFont font_;
    TBrush brush_;
    TPen pen_;
    QPainter* painter_ = nullptr;
    bool printedWanted_ = false;
    bool printedDevice_ = false;
    mutable bool printedFor_ = false;  // the faces the cache was made for
    TRect clipRect_;
    TPoint penPos_;
};

// Lays out and draws text in r with DT_* flags and the canvas font; returns the height of the text. With
// DT_CALCRECT nothing is drawn and r's right and bottom edges are set to the text's extent. Line breaks are
// CR LF, LF or CR. A font whose orientation is 2700 writes downwards from r's top-left, in a column to the
// left of r.Left; measuring gives the horizontal extent (the column's length as width, its thickness as
// height). With an at-sign face, Japanese characters stand upright in the column.
int DrawText(TCanvas& canvas, const AnsiString& text, TRect& r, unsigned flags);
// The closed outline through (x1,y1), (x1,y2), (x2,y2), (x2,y1) in the window-frame colour, not-xor with the
// picture (drawing it twice removes it); the pen and brush are left in copy mode and solid.
void DrawDragOutline(TCanvas& canvas, int x1, int y1, int x2, int y2);
// Raised or sunken edges along the given sides of r.
void DrawEdge(TCanvas& canvas, const TRect& r, unsigned edge, unsigned sides);
