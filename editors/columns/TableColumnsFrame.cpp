// The column tabs of the table definition editor.
#include "editors/columns/TableColumnsFrame.h"

#include <QRadioButton>
#include <QTimer>

#include "editors/columns/PlaceControls.h"
#include "editors/columns/TableGridDlg.h"
#include "recfile/table/OxrColInfo.h"
#include "rtl/ErrorReport.h"
#include "views/MavoGrid.h"
#include "vcl/Form.h"
#include "vcl/Keys.h"
#include "vcl/Menus.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"

// Shows one column of the table definition at a time on two tabs and writes the settings back into
// Columns when the selection moves on. Both tabs carry a copy of the column list, kept on the same
// row by ListBox3Click, which stores the column left behind before it shows the new one.
// Columns.CurColIndex tells whose settings the tabs hold, so it has to change after storing and
// not before. Two flags stop the controls from answering changes made by code: syncing_ for the
// lists and changing_ for the selectors. The grid dialog and the CSV hook change several columns
// at once, after which the lists are refilled.
TTableColumnsFrame::TCsvColumnsHook TTableColumnsFrame::CsvColumnsHook;
int TTableColumnsFrame::GridLeft = 0;
int TTableColumnsFrame::GridTop = 0;
// -999 marks that no grid has been closed yet, so the first one is centred; later ones reuse the
// bounds, which are shared by all frames because they are static.
int TTableColumnsFrame::GridWidth = -999;
int TTableColumnsFrame::GridHeight = 0;

namespace {

const char* const kTypeCaptions[4] = {"文字列", "キーワード", "整数", "実数"};
// Input kinds of the value tab; item i stands for the kind 2 * i.
const char* const kDefKinds[6] = {"なし",         "ＩＤ番号（自動加算）", "その時の日付", "その時の日付と時刻",
                                  "固定内容", "10桁日付(YYYY/MM/DD)"};
// These are item indexes of kDefKinds and must keep its order, since TypeCBChange compares them
// with the selected item.
enum { kKindNone, kKindId, kKindDate, kKindDateTime, kKindFixed, kKindDate10 };

TComboBox* MakeChoices(QWidget* parent, const char* caption, std::initializer_list<const char*> items, int y) {
    MakeLabel(parent, caption, 8, y + 4);
    auto* box = Place(new TComboBox(parent), 100, y, 220, 24);
    for (const char* item : items) box->AddItem(item);
    box->SetItemIndex(0);
    return box;
}

TListBox* MakeColumnList(QWidget* parent) {
    MakeLabel(parent, "カラム一覧", 340, 8);
    return Place(new TListBox(parent), 340, 28, 200, 250);
}

}  // namespace

