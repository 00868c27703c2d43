// TYosokuDlg: the what-if window and its pages.
#include "app/analyses/YosokuDlg.h"

#include <QApplication>
#include <QCursor>

#include "app/analyses/AnalysisModel.h"
#include "app/analyses/YosokuFrame.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Label.h"

// Keeps a set of simulation pages for one summary and stores them with its folder. SetSummaryMod
// accepts the summary, fills the template list and restores saved pages; CreateBtnClick adds new
// ones. Both go through AddPage, which wires each frame's events to the window. ChangeCount
// collects edits while the window is open and decides on closing whether SaveInfo runs. Closing
// also drops the summary, the folder and the callbacks, so these must be set again before the next
// opening.
TTabSheet_ysk::TTabSheet_ysk(TPageControl* pages, const AnsiString& caption) : TTabSheet(pages, caption) {
    Frame = new TYosokuFrame(this);
    Frame->SetAlign(alClient);
    // Pages are added while the window is open: a child made after its parent was shown stays hidden
    // until it is shown itself.
    Frame->show();
}

TYosokuDlg::TYosokuDlg(QWidget* owner) : TForm(owner) {
    SetCaption("シミュレーション");
    setMinimumSize(360, 100);
    SetClientWidth(605);
    SetClientHeight(385);
    CloseBtn = new TButton(this);
    CloseBtn->SetCaption("  閉じる ");
    CloseBtn->SetBounds(4, 4, 60, 24);
    CloseBtn->OnClick = [this](TObject*) { Close(); };
    auto* label = new TLabel(this);
    label->SetCaption("  ひな形 ");
    label->SetBounds(70, 8, 50, 18);
    ComboBox1 = new TComboBox(this);
    ComboBox1->SetBounds(122, 4, 140, 22);
    CreateBtn = new TButton(this);
    CreateBtn->SetCaption("作成");
    CreateBtn->SetBounds(268, 4, 50, 24);
    CreateBtn->SetEnabled(false);
    CreateBtn->OnClick = [this](TObject*) { CreateBtnClick(); };
    PageControl1 = new TPageControl(this);
    PageControl1->SetBounds(0, 32, 605, 353);
    PageControl1->SetAnchors({akLeft, akTop, akRight, akBottom});
    OnShow = [this](TObject*) {
        // Starts the count afresh, so changes counted before the window was shown do not cause a
        // save.
        ChangeCount = 0;
        // Only the first showing is placed at the cursor; later ones keep the window where it was.
        if (shown_++ == 0) {
            const QPoint at = QCursor::pos();
            move(at.x() + 8, at.y() - 8);
        }
    };
    OnClose = [this](TObject*, TCloseAction& action) {
        // The window is hidden, not destroyed, so that the same object can be opened again.
        action = caHide;
        FormClose();
    };
}

TYosokuDlg::~TYosokuDlg() { FreePages(); }

int TYosokuDlg::PageCount() const { return PageControl1->PageCount(); }
// The cast relies on every page being a TTabSheet_ysk, so pages have to be added through AddPage.
TTabSheet_ysk* TYosokuDlg::Page(int i) const { return static_cast<TTabSheet_ysk*>(PageControl1->Pages(i)); }

// Deleting a sheet also takes it out of the page control, which is what ends the loop.
void TYosokuDlg::FreePages() {
    while (PageControl1->PageCount() > 0) delete PageControl1->Pages(PageControl1->PageCount() - 1);
}

// Creation stays disabled until the summary has passed the viewpoint check. A refused summary
// leaves sum_ null, and CreateBtnClick then does nothing.
void TYosokuDlg::SetSummaryMod(CSummaryMod* sum) {
    CreateBtn->SetEnabled(false);
    sum_ = sum;
    if (!sum) {
        folder_ = nullptr;
        return;
    }
    folder_ = sum->RuleFolder;
    if (!AnalysisModel::FirstIsViewpoint(sum)) {
        QvMessageBox("先頭が視点ではありません。", "注意", MB_OK);
        sum_ = nullptr;
        return;
    }
    CreateBtn->SetEnabled(true);
    ComboBox1->Clear();
    CStringsList* rows = sum->GetDst();
    AnsiString last;
    for (int r = 0; rows && r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        // Compares with the previous name only, so rows A, A, B list A and B, while A, B, A would
        // list A twice. Equal names have to be adjacent in the rows.
        if (!row || row->Count() == 0 || (r > 0 && row->Strings(0) == last)) continue;
        last = row->Strings(0);
        ComboBox1->AddItem(last);
    }
    ComboBox1->SetItemIndex(0);
    RestoreInfo();
    // With nothing restored the id is cleared, so SaveInfo leaves the table alone unless a page is
    // added.
    if (PageCount() == 0 && folder_) folder_->SimuId = 0;
}

