// TSelectSumCapDlg: showing or hiding summary or card columns at once (see SelectSumCapDlg.h).
#include "editors/columns/SelectSumCapDlg.h"

#include <QListWidget>

#include "editors/columns/CapEditRules.h"
#include "editors/columns/PlaceControls.h"
#include "editors/columns/SumColRules.h"
#include "summary/SummaryMod.h"
#include "views/StringGridEx.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"

using namespace SumColRules;

// Checking an entry raises itemChanged, which leads through CheckListBox1ClickCheck to the
// column's flag and then to OnChangeCaps. The changes go straight into the caller's descriptors,
// so closing has nothing to confirm or undo.
TSelectSumCapDlg::TSelectSumCapDlg(QWidget* owner) : TForm(owner) {
    SetCaption("集計カラムの表示／非表示");
    setWindowFlag(Qt::Tool);
    setMinimumSize(200, 300);
    resize(240, 360);
    CheckListBox1 = new TCheckListBox(this);
    CloseBtn = new TButton(this);
    CloseBtn->SetCaption("閉じる");
    CloseBtn->SetDefault(true);
    CloseBtn->SetCancel(true);
    CloseBtn->ModalResult = 1;
    Button1 = new TButton(this);
    Button1->SetCaption("編集");
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    OnResize = [this](TObject*) {
        const int w = width(), h = height();
        CheckListBox1->SetBounds(6, 6, w - 12, h - 48);
        // Button1 is hidden in card mode, so the remaining button is centred: at a width of 240 it
        // starts at (240 - 80) / 2 = 80.
        if (CardMode) {
            CloseBtn->SetBounds((w - 80) / 2, h - 36, 80, 26);
        } else {
            Button1->SetBounds(6, h - 36, 80, 26);
            CloseBtn->SetBounds(w - 86, h - 36, 80, 26);
        }
    };
    QObject::connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // itemChanged also comes while the code itself fills and checks the list; those signals
        // must not write back into the columns.
        if (Loading) return;
        // A check box can be toggled on a row that isn't current, and the handler below works on
        // ItemIndex.
        CheckListBox1->setCurrentItem(item);
        CheckListBox1ClickCheck();
    });
}

void TSelectSumCapDlg::SetSummaryMod(CSummaryMod* sum) {
    Summary = sum;
    SetAllCaps(sum ? sum->GetAllCaps() : nullptr);
}

void TSelectSumCapDlg::SetAllCaps(CCapInfoList* list) {
    Caps = list;
    // Read before ClearItems, which drops the selection.
    const int keep = CheckListBox1->ItemIndex();
    Loading = true;
    CheckListBox1->ClearItems();
    for (int i = 0; i < CapEditRules::ListCount(list); ++i) {
        const CCapInfo* cap = CapEditRules::ListAt(list, i);
        // Every descriptor gets a row, so row i stays the column at index i of Caps;
        // CheckListBox1ClickCheck and Button1Click rely on it.
        CheckListBox1->AddItem(HeadingOf(cap));
        CheckListBox1->SetChecked(i, CapEditRules::IsVisible(cap));
    }
    if (keep >= 0 && keep < CheckListBox1->Count()) CheckListBox1->SetItemIndex(keep);
    Loading = false;
}

void TSelectSumCapDlg::SetCardCaps(TStringGridEx* grid) {
    CardMode = true;
    SetCaption("カラムの表示・非表示");
    Button1->Hide();
    Button1->setEnabled(false);
    // Called so that the buttons are placed for card mode at once, without waiting for a resize.
    if (OnResize) OnResize(this);
    const int keep = CheckListBox1->ItemIndex();
    Loading = true;
    CheckListBox1->ClearItems();
    cardCaps_.clear();
    // Fixed columns are left out, and a null grid gives an empty list.
    for (int c = grid ? grid->FixedCols() : 0; grid && c < grid->ColCount(); ++c) {
        auto* cap = static_cast<CCapInfo*>(grid->Objects(c, 0));
        if (!cap) continue;
        // Filled in step with the rows, so row i belongs to cardCaps_[i] even where columns
        // without a descriptor were skipped. The descriptors still belong to others.
        cardCaps_.push_back(cap);
        CheckListBox1->AddItem(HeadingOf(cap));
        CheckListBox1->SetChecked(CheckListBox1->Count() - 1, !IsCardHidden(cap));
    }
    if (keep >= 0 && keep < CheckListBox1->Count()) CheckListBox1->SetItemIndex(keep);
    Loading = false;
}

void TSelectSumCapDlg::CheckListBox1ClickCheck() {
    const int i = CheckListBox1->ItemIndex();
    if (i < 0) return;
    const bool checked = CheckListBox1->Checked(i);
    if (CardMode) {
        if (i >= static_cast<int>(cardCaps_.size())) return;
        SetCardHidden(cardCaps_[static_cast<size_t>(i)], !checked);
        if (OnChangeCaps) OnChangeCaps(this);
        return;
    }
    CCapInfo* cap = CapEditRules::ListAt(Caps, i);
    // A mark that already agrees with the column changes nothing, so OnChangeCaps isn't raised and
    // the caller doesn't redraw.
    if (!cap || CapEditRules::IsVisible(cap) == checked) return;
    SetShown(cap, checked);
    if (OnChangeCaps) OnChangeCaps(this);
}

void TSelectSumCapDlg::Button1Click() {
    const int i = CheckListBox1->ItemIndex();
    CCapInfo* cap = CapEditRules::ListAt(Caps, i);
    if (!Summary || !cap) return;
    // Changes reported by the summary while its editor is open are passed on to this dialog's own
    // handler.
    Summary->SetOnChangeCaps([this](TObject*) {
        if (OnChangeCaps) OnChangeCaps(this);
    });
    if (Summary->ColEdit_a(cap)) {
        if (OnChangeCaps) OnChangeCaps(this);
        // The list is fetched again, because the rows and Caps date from before the edit.
        SetAllCaps(Summary->GetAllCaps());
    }
}