TTableColumnsFrame::TTableColumnsFrame(QWidget* parent) : TFrame(parent) {
    resize(560, 330);
    PageControl1 = Place(new TPageControl(this), 0, 0, 560, 330);
    PageControl1->SetAlign(alClient);

    ColTab = new TTabSheet(PageControl1, "カラム");
    MakeLabel(ColTab, "カラム名", 8, 12);
    ColNameEdit = Place(new TEdit(ColTab), 100, 8, 220, 24);
    // The field shows the selected column's name; entered by a click or a key, its text is selected whole,
    // so that the name of a new column is typed in place of it, not appended to it. (After the click
    // itself has placed the cursor.)
    ColNameEdit->OnEnter = [this](TObject*) {
        // Passing the edit as context object drops the pending call if the edit is destroyed
        // first.
        QTimer::singleShot(0, ColNameEdit, [edit = ColNameEdit] { edit->selectAll(); });
    };
    TypeRG = Place(new TRadioGroup(ColTab), 8, 40, 312, 70);
    TypeRG->SetCaption("型");
    TypeRG->SetItems(std::vector<AnsiString>(kTypeCaptions, kTypeCaptions + 4), 2);
    TypeRG->SetItemIndex(0);
    // The hidden combo box holds the type that the code reads; the radio group is its visible
    // face. Whoever sets one has to set the other.
    TypeCB = new TComboBox(ColTab);
    for (const char* c : kTypeCaptions) TypeCB->AddItem(c);
    TypeCB->SetItemIndex(0);
    TypeCB->SetVisible(false);
    IndexCheck = Place(new TCheckBox(ColTab), 8, 118, 200, 24);
    IndexCheck->SetCaption("インデックスを作る");
    IndexCheck->SetChecked(true);
    ColAddBtn = Place(new TButton(ColTab), 8, 150, 84, 28);
    ColAddBtn->SetCaption("追加");
    CsvBtn = Place(new TButton(ColTab), 100, 150, 84, 28);
    CsvBtn->SetCaption("CSV");
    CsvBtn->SetVisible(false);
    GridBtn = Place(new TButton(ColTab), 192, 150, 84, 28);
    GridBtn->SetCaption("一覧表");
    // The index pairs stay hidden; the list still holds the shown column's pairs so that their text
    // passes through unchanged.
    PairLabel = MakeLabel(ColTab, "連結カラム", 8, 190);
    PairLB = Place(new TListBox(ColTab), 8, 210, 200, 70);
    // Created without a parent, so the destructor deletes it.
    PairMenu = new TPopupMenu();
    DelMI = new TMenuItem();
    DelMI->SetCaption("解除");
    DelMI->OnClick = [this](TObject*) { DelMIClick(); };
    PairMenu->Items()->Add(DelMI);
    PairLB->PopupMenu = PairMenu;
    PairLabel->SetVisible(false);
    PairLB->SetVisible(false);
    ListBox3 = MakeColumnList(ColTab);

    ValueTab = new TTabSheet(PageControl1, "値指定");
    MakeLabel(ValueTab, "カラム名", 8, 12);
    ColNameEdit2 = Place(new TEdit(ValueTab), 100, 8, 220, 24);
    ColNameEdit2->setReadOnly(true);
    DupCB = MakeChoices(ValueTab, "内容重複", {"可能", "不可"}, 40);
    DefvalCB = MakeChoices(ValueTab, "入力指定", {kDefKinds[0], kDefKinds[1], kDefKinds[2], kDefKinds[3],
                                                  kDefKinds[4], kDefKinds[5]}, 72);
    MakeLabel(ValueTab, "固定内容", 8, 108);
    FixStrEdit = Place(new TEdit(ValueTab), 100, 104, 220, 24);
    ChgAlwaysCB = MakeChoices(ValueTab, "実行時期", {"新規作成時", "新規と更新時"}, 136);
    NullOnlyCB = MakeChoices(ValueTab, "実行条件", {"内容が空の時", "常時"}, 168);
    AppendCB = MakeChoices(ValueTab, "挿入方法", {"上書", "追加"}, 200);
    ListBox4 = MakeColumnList(ValueTab);

    for (TListBox* list : {ListBox3, ListBox4}) {
        // A click on the row already selected does not change the current row, so itemClicked is
        // needed as well: it is what undoes a typed but unstored name.
        QObject::connect(list, &QListWidget::itemClicked, [this, list](QListWidgetItem*) { ListBox3Click(list); });
        QObject::connect(list, &QListWidget::currentRowChanged, [this, list](int) {
            if (!syncing_) ListBox3Click(list);
        });
        list->OnKeyDown = [this, list](TObject*, Word& key, TShiftState) { ListBox2KeyDown(list, key); };
    }
    // These selectors share one handler because a change in either the type or the input kind can
    // make the pair unfit. Without the changing_ test, the handler's own corrections would call it
    // again.
    for (TComboBox* box : {DupCB, DefvalCB, ChgAlwaysCB, NullOnlyCB, AppendCB, TypeCB})
        box->OnChange = [this](TObject* sender) {
            if (!changing_) TypeCBChange(sender);
        };
    for (int i = 0; i < 4; ++i)
        QObject::connect(TypeRG->Button(i), &QRadioButton::clicked, [this] { TypeRGClick(); });
    ColAddBtn->OnClick = [this](TObject*) { ColAddBtnClick(); };
    CsvBtn->OnClick = [this](TObject*) { CsvBtnClick(); };
    GridBtn->OnClick = [this](TObject*) { GridBtnClick(); };
    PairLB->OnKeyDown = [this](TObject*, Word& key, TShiftState) { PairLBKeyDown(key); };
}

TTableColumnsFrame::~TTableColumnsFrame() { delete PairMenu; }

void TTableColumnsFrame::SetCreateMode(bool on) {
    createMode_ = on;
    CsvBtn->SetVisible(on);
}

