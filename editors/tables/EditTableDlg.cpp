// The table definition editor.
#include "editors/tables/EditTableDlg.h"

#include <QFileDialog>
#include <QListWidget>

#include <algorithm>

#include "editors/columns/PlaceControls.h"
#include "editors/columns/ColNameRule.h"
#include "editors/columns/TableColumnsFrame.h"
#include "editors/folders/FolderAccess.h"
#include "editors/tables/TableDefCaps.h"
#include "folders/defs/RecordRights.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/handle/DbHandle.h"
#include "query/handle/DbUserModel.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "users/QvUser.h"
#include "vcl/QtText.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RichEdit.h"

// Edits a table's definition: names, data files, looks, columns, relations to other tables and
// access rights. The constructor builds the tabs around the columns frame, SetItems loads a table
// or the defaults for a new one, and FormShow finishes the setup. OKBtnClick decides whether the
// dialog may close, and GetItems or GetItems4 then writes the controls back into the table. Row r
// of the relation grid goes with entry r - 1 of JoinSubsts. The group list and the extra check
// boxes work on groupMasks_, one mask per list row, and all rights pass through ApplyRow and
// RowChecked.
bool TEditTableDlg::MultiFile = true;
// The mask bit of each access row except the last, in the order of kRowCaptions: row 3, 追加可 of the
// フォルダ band, is 0x02. The last row has no entry because it stands for OutputBits, which count the
// other way round.
const int TEditTableDlg::RowBits[RightRows - 1] = {0x20, 0x40, 0x80, 0x02, 0x04, 0x08, 0x10, 0x01};

namespace {

// The dialog's placement for the life of the process; top -321: none kept yet.
int gLeft = 0, gTop = -321, gWidth = 0, gHeight = 0, gPage = 0;

const TNameRuleTexts TableNameTexts = {"表名がありません。", "表名に %s は使えません。",
                                       "表名は %s になります。よろしいですか？", "表名 %s は、既に存在します。"};

// Item index of 表示切替 to the value of bits 16-19 and back (6 and 7 unused).
const int kViewValues[8] = {0, 1, 2, 3, 4, 5, 8, 9};
// Mask and shift describe the same four bits and have to change together. Item 6, グラフ, has the
// value 8 and is stored as 0x00080000.
constexpr uint32_t kViewMask = 0x000f0000;
constexpr int kViewShift = 16;

// Captions repeat, so the band tells them apart: rows 0 to 2 belong to 表定義, row 3 to フォルダ and rows
// 4 to 8 to レコード. The order has to stay in step with RowBits.
const char* const kRowCaptions[TEditTableDlg::RightRows] = {"読込可", "更新可", "削除可", "追加可", "読込可",
                                                           "更新可", "削除可", "追加可", "外部可"};
const char* const kBands[3] = {"表定義", "フォルダ", "レコード"};

// The flags are loaded and stored by item index, so the order of the items carries meaning; a new
// item in the middle would shift the values behind it.
TComboBox* MakeSelector(QWidget* parent, std::initializer_list<const char*> items, int x, int y) {
    auto* box = Place(new TComboBox(parent), x, y, 150, 24);
    box->setEditable(false);
    for (const char* item : items) box->AddItem(item);
    box->SetItemIndex(0);
    return box;
}

// Band captions and the nine row captions down the left of an access grid at x.
void RowCaptions(QWidget* parent, int x, int y) {
    // The step of 24 and the starting y have to match those of the check boxes the constructor
    // places beside these captions.
    for (int r = 0; r < TEditTableDlg::RightRows; ++r) {
        if (r == 0 || r == 3 || r == 4) MakeLabel(parent, kBands[r == 0 ? 0 : r == 3 ? 1 : 2], x, y + r * 24 + 4);
        MakeLabel(parent, kRowCaptions[r], x + 70, y + r * 24 + 4);
    }
}

// Reads back the pointer SetItems stored in the item as a number. The item merely refers to the
// child folder, so it is usable as long as that folder lives.
CRuleFolder* ItemFolder(QListWidgetItem* item) {
    return reinterpret_cast<CRuleFolder*>(item->data(Qt::UserRole).value<quintptr>());
}

}  // namespace

// Returns the mask with one row changed. The last row is inverted: ticking it clears OutputBits,
// unticking it sets them. From mask 0, ticking row 0 gives 0x20, while ticking the last row leaves
// 0.
int TEditTableDlg::ApplyRow(int mask, int row, bool checked) {
    if (row < RightRows - 1) return checked ? (mask | RowBits[row]) : (mask & ~RowBits[row]);
    return checked ? (mask & ~OutputBits) : (mask | OutputBits);
}

// Reverse of ApplyRow. For the last row one set bit of OutputBits is enough to show it unticked,
// so mask 0 reads as eight empty rows and a ticked ninth.
bool TEditTableDlg::RowChecked(int mask, int row) {
    if (row < RightRows - 1) return (mask & RowBits[row]) != 0;
    return (mask & OutputBits) == 0;
}

