// The progress window of the folder layer's dialogs.
#include "app/workers/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHideEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "rtl/Thread.h"
#include "vcl/QtText.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

namespace {
// The design of each kind: caption, label, and whether it shows a count.
struct TProgressDesign {
    const char* caption;
    const char* label;
    // When false, Edit1 is hidden and the label takes the full width.
    bool count;
};

// Gives only the starting texts; SetText can replace them while the window is in use.
TProgressDesign DesignOf(TProgressKind kind) {
    switch (kind) {
        case TProgressKind::Doing: return {"処理中・・・", "処理中・・・", false};
        case TProgressKind::Searching: return {"検索中・・・", "検索中・・・", true};
        case TProgressKind::FolExpand: return {"実行中…", "実行中・・・", false};
        case TProgressKind::GetList: return {"検索中・・・", "検索した件数は", true};
        case TProgressKind::DelList: return {"削除中・・・", "削除した件数は", true};
        case TProgressKind::Reading: return {"読み込み中・・・", "読み込んだレコード数", true};
    }
    // Reached only for a value outside the listed kinds: blank texts and no count.
    return {"", "", false};
}

// The order must match the indices in SetText, from Loops at 0 to WorkingSet at 4, or values would
// stand beside the wrong label.
const char* const kExtraLabels[5] = {"ループ回数　", "経過時間(ミリ秒)　", "ループ回数/秒　", "OxrDuplicateCount　",
                                     "WorkingSetSize　"};

CProgressView* MakeProgressForm(TProgressKind kind, CProgressDialog* dialog) { return new TProgressForm(kind, dialog); }
}  // namespace

void InstallProgressWindows() { SetProgressViewFactory(MakeProgressForm); }

TProgressForm::TProgressForm(TProgressKind kind, CProgressDialog* dialog) : TForm(nullptr), dialog_(dialog) {
    const TProgressDesign design = DesignOf(kind);
    hasCount_ = design.count;
    // Must be set before Layout, which derives the width of the boxes from it.
    if (kind == TProgressKind::Reading) width_ = 313;  // the import dialog's own width
    // No close button is asked for, so the user normally ends the window with the button or
    // Escape.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // GetList is the one kind that leaves the other windows usable; ShowModal then runs a loop of
    // its own.
    blocking_ = kind != TProgressKind::GetList;
    setWindowModality(blocking_ ? Qt::ApplicationModal : Qt::NonModal);
    SetCaption(design.caption);
    Font().SetName("Tahoma");
    Font().SetHeight(-11);
    Bevel1 = new TBevel(this);
    Label1 = new TLabel(this);
    Label1->SetCaption(design.label);
    Edit1 = new TEdit(this);
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->SetVisible(hasCount_);
    for (int i = 0; i < 5; ++i) {
        ExtraLabels[i] = new TLabel(this);
        ExtraLabels[i]->SetCaption(kExtraLabels[i]);
        Extras[i] = new TEdit(this);
        Extras[i]->setReadOnly(true);
        Extras[i]->setAlignment(Qt::AlignRight);
    }
    AbortBtn = new TButton(this);
    AbortBtn->SetCaption("中止");
    AbortBtn->SetDefault(true);
    AbortBtn->OnClick = [this](TObject*) { dialog_->ButtonClick(); };
    // Runs only between the start and stop in ShowModal; each tick carries out calls queued by
    // worker threads.
    serve_.setInterval(10);
    QObject::connect(&serve_, &QTimer::timeout, [] { CheckSynchronize(); });
    Layout();
}

TProgressForm::~TProgressForm() { serve_.stop(); }

// Places everything anew from the current texts, so it must run again whenever a label's text or
// the extra rows change. With width_ 313 and a label 148 wide, labelWidth is 150, boxLeft 170 and
// the width 170 + 167 + 16 = 353; the box keeps its 167.
void TProgressForm::Layout() {
    const int rows = extras_ ? 5 : 0;
    // The labels are as wide as their texts ask (110 at the least), and the boxes beside them keep the
    // design's width: the window widens rather than clipping a label.
    auto drawn = [](const TLabel* label) {
        return label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, label->text());
    };
    int labelWidth = 110, labelHeight = 16;
    // Index -1 stands for Label1, which is measured together with the visible extra labels.
    for (int i = -1; i < rows; ++i) {
        const TLabel* label = i < 0 ? Label1 : ExtraLabels[i];
        labelHeight = std::max(labelHeight, drawn(label).height());
        // Without a count no box stands beside Label1, so its text raises the height but does not
        // push the boxes to the right.
        if (i < 0 && !hasCount_) continue;
        labelWidth = std::max(labelWidth, drawn(label).width() + 2);
    }
    const int boxLeft = 16 + labelWidth + 4;
    const int width = std::max(width_, boxLeft + (width_ - 146) + 16);
    const int top = 12;
    Label1->SetBounds(16, top + 4, hasCount_ ? labelWidth : width - 32, labelHeight);
    Edit1->SetBounds(boxLeft, top, width - boxLeft - 16, 21);
    for (int i = 0; i < 5; ++i) {
        ExtraLabels[i]->SetVisible(i < rows);
        Extras[i]->SetVisible(i < rows);
        ExtraLabels[i]->SetBounds(16, top + 32 + i * 26, labelWidth, labelHeight);
        Extras[i]->SetBounds(boxLeft, top + 28 + i * 26, width - boxLeft - 16, 21);
    }
    // Without extras the bevel is 36 high and the window 84; with the five rows they are 166 and
    // 214.
    const int bevelHeight = 36 + rows * 26;
    Bevel1->SetBounds(8, 6, width - 16, bevelHeight);
    AbortBtn->SetBounds((width - 75) / 2, bevelHeight + 14, 75, 25);
    // The size is fixed for the user, but each Layout sets a new one.
    setFixedSize(width, bevelHeight + 48);
}

