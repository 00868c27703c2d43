// TControl over its Qt widget: properties, the routing of Qt's input events to the class library's
// methods and handlers, and the context popup.
#include "vcl/Control.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

#include <map>

#include "vcl/Bitmap.h"
#include "vcl/DragDrop.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"

namespace {
// Joins a control object to a Qt widget and carries input one way and properties the other. The
// constructor stores the object's address on the widget, where FromWidget finds it again.
// RouteInput installs a ControlInput filter, which turns Qt events into calls such as MouseDown or
// KeyPress, and these call the On handlers that are set. Drags are offered to DragManager before
// the control sees the event. Size, alignment and visibility changes end in RealignParent, which
// has the parent lay out its children anew. Cursor numbers become Qt cursors at the end.
const char* const kControlProperty = "talvenorControl";
}

// Turns Qt's events on the control's widgets into calls of its methods.
class ControlInput : public QObject {
public:
    ControlInput(TControl* c, QWidget* keyWidget, QWidget* mouseWidget, bool ownsInput)
        : QObject(keyWidget), c_(c), key_(keyWidget), mouse_(mouseWidget), owns_(ownsInput) {}

    // Returning true stops the event here, false lets it go on to the widget. Key and mouse widget
    // may be the same: mouse events then return from the first switch and the rest fall through to
    // the second. Focus and resize events are only reported, and the widget still handles them.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == mouse_) {
            switch (e->type()) {
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonDblClick: return Press(static_cast<QMouseEvent*>(e));
                case QEvent::MouseMove: return Move(static_cast<QMouseEvent*>(e));
                case QEvent::MouseButtonRelease: return Release(static_cast<QMouseEvent*>(e));
                case QEvent::Wheel: return Wheel(static_cast<QWheelEvent*>(e));
                case QEvent::ContextMenu: return Context(static_cast<QContextMenuEvent*>(e));
                default: break;
            }
        }
        if (o == key_) {
            switch (e->type()) {
                case QEvent::KeyPress: return Key(static_cast<QKeyEvent*>(e));
                case QEvent::KeyRelease: return KeyRelease(static_cast<QKeyEvent*>(e));
                case QEvent::InputMethod: return InputMethod(static_cast<QInputMethodEvent*>(e));
                case QEvent::FocusIn: c_->DoEnter(); break;
                case QEvent::FocusOut: c_->DoExit(); break;
                case QEvent::Resize: c_->Resize(); break;
                default: break;
            }
        }
        return false;
    }

private:
    static int X(const QMouseEvent* e) { return static_cast<int>(e->position().x()); }
    static int Y(const QMouseEvent* e) { return static_cast<int>(e->position().y()); }

    bool Press(QMouseEvent* e) {
        QPoint g = e->globalPosition().toPoint();
        // This has to precede MouseDown, which may begin a drag that starts from this press.
        DragManager::NoteMousePress(g.x(), g.y());
        // A double click reports DblClick, then a press with ssDouble.
        if (e->type() == QEvent::MouseButtonDblClick && e->button() == Qt::LeftButton) c_->DblClick();
        c_->MouseDown(MouseButtonOf(*e), ShiftStateOf(*e), X(e), Y(e));
        return owns_;
    }
    bool Move(QMouseEvent* e) {
        QPoint g = e->globalPosition().toPoint();
        // A move that belongs to a drag ends here, so neither OnMouseMove nor the widget sees it.
        if (DragManager::MouseMoved(c_, g.x(), g.y())) return true;
        c_->MouseMove(ShiftStateOf(*e), X(e), Y(e));
        return owns_;
    }
    bool Release(QMouseEvent* e) {
        QPoint g = e->globalPosition().toPoint();
        if (DragManager::MouseReleased(c_, g.x(), g.y())) return true;
        c_->MouseUp(MouseButtonOf(*e), ShiftStateOf(*e), X(e), Y(e));
        return owns_;
    }
    bool Wheel(QWheelEvent* e) {
        TPoint pos{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
        int dy = e->angleDelta().y();
        // A purely horizontal turn has no up or down to report and is left to the widget.
        if (dy == 0) return false;
        bool handled = dy < 0 ? c_->DoMouseWheelDown(ShiftStateOf(*e), pos) : c_->DoMouseWheelUp(ShiftStateOf(*e), pos);
        return handled || owns_;
    }
    bool Context(QContextMenuEvent* e) {
        // The handler is asked first and can set handled to keep the menu from opening, for
        // instance after showing one of its own.
        bool handled = false;
        c_->DoContextPopup(TPoint{e->pos().x(), e->pos().y()}, handled);
        if (!handled && c_->PopupMenu) {
            // Set before Popup, so that code run by the menu can tell which control it was opened
            // for.
            c_->PopupMenu->PopupComponent = c_;
            c_->PopupMenu->Popup(e->globalPos().x(), e->globalPos().y());
            handled = true;
        }
        return handled || owns_;
    }
    // Runs in the order drag, KeyDown, KeyPress. Keys and characters are passed by reference, and
    // a handler swallows one by setting it to 0, which ends the event here. A swallowed KeyDown
    // therefore means no KeyPress either.
    bool Key(QKeyEvent* e) {
        if (e->key() == Qt::Key_Escape && DragManager::EscapePressed(c_)) return true;
        Word vk = VirtualKeyOf(*e);
        // A key with no virtual-key code skips KeyDown, but its text still arrives through
        // KeyPress.
        if (vk != 0) {
            c_->KeyDown(vk, ShiftStateOf(*e));
            if (vk == 0) return true;
        }
        const QString text = e->text();
        // One call is made per UTF-16 unit, so a character outside the basic plane arrives as two.
        for (QChar ch : text) {
            char16_t k = ch.unicode();
            // The Delete key can carry this control character as its text; it is reported by
            // KeyDown alone and not as typed text.
            if (k == 0x7F) continue;
            c_->KeyPress(k);
            if (k == 0) return true;
        }
        return owns_;
    }
    bool KeyRelease(QKeyEvent* e) {
        Word vk = VirtualKeyOf(*e);
        if (vk == 0) return false;
        c_->KeyUp(vk, ShiftStateOf(*e));
        // Tested again because the handler may have set vk to 0 to swallow the release.
        return vk == 0 || owns_;
    }
    // A drawn control receives the input method's committed text as typed characters.
    bool InputMethod(QInputMethodEvent* e) {
        // A widget that edits text itself handles composition on its own and must get the event
        // untouched.
        if (!owns_) return false;
        for (QChar ch : e->commitString()) {
            char16_t k = ch.unicode();
            c_->KeyPress(k);
        }
        return true;
    }

    TControl* c_;
    QWidget* key_;
    QWidget* mouse_;
    // True keeps mouse, wheel, key and input-method events from the widget even when no handler
    // took them. False lets an edit box, say, go on to insert the typed character after KeyPress
    // has been called.
    bool owns_;
};