TEditTableDlg::TEditTableDlg(QWidget* owner) : TForm(owner) {
    TForm::SetCaption("表の編集");
    resize(600, 470);
    // The frame comes first because its page control also takes the tabs created below.
    Columns = Place(new TTableColumnsFrame(this), 4, 4, 592, 420);
    TPageControl* pages = Columns->PageControl1;

    // 全般
    GeneralTab = new TTabSheet(pages, "全般");
    pages->MovePage(GeneralTab, 0);
    MakeLabel(GeneralTab, "フォルダ名", 8, 12);
    Edit3 = Place(new TEdit(GeneralTab), 90, 8, 220, 24);
    MakeLabel(GeneralTab, "表名", 8, 42);
    Edit1 = Place(new TEdit(GeneralTab), 90, 38, 220, 24);
    // Stays read-only until FormShow lifts it.
    Edit1->setReadOnly(true);
    MakeLabel(GeneralTab, "ファイル名", 8, 72);
    // The memo and the one-line edit share one place, and MultiFile decides which is shown. Edit2
    // is used in both cases: with the memo in use, SyncEdit2 puts the first file name into it.
    Edit2Memo = Place(new TRichEdit(GeneralTab), 90, 68, 190, 60);
    Edit2 = Place(new TEdit(GeneralTab), 90, 68, 190, 24);
    Edit2->SetVisible(false);
    Button1 = Place(new TButton(GeneralTab), 284, 68, 26, 24);
    Button1->SetCaption("...");
    MakeLabel(GeneralTab, "アイコン 閉", 8, 140);
    Image0CB = Place(new TComboBox(GeneralTab), 90, 136, 90, 24);
    MakeLabel(GeneralTab, "開", 190, 140);
    Image1CB = Place(new TComboBox(GeneralTab), 210, 136, 100, 24);
    for (TComboBox* box : {Image0CB, Image1CB}) {
        box->setEditable(false);
        // Item 0 stands for image -1, so an item index is the image index plus one. SetIconList,
        // SetItems and GetItems rely on this.
        box->AddItem("省略値");
        box->SetItemIndex(0);
    }
    MakeLabel(GeneralTab, "文字色", 8, 172);
    ColorBox1 = Place(new TColorBox(GeneralTab), 90, 168, 220, 24);
    MakeLabel(GeneralTab, "背景色", 8, 204);
    ColorBox2 = Place(new TColorBox(GeneralTab), 90, 200, 220, 24);
    // A folder without colours of its own shows the tree's: "なし" is where a new table starts.
    for (TColorBox* box : {ColorBox1, ColorBox2}) {
        box->AddColor(clNone, TColorBox::NoColorName);
        box->SetSelected(clNone);
    }
    MakeLabel(GeneralTab, "表示切替", 8, 236);
    ComboBox30 = MakeSelector(GeneralTab, {"省略値", "検索", "検索カード", "集計", "集計カード", "伸縮", "グラフ",
                                           "グラフカード"}, 90, 232);
    ComboBox30a = MakeSelector(GeneralTab, {"省略値", "する", "しない"}, 90, 264);
    ComboBox31 = MakeSelector(GeneralTab, {"省略値", "通常", "転置"}, 90, 264);
    ComboBox31a = MakeSelector(GeneralTab, {"省略値", "する", "しない"}, 90, 264);
    for (TComboBox* hidden : {ComboBox30a, ComboBox31, ComboBox31a}) hidden->SetVisible(false);
    ListBox1Label = MakeLabel(GeneralTab, "下位フォルダの順序", 330, 12);
    ListBox1 = Place(new TListBox(GeneralTab), 330, 32, 240, 330);
    // The user sets the order by dragging. GetItems later reads the items from top to bottom, each
    // bringing its folder along in its data.
    ListBox1->setDragDropMode(QAbstractItemView::InternalMove);
    ListBox1->setDefaultDropAction(Qt::MoveAction);
    ListBox1->setAutoScroll(true);

    // The column tabs follow; then 関連付け
    RelationTab = new TTabSheet(pages, "関連付け");
    StringGrid1 = Place(new TStringGrid(RelationTab), 8, 8, 560, 200);
    StringGrid1->SetColCount(3);
    StringGrid1->SetRowCount(1);
    // Three data columns under one heading row, selected as whole rows; the heading row stays in place
    // (fixed) while relations are listed below it.
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(0);
    StringGrid1->SetScrollBars(ssNone);
    StringGrid1->SetOptions(StringGrid1->Options() << goRowSelect);
    // Each column as wide as the box below it, so that names and headings show whole.
    for (int c = 0; c < 3; ++c) StringGrid1->SetColWidths(c, 184);
    StringGrid1->SetCells(0, 0, "　　　　　　カラム");
    StringGrid1->SetCells(1, 0, "　　　　関連付ける表");
    StringGrid1->SetCells(2, 0, "　　　関連付けるカラム");
    MakeLabel(RelationTab, "カラム", 8, 220);
    ComboBox3 = Place(new TComboBox(RelationTab), 8, 240, 180, 24);
    MakeLabel(RelationTab, "関連付ける表", 196, 220);
    ComboBox1 = Place(new TComboBox(RelationTab), 196, 240, 180, 24);
    MakeLabel(RelationTab, "関連付けるカラム", 384, 220);
    ComboBox2 = Place(new TComboBox(RelationTab), 384, 240, 180, 24);
    // These boxes accept typed text, so a relation can name a table or column that is not in the
    // lists.
    for (TComboBox* box : {ComboBox3, ComboBox1, ComboBox2}) box->SetStyle(csDropDown);
    JoinCheckBox = Place(new TCheckBox(RelationTab), 8, 276, 420, 24);
    JoinCheckBox->SetCaption("関連付けの値が無い時は以下の文字列で代替");
    JoinEdit = Place(new TEdit(RelationTab), 8, 304, 300, 24);
    Button2 = Place(new TButton(RelationTab), 400, 340, 75, 25);
    Button2->SetCaption("決定");
    Button4 = Place(new TButton(RelationTab), 484, 340, 75, 25);
    Button4->SetCaption("削除");

    // アクセス制御
    AccessTab = new TTabSheet(pages, "アクセス制御");
    MakeLabel(AccessTab, "所有ユーザ", 8, 12);
    OwnerCombo = Place(new TComboBox(AccessTab), 90, 8, 160, 24);
    MakeLabel(AccessTab, "所有グループ", 270, 12);
    GroupCombo = Place(new TComboBox(AccessTab), 360, 8, 160, 24);
    AcClearBox = Place(new TCheckBox(AccessTab), 530, 8, 40, 24);
    AcClearBox->SetCaption("c");
    AcClearBox->SetVisible(false);
    RowCaptions(AccessTab, 8, 64);
    const char* const heads[3] = {"所有ユーザ", "所有グループ", "その他"};
    // The boxes are stored column by column, so index i is column i / RightRows and row i %
    // RightRows. Index 12 is column 1 (所有グループ), row 3. SetItems and GetItems split the index this
    // way, so the two loops cannot be swapped.
    for (int m = 0; m < 3; ++m) {
        MakeLabel(AccessTab, heads[m], 150 + m * 110, 44);
        for (int r = 0; r < RightRows; ++r)
            RightChecks.push_back(Place(new TCheckBox(AccessTab), 170 + m * 110, 64 + r * 24, 24, 22));
    }

    // 追加アクセス制御
    AccessExTab = new TTabSheet(pages, "追加アクセス制御");
    MakeLabel(AccessExTab, "グループ", 8, 8);
    GroupCLBox = Place(new TCheckListBox(AccessExTab), 8, 28, 200, 320);
    GroupNameLb = MakeLabel(AccessExTab, "", 230, 12);
    GroupNameLb->resize(200, 20);
    RowCaptions(AccessExTab, 230, 44);
    // One column for the group selected in the list, so here the index is the row itself.
    for (int r = 0; r < RightRows; ++r)
        ExtraChecks.push_back(Place(new TCheckBox(AccessExTab), 380, 44 + r * 24, 24, 22));

    OKBtn = Place(new TButton(this), 420, 436, 75, 25);
    OKBtn->SetCaption("OK");
    OKBtn->SetDefault(true);
    CancelBtn = Place(new TButton(this), 504, 436, 75, 25);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = mrCancel;

    // One data file per table: the one-line edit takes the memo's place.
    if (!MultiFile) {
        // MemoInUse asks MultiFile again later, so the flag must not change while a dialog exists;
        // otherwise the visible field and the one read would differ.
        Edit2Memo->SetVisible(false);
        Edit2->SetVisible(true);
    }

    OnShow = [this](TObject*) { FormShow(); };
    // OK sets the modal result by hand, after the checks have passed; a refused entry leaves the
    // dialog open with its contents. Cancel carries its result itself and skips the checks.
    OKBtn->OnClick = [this](TObject*) {
        if (OKBtnClick()) SetModalResult(mrOk);
    };
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button2->OnClick = [this](TObject*) { Button2Click(); };
    Button4->OnClick = [this](TObject*) { Button4Click(); };
    ComboBox1->OnChange = [this](TObject*) { SetColName(); };
    StringGrid1->OnClick = [this](TObject*) { StringGrid1Click(); };
    // Both signals lead to the same method, because the extra check boxes depend on which group is
    // selected and also on whether that group is ticked.
    QObject::connect(GroupCLBox, &QListWidget::currentRowChanged, [this](int) { GroupCLBoxClick(); });
    QObject::connect(GroupCLBox, &QListWidget::itemChanged, [this](QListWidgetItem*) { GroupCLBoxClick(); });
    for (TCheckBox* box : ExtraChecks) box->OnClick = [this](TObject*) { ReadCheck4Click(); };
    QObject::connect(pages, &QTabWidget::currentChanged, [this, pages](int) {
        TTabSheet* page = pages->ActivePage();
        // On the column tab Enter adds a column; elsewhere it means OK. Both buttons are switched
        // together so that one default remains.
        Columns->ColAddBtn->SetDefault(page == Columns->ColTab);
        OKBtn->SetDefault(page != Columns->ColTab);
        if (page == GeneralTab) Edit3->setFocus();
        if (page == Columns->ColTab) {
            // The selected column's name stands in the field; typing replaces it.
            Columns->ColNameEdit->setFocus();
            Columns->ColNameEdit->selectAll();
        }
    });

    if (gTop != -321) {
        setGeometry(gLeft, gTop, gWidth, gHeight);
        // Pages 0 to 3 are restored; a dialog closed on a later page opens on 全般 again.
        pages->SetActivePage(gPage < 4 ? pages->Pages(gPage) : GeneralTab);
    } else {
        pages->SetActivePage(GeneralTab);
    }
}

