// TStrGridDragFrame: the frame of the import dialog's preview: one string grid whose selected block of
// cells can be dragged out with the mouse (the definition grid takes such drops), and whose headings can be
// moved while the data rows stay where they are, so that moving a heading gives its column to another
// source field. Headings are drawn centred at the bottom of their cells, data on one line from the left.
#pragma once
#include <QFrame>

#include "vcl/GridTypes.h"
#include "vcl/StringGrid.h"

class TStrGridDragFrame : public QFrame {
public:
    explicit TStrGridDragFrame(QWidget* owner = nullptr);

    // A left press inside the remembered block starts a drag once the mouse moved 8 pixels, keeping the
    // block selected.
    void GridMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Remembers the grid's selection as the block.
    void GridMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GridEndDrag(TObject* Sender, TObject* Target, int X, int Y);
    void GridDrawCell(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    // After the grid moved a whole column, puts every data row back: only the heading row keeps the move.
    void GridColumnMoved(TObject* Sender, int FromIndex, int ToIndex);
    // Copies the remembered block of source into target at the cell under X, Y, cut at target's edges.
    static void GridDragDrop(TStringGrid* Target, TStringGrid* Source, const TGridRect& Block, int X, int Y);

    // The remembered block.
    TGridRect Block() const { return block_; }

    TStringGrid* Grid;

private:
    void BindMouseUp();
    TGridRect block_;
};
