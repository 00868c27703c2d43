// TQvShape: the balloon control over TShape, its geometry in TQvBalloon.
#include "cards/QvShape.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "cards/core/GifWriter.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "vcl/QtText.h"
#include "vcl/ScrollBox.h"

namespace {

// Both the ground of the rendered image and the key given to the GIF writer. The low byte of a
// TColor is red, so the same colour is 0x030507 in the image's pixels.
const TColor kGifTransparent = 460035;  // red 3, green 5, blue 7

// Joins body and pointer into one outline, so that no line crosses the place where they meet. The
// corner sizes are full widths and heights, the radii half of them: 20 gives 10. Without a pointer
// the body stands alone.
QPainterPath RegionPath(const TQvBalloon& b) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    QRectF body(b.Rect.Left, b.Rect.Top, b.Rect.Width(), b.Rect.Height());
    if (b.Body == TQvBalloon::bdEllipse)
        path.addEllipse(body);
    else if (b.Body == TQvBalloon::bdRoundRect)
        path.addRoundedRect(body, b.CornerWidth / 2.0, b.CornerHeight / 2.0);
    else
        path.addRect(body);
    int p[6];
    if (b.Pointer(p)) {
        QPainterPath tri;
        tri.moveTo(p[0], p[1]);
        tri.lineTo(p[2], p[3]);
        tri.lineTo(p[4], p[5]);
        tri.closeSubpath();
        path = path.united(tri);
    }
    return path;
}

}  // namespace

TQvShape::TQvShape(QWidget* parent) : TShape(parent) {
    Text = "吹き出し";
    TPoint s = ScrollOffset();
    // With the control at 10,10, sized 65 by 65 and nothing scrolled, the body is 10,10,75,75 and
    // the tip 42,107. Changed then widens the control to take in the pointer.
    ARect = TRect{Left() + s.X, Top() + s.Y, Left() + s.X + Width(), Top() + s.Y + Height()};
    APoint = TPoint{ARect.Left + 32, ARect.Bottom + 32};
    Changed();
}

// ARect and APoint are kept in the coordinates of the scrolled content, while the control's own
// position moves with the view. This offset turns one into the other; it is zero unless the parent
// is the content of a scroll box.
TPoint TQvShape::ScrollOffset() const {
    QWidget* p = parentWidget();
    auto* box = p ? dynamic_cast<TScrollBox*>(p->parentWidget()) : nullptr;
    if (box && box->Content() == p) return TPoint{box->HorzPosition(), box->VertPosition()};
    return TPoint{0, 0};
}

// Built anew from the fields at each call; a shape that is neither ellipse nor round rectangle
// counts as a rectangle.
TQvBalloon TQvShape::Balloon() const {
    TQvBalloon b;
    b.Body = shape_ == stEllipse ? TQvBalloon::bdEllipse : shape_ == stRoundRect ? TQvBalloon::bdRoundRect
                                                                                 : TQvBalloon::bdRectangle;
    b.Rect = TQvBalloonRect{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom};
    b.TipX = APoint.X;
    b.TipY = APoint.Y;
    b.CornerWidth = CornerWidth;
    b.CornerHeight = CornerHeight;
    return b;
}

TRect TQvShape::GetARect() const {
    TPoint s = ScrollOffset();
    return TRect{ARect.Left - s.X, ARect.Top - s.Y, ARect.Right - s.X, ARect.Bottom - s.Y};
}

// Takes view coordinates: with the box scrolled down by 100, a top of 20 is stored as 120, and
// GetARect gives 20 back.
void TQvShape::SetARect(const TRect& r) {
    TPoint s = ScrollOffset();
    ARect = TRect{r.Left + s.X, r.Top + s.Y, r.Right + s.X, r.Bottom + s.Y};
    Changed();
}

TPoint TQvShape::GetAPoint() const {
    TPoint s = ScrollOffset();
    return TPoint{APoint.X - s.X, APoint.Y - s.Y};
}

void TQvShape::SetAPoint(const TPoint& p) {
    TPoint s = ScrollOffset();
    APoint = TPoint{p.X + s.X, p.Y + s.Y};
    Changed();
}