void TTableColumnsFrame::LoadColumns(const AnsiString& table, const TStringList& names, const TStringList& types,
                                     const TStringList& infos, const TStringList& pairs, const CCapInfoList* caps) {
    // The order matters: LoadStored clears the model and counts the table's own columns as stored,
    // and the descriptors added after it stay removable.
    Columns.LoadStored(names, types, infos, pairs);
    Columns.AddCaps(table, caps);
    RefreshLists();
}

void TTableColumnsFrame::RefreshLists() {
    // Emptying and filling the lists can move the current row, which would otherwise store and
    // show columns halfway through. No selection is restored here; callers that need one call
    // SelectInLists afterwards.
    syncing_ = true;
    for (TListBox* list : {ListBox3, ListBox4}) {
        list->ClearItems();
        for (int i = 0; i < Columns.ListCount(); ++i) list->AddItem(Columns.ColList[i]);
    }
    syncing_ = false;
}

void TTableColumnsFrame::SelectInLists(int pos) {
    syncing_ = true;
    ListBox3->SetItemIndex(pos);
    ListBox4->SetItemIndex(pos);
    syncing_ = false;
}

// ---- showing and storing one column --------------------------------------------------------------------

void TTableColumnsFrame::ShowColInfo(int pos) {
    // The old value is restored at the end, not false, so that a call made from inside another
    // guarded section does not lift its guard.
    const bool was = changing_;
    changing_ = true;
    // The names and selectors are reset first, so a position outside the list, such as -1, leaves
    // the name fields empty. StoreColInfo then finds no column to write to.
    ColNameEdit->SetText(AnsiString());
    ColNameEdit2->SetText(AnsiString());
    TypeCB->SetItemIndex(0);
    TypeRG->SetItemIndex(0);
    for (TComboBox* box : {DupCB, DefvalCB, ChgAlwaysCB, NullOnlyCB, AppendCB}) box->SetItemIndex(0);
    const int m = Columns.ListPos(pos);
    if (m >= 0 && m < Columns.Count()) {
        ColNameEdit->SetText(Columns.ColList[pos]);
        ColNameEdit2->SetText(Columns.ColList[pos]);
        // The shown name is selected whole, so that a name typed for a new column takes its place.
        ColNameEdit->selectAll();
        // An unknown type keyword gives -1 and is shown as the first type, string.
        const int t = std::max(0, CTableColumns::TypeIndex(Columns.ColTypes[m]));
        TypeCB->SetItemIndex(t);
        TypeRG->SetItemIndex(t);
        unsigned flags = 0;
        AnsiString fixed, third;
        COxrColInfo::DecompoInfo(Columns.ColInfos[m], flags, fixed, third);
        DupCB->SetItemIndex(flags & 0x01 ? 1 : 0);
        // The kind sits in bits 1 to 3: flags 0x28 give 0x28 & 0xe = 8, and 8 / 2 = 4 selects
        // 固定内容. The values 6 and 7 have no item and are shown as なし.
        const int kind = int(flags & 0xe) / 2;
        DefvalCB->SetItemIndex(kind >= 1 && kind <= 5 ? kind : 0);
        FixStrEdit->SetText(fixed);
        ChgAlwaysCB->SetItemIndex(flags & 0x10 ? 1 : 0);
        // Inverted, because the first item 内容が空の時 stands for the set bit. The index check box
        // below is inverted too: 0x100 means no index.
        NullOnlyCB->SetItemIndex(flags & 0x20 ? 0 : 1);
        AppendCB->SetItemIndex(flags & 0x40 ? 1 : 0);
        IndexCheck->SetChecked(!(flags & 0x100));
        PairLB->ClearItems();
        for (const AnsiString& name : Columns.PairNames(Columns.ColPairs[m])) PairLB->AddItem(name);
        pairsEdited_ = false;
    }
    changing_ = was;
}

