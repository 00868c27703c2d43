// CListBoxDrag: lets the user reorder the lines of list boxes and check list boxes by dragging a line onto
// another. One object can serve several boxes; it takes over their mouse-down, mouse-move, drag-over and
// drag-drop events. A box's Tag holds the index of the line last pressed (-1 when the press missed).
#pragma once
#include "vcl/Control.h"

class TListBox;
class TCheckListBox;

class CListBoxDrag {
public:
    // X of a pending press when there is none.
    static constexpr int NoPress = -98765;

    // Take over the box's events; the box must outlive the drag object's use of it.
    void SetListBox(TListBox* listBox);
    void SetCheckListBox(TCheckListBox* checkListBox);

    // Left press: remembers the line under (X, Y) in the box's Tag and, on a line, the press itself.
    void ListBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // With a press pending and the left button held, a move of weight |dx| + 2|dy| of 2 or more selects the
    // pressed line and starts a drag of the box; any move past the weight test forgets the press.
    void ListBoxMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    // Accepts only a drag from the same box over one of its lines.
    void ListBoxDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    // Moves the dragged line to the line under (X, Y) and selects it there.
    void ListBoxDragDrop(TObject* Sender, TObject* Source, int X, int Y);

    // The pending press; X is NoPress when none.
    TPoint Press() const { return press_; }

private:
    void Bind(TControl* box);
    TPoint press_{NoPress, 0};
};
