// TLayoutFrame: a small frame the user moves by its title bar and resizes by its edges (the grey shapes at
// the title bar's ends move the left or right edge with the top, the bottom strip moves the bottom), every
// edge snapped to the position unit (16 at creation). Each frame is named after its class and a
// process-wide counter; clicking the menu picture in the title bar frees the frame.
#pragma once
#include "vcl/Frame.h"

class TImage;
class TPanel;
class TShape;

class TLayoutFrame : public TFrame {
public:
    explicit TLayoutFrame(QWidget* parent = nullptr);

    // Each coordinate to a multiple of unit: up when its remainder is more than half the unit, else down
    // (exactly half rounds down; negative values go toward zero).
    static TRect AdjustRect(const TRect& rect, int unit);
    int PosUnit() const { return posUnit_; }
    // A new unit snaps the frame's bounds to it.
    void SetPosUnit(int unit);
    TRect BoundsRect() const;
    // Sets all four edges at once, each snapped to the unit.
    void SetSnappedBounds(const TRect& rect);

    // The title bar, its two end shapes and the bottom edge share the press; the moves differ.
    void TopPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TopPanelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Shape1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Shape2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void BottomPanelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    // Frees the frame (once the click's event has been handled).
    void MenuImageClick(TObject* Sender);

    TPanel* TopPanel;
    TShape* Shape1;
    TShape* Shape2;
    TImage* MenuImage;
    TPanel* BottomPanel;

private:
    // The mouse movement since the press in screen coordinates; false while the point has not moved.
    bool Moved(TObject* sender, int x, int y, int& dx, int& dy) const;

    TPoint downPoint_;  // screen point of the press
    TRect downRect_;    // the frame's bounds at the press
    int posUnit_ = 16;
};
