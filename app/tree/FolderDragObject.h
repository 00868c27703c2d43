// TFolderDragObject: the drag of a folder node inside the folder tree frame. It shows the copy cursor
// (crDragPlus) over an accepting target while Ctrl is held, else the standard drag cursor, and passes the end
// of the drag to the frame's tree.
#pragma once
#include "vcl/DragDrop.h"

class TFolderDragObject : public TDragControlObject {
public:
    using TDragControlObject::TDragControlObject;
    // Whether Ctrl is held now: a drop copies.
    static bool CopyKeyHeld();
    int GetDragCursor(bool accepted, int x, int y) override;
    // The cursor last answered (crNoDrop before any).
    int LastCursor = -13;
};
