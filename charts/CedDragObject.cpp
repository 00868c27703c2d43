// TCedDragObject: the dragged colour and its row picture.
#include "charts/CedDragObject.h"

#include <QPixmap>

#include "vcl/controls/ListBox.h"

TCedDragObject::TCedDragObject() : DragImages(std::make_unique<TDragImageList>()) {}

void TCedDragObject::SetListBox(TListBox* box, int x, int y) {
    SourceList = box;
    DragIndex = box->ItemAtPos(x, y);
    if (DragIndex < 0) return;
    // The row as the box draws it, its font included.
    const QRect r = box->visualItemRect(box->item(DragIndex));
    TBitmap picture;
    picture.SetImage(box->viewport()->grab(r).toImage());
    DragImages->SetDragImage(picture, x - r.left(), y - r.top());
}

int TCedDragObject::GetDragCursor(bool accepted, int x, int y) { return TDragObject::GetDragCursor(accepted, x, y); }

void TCedDragObject::HideDragImage() { TDragObject::HideDragImage(); }
void TCedDragObject::ShowDragImage() { TDragObject::ShowDragImage(); }

void TCedDragObject::Finished(TObject*, int, int, bool) {
    if (OnEnd) OnEnd();
    delete this;
}
