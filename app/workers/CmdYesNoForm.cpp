// The confirm-and-run window.
#include "app/workers/CmdYesNoForm.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QRadioButton>

#include "rtl/Thread.h"
#include "vcl/QtText.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/RichEdit.h"
#include "views/StringGridEx.h"

namespace {
constexpr int kYesNoClientWidth = 360;
constexpr int kYesNoClientHeight = 325;
// FitLabel uses the gap between these two, 292 - 272 = 20, as the distance the buttons move up
// when the second check box is hidden.
constexpr int kButtonTop = 292;
constexpr int kCheckBox2Top = 272;

std::function<int(TStringGridEx*, int)> g_rowMapper;  // GUI thread only

CCmdYesNoView* MakeCmdYesNoForm(TCmdYesNoDlg* dialog) { return new TCmdYesNoForm(dialog); }

// The dialog's flags are by shown row (flag i + 1 for row i); the grid's rows map to them.
bool ReadGridSelection(TStringGridEx* grid, std::vector<bool>& selected) {
    // Without a grid the caller gets false and its flags stay as they were.
    if (!grid) return false;
    // Flag 0 belongs to no shown row and stays false; that is why the loop starts at grid row 1.
    selected.assign(static_cast<size_t>(grid->RowCount()), false);
    for (int r = 1; r < grid->RowCount(); ++r) {
        const int index = g_rowMapper ? g_rowMapper(grid, r) : r - 1;
        if (index < 0) continue;
        // A mapped index can lie beyond the grid's own row count, so the flags grow to hold it:
        // with 4 grid rows there are 4 flags, and index 9 needs flag 10, so the size becomes 11.
        // The new flags in between are false.
        if (static_cast<size_t>(index) + 1 >= selected.size()) selected.resize(static_cast<size_t>(index) + 2, false);
        selected[static_cast<size_t>(index) + 1] = grid->RowSelects(r);
    }
    return true;
}
}  // namespace

void SetCmdGridRowMapper(std::function<int(TStringGridEx* grid, int gridRow)> mapper) {
    g_rowMapper = std::move(mapper);
}

void InstallCmdYesNoWindows() {
    SetCmdYesNoViewFactory(MakeCmdYesNoForm);
    SetGridSelectionReader(ReadGridSelection);
}