TControl::TControl(QWidget* self) : self_(self), mouseWidget_(self) {
    // The address is stored as a TControl pointer and FromWidget casts it back to the same type.
    // Storing a derived class's pointer could give a different address under multiple inheritance.
    self_->setProperty(kControlProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
    self_->setFont(font_.ToQFont());
    // A QFont has no colour, so a font change takes two paths: face and size through setFont,
    // colour through the palette.
    font_.OnChange = [this](TObject*) {
        self_->setFont(font_.ToQFont());
        PaintFontColor();
        Invalidate();
    };
}

// The widget must still exist at this point, as its property is cleared here. The drag manager is
// told first, so that it does not go on using a control that is being destroyed.
TControl::~TControl() {
    DragManager::Forget(this);
    // No event may reach this half of the object once it is gone.
    delete input_;
    // An invalid variant removes the property, so FromWidget goes on to the parents instead of
    // returning a dead pointer.
    self_->setProperty(kControlProperty, QVariant());
}

// Gives the nearest control at or above w, so an inner widget such as a list's viewport leads to
// the control around it. Null goes in and comes out as null.
TControl* TControl::FromWidget(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property(kControlProperty);
        if (v.isValid()) return reinterpret_cast<TControl*>(v.value<quintptr>());
    }
    return nullptr;
}

// Meant to be called once per control: input_ holds a single filter, the one the destructor
// deletes. The mouse widget chosen here also becomes the client area for sizes, coordinates,
// cursor and repainting.
void TControl::RouteInput(QWidget* keyWidget, QWidget* mouseWidget, bool ownsInput) {
    mouseWidget_ = mouseWidget;
    auto* input = new ControlInput(this, keyWidget, mouseWidget, ownsInput);
    input_ = input;
    keyWidget->installEventFilter(input);
    // With one widget in both roles a single installation is enough, since eventFilter tests for
    // both.
    if (mouseWidget != keyWidget) mouseWidget->installEventFilter(input);
    // Without tracking, Qt sends moves only while a button is held down, and OnMouseMove would
    // miss plain hovering.
    mouseWidget->setMouseTracking(true);
}