// Keeps the placement however the dialog was closed. Writing the real top over -321 is also what
// marks it as kept. The controls can still be read here, since Qt deletes child widgets in the
// base destructor, after this body.
TEditTableDlg::~TEditTableDlg() {
    gLeft = geometry().left();
    gTop = geometry().top();
    gWidth = width();
    gHeight = height();
    TPageControl* pages = Columns->PageControl1;
    gPage = 0;
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->Pages(i) == pages->ActivePage()) gPage = i;
}

// Null when there is no user model or it is of another type, so callers have to test it. SetItems
// then hides the access tabs and leaves editing allowed.
CQvUser* TEditTableDlg::User() const { return dynamic_cast<CQvUser*>(GetDbUserModel()); }

// Call this before SetItems: it refills both boxes and puts them back to 省略値, and SetItems can
// select an image only if its item is already there. A null list changes nothing.
void TEditTableDlg::SetIconList(TImageList* icons) {
    if (!icons) return;
    IconList = icons;
    for (TComboBox* box : {Image0CB, Image1CB}) {
        box->Clear();
        box->AddItem("省略値");
        for (int i = 0; i < icons->Count(); ++i) {
            box->AddItem("");
            box->setItemIcon(i + 1, icons->Icon(i));
        }
        box->SetItemIndex(0);
    }
}

