// TFormSumCapEdit: the summary column list editor (see FormSumCapEdit.h).
#include "editors/columns/FormSumCapEdit.h"

#include <algorithm>

#include "editors/columns/CapEditRules.h"
#include "editors/columns/SumColEditFrame.h"
#include "editors/columns/SumColRules.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/ErrorReport.h"
#include "vcl/Keys.h"
#include "vcl/Menus.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"

using namespace CapEditRules;

namespace {

// Both remembered numbers start with this value. Being negative, it fails the `>= 0` test for the
// page, and FormShow takes it as "no width to restore".
constexpr int NotRemembered = -1;

// The list width and the frame's page the last editor had, for the next editor of the run.
int& RememberedListWidth() {
    static int width = NotRemembered;
    return width;
}

int& RememberedPage() {
    static int page = NotRemembered;
    return page;
}

}  // namespace

// Turns the base editor into the summary editor: the settings pages are hidden, the frame takes
// their place, and the handlers of list, menu and buttons are replaced. The selected entry's
// descriptor is CurCap; edits stay in the frame until StoreCurrent writes them into it.
TFormSumCapEdit::TFormSumCapEdit(QWidget* owner) : TFormCapEdit(owner) {
    setMinimumSize(618, 706);
    PageControl1->Hide();
    SumColFrm = new TSumColEditFrame(this);
    FreeColBtn->SetCaption("カラム追加");
    ApplyBtn->Hide();
    OKBtn->SetDefault(false);
    Button4->SetDefault(true);
    N1->SetCaption("カラムの削除");
    // The base's handler is kept, because the new one replaces it and still has to call it for the
    // rest of the layout.
    const TNotifyEvent baseResize = OnResize;
    OnResize = [this, baseResize](TObject* sender) {
        // The frame is never narrower than its minimum: the list gives up width first, so that the frame,
        // its right border included, stays inside the window.
        const int room = width() - 18 - SumColFrm->minimumWidth();
        // With the window at its minimum of 618 and the frame's minimum of 450, room is 618 - 18 -
        // 450 = 150, so a list 200 wide is cut to 150. It is not cut below 60.
        if (CheckListBox1->width() > room) CheckListBox1->SetWidth(std::max(60, room));
        if (baseResize) baseResize(sender);
        // PageControl1 is hidden but still marks the place for the frame, so its geometry is read
        // only after baseResize has run.
        SumColFrm->setGeometry(PageControl1->geometry());
    };
    FreeColBtn->OnClick = [this](TObject*) { AddColumn(); };
    CheckListBox1->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        unsigned short k = key;
        ListKeyDown(k, shift.Contains(ssShift));
        key = k;
    };
    N1->OnClick = [this](TObject*) {
        unsigned short key = VK_DELETE;
        // The menu deletes through the key handler, so the question and the rule about the last
        // column hold for both ways.
        ListKeyDown(key, false);
    };
    PopupMenu1->OnPopup = [this](TObject*) {
        const int i = CheckListBox1->ItemIndex();
        N1->SetEnabled(i >= 0 && EntryCap(i));
    };
    ListDrag.SetCheckListBox(CheckListBox1);
    // The moved column is the one line highlighted after a drop, as after a click.
    TDragDropEvent dropped = CheckListBox1->OnDragDrop;
    CheckListBox1->OnDragDrop = [this, dropped](TObject* s, TObject* source, int x, int y) {
        dropped(s, source, x, y);
        if (QListWidgetItem* current = CheckListBox1->currentItem())
            CheckListBox1->setCurrentItem(current, QItemSelectionModel::ClearAndSelect);
    };
    SumColFrm->NameEdit->OnChange = [this](TObject*) { SumColFrmNameEditChange(); };
    TPageControl* pages = SumColFrm->PageControl1;
    if (RememberedPage() >= 0 && RememberedPage() < pages->PageCount())
        pages->SetActivePage(pages->Pages(RememberedPage()));
}

// The frame is a child widget and is destroyed after this body, so its active page can still be
// read here. The values are kept whether the editor ended with OK or Cancel.
TFormSumCapEdit::~TFormSumCapEdit() {
    RememberedListWidth() = CheckListBox1->Width();
    TPageControl* pages = SumColFrm->PageControl1;
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->ActivePage() == pages->Pages(i)) RememberedPage() = i;
}