int TControl::Left() const { return self_->x(); }
int TControl::Top() const { return self_->y(); }
int TControl::Width() const { return self_->width(); }
int TControl::Height() const { return self_->height(); }
void TControl::SetLeft(int v) { self_->move(v, self_->y()); }
void TControl::SetTop(int v) { self_->move(self_->x(), v); }
void TControl::SetWidth(int v) {
    self_->resize(v, self_->height());
    RealignParent();
}
void TControl::SetHeight(int v) {
    self_->resize(self_->width(), v);
    RealignParent();
}
void TControl::SetBounds(int l, int t, int w, int h) {
    // Left and Top of a window are those of its frame, Width and Height those of its client area (as the
    // getters read them), so bounds read from a window put it back where it was instead of one title bar
    // lower each time.
    if (self_->isWindow()) {
        self_->move(l, t);
        self_->resize(w, h);
    } else {
        // A child has no window frame, so one call can set position and size together.
        self_->setGeometry(l, t, w, h);
    }
    RealignParent();
}

void TControl::SetAlign(TAlign v) {
    align_ = v;
    // The parent is watched before the new layout is made, so later changes there can be followed
    // too.
    WatchChildLayout(self_->parentWidget());
    RealignParent();
}

void TControl::SetAnchors(TAnchors v) {
    anchors_ = v;
    WatchChildLayout(self_->parentWidget());
}

// Only an aligned child affects the parent's layout; a window is placed on its own. Setting alNone
// therefore moves nothing at once.
void TControl::RealignParent() {
    if (align_ != alNone && !self_->isWindow()) RealignChildren(self_->parentWidget());
}
// The client area is the mouse widget, which can be smaller than the control, as a viewport is
// inside its frame.
int TControl::ClientWidth() const { return mouseWidget_->width(); }
int TControl::ClientHeight() const { return mouseWidget_->height(); }

// Measured from the mouse widget's corner, the same origin as the X and Y of the mouse events, so
// these can be passed in directly.
TPoint TControl::ClientToScreen(const TPoint& p) const {
    QPoint g = mouseWidget_->mapToGlobal(QPoint(p.X, p.Y));
    return TPoint{g.x(), g.y()};
}

TPoint TControl::ScreenToClient(const TPoint& p) const {
    QPoint c = mouseWidget_->mapFromGlobal(QPoint(p.X, p.Y));
    return TPoint{c.x(), c.y()};
}

// Tells the control's own setting. Qt's isVisible is false while a parent is hidden, but a control
// not hidden itself still reads as visible on a form that is not shown yet.
bool TControl::Visible() const { return self_->isVisible() || !self_->isHidden(); }
void TControl::SetVisible(bool v) {
    self_->setVisible(v);
    RealignParent();
}
bool TControl::Enabled() const { return self_->isEnabled(); }
void TControl::SetEnabled(bool v) { self_->setEnabled(v); }
AnsiString TControl::Hint() const { return ToAnsi(self_->toolTip()); }
void TControl::SetHint(const AnsiString& v) { self_->setToolTip(ToQString(v)); }
bool TControl::ShowHint() const { return self_->toolTipDuration() != 0; }
void TControl::SetShowHint(bool v) { self_->setToolTipDuration(v ? -1 : 0); }

void TControl::SetCursor(TCursor c) {
    // The number is kept because it cannot be read back from Qt: crSizeNS and crVSplit, for
    // example, give the same shape.
    cursor_ = c;
    mouseWidget_->setCursor(QtCursor(c));
}

void TControl::SetColor(TColor c) {
    color_ = c;
    PaintColor(self_, ToQColor(c));
    Invalidate();
}

void TControl::PaintFontColor() {
    // The font's colour is the text's, in an enabled window; a disabled control keeps its grey text.
    const QColor color = ToQColor(font_.Color());
    QPalette pal = self_->palette();
    // Font changes that leave the colour alone, such as a new size, stop here and spare the widget
    // and its children a palette change.
    if (pal.color(QPalette::Active, QPalette::Text) == color && pal.color(QPalette::Active, QPalette::WindowText) == color)
        return;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(group, role, color);
    self_->setPalette(pal);
}

