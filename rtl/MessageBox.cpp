// The message box over the hook the GUI installs.
#include "rtl/MessageBox.h"

#include <atomic>

namespace {
std::atomic<MessageBoxHook> g_hook{nullptr};
}

void SetMessageBoxHook(MessageBoxHook hook) { g_hook = hook; }

int QvMessageBox(const AnsiString& text, const AnsiString& caption, int buttons) {
    if (MessageBoxHook hook = g_hook) return hook(text, caption, buttons);
    return buttons == MbYesNo ? IdNo : IdOk;
}
