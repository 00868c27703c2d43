// The check of texts typed into the user database's dialogs.
#include "app/login/TypedText.h"

#include <QString>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "rtl/CFormat.h"
#include "vcl/QtText.h"

// Tests the texts in order and stops at the first bad character, so one call shows at most one
// message; a character such as 0xE9 is named with four digits, U+00E9.
bool TypedTextFits(std::initializer_list<QString> texts) {
    for (const QString& text : texts)
        if (const char32_t bad = FirstCharWithoutCp932(text)) {
            QvMessageBox(CFormat("文字 U+%04X はシフトJISで表せないため使えません。", static_cast<unsigned>(bad)),
                         AnsiString("注意"), QvMbOk, nullptr);
            return false;
        }
    return true;
}
