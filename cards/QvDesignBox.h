// TQvDesignBox: a layout designer laid over a container of controls. When shown it takes the container's
// designable children (memos and text frames, edits, string grids, images, charts and labels) as items,
// hides and disables the real controls and paints their look itself; the user selects, moves and resizes
// the items with the mouse on an optional snapping grid, picks several with a rubber band or Ctrl, and
// with double-click editing on edits an item's real control in place. When hidden the controls take the
// new bounds, show and are enabled again, and get a tab order by position. Drag feedback is an outline
// drawn over the picture in the paint event. The unit's drawing routines (text in a frame, grids) serve
// the text frame's own painting too.
#pragma once
#include <memory>
#include <vector>

#include "cards/core/DesignGeometry.h"
#include "vcl/controls/PaintBox.h"

class TStringGrid;
class TQvStrGrid;

// Draws r as a black frame; thick: also the frame one pixel inside and the eight 6-pixel handles filled.
void PaintRect(TCanvas& canvas, const TRect& r, bool thick);
// The selection marks (double black frame and the eight handles) around the control's client rectangle.
void DrawSelectRect(TCanvas& canvas, TControl* control);
// A designer's background: the container's colour (button face for a plain widget) over width x height, with
// a dot at each grid point when gridSize > 0: black, or white on a dark colour.
void PaintDesignBackground(TCanvas& canvas, QWidget* container, int width, int height, int gridSize);
// The widget a container's designed controls are children of: a scroll box's content, else the container.
QWidget* DesignSurface(QWidget* container);

// One designed control: its bounds in the designer's client coordinates, whether it is selected, and
// whether it belongs to the visible design (the designer paints and hits it while the control is hidden).
class TQvDesignItem {
public:
    // Takes the control's bounds and visibility, then hides the control.
    explicit TQvDesignItem(TControl* control);
    TControl* Control;
    TRect Rect;
    bool Selected = false;
    bool Visible;
};

// The items of one designer in paint order (later ones on top); owns the items, never their controls.
class TQvDesignItems {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TQvDesignItem* Items(int i) const { return items_[static_cast<size_t>(i)].get(); }
    TQvDesignItem* Add(TQvDesignItem* item);
    void Delete(int i);
    int IndexOf(const TQvDesignItem* item) const;
    void Move(int from, int to);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TQvDesignItem>> items_;
};

class TQvDesignBox : public TPaintBox {
public:
    enum TMouseMode { mmIdle, mmArea, mmMove, mmResize, mmModify };
    static constexpr int HandleSize = 6;

    // Invisible, grid on at 8 pixels, no items.
    explicit TQvDesignBox(QWidget* owner = nullptr);
    ~TQvDesignBox() override;

    // The container to design; the box lies on the surface its controls sit on, at its origin.
    void SetParent(QWidget* container);
    QWidget* GetParentControl() const { return ParentControl; }
    // The widget the designed controls are children of (a scroll box's content, else the container).
    QWidget* Surface() const;
    // Starts the design when shown, stops it when hidden; nothing without a container.
    void SetVisible(bool value);
    bool IsStarted() const { return Started; }
    void SetGrid(bool on);
    void SetFlagDblClick(bool on) { DblClickEdit = on; }

    // Takes a new control of the container as an item (a supported kind without an item yet), disabled.
    void AddControl(TControl* control);
    // Frees the controls of the selected items and their items; returns how many.
    int DelControl();
    TQvDesignItem* GetItem(TControl* control) const;
    TQvDesignItem* ItemOf(TControl* control) const;
    bool IsSelected(TControl* control) const;
    TControl* GetSelected() const;
    int SelectedCount() const;
    // Deselecting an item whose control is shown for editing ends that editing.
    void SetSelect(TQvDesignItem* item, bool on);
    int SetSelectAll(bool on);
    // In-place editing of one item's real control.
    void BeginUpdate(TControl* control);
    void EndUpdate(TControl* control);
    // A control's bounds in its parent's coordinates.
    static TRect BoundsOf(TControl* control);
    // Reloads an item's rectangle from its control.
    void SetBRect(TQvDesignItem* item);
    // The box and a plain container grow to take in every item.
    void CheckSize();
    void DoResize() { CheckSize(); }
    // The design, or its selected items, as an SVG and a PNG picture cut to their bounding box; nothing
    // with no item to copy.
    void CopyToClipboard(bool selectedOnly);
    // The SVG picture of CopyToClipboard; false with no item to copy.
    bool MakePicture(bool selectedOnly, QByteArray& svg, QImage& png);

