// CFormDisable: a scoped guard of a long main-window operation. While it lives the main window's folder
// panel, tool bars and view tabs and the top items of its menu are disabled and the hourglass cursor
// shows; its end enables them again and gives each menu item its saved state. A guard made while another
// one holds the window does nothing, so the outermost guard alone undoes the disabling.
#pragma once
#include <memory>
#include <vector>

#include "vcl/Control.h"

class TFormMain;

class CFormDisable {
public:
    // form: the main window to guard, or null (the guard then does nothing).
    explicit CFormDisable(TFormMain* form);
    ~CFormDisable();
    CFormDisable(const CFormDisable&) = delete;
    CFormDisable& operator=(const CFormDisable&) = delete;

private:
    TFormMain* form_ = nullptr;         // null when the guard does nothing
    std::unique_ptr<TCursor> cursor_;   // the screen cursor before the guard; null when none was saved
    std::vector<bool> menuEnabled_;     // the top menu items' states, in item order
};
