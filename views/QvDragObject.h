// TQvDragObject and TQvDragControlObject: the drag objects of the main window and its views. The first
// carries a drag started in an extended grid (a block of selected rows, or a whole column by its heading):
// it makes the drag image from the dragged cells, decides when a press becomes a drag, tells a grid target
// which column and which part of it lies under the pointer, marks the target with an orange frame and puts
// back the pixels beneath, and switches to the plus cursor when a drop adds. The second carries the drag of
// a whole control and reports where it was released, also outside every target.
#pragma once
#include <functional>
#include <memory>

#include "vcl/Bitmap.h"
#include "vcl/ControlCanvas.h"
#include "vcl/Control.h"
#include "vcl/DragDrop.h"

class TStringGridEx;

// The cursor "drag and add", drawn by the program (RegisterDragPlusCursor).
constexpr TCursor crDragPlus = 2;
// Registers crDragPlus: the drag arrow with a plus in a small box.
void RegisterDragPlusCursor();

// Colour of the marks: red 255, green 170, blue 90.
constexpr TColor kDragMarkColor = 0x5AAAFF;

class TQvDragObject : public TDragObject {
public:
    TQvDragObject();
    ~TQvDragObject() override;

    int MouseDownX = 0, MouseDownY = 0;
    TRect OverRect{};
    TCanvas* OverCanvas = nullptr;               // the canvas marked now; null when nothing is marked
    std::unique_ptr<TBitmap> OverBitmap;         // the pixels the mark covers
    std::unique_ptr<TControlCanvas> OverControlCanvas;  // canvas of a control marked outside its painting
    TCursor DragCursor = crDrag;
    int PartCount = 4;
    bool ColumnDrag = false;
    std::unique_ptr<TDragImageList> DragImageList;
    int DragCol = -1, DragRow = -1;
    TControl* SourceControl = nullptr;

    // A press on grid: true when it may start a drag (a column heading, or a row of the selection).
    bool MouseDown(TStringGridEx* grid, TMouseButton button, int X, int Y);
    void SetMouseDownXY(TControl* source, int X, int Y);
    // The pointer moved more than about 6.3 pixels from the press on the source.
    bool CheckBegin(TObject* Sender, int X, int Y);
    // Makes the drag image of the cell or column under the press.
    void SetImage(TStringGridEx* grid);

    TDragImageList* GetDragImages() override { return DragImageList.get(); }
    void HideDragImage() override;
    void ShowDragImage() override;
    int GetDragCursor(bool accepted, int X, int Y) override;
    void SetPlusCursor(bool plus);

    // The part of the target column under the pointer marked (or the mark removed); accept set when the
    // pointer is over a data column.
    void DragOver(TStringGridEx* grid, int X, int Y, TDragState state, bool& accept);
    // The column under the pointer and its part: 1 left quarter, 2 and 3 middle, 4 right quarter; -1 outside
    // the columns.
    void DragDrop(TStringGridEx* grid, int X, int Y, int& col, int& part);
    // The rectangle of part of the column at X (empty when none) and the part.
    TRect PartRect(TStringGridEx* grid, int col, int X, int& part) const;

    // Marks r on canvas (null: removes the mark): mode 1 closed frames, 0 open at the bottom.
    void MarkOverRect(TCanvas* canvas, const TRect& r, int mode);
    // Marks r on a control, closed frames.
    void MarkOverRect(TControl* control, const TRect& r);
    void ClearOverRect();
    // The canvas of a grid's surface that DragOver marks on.
    TCanvas* GridCanvas(TStringGridEx* grid);

    void Finished(TObject* target, int X, int Y, bool accepted) override;

private:
    TControlCanvas* CanvasOwner(TCanvas* canvas);
    std::unique_ptr<TControlCanvas> gridCanvas_;
};

class TQvDragControlObject : public TDragControlObject {
public:
    using TEndDrag = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
    explicit TQvDragControlObject(TControl* control) : TDragControlObject(control) {}
    int GetDragCursor(bool, int, int) override { return crDrag; }
    TDragImageList* GetDragImages() override { return nullptr; }
    void SetOnEndDrag(const TEndDrag& callback) { onEndDrag_ = callback; }
    // Not accepted: no target, and the release point on the screen.
    void Finished(TObject* target, int X, int Y, bool accepted) override;

private:
    TEndDrag onEndDrag_;
};