// The model must exist already, because Sync reads it at the end. The click handlers only store a
// value in the model or call it; the answer is kept there, not in the window.
TCmdYesNoForm::TCmdYesNoForm(TCmdYesNoDlg* dialog) : TForm(nullptr), dialog_(dialog) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowModality(Qt::ApplicationModal);
    Font().SetName("Tahoma");
    Font().SetHeight(-12);
    Bevel1 = new TBevel(this);
    Bevel1->SetBounds(8, 8, kYesNoClientWidth - 16, 60);
    Label1 = new TLabel(this);
    Label1->SetAutoSize(true);
    Label2 = new TLabel(this);
    Label2->SetAutoSize(true);
    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->SetCaption("対象");
    // These captions are placeholders that Sync replaces from the model, but there must be three
    // of them, since Sync addresses buttons 0 to 2.
    RadioGroup1->SetItems({"全部", "選択", "非選択"}, 3);
    RadioGroup1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    RadioGroup1->SetBounds(8, 74, kYesNoClientWidth - 16, 44);
    RadioGroup1->OnClick = [this](TObject*) { dialog_->RadioIndex = RadioGroup1->ItemIndex(); };
    Bevel2 = new TBevel(this);
    Bevel2->SetBounds(8, 124, kYesNoClientWidth - 16, 28);
    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetCaption("続きを検索し、結果を処理する");
    CheckBox1->SetBounds(16, 128, kYesNoClientWidth - 32, 20);
    CheckBox1->OnClick = [this](TObject*) { dialog_->CheckBox1Checked = CheckBox1->Checked(); };
    Label3 = new TLabel(this);
    Label3->SetCaption("メッセージ");
    Label3->SetBounds(8, 158, 100, 16);
    Memo1 = new TRichEdit(this);
    Memo1->SetReadOnly(true);
    Memo1->SetBounds(8, 176, kYesNoClientWidth - 16, 58);
    // Taken before the first Sync can tint the memo, so that the untinted colours can be restored
    // later.
    memoPalette_ = Memo1->palette();
    Bevel3 = new TBevel(this);
    Bevel3->SetBounds(8, 240, kYesNoClientWidth - 16, 28);
    CountLabel = new TLabel(this);
    CountLabel->SetCaption("処理した件数");
    CountLabel->SetBounds(16, 246, 100, 16);
    CountEdit = new TEdit(this);
    CountEdit->setReadOnly(true);
    CountEdit->setAlignment(Qt::AlignRight);
    CountEdit->SetBounds(120, 243, 100, 21);
    CheckBox2 = new TCheckBox(this);
    CheckBox2->SetCaption("次からはこのメッセージを表示しない");
    CheckBox2->SetBounds(8, kCheckBox2Top, kYesNoClientWidth - 16, 20);
    CheckBox2->OnClick = [this](TObject*) { dialog_->CheckBox2Checked = CheckBox2->Checked(); };
    EditBtn = new TButton(this);
    EditBtn->SetCaption("その前に編集");
    EditBtn->OnClick = [this](TObject*) { dialog_->EditBtnClick(); };
    OKBtn = new TButton(this);
    OKBtn->SetCaption("はい");
    OKBtn->SetDefault(true);
    OKBtn->OnClick = [this](TObject*) { dialog_->OKBtnClick(); };
    AbortBtn = new TButton(this);
    AbortBtn->OnClick = [this](TObject*) { dialog_->AbortBtnClick(); };
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("いいえ");
    CancelBtn->SetCancel(true);
    CancelBtn->OnClick = [this](TObject*) { dialog_->CancelBtnClick(); };
    EditBtn->SetBounds(8, kButtonTop, 100, 25);
    OKBtn->SetBounds(kYesNoClientWidth - 164, kButtonTop, 75, 25);
    // The same place as OKBtn (360 - 164 = 196), so the model's visibility flags decide which of
    // the two is seen there.
    AbortBtn->SetBounds(kYesNoClientWidth - 164, kButtonTop, 75, 25);
    CancelBtn->SetBounds(kYesNoClientWidth - 83, kButtonTop, 75, 25);
    resize(kYesNoClientWidth, kYesNoClientHeight);
    // Only prepared here; ShowModal starts and stops it. Each tick runs the calls that worker
    // threads have queued for the GUI thread.
    serve_.setInterval(10);
    QObject::connect(&serve_, &QTimer::timeout, [] { CheckSynchronize(); });
    // Must stay last, as it touches controls created above.
    Sync();
}

TCmdYesNoForm::~TCmdYesNoForm() { serve_.stop(); }

void TCmdYesNoForm::ShowModal() {
    // A value left from an earlier showing would let closeEvent skip the model's question.
    closing_ = false;
    CentreOverOwner();
    // Started before the modal call, which returns only when the window has closed; its loop
    // delivers the ticks.
    serve_.start();
    TForm::ShowModal();
    serve_.stop();
}

void TCmdYesNoForm::Close() {
    // The model has allowed it; the window closes in its own loop.
    QMetaObject::invokeMethod(
        this, [this] { Finish(); }, Qt::QueuedConnection);
}

void TCmdYesNoForm::Finish() {
    // The queued call may arrive after the window was closed another way; it must not set a result
    // then.
    if (!isVisible()) return;
    // Set before the result, so that a close event that follows does not ask the model again.
    closing_ = true;
    // Whatever is not Ok, None included, ends as mrCancel.
    SetModalResult(dialog_->ModalResult == TCmdModalResult::Ok ? mrOk : mrCancel);
}