// A null table means a new one: the general fields keep what the constructor gave them, the column
// lists stay empty, and owner, group and rights start from the current user.
void TEditTableDlg::SetItems(CRuleFolderTbl* table, CCapInfoList* columns) {
    TStringList names, types, infos, pairs;
    if (table) {
        TForm::SetCaption("表の編集 - " + table->Name);
        Edit1->SetText(table->TableName);
        // Kept so that OKBtnClick does not take the table's own, unchanged name for a duplicate.
        OrgTableName = table->TableName;
        TStringList files;
        files.SetText(table->FileName);
        // Runs backwards so that a deletion does not shift entries still to be looked at.
        for (int i = files.Count() - 1; i >= 0; --i)
            if (files.Strings(i).IsEmpty()) files.Delete(i);
        Edit2Memo->Clear();
        for (int i = 0; i < files.Count(); ++i) Edit2Memo->AddLine(files.Strings(i));
        Edit2->SetText(files.Count() > 0 ? files.Strings(0) : AnsiString());
        Edit3->SetText(table->Name);
        auto icon = [](TComboBox* box, int index) {
            // Image 2 selects item 3 and image -1 selects item 0. An index beyond the loaded icons
            // also shows 省略値, and GetItems then stores -1 for it.
            box->SetItemIndex(index + 1 < box->ItemCount() ? std::max(0, index + 1) : 0);
        };
        icon(Image0CB, table->CloseImage);
        icon(Image1CB, table->OpenImage);
        ColorBox1->SetSelected(table->FontColor);
        ColorBox2->SetSelected(table->BackColor);
        const uint32_t flags = table->ActionFlags;
        const int view = static_cast<int>((flags & kViewMask) >> kViewShift);
        int item = 0;
        // Looks the stored value up in kViewValues: 8 selects item 6. A value missing from the
        // table, such as 6, leaves item 0 selected.
        for (int i = 0; i < 8; ++i)
            if (kViewValues[i] == view) item = i;
        ComboBox30->SetItemIndex(item);
        auto two = [&](TComboBox* box, int shift) {
            // Each of these fields is two bits wide and the selectors have three items, so the
            // value 3 falls back to 省略値. With shift 20, flags of 0x00200000 give 2, 転置.
            const int v = static_cast<int>((flags >> shift) & 3);
            box->SetItemIndex(v == 3 ? 0 : v);
        };
        two(ComboBox31, 20);
        two(ComboBox30a, 28);
        two(ComboBox31a, 30);
        ListBox1->ClearItems();
        for (int i = 0; i < table->Children.Count(); ++i) {
            CRuleFolder* child = table->Children.Get(i);
            // Giving the list as parent adds the item to it and makes the list its owner.
            auto* item = new QListWidgetItem(ToQString(child->Name), ListBox1);
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(child)));
        }
        // Without a database handle the four lists stay empty and the frame is loaded with no
        // columns.
        if (CDbHandle* handle = table->GetDbHandle()) handle->GetCols4(table->TableName, &names, &types, &infos, &pairs);
    }
    Columns->LoadColumns(table ? table->TableName : AnsiString(), names, types, infos, pairs, table ? columns : nullptr);
    // Has to follow LoadColumns, since the names come from the frame's own list.
    ComboBox3->Clear();
    for (int i = 0; i < Columns->Columns.ColList.Count(); ++i) ComboBox3->AddItem(Columns->Columns.ColList.Strings(i));
    StringGrid1->SetRowCount(1);
    JoinSubsts.Clear();
    if (table) {
        ComboBox1->Clear();
        TList folders;
        if (table->Parent) table->Parent->GetTableFolderList(&folders);
        for (int i = 0; i < folders.Count(); ++i) {
            auto* other = static_cast<CRuleFolder*>(folders.Items(i));
            // The table itself is not offered as a partner. The folder goes along as the item's
            // object because SetColName needs it to list the columns.
            if (other != table) ComboBox1->AddObject(other->GetTableName(0), other);
        }
        // RelPairs holds two strings per relation, the own column and then "table.column"; row 2
        // is made of entries 2 and 3. The division drops a last entry without a partner.
        const int rows = table->RelPairs.Count() / 2;
        SetRelationRowCount(rows);
        for (int k = 1; k <= rows; ++k) {
            StringGrid1->SetCells(0, k, table->RelPairs.Strings(2 * k - 2));
            const AnsiString related = table->RelPairs.Strings(2 * k - 1);
            StringGrid1->SetCells(1, k, StoredTablePart(related));
            StringGrid1->SetCells(2, k, StoredColumnPart(related));
        }
        JoinSubsts = table->RelSubsts;
        while (JoinSubsts.Count() < rows) JoinSubsts.Add("0");
        CQvUser* user = User();
        // Without a user model editing is allowed. Otherwise the user needs the right to edit the
        // definition and, if the table has a handle, also the right to update its records. A
        // refusal disables OK, but the contents can still be viewed.
        bool allowed = !user || user->CheckAccess(table, kRightEditDefinition);
        if (allowed && user && table->GetDbHandle())
            allowed = user->CheckAccess(table->GetDbHandle(), table->TableName, kRightUpdateRecord);
        OKBtn->setEnabled(allowed);
    }

    CQvUser* user = User();
    if (user && user->GetValid()) {
        TStringList users, groups;
        user->GetAllUserName(&users);
        user->GetAllGroupName(&groups);
        OwnerCombo->Clear();
        GroupCombo->Clear();
        GroupCLBox->ClearItems();
        // Sized before the groups are ticked or selected, because both can run GroupCLBoxClick,
        // which uses the list row as index into this vector.
        groupMasks_.assign(static_cast<size_t>(groups.Count()), 0);
        for (int i = 0; i < users.Count(); ++i) OwnerCombo->AddItem(users.Strings(i));
        for (int i = 0; i < groups.Count(); ++i) {
            GroupCombo->AddItem(groups.Strings(i));
            GroupCLBox->AddItem(groups.Strings(i));
        }
        AnsiString owner, group;
        if (table) {
            table->GetOwnerId(owner);
            table->GetGroupId(group);
        } else {
            owner = user->GetUserId();
            group = user->GetGroupId();
        }
        OwnerCombo->SetText(owner.IsEmpty() ? AnsiString() : user->SearchUserName(owner));
        GroupCombo->SetText(group.IsEmpty() ? AnsiString() : user->SearchGroupName(group));
        int masks[3];
        // The null test comes first, so GetAccMode runs on a real table. When there are no stored
        // modes the user's defaults fill all three masks.
        if (!table || !table->GetAccMode(masks))
            for (int m = 0; m < 3; ++m) masks[m] = user->GetDefAccMode()[m];
        for (size_t i = 0; i < RightChecks.size(); ++i)
            RightChecks[i]->SetChecked(RowChecked(masks[i / RightRows], static_cast<int>(i % RightRows)));
        AnsiString extra;
        if (table && table->GetAccModeEx(extra)) {
            std::vector<bool> checked(groupMasks_.size(), false);
            // Fills the masks and, separately, the flags of the groups named in extra. The boxes
            // are ticked afterwards, when the handler that ticking sets off already finds the
            // loaded masks.
            CFolderAccess::ReadExtraRights(
                extra, [user](const AnsiString& id) { return user->SearchGroupName(id); }, groups, checked,
                groupMasks_);
            for (int g = 0; g < GroupCLBox->Count(); ++g)
                if (checked[static_cast<size_t>(g)]) GroupCLBox->SetChecked(g, true);
        }
        if (GroupCLBox->ItemIndex() < 0 && GroupCLBox->Count() > 0) GroupCLBox->SetItemIndex(0);
        // Called directly as well, since with an empty list or an unchanged selection no signal
        // would bring the extra check boxes up to date.
        GroupCLBoxClick();
        AcClearBox->SetVisible(table && user->AcClearOkay(table));
    } else {
        AccessTab->SetTabVisible(false);
        AccessExTab->SetTabVisible(false);
    }
    if (StringGrid1->RowCount() > 1) {
        // Row 0 is the heading, so the first relation is row 1; its values go into the fields
        // below the grid.
        StringGrid1->SetRow(1);
        StringGrid1Click();
    }
}

