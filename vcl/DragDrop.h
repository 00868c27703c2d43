// Dragging between the system's own controls, as the class library does it inside one program: the source
// starts a drag, every control under the mouse is asked whether it accepts the dragged object
// (OnDragOver), the one under the mouse at release receives it (OnDragDrop) and the source is told where it
// ended (OnEndDrag). Escape cancels.
#pragma once
#include <memory>

#include "vcl/Bitmap.h"
#include "vcl/Classes.h"

class TControl;

// The picture that follows the mouse while dragging, with the point of it that stays under the mouse.
class TDragImageList : public TObject {
public:
    // Holds picture as its one image (copied); hotX, hotY relative to its top-left corner.
    void SetDragImage(TBitmap& picture, int hotX, int hotY);
    void Clear();
    int Count() const { return has_ ? 1 : 0; }
    TBitmap& Image() { return image_; }
    int HotX() const { return hotX_; }
    int HotY() const { return hotY_; }

private:
    TBitmap image_;
    int hotX_ = 0, hotY_ = 0;
    bool has_ = false;
};

// The object being dragged; controls' handlers receive it (or the source control itself) as Source.
class TDragObject : public TObject {
public:
    // The cursor shown over a target: accepted or not.
    virtual int GetDragCursor(bool accepted, int x, int y);
    // Called once when the drag ends (target null when cancelled or not accepted); the object tells the
    // source (TDragControlObject: its end-drag event).
    virtual void Finished(TObject* target, int x, int y, bool accepted) {}
    // The picture shown under the mouse while dragging; none by default.
    virtual TDragImageList* GetDragImages() { return nullptr; }
    // Around drawing on the screen under the picture.
    virtual void HideDragImage();
    virtual void ShowDragImage();
    // A right click ends the drag without a drop.
    bool RightClickCancels = false;
};

// The drag object made for a control that starts a drag without one of its own.
class TDragControlObject : public TDragObject {
public:
    explicit TDragControlObject(TControl* control) : Control(control) {}
    TControl* Control;
    // Over a target that takes the drop: the control's drag cursor (a target may change it while the drag
    // runs, as the folder tree shows the plus cursor while Ctrl is held).
    int GetDragCursor(bool accepted, int x, int y) override;
    // Passes the end of the drag to the control's end-drag event.
    void Finished(TObject* target, int x, int y, bool accepted) override;
};

namespace DragManager {
// Starts a drag of source (immediately, or once the mouse has moved threshold pixels).
void Begin(TControl* source, bool immediate, int threshold);
// True while source has a drag pending or running.
bool IsDragging(const TControl* source);
// Ends the drag of source: dropped at the mouse position when drop, else cancelled.
void End(TControl* source, bool drop);
// Every mouse press (global position), where a drag that starts from it begins.
void NoteMousePress(int globalX, int globalY);
// Mouse and key input while a drag may run; true when the drag consumed the event. Positions are global.
bool MouseMoved(TControl* source, int globalX, int globalY);
bool MouseReleased(TControl* source, int globalX, int globalY);
bool EscapePressed(TControl* source);
// Forgets a control that is being destroyed.
void Forget(TControl* control);
}  // namespace DragManager
