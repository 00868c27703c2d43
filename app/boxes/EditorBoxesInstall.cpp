// The text editors ask and tell through a hook of their own; the program answers it with its message box.
#include "app/boxes/EditorBoxesInstall.h"

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "editors/formula/EditorBoxes.h"
#include "rtl/CodePage.h"

void InstallEditorBoxes() {
    EditorMessageHook = [](QWidget* owner, const UnicodeString& text, const AnsiString& caption,
                           TEditorBoxKind kind) {
        const int style = kind == TEditorBoxKind::YesNo ? QvMbYesNo : QvMbOk;
        return QvMessageBox(text, Cp932ToUtf16(caption), style, owner);
    };
}

void RemoveEditorBoxes() { EditorMessageHook = nullptr; }
