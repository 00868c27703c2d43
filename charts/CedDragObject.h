// TCedDragObject: a colour dragged from one of the settings window's colour lists: the list box, the row
// and a picture of the row that follows the pointer, with the pointer where it was inside the row. It
// frees itself when the drag ends.
#pragma once
#include "vcl/DragDrop.h"

class TListBox;

class TCedDragObject : public TDragObject {
public:
    TCedDragObject();
    // Takes the row under the pointer (given in the box) as the dragged one and its picture.
    void SetListBox(TListBox* box, int x, int y);
    int GetDragCursor(bool accepted, int x, int y) override;
    TDragImageList* GetDragImages() override { return DragImages.get(); }
    void HideDragImage() override;
    void ShowDragImage() override;
    void Finished(TObject* target, int x, int y, bool accepted) override;
    // Called when the drag ends, before the object goes.
    std::function<void()> OnEnd;

    std::unique_ptr<TDragImageList> DragImages;
    TListBox* SourceList = nullptr;
    int DragIndex = -1;
};