bool TEditTableDlg::Execute() { return ShowModal() == mrOk; }

void TEditTableDlg::FormShow() {
    Edit1->setReadOnly(false);
    // CreateMode is read here, so it has to be set before the dialog is shown. The list for
    // ordering subfolders is hidden when a table is being created.
    if (CreateMode) {
        TForm::SetCaption("表の作成");
        Columns->PageControl1->setTabText(Columns->PageControl1->indexOf(Columns->ColTab), ToQString("カラムの追加"));
        ListBox1->SetVisible(false);
        ListBox1Label->SetVisible(false);
    }
    Columns->SetCreateMode(CreateMode);
    // The order matters: no column is current while the first one is being selected, and the index
    // is taken over from the list once ListBox3Click has run.
    Columns->Columns.CurColIndex = -1;
    if (Columns->ListBox3->Count() > 0) {
        Columns->ListBox3->SetItemIndex(0);
        Columns->ListBox3Click(Columns->ListBox3);
    }
    Columns->Columns.CurColIndex = Columns->ListBox3->ItemIndex();
}

bool TEditTableDlg::MemoInUse() const { return MultiFile; }

void TEditTableDlg::SyncEdit2() {
    if (!MemoInUse()) return;
    AnsiString first;
    // Stops at the first line that is not blank: "", " a.oxr " gives "a.oxr". If all lines are
    // blank, Edit2 becomes empty, which OKBtnClick reports as a missing file name.
    for (int i = 0; i < Edit2Memo->LineCount() && first.IsEmpty(); ++i) first = Edit2Memo->Line(i).Trim();
    Edit2->SetText(first);
}

