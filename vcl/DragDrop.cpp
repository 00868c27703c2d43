// The drag manager: one drag at a time, driven by the source control's mouse events (Qt keeps sending
// them to the pressed widget), asking the control under the mouse at each step.
#include "vcl/DragDrop.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "vcl/Control.h"

int TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

int TDragControlObject::GetDragCursor(bool accepted, int, int) {
    if (!accepted) return crNoDrop;
    return Control ? Control->DragCursor : crDrag;
}

void TDragControlObject::Finished(TObject* target, int x, int y, bool) {
    if (Control) Control->DoEndDrag(target, x, y);
}

void TDragImageList::SetDragImage(TBitmap& picture, int hotX, int hotY) {
    image_.SetImage(picture.Image());
    hotX_ = hotX;
    hotY_ = hotY;
    has_ = true;
}

void TDragImageList::Clear() {
    image_.SetImage(QImage());
    has_ = false;
}

namespace {

struct DragState {
    TControl* source = nullptr;
    bool running = false;
    int threshold = 5;
    QPoint start;
    TDragObject* object = nullptr;               // what handlers receive as Source
    std::unique_ptr<TDragObject> ownObject;      // made here when the source supplied none
    TControl* target = nullptr;
    bool accepted = false;
    bool cursorSet = false;
};

DragState g;
// The drag image as a small window without frame that follows the mouse; it lets the mouse through.
QLabel* g_image = nullptr;
// Where the mouse was last pressed and last seen, in global coordinates.
QPoint g_lastPress;
QPoint g_lastSeen;

// Whether the mouse reaches the window: while a modal window shows, only that window and the windows it
// owns take input (a drag inside a modal window never drops on the window below it).
bool TakesInput(const QWidget* window) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return true;
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == modal) return true;
    return false;
}

// The control under a global position, among the visible top-level windows that take input (topmost first).
TControl* ControlAt(const QPoint& global) {
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        QWidget* w = *it;
        // The drag image under the mouse lets it through.
        if (!w->isVisible() || w->testAttribute(Qt::WA_TransparentForMouseEvents) || !w->geometry().contains(global) ||
            !TakesInput(w))
            continue;
        QWidget* child = w->childAt(w->mapFromGlobal(global));
        return TControl::FromWidget(child ? child : w);
    }
    return nullptr;
}

TObject* SourceObject() {
    auto* own = dynamic_cast<TDragControlObject*>(g.object);
    if (own && own == g.ownObject.get()) return own->Control;
    return g.object;
}

void MoveImage(const QPoint& global) {
    if (!g_image || !g.object) return;
    TDragImageList* images = g.object->GetDragImages();
    if (!images) return;
    g_image->move(global - QPoint(images->HotX(), images->HotY()));
}

void ShowImage(const QPoint& global) {
    TDragImageList* images = g.object ? g.object->GetDragImages() : nullptr;
    if (!images || images->Count() == 0) return;
    if (!g_image) {
        g_image = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
        g_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        g_image->setWindowOpacity(0.7);
    }
    g_image->setPixmap(QPixmap::fromImage(images->Image().Image()));
    g_image->resize(images->Image().Width(), images->Image().Height());
    MoveImage(global);
    g_image->show();
}

void HideImage() {
    if (g_image) g_image->hide();
}

void SetCursorShape(int cursor) {
    QCursor c = QtCursor(cursor);
    if (g.cursorSet)
        QApplication::changeOverrideCursor(c);
    else
        QApplication::setOverrideCursor(c);
    g.cursorSet = true;
}

void Start() {
    g.running = true;
    TDragObject* obj = nullptr;
    g.source->DoStartDrag(obj);
    if (!obj) {
        g.ownObject = std::make_unique<TDragControlObject>(g.source);
        obj = g.ownObject.get();
    }
    g.object = obj;
    ShowImage(g_lastSeen);
}

void Over(const QPoint& global) {
    TControl* t = ControlAt(global);
    if (t != g.target && g.target) {
        TPoint p = g.target->ScreenToClient(TPoint{global.x(), global.y()});
        bool dummy = false;
        g.target->DragOver(SourceObject(), p.X, p.Y, dsDragLeave, dummy);
    }
    MoveImage(global);
    TDragState state = t == g.target ? dsDragMove : dsDragEnter;
    g.target = t;
    g.accepted = false;
    TPoint p{0, 0};
    if (t) {
        p = t->ScreenToClient(TPoint{global.x(), global.y()});
        t->DragOver(SourceObject(), p.X, p.Y, state, g.accepted);
    }
    SetCursorShape(g.object->GetDragCursor(g.accepted, p.X, p.Y));
}

void Finish(bool drop, const QPoint& global) {
    bool running = g.running;
    TControl* target = drop && g.accepted ? g.target : nullptr;
    TDragObject* object = g.object;
    TObject* sourceObject = running ? SourceObject() : nullptr;
    std::unique_ptr<TDragObject> own = std::move(g.ownObject);
    if (g.cursorSet) QApplication::restoreOverrideCursor();
    HideImage();
    g = DragState();
    if (!running) return;
    TPoint p{0, 0};
    if (target) {
        p = target->ScreenToClient(TPoint{global.x(), global.y()});
        target->DragDrop(sourceObject, p.X, p.Y);
    }
    object->Finished(target, p.X, p.Y, target != nullptr);
}

}  // namespace

void TDragObject::HideDragImage() {
    if (g.object == this) HideImage();
}

void TDragObject::ShowDragImage() {
    if (g.object == this && g_image) g_image->show();
}

namespace DragManager {

void Begin(TControl* source, bool immediate, int threshold) {
    if (g.source) return;
    g.source = source;
    g.threshold = threshold;
    g.start = g_lastPress;
    if (immediate) {
        Start();
        Over(g_lastSeen);
    }
}

bool IsDragging(const TControl* source) { return g.source == source && source != nullptr; }

void End(TControl* source, bool drop) {
    if (g.source == source) Finish(drop, g_lastSeen);
}

void NoteMousePress(int x, int y) { g_lastPress = g_lastSeen = QPoint(x, y); }

bool MouseMoved(TControl* source, int x, int y) {
    g_lastSeen = QPoint(x, y);
    if (g.source != source) return false;
    QPoint pos(x, y);
    if (!g.running) {
        QPoint d = pos - g.start;
        if (std::abs(d.x()) < g.threshold && std::abs(d.y()) < g.threshold) return false;
        Start();
    }
    Over(pos);
    return true;
}

bool MouseReleased(TControl* source, int x, int y) {
    g_lastSeen = QPoint(x, y);
    if (g.source != source) return false;
    bool running = g.running;
    if (running) Over(QPoint(x, y));
    Finish(true, QPoint(x, y));
    return running;
}

bool EscapePressed(TControl* source) {
    if (g.source != source || !g.running) return false;
    Finish(false, g_lastSeen);
    return true;
}

void Forget(TControl* control) {
    if (g.target == control) {
        g.target = nullptr;
        g.accepted = false;
    }
    if (g.source == control) {
        if (g.cursorSet) QApplication::restoreOverrideCursor();
        HideImage();
        g = DragState();
    }
}

}  // namespace DragManager