void TTableColumnsFrame::StoreColInfo(int pos) {
    const int m = Columns.ListPos(pos);
    // The settings are stored only while the name field still shows this column's name. With
    // another name typed there, the tabs describe a column about to be added, and writing them
    // would overwrite the selected one.
    if (m < 0 || m >= Columns.Count() || ColNameEdit->Text() != Columns.ColList[pos]) return;
    if (TypeCB->ItemIndex() >= 0 && TypeCB->ItemIndex() < 4)
        Columns.ColTypes.Put(m, CTableColumns::TypeKeywords[TypeCB->ItemIndex()]);
    // The reverse of the decoding in ShowColInfo. For example, 不可 with ＩＤ番号 and 内容が空の時 gives 0x01
    // | 0x02 | 0x20 = 0x23, and a cleared index check adds 0x100.
    unsigned flags = 0;
    if (DupCB->ItemIndex() == 1) flags |= 0x01;
    if (DefvalCB->ItemIndex() > 0) flags |= unsigned(DefvalCB->ItemIndex()) * 2;
    if (ChgAlwaysCB->ItemIndex() == 1) flags |= 0x10;
    if (NullOnlyCB->ItemIndex() == 0) flags |= 0x20;
    if (AppendCB->ItemIndex() == 1) flags |= 0x40;
    if (!IndexCheck->Checked()) flags |= 0x100;
    Columns.ColInfos.Put(m, COxrColInfo::CompoInfo(flags, FixStrEdit->Text(), AnsiString()));
    // The pair text is written back only when its list was edited, so that it passes unchanged otherwise.
    if (pairsEdited_) {
        std::vector<AnsiString> names;
        for (int i = 0; i < PairLB->Count(); ++i) names.push_back(PairLB->Items(i));
        Columns.ColPairs.Put(m, Columns.PairText(names));
        pairsEdited_ = false;
    }
}

// ---- selection and the rule selectors ------------------------------------------------------------------

void TTableColumnsFrame::ListBox3Click(TListBox* Sender) {
    const int sel = Sender->ItemIndex();
    // The other tab's list follows under the guard; otherwise its row change would call this
    // method again.
    syncing_ = true;
    (Sender == ListBox3 ? ListBox4 : ListBox3)->SetItemIndex(sel);
    syncing_ = false;
    if (sel < 0) return;
    if (sel != Columns.CurColIndex) {
        // This comes before storing, because it puts back the type of a stored column that was
        // switched on the tab and drops an input kind the type cannot take. StoreColInfo then
        // writes the corrected values.
        TypeCBChange(TypeCB);
        StoreColInfo(Columns.CurColIndex);
        ShowColInfo(sel);
        // Set last, since StoreColInfo above needs the index of the column being left.
        Columns.CurColIndex = sel;
        return;
    }
    // The same column again: a typed but unstored name or type is undone.
    const bool was = changing_;
    changing_ = true;
    ColNameEdit->SetText(Columns.ColList[sel]);
    ColNameEdit2->SetText(Columns.ColList[sel]);
    ColNameEdit->selectAll();
    const int t = std::max(0, CTableColumns::TypeIndex(Columns.ColTypes[Columns.ListPos(sel)]));
    TypeCB->SetItemIndex(t);
    TypeRG->SetItemIndex(t);
    changing_ = was;
}

void TTableColumnsFrame::TypeCBChange(TObject* Sender) {
    const bool was = changing_;
    changing_ = true;
    if (Sender == TypeCB) {
        const int cur = Columns.CurColIndex;
        // A stored column keeps its type, so the selection jumps back. With a different name in
        // the field, the type is meant for a new column and stays as chosen.
        if (Columns.IsStored(cur) && ColNameEdit->Text() == Columns.ColList[cur])
            TypeCB->SetItemIndex(std::max(0, CTableColumns::TypeIndex(Columns.ColTypes[Columns.ListPos(cur)])));
        TypeRG->SetItemIndex(TypeCB->ItemIndex());
    }
    const int kind = DefvalCB->ItemIndex();
    bool unfit = false;
    // The cases are the type indexes 3 real, 2 int and 1 keyword. A string takes every kind, and
    // the fixed content fits all types.
    switch (TypeCB->ItemIndex()) {
    case 3: unfit = kind == kKindId || kind == kKindDate || kind == kKindDateTime || kind == kKindDate10; break;
    case 2: unfit = kind == kKindDate || kind == kKindDateTime || kind == kKindDate10; break;
    case 1: unfit = kind == kKindId; break;
    default: break;
    }
    if (unfit) DefvalCB->SetItemIndex(kKindNone);
    // An ID number has one valid setting: at creation, when empty, overwriting. The selectors are
    // put back to it after any change, in line with CheckColInfo.
    if (DefvalCB->ItemIndex() == kKindId) {
        ChgAlwaysCB->SetItemIndex(0);
        NullOnlyCB->SetItemIndex(0);
        AppendCB->SetItemIndex(0);
    }
    changing_ = was;
}

