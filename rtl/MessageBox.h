// QvMessageBox: the system's modal message box, which the GUI provides through a hook. Layers below the
// windows call it for the questions and notices their operations show; a run without windows (batch,
// tests) answers without showing anything.
#pragma once
#include "rtl/AnsiString.h"

// Button sets and answers, as the platform numbers them.
constexpr int MbOk = 0;
constexpr int MbYesNo = 4;
constexpr int IdOk = 1;
constexpr int IdYes = 6;
constexpr int IdNo = 7;

// Shows text under caption with a button set and returns the pressed button's id.
typedef int (*MessageBoxHook)(const AnsiString& text, const AnsiString& caption, int buttons);

// Installs the hook (null removes it). The caller keeps the function valid while it is installed.
void SetMessageBoxHook(MessageBoxHook hook);
// Shows the box through the hook. Without one nothing is shown and the answer is the safe one: OK for an
// OK box, No for a Yes/No box.
int QvMessageBox(const AnsiString& text, const AnsiString& caption, int buttons);
