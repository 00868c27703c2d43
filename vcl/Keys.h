// Keyboard and mouse vocabulary of the window layer: virtual-key codes, the shift state and mouse buttons,
// with the conversions from Qt's events.
#pragma once
#include "vcl/Classes.h"
#include "vcl/Set.h"

class QKeyEvent;
class QMouseEvent;
class QInputEvent;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
constexpr Word VK_MENU = 0x12;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_PRIOR = 0x21;
constexpr Word VK_NEXT = 0x22;
constexpr Word VK_END = 0x23;
constexpr Word VK_HOME = 0x24;
constexpr Word VK_LEFT = 0x25;
constexpr Word VK_UP = 0x26;
constexpr Word VK_RIGHT = 0x27;
constexpr Word VK_DOWN = 0x28;
constexpr Word VK_INSERT = 0x2D;
constexpr Word VK_DELETE = 0x2E;
constexpr Word VK_F1 = 0x70;
constexpr Word VK_F2 = 0x71;
constexpr Word VK_F10 = 0x79;
constexpr Word VK_APPS = 0x5D;
constexpr Word VK_RSHIFT = 0xA1;

// The virtual-key code of a Qt key event (0 for keys without one).
Word VirtualKeyOf(const QKeyEvent& e);
// Shift, Ctrl and Alt of an input event, plus the mouse buttons held for a mouse event.
TShiftState ShiftStateOf(const QInputEvent& e);
// The button that changed in a press or release.
TMouseButton MouseButtonOf(const QMouseEvent& e);
// True while the given key (VK_SHIFT, VK_CONTROL, VK_MENU) is held, as the platform's key-state query;
// VK_RSHIFT the right Shift key alone once TrackRightShift runs (before that, either Shift key).
bool KeyIsDown(Word vk);
// Starts following the right Shift key through the application's key events (once per application).
void TrackRightShift();