void TTableColumnsFrame::TypeRGClick() {
    const bool was = changing_;
    changing_ = true;
    // Set under the guard so that the combo box's own OnChange does nothing; the explicit call
    // below then runs the rules once.
    TypeCB->SetItemIndex(TypeRG->ItemIndex());
    changing_ = was;
    TypeCBChange(TypeCB);
}

// ---- adding and removing -------------------------------------------------------------------------------

void TTableColumnsFrame::ColAddBtnClick() {
    AnsiString name = ColNameEdit->Text();
    const int t = TypeCB->ItemIndex();
    const AnsiString type = CTableColumns::TypeKeywords[t >= 0 && t < 4 ? t : 0];
    // The check may change name, and a refusal leaves both the model and the tabs as they were.
    if (!Columns.CheckColName(name, true)) return;
    // A name the rule corrected (and the user accepted) is the new column's: the value rule shown on the
    // tabs goes with it as with a name taken as typed.
    ColNameEdit->SetText(name);
    const int pos = Columns.AddColumn(name, type);
    RefreshLists();
    // The name field already equals the new list entry, so this passes StoreColInfo's name test
    // and gives the new column the settings on the tabs. The lists were refilled before, as the
    // selection below needs the new row.
    StoreColInfo(pos);
    SelectInLists(pos);
    // With the new row selected, this tries to store the previously shown column first. Its name
    // no longer matches the field, so it stays unchanged.
    ListBox3Click(ListBox3);
    Columns.CurColIndex = ListBox3->ItemIndex();
}

void TTableColumnsFrame::ListBox2KeyDown(TListBox* Sender, Word& Key) {
    if (Key != VK_BACK && Key != VK_DELETE) return;
    const int sel = Sender->ItemIndex();
    // Refuses stored columns and an empty selection (-1), so that the key does nothing there.
    if (!Columns.RemoveColumn(sel)) return;
    RefreshLists();
    // The tabs showed the removed column: the next selection shows its own column afresh instead of
    // storing the removed column's settings into it.
    Columns.CurColIndex = -1;
    // The row that moves up is selected, or the new last one: removing row 3 of four rows selects
    // row 2, and removing the only row gives -1.
    SelectInLists(std::min(sel, Columns.ListCount() - 1));
    ListBox3Click(ListBox3);
    Columns.CurColIndex = ListBox3->ItemIndex();
}

void TTableColumnsFrame::RemovePair() {
    const int sel = PairLB->ItemIndex();
    if (sel < 0) return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete PairLB->takeItem(sel);
    // Makes StoreColInfo rebuild the pair text from the list; without it the removal would be lost
    // when the column is stored.
    pairsEdited_ = true;
    PairLB->SetItemIndex(std::min(sel, PairLB->Count() - 1));
}

void TTableColumnsFrame::DelMIClick() { RemovePair(); }

void TTableColumnsFrame::PairLBKeyDown(Word& Key) {
    if (Key == VK_BACK || Key == VK_DELETE) RemovePair();
}

// ---- the column grid -----------------------------------------------------------------------------------

void TTableColumnsFrame::GridBtnClick() {
    // The grid reads the model, so pending edits on the tabs have to be stored there first.
    StoreColInfo(Columns.CurColIndex);
    TTableGridDlg dlg(window());
    if (GridWidth == -999) {
        dlg.CentreOverOwner();
    } else {
        dlg.SetBounds(GridLeft, GridTop, GridWidth, GridHeight);
    }
    // The check runs on this frame's Columns while the dialog's rows are still open to correction.
    dlg.OnOk = [this](TTableGridDlg* sender, int& ok) { TableGridOkClick(sender, ok); };
    dlg.SetCols(&Columns.ColList, &Columns.ColNames, &Columns.ColTypes, &Columns.ColInfos);
    dlg.SetDbColCount(Columns.StoredColCount);
    if (dlg.ShowModal() == mrOk) {
        // GetCols writes into copies, because MargeCols has to compare the rows with the untouched
        // model.
        TStringList names(Columns.ColNames), types(Columns.ColTypes), infos(Columns.ColInfos);
        dlg.GetCols(&names, &types, &infos);
        Columns.MargeCols(names, types, infos);
        RefreshLists();
        SelectInLists(Columns.CurColIndex);
        // The tabs still hold the values from before the grid. If they were not refreshed, the
        // next selection would store those old settings over the merged ones.
        ShowColInfo(Columns.CurColIndex);
    }
    // Kept whichever way the dialog was closed.
    GridLeft = dlg.Left();
    GridTop = dlg.Top();
    GridWidth = dlg.Width();
    GridHeight = dlg.Height();
}

