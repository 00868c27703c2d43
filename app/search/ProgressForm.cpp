// The progress window of the worker dialogs.
#include "app/search/ProgressForm.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

#include "rtl/Thread.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

namespace {
const char* CaptionOf(TProgressKind kind) {
    switch (kind) {
    case TProgressKind::FolExpand: return "実行中…";
    case TProgressKind::DelList: return "削除中・・・";
    case TProgressKind::Doing: return "処理中・・・";
    default: return "検索中・・・";
    }
}

const char* const kExtraNames[5] = {"ループ回数　", "経過時間(ミリ秒)　", "ループ回数/秒　", "OxrDuplicateCount　",
                                    "WorkingSetSize　"};

// The result is the shared position in kExtraNames, ExtraLabels and Extras, so the three keep one
// order: WorkingSet gives 4, the last row. For an item outside the extra rows, -1 sends SetText on
// to its own switch.
int ExtraIndex(TProgressItem item) {
    switch (item) {
    case TProgressItem::Loops: return 0;
    case TProgressItem::Elapsed: return 1;
    case TProgressItem::LoopRate: return 2;
    case TProgressItem::Duplicates: return 3;
    case TProgressItem::WorkingSet: return 4;
    default: return -1;
    }
}

// Workers ask the GUI thread to run their synchronised calls; the message loop serves them.
void WakeGuiThread() {
    // The queued call returns to the worker at once, and CheckSynchronize runs later in the thread
    // that owns the application object. With no application object nothing is posted.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
}
}  // namespace

// The dialog is kept as a bare pointer and called from the button, show and close handlers, so it
// must outlive any of them that can still fire.
TProgressForm::TProgressForm(TProgressKind kind, CProgressDialog* dialog) : TForm(nullptr), dialog_(dialog) {
    SetCaption(CaptionOf(kind));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    CloseOnEscape = false;
    Label1 = new TLabel(this);
    Label1->SetCaption(kind == TProgressKind::GetList ? "検索した件数は" : "処理件数：");
    Label1->SetBounds(16, 20, 100, 16);
    Edit1 = new TEdit(this);
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->SetBounds(120, 16, 128, 22);
    // The extra rows stand 26 pixels apart and start hidden, below the button's first place;
    // SetExtrasVisible moves the button down before they could overlap it.
    for (int i = 0; i < 5; ++i) {
        ExtraLabels[i] = new TLabel(this);
        ExtraLabels[i]->SetCaption(kExtraNames[i]);
        ExtraLabels[i]->SetBounds(8, 92 + i * 26, 140, 16);
        Extras[i] = new TEdit(this);
        Extras[i]->setReadOnly(true);
        Extras[i]->setAlignment(Qt::AlignRight);
        Extras[i]->SetBounds(150, 88 + i * 26, 100, 22);
        ExtraLabels[i]->hide();
        Extras[i]->hide();
    }
    OKBtn = new TButton(this);
    OKBtn->SetCaption("中止");
    OKBtn->SetDefault(true);
    baseHeight_ = 92;
    OKBtn->SetBounds(95, 52, 75, 25);
    setFixedSize(266, baseHeight_);
    QObject::connect(OKBtn, &QPushButton::clicked, this, [this] { dialog_->ButtonClick(); });
    OnShow = [this](TObject*) {
        // The model starts its worker once the window is up.
        QMetaObject::invokeMethod(this, [this] { dialog_->FormShow(); }, Qt::QueuedConnection);
    };
    // The dialog decides whether the window may close; a false answer keeps it open.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = dialog_->FormCloseQuery(); };
}

void TProgressForm::ShowModal() { TForm::ShowModal(); }

void TProgressForm::Close() { TForm::Close(); }

bool TProgressForm::Visible() const { return isVisible(); }

// Handlers can run inside this call: a click on the button reaches the dialog's ButtonClick before
// it returns. Pending synchronised calls are then served directly, without waiting for the posted
// wake-up.
void TProgressForm::ProcessMessages() {
    QApplication::processEvents();
    CheckSynchronize();
}

// The extra fields take their text even while hidden, so they are up to date when shown.
void TProgressForm::SetText(TProgressItem item, const UnicodeString& text) {
    const int extra = ExtraIndex(item);
    if (extra >= 0) {
        Extras[extra]->setText(ToQString(text));
        return;
    }
    switch (item) {
    case TProgressItem::Caption: setWindowTitle(ToQString(text)); break;
    case TProgressItem::Label: Label1->setText(ToQString(text)); break;
    case TProgressItem::Count: Edit1->setText(ToQString(text)); break;
    case TProgressItem::Button: OKBtn->setText(ToQString(text)); break;
    default: break;
    }
}

void TProgressForm::SetButtonEnabled(bool on) { OKBtn->setEnabled(on); }

void TProgressForm::SetExtrasVisible(bool on) {
    extrasShown_ = on;
    for (int i = 0; i < 5; ++i) {
        ExtraLabels[i]->setVisible(on);
        Extras[i]->setVisible(on);
    }
    // With the extras shown the height is 88 + 130 + 25 + 18 = 261 and the button's top is 221,
    // just under the last field, which ends at 214. Without them 92 puts the button back at 52.
    const int height = on ? 88 + 5 * 26 + 25 + 18 : baseHeight_;
    OKBtn->move(OKBtn->x(), height - 40);
    setFixedSize(width(), height);
}

// The window moves so that the button's centre meets the pointer, so the button must already be in
// its final place. With the centre at x 132, a pointer at x 500 gives left 368; at x 100 it gives
// -32, which clamp raises to 0, leaving the pointer off the centre.
void TProgressForm::PlaceButtonUnderCursor(bool clamp) {
    const QPoint mouse = QCursor::pos();
    const QPoint centre = OKBtn->geometry().center();
    int left = mouse.x() - centre.x(), top = mouse.y() - centre.y();
    if (clamp) {
        left = std::max(left, 0);
        top = std::max(top, 0);
    }
    move(left, top);
}

void TProgressForm::GetPlace(int& left, int& top) const {
    left = x();
    top = y();
}

void TProgressForm::SetPlace(int left, int top) { move(left, top); }

void TProgressForm::CentreOnOwner() {
    // There may be no active window, or it may be this form; the primary screen then serves as the
    // area.
    QWidget* owner = QApplication::activeWindow();
    const QRect area = owner && owner != this ? owner->geometry() : QGuiApplication::primaryScreen()->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

// The factory creates each form without a parent, so no parent window will delete it.
void InstallProgressForms() {
    SetProgressViewFactory(
        [](TProgressKind kind, CProgressDialog* dialog) -> CProgressView* { return new TProgressForm(kind, dialog); });
    SetWakeMainThreadHook(&WakeGuiThread);
}
