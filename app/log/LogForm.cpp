// The log window.
#include "app/log/LogForm.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include "vcl/controls/RichEdit.h"

TFormLog* FormLog = nullptr;

TFormLog::TFormLog(QWidget* owner) : TForm(owner) {
    SetCaption("ログ");
    resize(451, 232);
    move(2, 491);
    setWindowFlag(Qt::Window, true);
    CloseOnEscape = false;
    RichEdit1 = new TRichEdit(this);
    RichEdit1->SetWordWrap(false);
    RichEdit1->SetHideSelection(false);
    RichEdit1->SetAlign(alClient);
    OnShow = [this](TObject*) { showing_ = true; };
    OnHide = [this](TObject*) { showing_ = false; };
}

TFormLog::~TFormLog() {
    if (FormLog == this) FormLog = nullptr;
}

bool TFormLog::AppendLine(const AnsiString& line) {
    if (!showing_) return false;
    if (QThread::currentThread() == thread()) {
        RichEdit1->AddLine(line);
        RichEdit1->MoveCaretToEnd();
        return true;
    }
    QPointer<TFormLog> self(this);
    QMetaObject::invokeMethod(this, [self, line] {
        if (self && self->showing_) {
            self->RichEdit1->AddLine(line);
            self->RichEdit1->MoveCaretToEnd();
        }
    }, Qt::QueuedConnection);
    return true;
}