void TTableColumnsFrame::TableGridOkClick(TObject* Sender, int& ok) {
    auto* dlg = dynamic_cast<TTableGridDlg*>(Sender);
    // Acceptance is the default. Corrections made below leave it at 1; a refused or repeated name
    // sets it to 0 and ends the check at that row.
    ok = 1;
    if (!dlg || !dlg->Grid) return;
    TMavoGrid* grid = dlg->Grid;
    TStringList passed;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
        int index = -1;
        AnsiString name, type, info;
        if (!dlg->GetFromRow(row, index, name, type, info)) continue;
        // Selected before any message, so that the user sees which row it is about.
        dlg->SelectRow(row);
        AnsiString text;
        // A changed name or type of a stored column is put back with a notice, both in the row and
        // in the local values, as the checks further down use them.
        if (Columns.IsStoredPos(index)) {
            if (name != Columns.ColNames[index]) {
                QvMessageBox(text.sprintf("カラム名を '%s' にすることはできません。", name.c_str()), "注意", MB_OK);
                name = Columns.ColNames[index];
                dlg->SetRowName(row, name);
            }
            if (type != Columns.ColTypes[index]) {
                QvMessageBox(text.sprintf("カラム '%s' の型を変更することはできません。", name.c_str()), "注意",
                             MB_OK);
                type = Columns.ColTypes[index];
                dlg->SetRowType(row, type);
            }
        } else if (!name.IsEmpty()) {
            // A column added earlier in this session is already in the list, so testing for
            // existing names would refuse its own unchanged name. The test is skipped for it, and
            // the passed list catches clashes between rows instead.
            const bool addedHere = index >= 0 && index < Columns.Count();
            const AnsiString typed = name;
            if (!Columns.CheckColName(name, !addedHere)) {
                ok = 0;
                return;
            }
            if (name != typed) dlg->SetRowName(row, name);
            // passed holds the names of the rows above, stored ones included: with the rows A, B,
            // A the third is refused.
            if (passed.IndexOf(name) >= 0) {
                QvMessageBox(text.sprintf("カラム '%s' が重複しています。", name.c_str()), "エラー", MB_OK);
                ok = 0;
                return;
            }
        }
        // Done after the type has been put right, so the rule is fitted to the type the column
        // will have. The user is told only when the text really changes.
        const AnsiString before = info;
        CTableColumns::CheckColInfo(type, info);
        if (info != before) {
            QvMessageBox(text.sprintf("カラム '%s' の値指定が修正されます。", name.c_str()), "注意", MB_OK);
            dlg->SetRowInfo(row, info);
        }
        // Rows without a name are left out, so several of them do not count as duplicates;
        // MargeCols takes an empty name as a deletion.
        if (!name.IsEmpty()) passed.Add(name);
    }
}

// ---- columns from a CSV file ---------------------------------------------------------------------------

void TTableColumnsFrame::CsvBtnClick() {
    // Works only in create mode and with a hook installed; a hook that returns false leaves the
    // columns unchanged.
    if (!createMode_ || !CsvColumnsHook) return;
    std::vector<TCsvColumn> columns;
    if (!CsvColumnsHook(window(), columns)) return;
    for (TCsvColumn& column : columns) {
        // A refused name skips that column and the rest go on. Each accepted name joins the list
        // at once, so a name repeated in the file is tested against its first occurrence.
        if (!Columns.CheckColName(column.Name, true)) continue;
        // Value types other than 1 and 2 become string.
        const char* type = column.DataType == 1 ? "int" : column.DataType == 2 ? "real" : "string";
        Columns.AddColumn(column.Name, type, column.Info);
    }
    RefreshLists();
}

int TTableColumnsFrame::GetItems4(TStringList* names, TStringList* types, TStringList* infos, TStringList* pairs) {
    // Edits on the tabs reach the model only when a column is stored, so the selected one is
    // stored before the lists are handed out.
    StoreColInfo(ListBox3->ItemIndex());
    return Columns.GetItems4(names, types, infos, pairs);
}