void TQvShape::SetBodyBounds(int left, int top, int width, int height) {
    TPoint s = ScrollOffset();
    // The shift must be taken before ARect is overwritten. The tip follows the body's top left
    // corner, so moving left from 10 to 50 takes a tip at 42 to 82, while a new size alone leaves
    // it in place.
    int dx = left + s.X - ARect.Left, dy = top + s.Y - ARect.Top;
    ARect = TRect{left + s.X, top + s.Y, left + s.X + width, top + s.Y + height};
    APoint = TPoint{APoint.X + dx, APoint.Y + dy};
    Changed();
}

void TQvShape::SetText(const AnsiString& text) {
    Text = text;
    Changed();
}

void TQvShape::SetShapeType(TShapeType t) {
    shape_ = t;
    Changed();
}

// Has to follow each change of body, tip, corners or shape: it marks the hit region as stale and
// fits the control around body and pointer. The region itself is rebuilt later, by EnsureRegion.
void TQvShape::Changed() {
    ++ChangeCount;
    TQvBalloonRect b = Balloon().Bounds();
    TPoint s = ScrollOffset();
    SetBounds(b.Left - s.X, b.Top - s.Y, b.Width(), b.Height());
    update();
}

void TQvShape::EnsureRegion() {
    // Without a parent the count is kept, so the rebuild waits until there is one.
    if (ChangeCount == 0 || !parentWidget()) return;
    region_ = Balloon();
    hasRegion_ = true;
    ChangeCount = 0;
}

// The point is in the parent's coordinates. The control's bounds, right and bottom edge excluded,
// rule it out quickly; the region is then asked in content coordinates. The const_cast is there
// because the query may first refresh the cached region.
bool TQvShape::PtInRegion(int x, int y) const {
    const_cast<TQvShape*>(this)->EnsureRegion();
    if (!hasRegion_ || x < Left() || x >= Left() + Width() || y < Top() || y >= Top() + Height()) return false;
    TPoint s = ScrollOffset();
    return region_.Contains(x + s.X, y + s.Y);
}

// Only the left and top of rect count: the body's corner is placed there and the size comes from
// the balloon itself. A caller that needs another size goes through StretchDraw.
void TQvShape::Draw(TCanvas& canvas, const TRect& rect) {
    QPainter* painter = canvas.Painter();
    TQvBalloon b = Balloon();
    if (painter) {
        QPainterPath path = RegionPath(b).translated(rect.Left - b.Rect.Left, rect.Top - b.Rect.Top);
        painter->save();
        // Hard edges keep the outline from blending with the ground, which matters for the GIF,
        // where the ground is one exact key colour.
        painter->setRenderHint(QPainter::Antialiasing, false);
        if (Brush.Style == bsSolid) painter->fillPath(path, ToQColor(Brush.Color));
        if (Pen.Width > 0 && Pen.Style != psClear) {
            // The outline lies inside the region, as thick as the pen.
            painter->setClipPath(path);
            // Half of a stroke falls outside the path and is clipped away, hence the double width:
            // a pen of 3 strokes 6, and 3 show.
            painter->strokePath(path, QPen(ToQColor(Pen.Color), 2.0 * Pen.Width));
        }
        painter->restore();
    }
    if (Text.IsEmpty()) return;
    canvas.Font().Assign(TextFont);
    canvas.Brush().Style = bsClear;
    TRect box{0, 0, 0, 0};
    // This call only measures the text. The result is centred in the body, not in the bounds with
    // the pointer: text 40 wide in a body of 100 starts 30 in.
    DrawText(canvas, Text, box, DT_CALCRECT | DT_NOPREFIX);
    int left = rect.Left + (b.Rect.Width() - box.Width()) / 2, top = rect.Top + (b.Rect.Height() - box.Height()) / 2;
    TRect at{left, top, left + box.Width(), top + box.Height()};
    DrawText(canvas, Text, at, DT_CENTER | DT_NOPREFIX);
}

