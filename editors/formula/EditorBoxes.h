// The message boxes of the text editors. The program installs EditorMessageHook to show its own boxes
// (tests install one that answers); without it a plain box of the window layer is shown.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"
#include "rtl/UnicodeString.h"

class QWidget;

enum class TEditorBoxKind { Ok, YesNo, Error };
// Returns mrOk, mrYes or mrNo (vcl/Form.h).
// The text is UTF-16 so that a character Shift_JIS cannot hold can still be named.
using TEditorMessageHook =
    std::function<int(QWidget* owner, const UnicodeString& text, const AnsiString& caption, TEditorBoxKind kind)>;
extern TEditorMessageHook EditorMessageHook;

int EditorMessage(QWidget* owner, const UnicodeString& text, const AnsiString& caption, TEditorBoxKind kind);
int EditorMessage(QWidget* owner, const AnsiString& text, const AnsiString& caption, TEditorBoxKind kind);
// Text that Shift_JIS cannot hold is refused: shows a box naming the first such character and returns
// false; true when the whole text can be kept.
bool EditorTextEncodable(QWidget* owner, const UnicodeString& text);