// The tests run from the encoding through the table name and file name to the columns. The first
// failure is reported and returns false, so the user sees one message at a time.
bool TEditTableDlg::OKBtnClick() {
    // Names are kept in Shift_JIS: a typed character it cannot hold is refused, naming it.
    const QString typed[] = {Edit1->text(), Edit3->text(), Edit2->text(), Edit2Memo->toPlainText(), JoinEdit->text()};
    for (const QString& text : typed)
        if (const char32_t bad = FirstCharWithoutCp932(text)) {
            PrintErr("文字 U+%04X はシフトJISで表せないため使えません。", static_cast<unsigned>(bad));
            return false;
        }
    AnsiString name = Edit1->Text();
    if (name.IsEmpty()) {
        PrintErr("表名がありません。");
        return false;
    }
    // The name can come back adjusted, so it is put into the field before the duplicate test,
    // which has to judge the final name.
    if (!CheckNameRule(name, TableNameTexts, nullptr)) return false;
    Edit1->SetText(name);
    // The test is skipped when no list of names was supplied.
    if (name != OrgTableName && TableNames && TableNames->IndexOf(name) >= 0) {
        PrintErr("表名 %s は、既に存在します。", name.c_str());
        return false;
    }
    SyncEdit2();
    if (Edit2->Text().IsEmpty()) {
        PrintErr("ファイル名がありません。");
        return false;
    }
    // Columns are required just for a data file that does not exist yet; a remote name or an
    // existing file passes without them.
    if (COxrValue::IsRemoteFile(Edit2->Text()) || FileExists(GetFileName())) return true;
    if (Columns->Columns.ListCount() > 0) return true;
    PrintErr("カラムがありません。");
    return false;
}

AnsiString TEditTableDlg::GetTableName() const { return Edit1->Text(); }

// Replaces the extension by .oxr or appends it: "a.b.csv" becomes "a.b.oxr" and "a" becomes
// "a.oxr". An empty name stays empty, so a missing file name can still be recognised.
AnsiString TEditTableDlg::GetOxrName(const AnsiString& name) {
    if (name.IsEmpty()) return name;
    const char* s = name.c_str();
    const int n = name.Length();
    int dot = -1;  // the last point after the last path separator
    for (int i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Two-byte characters are stepped over whole, because their second byte can equal a
        // backslash: 表 is 0x95 0x5C in Shift_JIS. Taken for a separator, it would discard a point
        // found before it.
        if (IsLeadByte(c) && i + 1 < n) {
            i += 2;
            continue;
        }
        // A point in a folder name does not begin an extension: "v1.2/data" becomes
        // "v1.2/data.oxr".
        if (c == '/' || c == '\\') dot = -1;
        if (c == '.') dot = i;
        ++i;
    }
    return dot < 0 ? name + ".oxr" : AnsiString(s, dot) + ".oxr";
}

AnsiString TEditTableDlg::GetFileName() {
    SyncEdit2();
    return GetOxrName(Edit2->Text());
}

// Returns one name per line in the form SetItems splits again. Lines "a", "", "b.csv" give "a.oxr"
// and "b.oxr" joined by CR LF; with the one-line edit there is a single name.
AnsiString TEditTableDlg::GetFileNames() {
    if (!MemoInUse()) return GetFileName();
    AnsiString out;
    for (int i = 0; i < Edit2Memo->LineCount(); ++i) {
        const AnsiString line = Edit2Memo->Line(i).Trim();
        if (line.IsEmpty()) continue;
        if (!out.IsEmpty()) out += "\r\n";
        out += GetOxrName(line);
    }
    return out;
}

void TEditTableDlg::Button1Click() {
    const QString filter = ToQString("MavoDB データファイル (*.oxr)") + " (*.oxr)";
    const QString title = ToQString("表のデータファイル名の指定");
    QStringList chosen;
    if (MemoInUse())
        chosen = QFileDialog::getOpenFileNames(this, title, QString(), filter, nullptr, QFileDialog::DontConfirmOverwrite);
    else
        chosen.append(QFileDialog::getOpenFileName(this, title, QString(), filter));
    // A cancelled single-file dialog returns an empty string; removing it lets both modes leave
    // through the same test.
    chosen.removeAll(QString());
    if (chosen.isEmpty()) return;
    if (!MemoInUse()) {
        Edit2->SetText(ToAnsi(chosen.front()));
        return;
    }
    for (const QString& file : chosen) {
        const AnsiString f = ToAnsi(file);
        bool known = false;
        // Compares the whole line as it stands, so a file already listed with exactly this path is
        // not added twice.
        for (int i = 0; i < Edit2Memo->LineCount(); ++i) known = known || Edit2Memo->Line(i) == f;
        if (!known) Edit2Memo->AddLine(f);
    }
    Edit2->SetText(Edit2Memo->LineCount() > 0 ? Edit2Memo->Line(0) : AnsiString());
}

int TEditTableDlg::RelationRows() const { return StringGrid1->RowCount() - 1; }