TTabSheet_ysk* TYosokuDlg::AddPage(const AnsiString& name) {
    auto* sheet = new TTabSheet_ysk(PageControl1, name);
    TYosokuFrame* frame = sheet->Frame;
    frame->SetSummaryMod(sum_);
    frame->ComboBox1->SetItemIndex(ComboBox1->ItemIndex());
    frame->RemoveBtn->OnClick = [this](TObject*) { RemoveBtnClick(); };
    // The handler may hold the sheet pointer because the frame that calls it is a child of that
    // sheet.
    frame->OnChanged = [this, sheet](TYosokuFrame* f) {
        sheet->SetCaption(f->PageName());
        ++ChangeCount;
    };
    frame->OnRecalced = [this](TYosokuFrame*) {
        if (onChanged_) onChanged_(this);
        ++ChangeCount;
    };
    return sheet;
}

// A name is taken if a summary row or an open page bears it. The template name comes from the
// rows, so for A the first page normally becomes A#1 and the next A#2.
void TYosokuDlg::CreateBtnClick() {
    if (!sum_) return;
    const AnsiString base = ComboBox1->Text();
    auto taken = [this](const AnsiString& name) {
        CStringsList* rows = sum_->GetDst();
        for (int r = 0; rows && r < rows->Count(); ++r)
            if (rows->Get(r) && rows->Get(r)->Count() > 0 && rows->Get(r)->Strings(0) == name) return true;
        for (int i = 0; i < PageCount(); ++i)
            if (Page(i)->Caption() == name) return true;
        return false;
    };
    AnsiString name = base;
    for (int n = 1; taken(name) && n <= 100000; ++n) name = base + CFormat("#%d", n);
    TTabSheet_ysk* sheet = AddPage(name);
    sheet->Frame->ApplyBtnClick();
    // Renaming comes after applying, so the page ends up with the name that was checked.
    sheet->Frame->Rename(name);
    PageControl1->SetActivePage(sheet);
    ++ChangeCount;
}

void TYosokuDlg::RemoveBtnClick() {
    TTabSheet* page = PageControl1->ActivePage();
    if (!page) return;
    if (QvMessageBox(CFormat("シミュレーション「%s」を削除します。よろしいですか？", page->Caption().c_str()), "削除の確認",
                     MB_YESNO) != IDYES)
        return;
    auto* sheet = static_cast<TTabSheet_ysk*>(page);
    // The box is cleared and its handler called while the frame still exists, so the frame can
    // react to the unchecking before it is deleted.
    if (sheet->Frame->SaiyouChk->Checked()) {
        sheet->Frame->SaiyouChk->SetChecked(false);
        sheet->Frame->SaiyouChkClick();
    }
    delete sheet;
    ++ChangeCount;
}

// Saving needs the pages and the folder, so it precedes their release; the owner is notified while
// its callback is still set.
void TYosokuDlg::FormClose() {
    if (ChangeCount > 0) SaveInfo();
    if (onChanged_) onChanged_(this);
    FreePages();
    onChanged_ = nullptr;
    onClose_ = nullptr;
    sum_ = nullptr;
    folder_ = nullptr;
}

void TYosokuDlg::SaveInfo() {
    // No pages but a nonzero id still goes on to Save with an empty list, so that removing the
    // last page reaches the table.
    if (!folder_ || (PageCount() == 0 && folder_->SimuId == 0)) return;
    if (!table_.Open(folder_)) {
        QvMessageBox("シミュレーションを記録する表がありません。", "エラー", MB_OK);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<CSimuTable::TPage> pages;
    for (int i = 0; i < PageCount(); ++i) {
        CStringsList lists;
        // A page that cannot be turned into lists is left out, and the others are still saved.
        if (Page(i)->Frame->ToStringsList(&lists) < 0) continue;
        CSimuTable::TPage page;
        for (int k = 0; k < lists.Count(); ++k) page.emplace_back(lists.Get(k));
        lists.Clear();  // the page owns the lists now
        pages.push_back(std::move(page));
    }
    // Pointers are taken only once pages is complete, because a growing vector moves its elements.
    std::vector<const CSimuTable::TPage*> refs;
    for (const CSimuTable::TPage& p : pages) refs.push_back(&p);
    table_.Save(folder_, refs);
    QApplication::restoreOverrideCursor();
}

// Does nothing for a folder without a stored simulation, which an id of 0 marks.
void TYosokuDlg::RestoreInfo() {
    if (!folder_ || folder_->SimuId == 0) return;
    if (!table_.Open(folder_)) {
        QvMessageBox("シミュレーションを記録する表がありません。", "エラー", MB_OK);
        return;
    }
    std::vector<CSimuTable::TPage> pages = table_.Restore(folder_);
    for (CSimuTable::TPage& page : pages) {
        CStringsList lists;
        // release() gives up the page's ownership, so the list is not freed along with pages.
        for (auto& list : page) lists.Add(list.release());
        // Added without a name, since the name is known only after the frame has read its lists.
        TTabSheet_ysk* sheet = AddPage("");
        sheet->Frame->FromStringsList(&lists);
        sheet->SetCaption(sheet->Frame->PageName());
    }
}