void TProgressForm::ShowModal() {
    closing_ = false;
    serve_.start();
    if (blocking_) {
        TForm::ShowModal();
    } else {
        // Above the window that was active, without blocking it.
        QWidget* owner = QApplication::activeWindow();
        if (owner && owner != this) {
            // Forces the native window into being, since windowHandle() can be null before the
            // first show.
            winId();
            if (windowHandle() && owner->windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
        }
        QEventLoop loop;
        // Set before show(), so that hideEvent can reach the loop, and cleared afterwards because
        // the loop is a local object.
        loop_ = &loop;
        show();
        // The model's FormShow runs inside show() and may already have led to the window being
        // hidden. Quitting a loop that has not started has no effect, so entering it then would
        // wait for a hide that has already happened.
        if (isVisible()) loop.exec();
        loop_ = nullptr;
    }
    serve_.stop();
}

void TProgressForm::Finish(int result) {
    closing_ = true;
    SetModalResult(result);
    // The non-blocking kind waits in the loop of ShowModal, which hideEvent ends.
    if (!blocking_) hide();
}

void TProgressForm::hideEvent(QHideEvent* e) {
    TForm::hideEvent(e);
    // Any hiding of the window ends the wait, not only one made by Finish.
    if (loop_) loop_->quit();
}

void TProgressForm::Close() {
    // Asked from a synchronised call or the model: the window decides in its own loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Both conditions are tested when the queued call runs, not when Close was called; if
            // the model refuses, the window stays.
            if (isVisible() && dialog_->FormCloseQuery()) Finish(mrOk);
        },
        Qt::QueuedConnection);
}

// Lets code that keeps the GUI thread busy handle clicks and repaints, then runs waiting
// synchronised calls at once instead of leaving them to the next timer tick.
void TProgressForm::ProcessMessages() {
    QApplication::processEvents();
    CheckSynchronize();
}

void TProgressForm::SetText(TProgressItem item, const UnicodeString& text) {
    const QString q = ToQString(text);
    switch (item) {
        case TProgressItem::Caption: setWindowTitle(q); break;
        case TProgressItem::Label:
            // Of these texts only the label's can change the window's width, so it alone needs a
            // new layout.
            Label1->setText(q);
            Layout();
            break;
        case TProgressItem::Count: Edit1->setText(q); break;
        case TProgressItem::Button: AbortBtn->setText(q); break;
        case TProgressItem::Loops: Extras[0]->setText(q); break;
        case TProgressItem::Elapsed: Extras[1]->setText(q); break;
        case TProgressItem::LoopRate: Extras[2]->setText(q); break;
        case TProgressItem::Duplicates: Extras[3]->setText(q); break;
        case TProgressItem::WorkingSet: Extras[4]->setText(q); break;
    }
}

void TProgressForm::SetButtonEnabled(bool on) { AbortBtn->SetEnabled(on); }

void TProgressForm::SetExtrasVisible(bool on) {
    extras_ = on;
    Layout();
}

void TProgressForm::PlaceButtonUnderCursor(bool clamp) {
    const QPoint cursor = QCursor::pos();
    // The button's centre measured from the outer frame, because move() places the frame and not
    // the client area. With the centre at (100, 64) and a frame of 4 and 30, this is (104, 94); a
    // cursor at (500, 400) then puts the window at (396, 306).
    const QPoint button = AbortBtn->geometry().center() + (geometry().topLeft() - frameGeometry().topLeft());
    int left = cursor.x() - button.x();
    int top = cursor.y() - button.y();
    // Keeps the window from starting left of or above 0; near those edges the button is then no
    // longer under the cursor.
    if (clamp) {
        left = std::max(left, 0);
        top = std::max(top, 0);
    }
    move(left, top);
}

// x() and y() include the frame, as move() does, so a place read here can be handed back to
// SetPlace unchanged.
void TProgressForm::GetPlace(int& left, int& top) const {
    left = x();
    top = y();
}

void TProgressForm::SetPlace(int left, int top) { move(left, top); }

void TProgressForm::CentreOnOwner() {
    QWidget* owner = QApplication::activeWindow();
    // Centres over the active window, else in the screen's usable area, else in an assumed 800 by
    // 600.
    const QRect area = owner && owner != this ? owner->frameGeometry()
                                              : (screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600));
    move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void TProgressForm::showEvent(QShowEvent* e) {
    TForm::showEvent(e);
    dialog_->FormShow();
}

void TProgressForm::paintEvent(QPaintEvent* e) {
    TForm::paintEvent(e);
    // The model is told of each repaint, not just the first, and after the base class has painted.
    dialog_->FormPaint();
}

void TProgressForm::closeEvent(QCloseEvent* e) {
    // Finish has set closing_ when the end is already decided; any other close needs the model's
    // consent.
    if (!closing_ && !dialog_->FormCloseQuery()) {
        e->ignore();
        return;
    }
    TForm::closeEvent(e);
}

void TProgressForm::reject() {
    // Escape asks the model as the close box does.
    if (dialog_->FormCloseQuery()) Finish(mrCancel);
}