// The heading row is fixed whenever relation rows follow it (a grid keeps a scrolling row).
void TEditTableDlg::SetRelationRowCount(int rows) {
    // Read before the row count changes, then brought back into the relation rows: after the last
    // of three relations is deleted, row 3 becomes 2. With no relations there is no valid range,
    // hence the test.
    const int row = StringGrid1->Row();
    StringGrid1->SetRowCount(1 + rows);
    StringGrid1->SetFixedRows(rows > 0 ? 1 : 0);
    if (rows > 0) StringGrid1->SetRow(std::clamp(row, 1, rows));
}

// Refills the column choices for the table named in ComboBox1. A typed name that matches no item
// leaves the list empty; at the first match the folder kept with the item supplies the names.
void TEditTableDlg::SetColName() {
    ComboBox2->Clear();
    const AnsiString text = ComboBox1->Text();
    for (int i = 0; i < ComboBox1->ItemCount(); ++i) {
        if (ComboBox1->Items(i) != text) continue;
        TStringList names;
        TableColumnNames(static_cast<CRuleFolder*>(ComboBox1->Objects(i)), &names);
        for (int c = 0; c < names.Count(); ++c) ComboBox2->AddItem(names.Strings(c));
        return;
    }
}

void TEditTableDlg::StringGrid1Click() {
    const int r = StringGrid1->Row();
    // A click on the heading row leaves the fields as they are.
    if (r < 1 || r > RelationRows()) return;
    ComboBox3->SetText(StringGrid1->Cells(0, r));
    ComboBox1->SetText(StringGrid1->Cells(1, r));
    // Runs between the two assignments because it looks at the table name just set and clears
    // ComboBox2, which receives the stored column afterwards.
    SetColName();
    ComboBox2->SetText(StringGrid1->Cells(2, r));
    while (JoinSubsts.Count() < r) JoinSubsts.Add("0");
    const AnsiString entry = JoinSubsts.Strings(r - 1);
    // The first character of an entry is the switch, the rest the substitute text: "1abc" shows a
    // ticked box and "abc". AnsiString counts from 1, so the text starts at 2. A text after "0" is
    // kept and shown too.
    JoinCheckBox->SetChecked(!entry.IsEmpty() && entry[1] != '0');
    JoinEdit->SetText(entry.IsEmpty() ? AnsiString() : entry.SubString(2, entry.Length()));
}

void TEditTableDlg::Button2Click() {
    const AnsiString own = ComboBox3->Text(), table = ComboBox1->Text(), column = ComboBox2->Text();
    // A relation needs all three parts; with one missing nothing is changed.
    if (own.IsEmpty() || table.IsEmpty() || column.IsEmpty()) return;
    const AnsiString entry = AnsiString(JoinCheckBox->Checked() ? "1" : "0") + JoinEdit->Text();
    while (JoinSubsts.Count() < RelationRows()) JoinSubsts.Add("0");
    // Own column and related table together identify a relation. If the pair is already listed,
    // its related column and substitute are replaced and no second row is made.
    for (int r = 1; r <= RelationRows(); ++r)
        if (StringGrid1->Cells(0, r) == own && StringGrid1->Cells(1, r) == table) {
            StringGrid1->SetCells(2, r, column);
            JoinSubsts.Put(r - 1, entry);
            return;
        }
    // The heading is row 0, so the current row count is the index of the new row: with two
    // relations it is 3, and the grid grows to four rows.
    const int r = StringGrid1->RowCount();
    SetRelationRowCount(r);
    StringGrid1->SetCells(0, r, own);
    StringGrid1->SetCells(1, r, table);
    StringGrid1->SetCells(2, r, column);
    JoinSubsts.Add(entry);
}

void TEditTableDlg::Button4Click() {
    const int r = StringGrid1->Row();
    if (RelationRows() < 1 || r < 1 || r > RelationRows()) return;
    if (r - 1 < JoinSubsts.Count()) JoinSubsts.Delete(r - 1);
    // Moves the following rows up by one and then cuts off the last, now doubled row. Deleting row
    // 2 of 4 copies 3 to 2 and 4 to 3 and leaves three relations.
    for (int k = r; k < RelationRows(); ++k)
        for (int c = 0; c < 3; ++c) StringGrid1->SetCells(c, k, StringGrid1->Cells(c, k + 1));
    SetRelationRowCount(RelationRows() - 1);
}

void TEditTableDlg::GroupCLBoxClick() {
    const int g = GroupCLBox->ItemIndex();
    const bool on = g >= 0 && g < GroupCLBox->Count() && GroupCLBox->Checked(g);
    // Has to come before the boxes change: ReadCheck4Click writes to groupMasks_ while this label
    // is enabled. With it disabled, showing blank rights for an unticked group cannot overwrite
    // that group's mask, which returns when the group is ticked again.
    GroupNameLb->setEnabled(on);
    GroupNameLb->SetCaption(on ? GroupCLBox->Items(g) : AnsiString());
    // Copied before the boxes are set, so that a handler running meanwhile cannot alter what the
    // loop shows. The 0 for an unticked group shows the ninth box ticked, since that row is
    // inverted.
    const int mask = on ? groupMasks_[static_cast<size_t>(g)] : 0;
    for (int r = 0; r < RightRows; ++r) {
        ExtraChecks[static_cast<size_t>(r)]->SetChecked(RowChecked(mask, r));
        ExtraChecks[static_cast<size_t>(r)]->setEnabled(on);
    }
}

