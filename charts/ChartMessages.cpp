// The charts' message boxes: the installed hook or a plain Qt box.
#include "charts/ChartMessages.h"

#include <QMessageBox>

#include "vcl/QtText.h"

namespace ChartMessages {

namespace {
Hook& Installed() {
    static Hook hook;
    return hook;
}
}  // namespace

void SetHook(Hook hook) { Installed() = std::move(hook); }

bool Show(const AnsiString& text, const AnsiString& caption, bool yesNo, QWidget* owner) {
    if (Installed()) return Installed()(text, caption, yesNo, owner);
    if (!yesNo) {
        QMessageBox::information(owner, ToQString(caption), ToQString(text));
        return false;
    }
    return QMessageBox::question(owner, ToQString(caption), ToQString(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace ChartMessages
