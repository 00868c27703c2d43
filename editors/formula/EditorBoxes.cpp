// The text editors' message boxes.
#include "editors/formula/EditorBoxes.h"

#include <QMessageBox>
#include <cstdio>

#include "editors/formula/CaretUnits.h"
#include "rtl/CodePage.h"
#include "vcl/Form.h"
#include "vcl/QtText.h"

// Shows the editors' messages and refuses text that Shift_JIS cannot hold. Both EditorMessage
// overloads end in the UTF-16 one, which hands the box to EditorMessageHook when one is set and
// otherwise opens a Qt box. EditorTextEncodable reports through the same path, so a hook sees its
// errors too.
TEditorMessageHook EditorMessageHook;

int EditorMessage(QWidget* owner, const AnsiString& text, const AnsiString& caption, TEditorBoxKind kind) {
    return EditorMessage(owner, Cp932ToUtf16(text), caption, kind);
}

int EditorMessage(QWidget* owner, const UnicodeString& text, const AnsiString& caption, TEditorBoxKind kind) {
    if (EditorMessageHook) return EditorMessageHook(owner, text, caption, kind);
    if (kind == TEditorBoxKind::YesNo) {
        auto answer = QMessageBox::question(owner, ToQString(caption), ToQString(text),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // Any answer other than Yes counts as No.
        return answer == QMessageBox::Yes ? mrYes : mrNo;
    }
    if (kind == TEditorBoxKind::Error)
        QMessageBox::warning(owner, ToQString(caption), ToQString(text));
    else
        QMessageBox::information(owner, ToQString(caption), ToQString(text));
    return mrOk;
}

bool EditorTextEncodable(QWidget* owner, const UnicodeString& text) {
    UnicodeString bad = FirstUnencodableChar(text);
    if (bad.empty()) return true;
    // The character itself cannot pass through Shift_JIS, so the box names it by its code too.
    char32_t code = bad[0];
    // Two units are a surrogate pair and are joined into one code point: D842 DFB7 gives 10000 +
    // 10800 + 3B7 = 20BB7, all in hexadecimal.
    if (bad.size() == 2) code = 0x10000 + ((static_cast<char32_t>(bad[0]) - 0xD800) << 10) + (bad[1] - 0xDC00);
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    // Joined as UTF-16, because bad would be lost in a Shift_JIS string.
    UnicodeString message = Cp932ToUtf16("「") + bad +
                            Cp932ToUtf16(AnsiString("」(") + hex + ") はシフトJISで保存できない文字です。\r\n" +
                                         "置き換えるか削除してください。");
    EditorMessage(owner, message, "エラー", TEditorBoxKind::Error);
    return false;
}
