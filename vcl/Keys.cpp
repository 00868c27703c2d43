// Conversion of Qt's key and mouse events into virtual-key codes, shift states and buttons.
#include "vcl/Keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// X11's key symbol of the left Shift key. Events of the other platforms (and synthetic ones) name no
// side, and such a Shift counts as the right one.
constexpr quint32 kXLeftShift = 0xffe1;

// Follows the right Shift key through the key events of the whole application, since the platform's
// modifier query does not tell the two Shift keys apart.
class TRightShiftTracker : public QObject {
public:
    bool Down = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto* k = static_cast<const QKeyEvent*>(e);
            if (k->key() == Qt::Key_Shift && k->nativeVirtualKey() != kXLeftShift) Down = e->type() == QEvent::KeyPress;
        } else if (e->type() == QEvent::ApplicationStateChange && QGuiApplication::applicationState() != Qt::ApplicationActive) {
            Down = false;  // a release made in another application's window never reaches us
        }
        return false;
    }
};

TRightShiftTracker* RightShiftTracker = nullptr;

}  // namespace

void TrackRightShift() {
    if (RightShiftTracker || !QCoreApplication::instance()) return;
    RightShiftTracker = new TRightShiftTracker;
    RightShiftTracker->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(RightShiftTracker);
}

Word VirtualKeyOf(const QKeyEvent& e) {
    int k = e.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<Word>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Menu: return VK_APPS;
        default: return 0;
    }
}

TShiftState ShiftStateOf(const QInputEvent& e) {
    TShiftState s;
    Qt::KeyboardModifiers m = e.modifiers();
    if (m & Qt::ShiftModifier) s << ssShift;
    if (m & Qt::ControlModifier) s << ssCtrl;
    if (m & Qt::AltModifier) s << ssAlt;
    if (e.type() == QEvent::MouseButtonPress || e.type() == QEvent::MouseButtonRelease ||
        e.type() == QEvent::MouseMove || e.type() == QEvent::MouseButtonDblClick) {
        const auto& me = static_cast<const QMouseEvent&>(e);
        // As the platform reports it, a release no longer counts the released button as held.
        Qt::MouseButtons b = me.buttons();
        if (b & Qt::LeftButton) s << ssLeft;
        if (b & Qt::RightButton) s << ssRight;
        if (b & Qt::MiddleButton) s << ssMiddle;
        if (e.type() == QEvent::MouseButtonDblClick) s << ssDouble;
    }
    return s;
}

TMouseButton MouseButtonOf(const QMouseEvent& e) {
    switch (e.button()) {
        case Qt::RightButton: return mbRight;
        case Qt::MiddleButton: return mbMiddle;
        default: return mbLeft;
    }
}

bool KeyIsDown(Word vk) {
    Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    switch (vk) {
        case VK_SHIFT: return (m & Qt::ShiftModifier) != 0;
        case VK_RSHIFT: return RightShiftTracker ? RightShiftTracker->Down : (m & Qt::ShiftModifier) != 0;
        case VK_CONTROL: return (m & Qt::ControlModifier) != 0;
        case VK_MENU: return (m & Qt::AltModifier) != 0;
        default: return false;
    }
}