void TQvShape::StretchDraw(TCanvas& canvas, const TRect& rect) {
    // The body's size is the divisor of both scales, so an empty body draws nothing.
    if (ARect.Width() <= 0 || ARect.Height() <= 0) return;
    const TRect body = ARect;
    const TPoint tip = APoint;
    const int cw = CornerWidth, ch = CornerHeight;
    double sx = static_cast<double>(rect.Width()) / body.Width(), sy = static_cast<double>(rect.Height()) / body.Height();
    // The fields themselves are scaled for one Draw and then put back. Scaling runs from the
    // origin, so 10,10,110,60 drawn into 200 by 100 becomes 20,20,220,120; Draw takes out the
    // shifted corner. Pen and font keep their size.
    ARect = TRect{static_cast<int>(body.Left * sx), static_cast<int>(body.Top * sy), static_cast<int>(body.Right * sx),
                  static_cast<int>(body.Bottom * sy)};
    APoint = TPoint{static_cast<int>(tip.X * sx), static_cast<int>(tip.Y * sy)};
    CornerWidth = static_cast<int>(cw * sx);
    CornerHeight = static_cast<int>(ch * sy);
    Changed();
    Draw(canvas, rect);
    // The old values must be back before the second Changed, which fits the control to them again.
    ARect = body;
    APoint = tip;
    CornerWidth = cw;
    CornerHeight = ch;
    Changed();
}

void TQvShape::paintEvent(QPaintEvent*) {
    EnsureRegion();
    QPainter painter(this);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    TQvBalloonRect bounds = Balloon().Bounds();
    // A pointer to the left of or above the body pushes it inward: with the tip 20 left of the
    // body, the body starts at x 20. Right and bottom may be 0, as Draw does not read them.
    Draw(canvas, TRect{ARect.Left - bounds.Left, ARect.Top - bounds.Top, 0, 0});
    canvas.SetPainter(nullptr);
}

// Draws the balloon at its own size: a larger image keeps a margin in the key colour, a smaller
// one cuts it. The callers have already refused sizes of 0 or less.
std::vector<uint32_t> TQvShape::GifPixels(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(kGifTransparent));
    {
        QPainter painter(&image);
        // Smoothed letters would mix text colour and ground into shades that are not the key.
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        TQvBalloonRect bounds = Balloon().Bounds();
        Draw(canvas, TRect{ARect.Left - bounds.Left, ARect.Top - bounds.Top, 0, 0});
        canvas.SetPainter(nullptr);
    }
    std::vector<uint32_t> rgb(static_cast<size_t>(width) * height);
    // Pixels go row by row from the top, the alpha byte masked off so that they compare with the
    // key.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rgb[static_cast<size_t>(y) * width + x] = image.pixel(x, y) & 0xFFFFFF;
    return rgb;
}

bool TQvShape::ToGif(const AnsiString& fileName, int width, int height) {
    if (width <= 0 || height <= 0) {
        PrintErr("吹き出しの画像の大きさが正しくありません: %s", fileName.c_str());
        return false;
    }
    QColor key = ToQColor(kGifTransparent);
    std::string error;
    // The writer gets the name in UTF-8 and reports in UTF-8, while the messages here are in code
    // page 932, hence a conversion each way.
    if (WriteGif(Cp932ToUtf8(fileName), width, height, GifPixels(width, height), key.rgb() & 0xFFFFFF, error)) return true;
    PrintErr("吹き出しの画像を保存できません: %s (%s)", fileName.c_str(), Utf8ToCp932(error).c_str());
    return false;
}

bool TQvShape::ToGifBytes(int width, int height, std::string& gif) {
    // Cleared first, so a refused size returns false with an empty result. Unlike ToGif, a failure
    // prints no message.
    gif.clear();
    if (width <= 0 || height <= 0) return false;
    QColor key = ToQColor(kGifTransparent);
    std::string error;
    return EncodeGif(width, height, GifPixels(width, height), key.rgb() & 0xFFFFFF, gif, error);
}

// Content coordinates, with no scroll offset taken off.
TRect TQvShape::GifBounds() const {
    const TQvBalloonRect b = Balloon().Bounds();
    return TRect{b.Left, b.Top, b.Right, b.Bottom};
}