// Which palette role gets the colour depends on the kind of widget, because Qt paints text fields
// and lists from Base and plain surfaces from Window.
void TControl::PaintColor(QWidget* w, const QColor& color) {
    // A push button has no colour of its own; a check box or radio button paints its background.
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (button && !qobject_cast<QCheckBox*>(w) && !w->inherits("QRadioButton")) return;
    QPalette pal = w->palette();
    const bool scrolls = qobject_cast<QAbstractScrollArea*>(w) != nullptr;
    if (scrolls || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) {
        // A text box, list, tree or scrolling surface: the colour is the ground its content lies on.
        pal.setColor(QPalette::Base, color);
        // A general scrolling surface takes the colour on Window as well; item views and plain
        // text editors take it on Base alone.
        if (scrolls && !w->inherits("QAbstractItemView") && !w->inherits("QPlainTextEdit")) pal.setColor(QPalette::Window, color);
    } else {
        // A window, panel, bar or box: its ground, which the controls on it without a colour of their own
        // show through.
        pal.setColor(QPalette::Window, color);
        // A widget may paint its background from a role other than Window, so that role gets the
        // colour too.
        pal.setColor(w->backgroundRole(), color);
        // Qt does not fill a child's background by default, and the colour would not show without
        // this; a window is filled anyway.
        if (!w->isWindow()) w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

void TControl::SetFocus() {
    // Focus set in an inactive window takes effect only once that window is active, so the window
    // is activated first.
    self_->activateWindow();
    self_->setFocus(Qt::OtherFocusReason);
}

bool TControl::Focused() const { return self_->hasFocus(); }
// Stricter than Visible: here the parents must be shown too, so a control on a hidden form reads
// as visible but cannot take the focus.
bool TControl::CanFocus() const { return self_->isEnabled() && self_->isVisible() && self_->focusPolicy() != Qt::NoFocus; }
// Queues a paint, and several calls before the next one are merged; Repaint paints before it
// returns.
void TControl::Invalidate() { mouseWidget_->update(); }
void TControl::Repaint() { mouseWidget_->repaint(); }

// The calls do not nest: one call with true ends the pause, however many calls with false came
// before.
void TControl::SetRedraw(bool on) {
    self_->setUpdatesEnabled(on);
    if (on) Invalidate();
}

// A negative threshold stands for the default of 5.
void TControl::BeginDrag(bool immediate, int threshold) { DragManager::Begin(this, immediate, threshold < 0 ? 5 : threshold); }
bool TControl::Dragging() const { return DragManager::IsDragging(this); }
void TControl::EndDrag(bool drop) { DragManager::End(this, drop); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // An automatic drag begins before OnMouseDown is called. The press that follows a double click
    // carries ssDouble and starts none.
    if (DragMode == dmAutomatic && Button == mbLeft && !Shift.Contains(ssDouble)) BeginDrag(false);
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::KeyDown(Word& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TControl::KeyPress(char16_t& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}
void TControl::KeyUp(Word& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TControl::Click() {
    if (OnClick) OnClick(this);
}
void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}
void TControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}
void TControl::DoExit() {
    if (OnExit) OnExit(this);
}
void TControl::Resize() {
    if (OnResize) OnResize(this);
}
// Without a handler the result is false, so ControlInput passes the wheel on to the widget unless
// the control owns its input.
bool TControl::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) {
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}
bool TControl::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) {
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}
void TControl::DoContextPopup(const TPoint& MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}
void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    // Accept starts as true when a handler exists, so a handler that does not touch it accepts the
    // drag. A control without one refuses.
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}
void TControl::DragDrop(TObject* Source, int X, int Y) {
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}
// The object is passed by reference, so the handler can put its own drag object in place.
void TControl::DoStartDrag(TDragObject*& DragObject) {
    if (OnStartDrag) OnStartDrag(this, DragObject);
}
void TControl::DoEndDrag(TObject* Target, int X, int Y) {
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// Maps several numbers to one shape where Qt has a single cursor for them; a number not listed
// gives the arrow.
int QtCursorShape(TCursor c) {
    switch (c) {
        case crCross: return Qt::CrossCursor;
        case crIBeam: return Qt::IBeamCursor;
        case crSizeNESW: return Qt::SizeBDiagCursor;
        case crSizeNS:
        case crVSplit: return Qt::SizeVerCursor;
        case crSizeNWSE: return Qt::SizeFDiagCursor;
        case crSizeWE:
        case crHSplit: return Qt::SizeHorCursor;
        case crHourGlass: return Qt::WaitCursor;
        // The standard drag cursor tells a move; the copy cursor's plus is left to the plus cursor of drags
        // that add.
        case crDrag:
        case crMultiDrag: return Qt::DragMoveCursor;
        case crNoDrop:
        case crNo: return Qt::ForbiddenCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crSizeAll: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}

namespace {
std::map<TCursor, QCursor>& OwnCursors() {
    static std::map<TCursor, QCursor> cursors;
    return cursors;
}
}  // namespace

void RegisterCursor(TCursor c, TBitmap& picture, int hotX, int hotY) {
    // The format needs an alpha channel, or the transparent pixels written below would be lost.
    // Only fully opaque pure white is cleared; a near-white such as 254, 255, 255 stays visible.
    QImage image = picture.Image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255)) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    // Registering a number again replaces its picture for later QtCursor calls; a widget that
    // already has the old cursor keeps it until SetCursor is called again.
    OwnCursors()[c] = QCursor(QPixmap::fromImage(image), hotX, hotY);
}

QCursor QtCursor(TCursor c) {
    // Registered pictures are looked up first, so they can also take the place of a standard
    // cursor number.
    auto it = OwnCursors().find(c);
    if (it != OwnCursors().end()) return it->second;
    return QCursor(static_cast<Qt::CursorShape>(QtCursorShape(c)));
}