// Has to be called before SetCapInfoList: CheckListBox1Click loads a column into the frame only
// when a folder is set, and the frame fills its source columns from that folder.
void TFormSumCapEdit::SetRuleFolder(CRuleFolder* folder) {
    RuleFolder = folder;
    SumColFrm->SetRuleFolder(folder);
}

void TFormSumCapEdit::SetCapInfoList(CCapInfoList* list) {
    CapList = list;
    Loading = true;
    // Cleared before the copies are freed. Otherwise StoreCurrent, called by CheckListBox1Click
    // below, would write the frame into a freed descriptor.
    CurCap = nullptr;
    for (int i = 0; i < CheckListBox1->Count(); ++i) FreeCap(EntryCap(i));
    CheckListBox1->ClearItems();
    for (int i = 0; i < ListCount(list); ++i) {
        const CCapInfo* cap = ListAt(list, i);
        if (cap) InsertEntry(-1, SumColRules::HeadingOf(cap), CloneCap(cap), IsVisible(cap));
    }
    if (CheckListBox1->Count() > 0) CheckListBox1->SetItemIndex(0);
    Loading = false;
    CheckListBox1Click();
}

// The entries hold clones, so cap can't be compared with them; it is looked up by pointer in the
// loaded list and its index is used for the check list. A null or unknown cap leaves the selection
// as it is.
void TFormSumCapEdit::SetCurCap(CCapInfo* cap) {
    for (int i = 0; cap && i < ListCount(CapList) && i < CheckListBox1->Count(); ++i)
        if (ListAt(CapList, i) == cap) {
            Loading = true;
            CheckListBox1->SetItemIndex(i);
            Loading = false;
            CheckListBox1Click();
            return;
        }
}

// Runs before anything that switches, copies or writes out the current column; without it the
// edits still in the frame would be lost.
void TFormSumCapEdit::StoreCurrent() {
    if (!CurCap) return;
    SumColFrm->GetItem(CurCap);
    // The row is searched by descriptor, since after a click ItemIndex already names the newly
    // selected row and not the one CurCap belongs to.
    for (int i = 0; i < CheckListBox1->Count(); ++i)
        if (EntryCap(i) == CurCap) SumColRules::SetShown(CurCap, CheckListBox1->Checked(i));
}

void TFormSumCapEdit::FormShow() {
    if (RememberedListWidth() != NotRemembered) {
        CheckListBox1->SetWidth(RememberedListWidth());
        // The width is used up here, so showing the same editor again doesn't undo a later resize;
        // the destructor stores it anew.
        RememberedListWidth() = NotRemembered;
        // The window widens to take the list as it was left beside the whole frame.
        const int needed = CheckListBox1->width() + 18 + SumColFrm->minimumWidth();
        // A list left 300 wide needs 300 + 18 + 450 = 768, so a window of 618 grows to 768.
        if (width() < needed) resize(needed, height());
    }
    // Called by hand, because a changed list width alone doesn't resize the window and the frame
    // would keep its old place.
    if (OnResize) OnResize(this);
    SumColFrm->FrameShow();
    RefGridParent.Take(this);
}

// The order matters: the frame still shows the column being left, so it is stored before CurCap
// moves on and SetItem overwrites the controls.
void TFormSumCapEdit::CheckListBox1Click() {
    StoreCurrent();
    const int i = CheckListBox1->ItemIndex();
    CurCap = i >= 0 ? EntryCap(i) : nullptr;
    if (RuleFolder) SumColFrm->SetItem(CurCap);
    // Before the window is on the screen this is skipped; FormShow calls FrameShow itself.
    if (isVisible()) SumColFrm->FrameShow();
}

// Only the list's text follows the typing; the descriptor gets the new heading with the next
// StoreCurrent.
void TFormSumCapEdit::SumColFrmNameEditChange() {
    const int i = CheckListBox1->ItemIndex();
    if (CurCap && i >= 0) CheckListBox1->SetItem(i, SumColFrm->NameEdit->Text());
}

