// TQvShape: the speech balloon of a card text frame - a body joined to a pointer tip anywhere around it,
// its text centred in the body. The control's bounds hold body and tip; clicks outside the balloon's region
// (the transparent corners of its rectangle) are not its own. It draws itself into any rectangle of another
// canvas and saves itself as a GIF picture with the outside transparent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/core/QvBalloon.h"
#include "vcl/Canvas.h"
#include "vcl/controls/Shape.h"

class TQvShape : public TShape {
public:
    enum TShapeType { stRectangle, stRoundRect, stEllipse };

    explicit TQvShape(QWidget* parent = nullptr);

    // The body and the tip in the parent's client coordinates (content coordinates less the scroll
    // positions of a scrolling parent); setting recomputes the bounds.
    TRect GetARect() const;
    void SetARect(const TRect& r);
    TPoint GetAPoint() const;
    void SetAPoint(const TPoint& p);
    // The body becomes that rectangle (client coordinates); the tip moves with the body's top-left corner.
    void SetBodyBounds(int left, int top, int width, int height);
    AnsiString GetText() const { return Text; }
    void SetText(const AnsiString& text);
    void SetShapeType(TShapeType t);
    TShapeType GetShapeType() const { return shape_; }
    // Recomputes the pointer's base and the control's bounds after a change of geometry.
    void Changed();
    // Whether (x, y), in the parent's client coordinates, lies on the balloon.
    bool PtInRegion(int x, int y) const;
    // Draws the balloon with the body's top-left corner at rect's top-left corner.
    void Draw(TCanvas& canvas, const TRect& rect);
    // Draws the balloon scaled so that its body fills rect.
    void StretchDraw(TCanvas& canvas, const TRect& rect);
    // Saves a width x height GIF of the balloon as placed in the control's bounds, transparent outside it.
    // False, leaving no file, when it cannot be written.
    bool ToGif(const AnsiString& fileName, int width, int height);
    // The same GIF into gif; false (gif empty) when it cannot be made.
    bool ToGifBytes(int width, int height, std::string& gif);
    // The balloon's bounds (body and tip) in content coordinates: the picture's place and size.
    TRect GifBounds() const;

    TPen Pen;
    TBrush Brush;
    TFont TextFont;
    AnsiString Text;
    int ChangeCount = 0;
    int CornerWidth = 16, CornerHeight = 16;
    // The body and the tip in content coordinates.
    TRect ARect;
    TPoint APoint;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // Scroll positions of a scrolling parent (0, 0 otherwise).
    TPoint ScrollOffset() const;
    // The geometry as the core balloon, in content coordinates.
    TQvBalloon Balloon() const;
    void EnsureRegion();
    // The balloon as ToGif draws it: width x height pixels 0xRRGGBB, the outside in the transparent colour.
    std::vector<uint32_t> GifPixels(int width, int height);

    TShapeType shape_ = stRectangle;
    TQvBalloon region_;
    bool hasRegion_ = false;
};
