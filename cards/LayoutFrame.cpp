// The layout frame: its title bar, edges and snapping; see LayoutFrame.h.
#include "cards/LayoutFrame.h"

#include <QImage>
#include <QPainter>
#include <atomic>

#include "vcl/controls/Bevel.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Shape.h"

namespace {

// Lets the mouse move and resize a frame on a grid. A press on the title bar, an end shape or the
// bottom strip stores the screen point and the frame's bounds; each later move works out its
// distance from that stored point, applies it to the stored bounds and snaps the result. Because
// moves start from the press and not from the current bounds, rounding never adds up during a
// drag. The counter here only goes up, so the number of a freed frame is not given out again.
std::atomic<int> g_frameCount{0};

// With unit 16, 24 has remainder 8 and goes down to 16, while 25 has remainder 9 and goes up to
// 32. For -20 the remainder is -4, so the result is -16. A unit of 0 or less returns v unchanged,
// which also keeps the modulo from dividing by zero.
int Snap(int v, int unit) {
    if (unit <= 0) return v;
    const int r = v % unit;
    return v - r + (r > unit / 2 ? unit : 0);
}

// The menu picture: a small down-pointing triangle on the title bar's colour.
QImage MenuPicture() {
    QImage image(15, 14, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before the triangle is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPoint tri[3] = {QPoint(3, 5), QPoint(12, 5), QPoint(7, 10)};
    p.drawPolygon(tri, 3);
    return image;
}

TShape* EndShape(QWidget* parent) {
    auto* shape = new TShape(parent);
    shape->resize(8, 18);
    shape->SetBrushColor(clGray);
    shape->SetCursor(crSizeAll);
    return shape;
}

}  // namespace

TLayoutFrame::TLayoutFrame(QWidget* parent) : TFrame(parent) {
    Name = AnsiString("TLayoutFrame") + AnsiString(std::to_string(++g_frameCount).c_str());
    resize(257, 235);
    TopPanel = new TPanel(this);
    TopPanel->SetHeight(20);
    TopPanel->SetAlign(alTop);
    TopPanel->SetBevelOuter(bvLowered);
    TopPanel->SetCaption("TopPanel");
    TopPanel->SetHint("Hintにフォルダのフルパス名を指定する");
    TopPanel->SetShowHint(true);
    Shape1 = EndShape(TopPanel);
    Shape1->move(1, 1);
    Shape2 = EndShape(TopPanel);
    // 8 pixels of shape and 1 pixel of gap, matching Shape1 at the other end; the right anchor
    // keeps that gap when the panel changes width.
    Shape2->move(TopPanel->width() - 9, 1);
    Shape2->SetAnchors(TAnchors{akTop, akRight});
    MenuImage = new TImage(TopPanel);
    MenuImage->setGeometry(16, 3, 15, 14);
    MenuImage->SetPicture(MenuPicture());
    BottomPanel = new TPanel(this);
    BottomPanel->SetHeight(2);
    BottomPanel->SetAlign(alBottom);
    BottomPanel->SetBevelOuter(bvNone);
    BottomPanel->SetColor(clGray);
    BottomPanel->SetCursor(crSizeNS);

    // One press handler serves all four grips, since the moves need the same stored point and
    // bounds whichever grip was pressed.
    auto down = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { TopPanelMouseDown(s, b, sh, x, y); };
    TopPanel->OnMouseDown = Shape1->OnMouseDown = Shape2->OnMouseDown = BottomPanel->OnMouseDown = down;
    TopPanel->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { TopPanelMouseMove(s, sh, x, y); };
    Shape1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Shape1MouseMove(s, sh, x, y); };
    Shape2->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Shape2MouseMove(s, sh, x, y); };
    BottomPanel->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { BottomPanelMouseMove(s, sh, x, y); };
    MenuImage->OnClick = [this](TObject* s) { MenuImageClick(s); };

    setGeometry(32, 32, width(), height());
    // The starting bounds 32, 32, 289, 267 snap to 32, 32, 288, 272, so the frame opens 256 wide
    // and 240 high.
    SetSnappedBounds(BoundsRect());
}

TRect TLayoutFrame::AdjustRect(const TRect& r, int unit) {
    return TRect{Snap(r.Left, unit), Snap(r.Top, unit), Snap(r.Right, unit), Snap(r.Bottom, unit)};
}

TRect TLayoutFrame::BoundsRect() const { return TRect{Left(), Top(), Left() + Width(), Top() + Height()}; }

void TLayoutFrame::SetSnappedBounds(const TRect& rect) {
    const TRect r = AdjustRect(rect, posUnit_);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TLayoutFrame::SetPosUnit(int unit) {
    if (unit == posUnit_) return;
    // Stored before the bounds are set, because SetSnappedBounds reads posUnit_.
    posUnit_ = unit;
    SetSnappedBounds(BoundsRect());
}

void TLayoutFrame::TopPanelMouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
    auto* c = dynamic_cast<TControl*>(Sender);
    // Screen coordinates are needed because the pressed control moves with the frame; in its own
    // coordinates the distance would shift with every step.
    downPoint_ = c ? c->ClientToScreen(TPoint{X, Y}) : TPoint{X, Y};
    downRect_ = BoundsRect();
    BringToFront();
}

bool TLayoutFrame::Moved(TObject* sender, int x, int y, int& dx, int& dy) const {
    auto* c = dynamic_cast<TControl*>(sender);
    const TPoint p = c ? c->ClientToScreen(TPoint{x, y}) : TPoint{x, y};
    dx = p.X - downPoint_.X;
    dy = p.Y - downPoint_.Y;
    return dx != 0 || dy != 0;
}

// Only the top-left corner is snapped and the size is kept. With the left edge at 32 at the press,
// 8 pixels to the right give 40, which snaps back to 32; 9 pixels give 41, which snaps to 48.
void TLayoutFrame::TopPanelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
    int dx, dy;
    if (!Shift.Contains(ssLeft) || !Moved(Sender, X, Y, dx, dy)) return;
    const int left = Snap(downRect_.Left + dx, posUnit_), top = Snap(downRect_.Top + dy, posUnit_);
    SetBounds(left, top, Width(), Height());
}

void TLayoutFrame::Shape1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
    int dx, dy;
    if (!Shift.Contains(ssLeft) || !Moved(Sender, X, Y, dx, dy)) return;
    // Right and bottom come from the press, so the opposite edges stay in place while the top-left
    // corner follows the mouse.
    SetSnappedBounds(TRect{downRect_.Left + dx, downRect_.Top + dy, downRect_.Right, downRect_.Bottom});
}

void TLayoutFrame::Shape2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
    int dx, dy;
    if (!Shift.Contains(ssLeft) || !Moved(Sender, X, Y, dx, dy)) return;
    SetSnappedBounds(TRect{downRect_.Left, downRect_.Top + dy, downRect_.Right + dx, downRect_.Bottom});
}

void TLayoutFrame::BottomPanelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
    int dx, dy;
    if (!Shift.Contains(ssLeft) || !Moved(Sender, X, Y, dx, dy)) return;
    SetSnappedBounds(TRect{downRect_.Left, downRect_.Top, downRect_.Right, downRect_.Bottom + dy});
}

// The sender sits inside this frame, so deleting at once would destroy it while its own click
// handler is still running.
void TLayoutFrame::MenuImageClick(TObject*) { deleteLater(); }