// The new column starts as a copy of the current one, with the frame's edits stored first so that
// the copy has them. With no current column it starts from NewAddedColumn.
void TFormSumCapEdit::AddColumn() {
    StoreCurrent();
    CCapInfo* cap = CurCap ? CloneCap(CurCap) : SumColRules::NewAddedColumn();
    std::vector<AnsiString> names;
    for (int i = 0; i < CheckListBox1->Count(); ++i) names.push_back(CheckListBox1->Items(i));
    const AnsiString name = SumColRules::AddedName(names);
    SumColRules::SetHeading(cap, name);
    // Goes below the selected entry, or to the end without a selection: with 5 entries, a selected
    // entry 2 gives 3, and none selected gives 5.
    const int at = CheckListBox1->ItemIndex() < 0 ? CheckListBox1->Count() : CheckListBox1->ItemIndex() + 1;
    InsertEntry(at, name, cap, IsVisible(cap));
    Loading = true;
    CheckListBox1->SetItemIndex(at);
    Loading = false;
    CheckListBox1Click();
}

void TFormSumCapEdit::ListKeyDown(unsigned short& key, bool shift) {
    const int i = CheckListBox1->ItemIndex();
    // With fewer than two entries neither key does anything, which is what keeps the last column
    // from being deleted.
    if (i < 0 || CheckListBox1->Count() < 2) return;
    if (key == VK_SPACE && shift) {
        // Every other entry takes the opposite of this one's mark; the key then toggles this one.
        const bool mark = !CheckListBox1->Checked(i);
        for (int k = 0; k < CheckListBox1->Count(); ++k)
            if (k != i) CheckListBox1->SetChecked(k, mark);
        return;
    }
    if (key != VK_DELETE) return;
    if (QvMessageBox("削除します。よろしいですか？", "削除の確認", MB_YESNO) != IDYES) return;
    RemoveEntry(i);
    // The selection goes to the entry that moved up into the gap, or to the last one: of 5
    // entries, deleting 1 selects 1, and deleting 4 selects min(4, 3) = 3.
    if (CheckListBox1->ItemIndex() < 0 || CheckListBox1->ItemIndex() != std::min(i, CheckListBox1->Count() - 1)) {
        Loading = true;
        CheckListBox1->SetItemIndex(std::min(i, CheckListBox1->Count() - 1));
        Loading = false;
    }
    CheckListBox1Click();
}

// The grid works on the descriptors, so the frame is stored first. It is reloaded afterwards, or
// the next StoreCurrent would put its old values over the grid's edits.
void TFormSumCapEdit::Button5Click() {
    StoreCurrent();
    if (EditInGrid(true) && RuleFolder) SumColFrm->SetItem(CurCap);
}

// At least one entry must be checked. Otherwise the user is told and the method returns before
// anything is written or the modal result is set, so the editor stays open.
void TFormSumCapEdit::Button3Click(bool) {
    bool anyShown = false;
    for (int i = 0; i < CheckListBox1->Count(); ++i) anyShown = anyShown || (EntryCap(i) && CheckListBox1->Checked(i));
    if (!anyShown) {
        QvMessageBox("表示カラムが１つもありません。", "適用不可", MB_OK);
        return;
    }
    CapList = SumColRules::AcceptTarget(RuleFolder, CapList);
    WriteCapInfoList(CapList);
    // The caller reads this count after ShowModal; 0 means that nothing was written.
    ++ApplyCount;
    SetModalResult(mrOk);
}

void TFormSumCapEdit::WriteCapInfoList(CCapInfoList* list) {
    StoreCurrent();
    if (!list) return;
    std::vector<const CCapInfo*> caps;
    // The marks of all rows are taken over here, since StoreCurrent brings only the current
    // column's mark into its descriptor.
    for (int i = 0; i < CheckListBox1->Count(); ++i) {
        SumColRules::SetShown(EntryCap(i), CheckListBox1->Checked(i));
        caps.push_back(EntryCap(i));
    }
    // Aggregates ahead of every viewpoint are put behind the viewpoints, and the user is told.
    std::vector<AnsiString> moved;
    caps = SumColRules::ViewpointsFirst(caps, moved);
    if (!moved.empty()) {
        AnsiString names;
        for (const AnsiString& name : moved) names += (names.IsEmpty() ? "" : ", ") + name;
        QvMessageBox("次の集計カラムを視点の後ろに移動します。\r\n\r\n" + names, "集計表示書式設定", MB_OK);
    }
    SumColRules::WriteList(caps, *list);
}