// Copies the model's whole state to the controls, so it can be called again after any change to
// the model.
void TCmdYesNoForm::Sync() {
    const TCmdYesNoDlg& d = *dialog_;
    SetCaption(d.Caption);
    Label1->SetCaption(d.Label1Text);
    Label2->SetCaption(d.Label2Text);
    CentreLabels();
    for (int i = 0; i < 3; ++i) RadioGroup1->Button(i)->setText(ToQString(d.RadioItems[i]));
    // A choice the user has just clicked is already in the model, so it is not set a second time.
    if (RadioGroup1->ItemIndex() != d.RadioIndex) RadioGroup1->SetItemIndex(d.RadioIndex);
    CheckBox1->SetEnabled(d.CheckBox1Enabled);
    CheckBox1->SetChecked(d.CheckBox1Checked);
    CheckBox2->SetVisible(d.CheckBox2Visible);
    CheckBox2->SetChecked(d.CheckBox2Checked);
    // Replaced only when the model's text differs from the text last taken. Lines added by
    // MemoAppend are not recorded in shownMemo_, and an unconditional replacement would wipe them
    // at each Sync.
    if (d.MemoText != shownMemo_) {
        shownMemo_ = d.MemoText;
        Memo1->setPlainText(ToQString(d.MemoText));
    }
    // Starting from the saved palette removes an earlier tint when the colour goes back to Window.
    // Any colour other than Window and Lime shows as red.
    QPalette palette = memoPalette_;
    if (d.MemoColour != TCmdMemoColour::Window)
        palette.setColor(QPalette::Base, d.MemoColour == TCmdMemoColour::Lime ? QColor(0, 255, 0) : QColor(255, 0, 0));
    Memo1->setPalette(palette);
    CountLabel->SetEnabled(d.CountEnabled);
    CountEdit->SetEnabled(d.CountEnabled);
    CountEdit->SetText(d.CountText);
    EditBtn->SetVisible(d.EditVisible);
    OKBtn->SetVisible(d.OKVisible);
    CancelBtn->SetVisible(d.CancelVisible);
    AbortBtn->SetVisible(d.AbortVisible);
    AbortBtn->SetCaption(d.AbortCaption);
}

void TCmdYesNoForm::MemoAppend(const AnsiString& line) {
    Memo1->AddLine(line);
    Memo1->MoveCaretToEnd();
}

void TCmdYesNoForm::FitLabel() {
    // A label 500 wide makes the window 532 wide, leaving 16 on either side once centred. The
    // window is never narrowed again here.
    if (Label1->Width() > width()) resize(Label1->Width() + 32, height());
    // Without the check box the buttons close up.
    if (!dialog_->CheckBox2Visible && !shrunk_) {
        // The flag keeps a second call from moving the buttons another 20. The first call takes
        // them from 292 to 272 and the height from 325 to 305.
        shrunk_ = true;
        const int up = kButtonTop - kCheckBox2Top;
        for (TButton* b : {EditBtn, OKBtn, AbortBtn, CancelBtn}) b->move(b->x(), b->y() - up);
        resize(width(), height() - up);
    }
    // Only after the resizing, because the positions are computed from the final width.
    CentreLabels();
}

void TCmdYesNoForm::CentreLabels() {
    Label1->move((width() - Label1->Width()) / 2, 16);
    Label2->move((width() - Label2->Width()) / 2, 40);
    // The buttons keep to the right edge when the window widened.
    const int right = width() - 8;
    // At the design width of 360 this gives 277, and 196 for the two buttons below, the same
    // places as in the constructor. The 156 is two buttons of 75 and a gap of 6.
    CancelBtn->move(right - 75, CancelBtn->y());
    OKBtn->move(right - 156, OKBtn->y());
    AbortBtn->move(right - 156, AbortBtn->y());
    for (TBevel* b : {Bevel1, Bevel2, Bevel3}) b->resize(width() - 16, b->height());
}

void TCmdYesNoForm::showEvent(QShowEvent* e) {
    TForm::showEvent(e);
    dialog_->FormShow();
}

void TCmdYesNoForm::closeEvent(QCloseEvent* e) {
    // A close already allowed through Finish or reject passes without a second question; a refusal
    // keeps the window open.
    if (!closing_ && !dialog_->FormCloseQuery()) {
        e->ignore();
        return;
    }
    // Closing by the close box presses no button, so a missing answer becomes Cancel; an answer
    // already given is kept.
    if (!closing_ && dialog_->ModalResult == TCmdModalResult::None) dialog_->ModalResult = TCmdModalResult::Cancel;
    TForm::closeEvent(e);
}

void TCmdYesNoForm::reject() {
    // Escape answers いいえ while it is offered; otherwise it asks as the close box does.
    if (dialog_->CancelVisible) {
        // The model decides what follows from the click; nothing is closed here.
        dialog_->CancelBtnClick();
    } else if (dialog_->FormCloseQuery()) {
        // The model has just agreed, so closeEvent must not ask it again.
        closing_ = true;
        SetModalResult(dialog_->ModalResult == TCmdModalResult::Ok ? mrOk : mrCancel);
    }
}
