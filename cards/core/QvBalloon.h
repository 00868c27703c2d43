// TQvBalloon: the geometry of a speech balloon - a body (rectangle, round rectangle or ellipse) joined to a
// pointer triangle whose base, 2 x Radius long, runs through the body's centre across the direction of the
// tip. Answers the control bounds that hold body and tip, and whether a point lies on the balloon (the
// region: body and triangle as one area, as the platform's regions count pixels).
#pragma once

struct TQvBalloonRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

class TQvBalloon {
public:
    enum TBody { bdRectangle, bdRoundRect, bdEllipse };

    TBody Body = bdRectangle;
    TQvBalloonRect Rect;  // the body
    int TipX = 0, TipY = 0;
    int CornerWidth = 16, CornerHeight = 16;

    // Half the pointer's base: min(body width, body height) div 4.
    int Radius() const;
    // The smallest rectangle holding the body and, where the tip lies outside it, the tip with 4 pixels
    // around it.
    TQvBalloonRect Bounds() const;
    // The pointer triangle (base end, tip, base end) as x0, y0, x1, y1, x2, y2. A tip on the body's centre
    // has no direction: there is no triangle then (false), and the balloon is its body alone.
    bool Pointer(int pts[6]) const;
    // Whether the pixel (x, y) belongs to the body or the pointer.
    bool Contains(int x, int y) const;
    // Whether the pixel belongs to the body alone.
    bool BodyContains(int x, int y) const;
};
