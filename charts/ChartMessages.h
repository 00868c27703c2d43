// The message boxes of the charts, shown on the GUI thread. The program installs its own box (with the
// system's styles); without it a plain Qt box is shown.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"

class QWidget;

namespace ChartMessages {
// yesNo false: one OK button (the answer is false); true: Yes and No, the answer true for Yes.
using Hook = std::function<bool(const AnsiString& text, const AnsiString& caption, bool yesNo, QWidget* owner)>;
void SetHook(Hook hook);
// Shows the box; call on the GUI thread.
bool Show(const AnsiString& text, const AnsiString& caption, bool yesNo, QWidget* owner = nullptr);
}  // namespace ChartMessages
