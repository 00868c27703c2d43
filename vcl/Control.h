// TControl: what every window class shares over its Qt widget: position and size, tag, hint, font and
// colour, the popup menu, focus, the mouse and key events as the class library delivers them (virtual
// methods that subclasses override, each calling the user's handler), and dragging between controls.
// Qt owns the widget through its parent; the control is the widget's other half and dies with it.
#pragma once
#include <cstdint>
#include <functional>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "vcl/Align.h"
#include "vcl/Classes.h"
#include "vcl/Font.h"
#include "vcl/Keys.h"

class QWidget;
class QObject;
class QCursor;
class QColor;
class TPopupMenu;
class TDragObject;

enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragMode { dmManual, dmAutomatic };
// Whether dragging the control moves it as a drag object or docks it.
enum TDragKind { dkDrag, dkDock };

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, const TPoint& MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, const TPoint& MousePos, bool& Handled)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

class TControl : public TObject {
public:
    // self: the widget that is this control (the same object, a Qt widget subclass).
    explicit TControl(QWidget* self);
    ~TControl() override;

    QWidget* Widget() const { return self_; }
    // The control a widget belongs to: the widget's own or that of the nearest parent that has one.
    static TControl* FromWidget(QWidget* w);

    intptr_t Tag = 0;
    AnsiString Name;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetBounds(int left, int top, int width, int height);
    // The drawing area (for a scrolling control, the part inside the scroll bars).
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    TPoint ClientToScreen(const TPoint& p) const;
    TPoint ScreenToClient(const TPoint& p) const;
    bool Visible() const;
    void SetVisible(bool v);
    // Placement when the parent changes size (see Align.h). An aligned control keeps its width (left,
    // right) or height (top, bottom) and takes the rest from its parent.
    TAlign Align() const { return align_; }
    void SetAlign(TAlign v);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const;
    void SetEnabled(bool v);
    AnsiString Hint() const;
    void SetHint(const AnsiString& v);
    bool ShowHint() const;
    void SetShowHint(bool v);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    TColor Color() const { return color_; }
    // The colour shows as the control's ground (a text box's, list's or tree's: under its content).
    void SetColor(TColor c);

    TPopupMenu* PopupMenu = nullptr;
    TDragMode DragMode = dmManual;
    TDragKind DragKind = dkDrag;
    TCursor DragCursor = crDrag;

    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;
    // Repaints later (Invalidate) or at once (Repaint, Refresh).
    virtual void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    // Switches painting off and on around bulk changes (the platform's set-redraw message).
    void SetRedraw(bool on);

    // Starts dragging this control: at once, or when the mouse has moved threshold pixels (-1: the
    // platform's default of 5) with the button held.
    void BeginDrag(bool immediate, int threshold = -1);
    bool Dragging() const;
    // Ends a drag of this control: dropped where the mouse is when drop, else cancelled.
    void EndDrag(bool drop);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TContextPopupEvent OnContextPopup;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;

    // The class library's dynamic methods: each calls the handler above; subclasses add behaviour.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyPress(char16_t& Key);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void Click();
    virtual void DblClick();
    virtual void DoEnter();
    virtual void DoExit();
    virtual void Resize();
    // True when the wheel step was handled (the control does nothing further with it).
    virtual bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos);
    virtual void DoContextPopup(const TPoint& MousePos, bool& Handled);
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);
    virtual void DoStartDrag(TDragObject*& DragObject);
    virtual void DoEndDrag(TObject* Target, int X, int Y);

protected:
    // Paints w in the control's colour as SetColor describes; a control drawn by itself reads Color().
    virtual void PaintColor(QWidget* w, const QColor& color);
    // Delivers Qt's input events to the methods above: keys and focus of keyWidget, mouse events of
    // mouseWidget (coordinates relative to it). ownsInput: the control handles its input itself (a drawn
    // control such as a grid); otherwise Qt's own handling follows unless a handler consumed the key
    // (set it to 0).
    void RouteInput(QWidget* keyWidget, QWidget* mouseWidget, bool ownsInput);
    // The widget that mouse coordinates are relative to.
    QWidget* MouseWidget() const { return mouseWidget_; }

private:
    friend class ControlInput;
    QWidget* self_;
    QWidget* mouseWidget_;
    QObject* input_ = nullptr;
    void RealignParent();
    // Shows the font's colour as the text colour of the widget.
    void PaintFontColor();

    TFont font_;
    TColor color_ = clWindow;
    TAlign align_ = alNone;
    TAnchors anchors_{akLeft, akTop};
    TCursor cursor_ = crDefault;
};

// The Qt cursor shape of a cursor number.
int QtCursorShape(TCursor c);
class TBitmap;
// Registers a cursor of the program's own under number c (above 0): the picture's white pixels are
// transparent, the hot spot at (hotX, hotY). Screen->Cursors[c] of the class library.
void RegisterCursor(TCursor c, TBitmap& picture, int hotX, int hotY);
// The Qt cursor of a cursor number, a registered one included.
QCursor QtCursor(TCursor c);