void TEditTableDlg::ReadCheck4Click() {
    const int g = GroupCLBox->ItemIndex();
    if (!GroupNameLb->isEnabled() || g < 0 || g >= static_cast<int>(groupMasks_.size())) return;
    int mask = 0;
    // Built from 0 out of the nine boxes, so bits no row stands for are dropped; the three main
    // masks in GetItems start from stored values instead.
    for (int r = 0; r < RightRows; ++r) mask = ApplyRow(mask, r, ExtraChecks[static_cast<size_t>(r)]->Checked());
    groupMasks_[static_cast<size_t>(g)] = mask;
}

// Call this after OKBtnClick has accepted the entries; table must not be null. An edited table
// must be the one given to SetItems, because the list items hold pointers to that table's
// children.
void TEditTableDlg::GetItems(CRuleFolderTbl* table, TStringList* names) {
    table->TableName = Edit1->Text();
    table->FileName = GetFileNames();
    table->Name = Edit3->Text();
    // Item 3 gives image 2; item 0, or no selection, gives -1.
    table->CloseImage = std::max(0, Image0CB->ItemIndex()) - 1;
    table->OpenImage = std::max(0, Image1CB->ItemIndex()) - 1;
    table->FontColor = ColorBox1->Selected();
    table->BackColor = ColorBox2->Selected();
    // Only the shown selector is written: the hidden ones keep the bits the main window stores its view
    // state in.
    const int view = ComboBox30->ItemIndex();
    if (view >= 0)
        table->ActionFlags = (table->ActionFlags & ~kViewMask) | (static_cast<uint32_t>(kViewValues[view]) << kViewShift);

    names->Clear();
    TStringList types, infos, pairs;
    // Here the column names are what counts; the other three lists are discarded, and GetItems4 is
    // the way to obtain them.
    Columns->Columns.GetItems4(names, &types, &infos, &pairs);

    const int children = std::min(ListBox1->count(), table->Children.Count());
    // The folders are taken from the list items, not from Children, so a position already
    // overwritten is not read again. The smaller of the two counts keeps both sides in range.
    for (int p = 0; p < children; ++p) table->Children.SetItem(p, ItemFolder(ListBox1->item(p)));

    table->RelPairs.Clear();
    for (int r = 1; r <= RelationRows(); ++r) {
        table->RelPairs.Add(StringGrid1->Cells(0, r));
        // Joined with a point, the form StoredTablePart and StoredColumnPart take apart in
        // SetItems.
        table->RelPairs.Add(StringGrid1->Cells(1, r) + "." + StringGrid1->Cells(2, r));
    }
    while (JoinSubsts.Count() < RelationRows()) JoinSubsts.Add("0");
    table->RelSubsts = JoinSubsts;

    CQvUser* user = User();
    const bool valid = user && user->GetValid();
    if (AcClearBox->isVisible() && AcClearBox->Checked()) {
        table->SetAcTableId2(AnsiString());
        table->SetOwnerId2(AnsiString());
        table->SetGroupId2(AnsiString());
        return;
    }
    const AnsiString owner = valid ? user->SearchUserId(OwnerCombo->Text()) : AnsiString();
    const AnsiString group = valid ? user->SearchGroupId(GroupCombo->Text()) : AnsiString();
    table->SetAcTableId(valid ? user->GetAcTableId() : AnsiString());
    table->SetOwnerId(owner);
    table->SetGroupId(group);
    // Rights are written when both owner and group are known. Without a valid user both ids are
    // empty, so this return also protects the uses of user below.
    if (owner.IsEmpty() || group.IsEmpty()) return;
    int masks[3];
    // Starts from the stored masks, or the defaults if there are none, so bits that no row stands
    // for survive the edit.
    if (!table->GetAccMode(masks))
        for (int m = 0; m < 3; ++m) masks[m] = user->GetDefAccMode()[m];
    for (size_t i = 0; i < RightChecks.size(); ++i)
        masks[i / RightRows] = ApplyRow(masks[i / RightRows], static_cast<int>(i % RightRows), RightChecks[i]->Checked());
    table->SetAccMode(masks);
    AnsiString extra;
    for (int g = 0; g < GroupCLBox->Count(); ++g) {
        if (!GroupCLBox->Checked(g)) continue;
        if (!extra.IsEmpty()) extra += ",";
        // Each ticked group is written as id=mask in decimal, separated by commas: masks 0x20 and
        // 0x03 for ids a and b give "a=32,b=3". The step through unsigned keeps a mask with its
        // top bit set from being sign-extended in a wider long.
        extra += user->SearchGroupId(GroupCLBox->Items(g)) + "=" +
                 AnsiString(static_cast<unsigned long>(static_cast<unsigned>(groupMasks_[static_cast<size_t>(g)])));
    }
    if (!extra.IsEmpty()) table->SetAccModeEx(extra);
}

// Writes the table first and then collects the full column description. names is passed to both
// steps, and the result is that of the frame.
int TEditTableDlg::GetItems4(CRuleFolderTbl* table, TStringList* names, TStringList* types, TStringList* infos,
                             TStringList* pairs) {
    GetItems(table, names);
    return Columns->GetItems4(names, types, infos, pairs);
}
