// TDesignBox: the earlier, simpler layout designer. Laid over a container, it takes every label, edit and
// memo of the container as an item (hidden ones too, and they stay hidden), hides the controls and paints
// them itself with a three-dimensional frame; the user selects, moves and resizes items with the mouse on
// a snapping grid and picks several with a rubber band or Ctrl. Unlike TQvDesignBox it has no in-place
// editing, no balloon tips and no cursor feedback while idle, never disables the controls nor enlarges
// the container, and the item under the mouse is the topmost one whose area holds the point: a handle of
// an item counts only where no item's area does. The free rectangle functions are the shared ones of
// DesignGeometry.h and QvDesignBox.h.
#pragma once
#include <memory>
#include <vector>

#include "cards/QvDesignBox.h"
#include "cards/core/DesignGeometry.h"
#include "vcl/controls/PaintBox.h"

// One designed control: its bounds in the designer's coordinates, whether it is selected, and its
// visibility when the design started (given back at the end); the control stays enabled.
using TDesignItem = TQvDesignItem;

// The items of one designer in paint order; owns the items, never their controls.
class TDesignItems {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TDesignItem* Items(int i) const { return items_[static_cast<size_t>(i)].get(); }
    TDesignItem* Add(TDesignItem* item);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TDesignItem>> items_;
};

class TDesignBox : public TPaintBox {
public:
    enum TMouseMode { mmIdle, mmArea, mmMove, mmResize };
    static constexpr int HandleSize = 6;

    // Invisible, grid on at 8 pixels, no items.
    explicit TDesignBox(QWidget* owner = nullptr);
    ~TDesignBox() override;

    // The container to design; the box lies on the surface its controls sit on, at its origin.
    void SetParent(QWidget* container);
    QWidget* Surface() const;
    // Starts the design when shown, stops it when hidden; nothing without a container.
    void SetVisible(bool value);
    bool IsStarted() const { return Started; }
    void SetGrid(bool on);
    // Takes the container's labels, edits and memos as items, visible or not, and hides them.
    void Start();
    // Tab order by position, then each control's visibility as it was; the items go.
    void Stop();
    TDesignItem* GetItem(TControl* control) const;
    bool IsSelected(TControl* control) const;
    int SelectedCount() const;
    void SetBRect(TDesignItem* item);
    // The box takes the larger of the container's client size and the items' extent.
    void CheckSize();
    void DoResize() { CheckSize(); }

    // Carry a new place or new bounds (container coordinates) to a real control.
    virtual void MoveControl(TControl* control, const TRect& rect);
    virtual void ResizeControl(TControl* control, const TRect& rect);

    // Coordinates and the geometry of moves and resizes, as in TQvDesignBox.
    TRect ToContainer(const TRect& rect) const;
    TRect FromContainer(const TRect& rect) const;
    TRect AdjustMoveRect(const TRect& rect) const { return SnapMoveRect(rect, 0, 0, GridOn ? GridSize : 0); }
    TRect GetResizeRect(TDesignItem* item, int dx, int dy, int handle) const {
        return ResizeRect(item->Rect, dx, dy, handle, GridSize);
    }
    TRect AdjustRectSize(const TRect& rect) const { return ::AdjustRectSize(rect, GridSize); }
    static TRect GetSizingRect(const TRect& rect, int index) { return ::GetSizingRect(rect, index, HandleSize); }
    // Text in a rectangle with the three-dimensional edge when framed; always filled.
    static void TextFrameRect(TCanvas& canvas, TRect rect, const AnsiString& text, const TFont& font, TColor colour,
                              TAlignment alignment, bool wordBreak, bool singleLineBottom, bool frame);
    // One item's look (labels, edits and memos; other kinds are not drawn), with its marks when selected.
    static void PaintControl(TCanvas& canvas, TDesignItem* item);

    // The topmost item whose area holds the point; else the last one a handle of which holds it; else null.
    TDesignItem* ItemAt(int x, int y) const;
    // The first handle (0 to 7) of the item holding the point, -1 for none.
    int CheckResizePos(TDesignItem* item, int x, int y) const;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    virtual void Paint();

    TDesignItems Items;
    QWidget* ParentControl = nullptr;
    bool Started = false;
    bool GridOn = true;
    int GridSize = 8;
    int MouseMode = mmIdle;
    bool Dragging = false;
    TPoint StartPoint;
    TPoint CurPoint;
    int SizingHandle = 0;

    // Puts TDesignBox on the palette page "Yovk" of a form designer; the program never calls it.
    static void Register();

protected:
    void ResetTabOrder();
    void RepaintItem(TDesignItem* item);
    void SetSelect(TDesignItem* item, bool on);
};
