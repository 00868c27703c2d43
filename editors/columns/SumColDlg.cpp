// TSumColDlg: the summary column editor frame on its own (see SumColDlg.h).
#include "editors/columns/SumColDlg.h"

#include "editors/columns/PlaceControls.h"
#include "editors/columns/SumColEditFrame.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/PageControl.h"

namespace {

// The page the last dialog showed, for the rest of the run.
int& LastPage() {
    // A static of the function, so it outlives the dialogs; the first one opens on page 0.
    static int page = 0;
    return page;
}

}  // namespace

TSumColDlg::TSumColDlg(QWidget* owner) : TForm(owner) {
    SetCaption("集計表示 - カラムの追加");
    setMinimumSize(466, 500);
    // The width is the frame's 450 with 8 on either side.
    resize(466, 700);
    SumColFrm = Place(new TSumColEditFrame(this), 8, 8, 450, 640);
    OKBtn = Place(new TButton(this), 150, 660, 90, 28);
    OKBtn->SetCaption("OK");
    OKBtn->SetDefault(true);
    // 1 is what ShowModal returns for mrOk, and 2 for mrCancel; a caller fetches the column with
    // GetItem only after the first.
    OKBtn->ModalResult = 1;
    CancelBtn = Place(new TButton(this), 250, 660, 90, 28);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = 2;
    ApplyBtn = Place(new TButton(this), 350, 660, 90, 28);
    ApplyBtn->SetCaption("適用");
    ApplyBtn->Hide();
    ApplyBtn->OnClick = [this](TObject*) { ApplyBtnClick(); };
    // The frame grows and shrinks with the dialog; the buttons stay at its bottom.
    SumColFrm->setMinimumWidth(450);
    SumColFrm->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    for (TButton* button : {OKBtn, CancelBtn, ApplyBtn}) button->SetAnchors(TAnchors{akLeft, akBottom});
    // The caption is chosen when the dialog is shown, since the caller sets the frame's EditMode
    // only after construction.
    OnShow = [this](TObject*) { FormShow(); };
    TPageControl* pages = SumColFrm->PageControl1;
    if (LastPage() >= 0 && LastPage() < pages->PageCount()) pages->SetActivePage(pages->Pages(LastPage()));
}

// The page is stored however the dialog was closed. The frame is a child widget, so it still
// exists in this body.
TSumColDlg::~TSumColDlg() {
    TPageControl* pages = SumColFrm->PageControl1;
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->ActivePage() == pages->Pages(i)) LastPage() = i;
}

void TSumColDlg::SetRuleFolder(CRuleFolder* folder) {
    SumColFrm->SetRuleFolder(folder);
}

// The frame takes the column first, because PluralMember reflects the column it was given last. A
// null cap leaves that state as it was.
void TSumColDlg::SetItem(CCapInfo* cap) {
    SumColFrm->SetItem(cap);
    ApplyBtn->setEnabled(SumColFrm->PluralMember());
    ApplyBtn->setVisible(SumColFrm->PluralMember());
}

void TSumColDlg::GetItem(CCapInfo* cap) {
    SumColFrm->GetItem(cap);
}

void TSumColDlg::FormShow() {
    SetCaption(SumColFrm->EditMode ? "集計表示 - カラムの編集" : "集計表示 - カラムの追加");
    SumColFrm->FrameShow();
}

void TSumColDlg::ApplyBtnClick() {
    // Only raises the event: the dialog stays open, and the handler has to fetch the values with
    // GetItem.
    if (OnApply) OnApply(this);
}
