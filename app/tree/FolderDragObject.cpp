// The drag object of the folder tree frame.
#include "app/tree/FolderDragObject.h"

#include <QGuiApplication>

#include "vcl/Control.h"
#include "views/QvDragObject.h"

bool TFolderDragObject::CopyKeyHeld() { return QGuiApplication::keyboardModifiers() & Qt::ControlModifier; }

int TFolderDragObject::GetDragCursor(bool accepted, int, int) {
    LastCursor = !accepted ? crNoDrop : CopyKeyHeld() ? crDragPlus : crDrag;
    return LastCursor;
}
