// The system's message and input boxes as free functions. Each builds its dialog, shows it modally, frees
// it and returns the answer: the pressed button's result (1 OK, 2 cancel, 3 abort, 4 retry, 5 ignore,
// 6 yes, 7 no; closing the box from its title bar answers 2). Styles are the QvMb* numbers of
// QvMessageDlg.h. owner: the window the box is centred over, or null. The boxes run on the GUI thread only
// and always wait for the user: callers that may run without one check SilentPrintErr themselves.
#pragma once
#include <functional>
#include <initializer_list>

#include "rtl/AnsiString.h"
#include "rtl/UnicodeString.h"

class QWidget;

// The boxes of a run nobody watches (batch mode): while a hook is installed no box is built; every box
// calls it with its text, caption and style instead and answers what it answers, as the pressed button
// would (a check box keeps its state, an input box answers its default result). Empty: the boxes show.
using TUnattendedBoxHook = std::function<int(const UnicodeString& text, const UnicodeString& caption, int style)>;
void SetUnattendedBoxHook(const TUnattendedBoxHook& hook);

int QvMessageBox(const AnsiString& text, const AnsiString& caption, int style, QWidget* owner);
int QvMessageBox(const UnicodeString& text, const UnicodeString& caption, int style, QWidget* owner);
// With the check box "他のファイルも同様に処理する": it starts as check says, and check holds its final
// state after any answer.
int QvMessageBox2(const AnsiString& text, const AnsiString& caption, int style, bool& check, QWidget* owner);
int QvMessageBox2(const UnicodeString& text, const UnicodeString& caption, int style, bool& check,
                  QWidget* owner);
// The same with a caption of the caller's for the check box.
int QvMessageBox3(const UnicodeString& text, const UnicodeString& caption, int style,
                  const UnicodeString& checkText, bool& check, QWidget* owner);
// The box of style with the buttons' captions replaced by captions (null keeps one; in the style's button
// order) and the button at defaultButton the default, which has the focus: Return presses it.
int QvMessageBoxChoice(const AnsiString& text, const AnsiString& caption, int style,
                       std::initializer_list<const char*> captions, int defaultButton, QWidget* owner);
// A prompt with one line of input under OK and Cancel: the edited text on OK, defaultResult otherwise.
UnicodeString QvInputBox(const UnicodeString& prompt, const UnicodeString& caption, const UnicodeString& text,
                         const UnicodeString& defaultResult, QWidget* owner);