    // Carry a new place or new bounds (container coordinates) to a real control.
    virtual void MoveControl(TControl* control, const TRect& rect);
    virtual void ResizeControl(TControl* control, const TRect& rect);
    virtual void Start();
    virtual void Stop();

    // Coordinates: from one control's client area to another's, through the screen.
    static TRect TransRect(QWidget* to, QWidget* from, const TRect& rect);
    TRect ToContainer(const TRect& rect) const;
    TRect FromContainer(const TRect& rect) const;
    TRect AdjustMoveRect(const TRect& rect) const;
    TRect GetResizeRect(TQvDesignItem* item, int dx, int dy, int handle) const;
    TRect AdjustRectSize(const TRect& rect) const;
    static TRect GetSizingRect(const TRect& rect, int index) { return ::GetSizingRect(rect, index, HandleSize); }

    // Text in a rectangle: framed (a button-shadow line, then one pixel more inside), filled unless
    // transparent, aligned, wrapped, or single-line at the bottom.
    static void TextFrameRect_a(TCanvas& canvas, TRect rect, const AnsiString& text, const TFont& font,
                                const TBrush& brush, TAlignment alignment, bool wordBreak, bool singleLineBottom,
                                bool frame, bool transparent);
    void TextFrameRect(const TRect& rect, const AnsiString& text, const TFont& font, const TBrush& brush,
                       TAlignment alignment, bool wordBreak, bool singleLineBottom, bool frame);
    // A plain string grid's look: its header row as framed cells.
    static void PaintGrid(TCanvas& canvas, const TRect& rect, TStringGrid* grid);
    // A card grid printed into the rectangle at scale 1.
    static void PaintQvStrGrid(TCanvas& canvas, const TRect& rect, TQvStrGrid* grid);
    // The closed outline through the four corners, in not-xor mode.
    void DrawDragRect(int x1, int y1, int x2, int y2);
    static void DrawDragRect(TCanvas& canvas, int x1, int y1, int x2, int y2);
    // Draws one item's look onto a canvas at its rectangle.
    static void PaintControl(TCanvas& canvas, TQvDesignItem* item);

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Click() override;
    void DblClick() override {}
    virtual void Paint();

    // Whether a control is of a kind the designer takes.
    static bool Designable(TControl* control);
    // The item under a point (box coordinates), a selected item's handles first; null for none.
    TQvDesignItem* ItemAt(int x, int y) const;
    // The handle of an item under a point: 0 to 7, 8 for a balloon's pointer tip, -1 for none.
    int CheckResizePos(TQvDesignItem* item, int x, int y) const;

    QWidget* ParentControl = nullptr;
    bool Started = false;
    bool GridOn = true;
    int GridSize = 8;
    int MouseMode = mmIdle;
    bool Dragging = false;
    TPoint StartPoint;
    TPoint CurPoint;
    int SizingHandle = 0;
    TQvDesignItems Items;
    bool DblClickEdit = false;

protected:
    // Shows an item's control for editing (brought to the front) or hides and disables it again.
    void ShowForEdit(TQvDesignItem* item, bool on);
    void RepaintItem(TQvDesignItem* item);
    void ResetTabOrder();
    // The outline of the current drag, drawn over the picture.
    void PaintDragFeedback(TCanvas& canvas);

private:
    bool clicked_ = false;  // the press was a single click: its release is a click
};
