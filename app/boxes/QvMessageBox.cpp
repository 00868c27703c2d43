// The message and input boxes over TQvMessageDlg and TQvInputDlg.
#include "app/boxes/QvMessageBox.h"

#include "app/boxes/QvMessageDlg.h"
#include "rtl/CodePage.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

namespace {
// The hook lives in a function-local static, built on first use, so it can be set even during
// another file's static initialisation. The reference lets SetUnattendedBoxHook assign it in
// place.
TUnattendedBoxHook& UnattendedHook() {
    static TUnattendedBoxHook hook;
    return hook;
}

// Shows a box with an optional check box (checkText null: none) and returns its answer.
int ShowBox(const UnicodeString& text, const UnicodeString& caption, int style, const UnicodeString* checkText,
            bool* check, QWidget* owner) {
    // This comes before the dialog is built; returning here also leaves *check as the caller set
    // it.
    if (UnattendedHook()) return UnattendedHook()(text, caption, style);
    TQvMessageDlg dlg(owner);
    dlg.setWindowTitle(ToQString(caption));
    dlg.Label1->SetCaption(Utf16ToCp932(text));
    // Set after SetCaption so that the Unicode text is what stands: characters CP932 lacks are
    // lost in the conversion above. AdjustBounds must follow, because LayoutBox sizes the box from
    // the label's width and height.
    dlg.Label1->setText(ToQString(text));
    dlg.Label1->AdjustBounds();
    dlg.ButtonStyle = style;
    // Shown before ShowModal because LayoutBox makes room for the check box only if it is not
    // hidden. A null checkText keeps the caption set in the dialog's constructor.
    if (check) {
        if (checkText) dlg.CheckBox1->setText(ToQString(*checkText));
        dlg.CheckBox1->SetChecked(*check);
        dlg.CheckBox1->Show();
    }
    int answer = dlg.ShowModal();
    if (check) *check = dlg.CheckBox1->Checked();
    return answer;
}
}  // namespace

void SetUnattendedBoxHook(const TUnattendedBoxHook& hook) { UnattendedHook() = hook; }

int QvMessageBox(const AnsiString& text, const AnsiString& caption, int style, QWidget* owner) {
    return QvMessageBox(Cp932ToUtf16(text), Cp932ToUtf16(caption), style, owner);
}

int QvMessageBox(const UnicodeString& text, const UnicodeString& caption, int style, QWidget* owner) {
    return ShowBox(text, caption, style, nullptr, nullptr, owner);
}

int QvMessageBox2(const AnsiString& text, const AnsiString& caption, int style, bool& check, QWidget* owner) {
    return QvMessageBox2(Cp932ToUtf16(text), Cp932ToUtf16(caption), style, check, owner);
}

int QvMessageBox2(const UnicodeString& text, const UnicodeString& caption, int style, bool& check,
                  QWidget* owner) {
    return ShowBox(text, caption, style, nullptr, &check, owner);
}

int QvMessageBox3(const UnicodeString& text, const UnicodeString& caption, int style,
                  const UnicodeString& checkText, bool& check, QWidget* owner) {
    return ShowBox(text, caption, style, &checkText, &check, owner);
}

int QvMessageBoxChoice(const AnsiString& text, const AnsiString& caption, int style,
                       std::initializer_list<const char*> captions, int defaultButton, QWidget* owner) {
    // The hook sees only the style, not the replaced captions, so its answer is a result of the
    // style's own buttons.
    if (UnattendedHook()) return UnattendedHook()(Cp932ToUtf16(text), Cp932ToUtf16(caption), style);
    TQvMessageDlg dlg(owner);
    dlg.setWindowTitle(ToQString(caption));
    dlg.Label1->SetCaption(text);
    dlg.Label1->AdjustBounds();
    dlg.ButtonStyle = style;
    // The buttons exist once the box lays itself out at its showing.
    const TNotifyEvent layout = dlg.OnShow;
    // The dialog's own handler must run first, since it creates ButtonList. The captured captions
    // only refer to the caller's array, which outlives this call, and ShowModal returns before
    // that ends.
    dlg.OnShow = [&dlg, layout, captions, defaultButton](TObject* sender) {
        if (layout) layout(sender);
        if (!dlg.ButtonList) return;
        int i = 0;
        for (const char* text : captions) {
            if (i >= dlg.ButtonList->Count()) break;
            if (text) {
                static_cast<TButton*>(dlg.ButtonList->Objects(i))->SetCaption(text);
                // Keeps the list's text in step with the button, so FindButton finds it by its new
                // caption.
                dlg.ButtonList->Put(i, text);
            }
            // Null entries count too: {nullptr, "x"} keeps button 0 and renames button 1.
            ++i;
        }
        // LayoutBox made button 0 the default and focused it. With defaultButton 1 both move to
        // the second button; an index out of range leaves no default, and the focus stays on the
        // first.
        for (i = 0; i < dlg.ButtonList->Count(); ++i)
            static_cast<TButton*>(dlg.ButtonList->Objects(i))->SetDefault(i == defaultButton);
        if (defaultButton >= 0 && defaultButton < dlg.ButtonList->Count())
            static_cast<TButton*>(dlg.ButtonList->Objects(defaultButton))->setFocus();
    };
    return dlg.ShowModal();
}

UnicodeString QvInputBox(const UnicodeString& prompt, const UnicodeString& caption, const UnicodeString& text,
                         const UnicodeString& defaultResult, QWidget* owner) {
    if (UnattendedHook()) {
        // The hook's answer is ignored: even an OK yields defaultResult, not text.
        UnattendedHook()(prompt, caption, QvMbOkCancel);
        return defaultResult;
    }
    TQvInputDlg dlg(owner);
    dlg.setWindowTitle(ToQString(caption));
    dlg.Label1->setText(ToQString(prompt));
    dlg.Label1->AdjustBounds();
    dlg.Edit1->SetWideText(text);
    dlg.ButtonStyle = QvMbOkCancel;
    if (dlg.ShowModal() == 1) return dlg.Edit1->WideText();
    return defaultResult;
}
