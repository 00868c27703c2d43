// The display-format editor: the column list of descriptor copies, the settings panel, the other-table
// candidates, extension columns, reordering by dragging and writing back.
#include "editors/columns/FormCapEdit.h"

#include <QAbstractSpinBox>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidgetItem>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "editors/columns/CapEditRules.h"
#include "editors/columns/CapGridDlg.h"
#include "editors/formula/EditFormulaDlg.h"
#include "editors/formula/EditorBoxes.h"
#include "folders/defs/RuleFolder.h"
#include "query/handle/DbUserModel.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/Keys.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/SpeedButton.h"
#include "vcl/controls/UpDown.h"

// The placement remembered for the process, shared with the derived summary editor: -321 means none.
static int sv_left = 0;
// The constructor tests this one value for the marker; the left, width and height are used only
// once the destructor has stored all four.
static int sv_top = -321;
static int sv_wid = 0;
static int sv_hei = 0;
// The height of the help panel at the last close, from which the constructor tells whether the
// help was folded.
static int sv_bitbtn1_parent_height = -321;
// Used up by the next FormShow, which sets it back to the marker.
static int sv_clb_wid = -321;

namespace {

constexpr int NoneSaved = -321;
constexpr int RowHeight = 26;
constexpr int CaptionLeft = 6;
constexpr int ControlLeft = 96;
// The buttons of a question with Yes, No and Cancel, and the id of Cancel (QvMessageBox's button sets).
constexpr int YesNoCancel = 3;
constexpr int CancelId = 2;
const char* const ExtTable = "__拡張項目__";
const char* const SumTable = "__集計表__";

// Where the grid editor of 一覧編集 was last; wid -999 means none.
int grid_wid = -999, grid_hei = 0, grid_left = 0, grid_top = 0;

// The descriptor pointer travels as an integer in the item's user data. A missing item, or one
// without data, gives null.
CCapInfo* ItemCap(const QListWidgetItem* item) {
    return item ? reinterpret_cast<CCapInfo*>(item->data(Qt::UserRole).value<qulonglong>()) : nullptr;
}

// The item does not own the descriptor: deleting an item leaves it alive, so whoever removes an
// item must also free the descriptor or pass it on.
void SetItemCap(QListWidgetItem* item, CCapInfo* cap) {
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(reinterpret_cast<qulonglong>(cap)));
}

TLabel* NewLabel(QWidget* parent, const char* caption, int left, int top) {
    auto* label = new TLabel(parent);
    label->SetCaption(caption);
    label->move(left, top);
    label->AdjustBounds();
    return label;
}

// The order of the items matters: SetEdit and GetEdit work with the index, where 0 is the first
// text, such as する or 許可.
TComboBox* NewChoice(QWidget* parent, std::initializer_list<const char*> items, int left, int top) {
    auto* combo = new TComboBox(parent);
    combo->setEditable(false);
    for (const char* item : items) combo->AddItem(item);
    combo->SetItemIndex(0);
    combo->SetBounds(left, top, 90, 22);
    return combo;
}

TUpDown* NewSpin(QWidget* parent, int least, int greatest, int left, int top, int width) {
    auto* spin = new TUpDown(parent);
    spin->SetRange(least, greatest);
    spin->SetBounds(left, top, width, 22);
    return spin;
}

// The table part of a stored name: the text before its first "."; empty without one.
AnsiString TableOf(const AnsiString& name) {
    // Pos counts from 1, so "a.b" gives 2 and the table "a". A name that starts with the point
    // gives an empty table, like one without a point.
    const int dot = name.Pos(".");
    return dot > 1 ? name.SubString(1, dot - 1) : AnsiString();
}

using namespace CapEditRules;

}  // namespace

TFormCapEdit::TFormCapEdit(QWidget* owner) : TForm(owner) {
    SetCaption("表示書式設定");
    setMinimumSize(380, 300);
    resize(600, 568);

    CheckListBox1 = new TCheckListBox(this);
    Button5 = new TButton(this);
    Button5->SetCaption("一覧編集");
    FreeColBtn = new TButton(this);
    FreeColBtn->SetCaption("拡張カラム");
    OKBtn = new TButton(this);
    OKBtn->SetCaption("OK");
    OKBtn->SetDefault(true);
    Button4 = new TButton(this);
    Button4->SetCaption("キャンセル");
    Button4->SetCancel(true);
    Button4->ModalResult = mrCancel;
    ApplyBtn = new TButton(this);
    ApplyBtn->SetCaption("適用");
    PageControl1 = new TPageControl(this);
    TabDisplay = new TTabSheet(PageControl1, "検索表示");
    TabOther = new TTabSheet(PageControl1, "他の表");
    // The panels are built before the handlers are set, since the handlers and the layout code use
    // Memo5, ScrollBox1 and Label9.
    BuildPanel();
    BuildOther();

    PopupMenu1 = new TPopupMenu;
    N1 = new TMenuItem;
    N1->SetCaption("拡張カラムの削除");
    N1->OnClick = [this](TObject*) { N1Click(); };
    PopupMenu1->Items()->Add(N1);
    PopupMenu1->OnPopup = [this](TObject*) { PopupMenu1Popup(); };
    CheckListBox1->PopupMenu = PopupMenu1;

    // Loading is set while code moves the selection or rebuilds the list. Without the test those
    // changes would read the panel back into a descriptor halfway through.
    QObject::connect(CheckListBox1, &QListWidget::currentRowChanged, this, [this](int) {
        if (!Loading) CheckListBox1Click();
    });
    CheckListBox1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        CheckListBox1MouseDown(button == mbRight, x, y);
    };
    CheckListBox1->OnDragOver = [this](TObject*, TObject*, int, int y, TDragState, bool& accept) {
        accept = CheckListBox1DragOver(y);
    };
    CheckListBox1->OnDragDrop = [this](TObject*, TObject*, int, int y) {
        // Looks up the row at a fixed x near the left edge, so the height alone decides. Below the
        // last entry there is no row, and the drop is ignored.
        const int to = CheckListBox1->indexAt(QPoint(4, y)).row();
        if (to >= 0) CheckListBox1DragDrop(to);
    };
    OnDragOver = [this](TObject*, TObject*, int x, int y, TDragState, bool& accept) {
        // The form itself refuses the drop; it uses the movement to scroll the list while the
        // pointer is above or below it.
        accept = false;
        FormDragOver(CheckListBox1->viewport()->mapFrom(this, QPoint(x, y)).y());
    };
    Memo5->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
    Memo5->OnDragDrop = [this](TObject*, TObject*, int, int) { Memo5DragDrop(); };
    CheckListBox1->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        unsigned short k = key;
        CheckListBox1KeyDown(k, shift.Contains(ssShift));
        key = k;
    };
    Button5->OnClick = [this](TObject*) { Button5Click(); };
    FreeColBtn->OnClick = [this](TObject*) { FreeColBtnClick(); };
    OKBtn->OnClick = [this](TObject*) { Button3Click(true); };
    ApplyBtn->OnClick = [this](TObject*) { Button3Click(false); };
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { RefGridParent.Release(); };
    // The wheel anywhere over the settings goes to FormMouseWheel first: it scrolls the settings, and a
    // drop-down list or number box under the pointer does not take it as a change of its value.
    ScrollBox1->viewport()->installEventFilter(this);
    // Covers the widgets that exist now, so a control added to the settings later needs its own
    // filter and focus policy.
    for (QWidget* child : ScrollBox1->findChildren<QWidget*>()) {
        child->installEventFilter(this);
        // A list or number box takes the focus by a click or Tab, not by the wheel passing over it.
        if (qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child))
            child->setFocusPolicy(Qt::StrongFocus);
    }
    // The whole layout follows from the list's width and the form's size. At 600 by 568 with a
    // list of 170, the pages start at 182 and are 412 wide.
    OnResize = [this](TObject*) {
        const int w = width(), h = height();
        const int listWidth = CheckListBox1->width();
        CheckListBox1->SetBounds(6, 6, listWidth, h - 48);
        PageControl1->SetBounds(listWidth + 12, 6, std::max(w - listWidth - 18, 100), h - 48);
        int left = 6;
        for (TButton* button : {FreeColBtn, Button5}) {
            button->SetBounds(left, h - 36, 84, 26);
            left += 90;
        }
        left = w - 6;
        // Placed from the right edge inwards: at a width of 600 the buttons start at 510, 420 and
        // 330, so OK is the leftmost.
        for (TButton* button : {ApplyBtn, Button4, OKBtn}) {
            left -= 84;
            button->SetBounds(left, h - 36, 80, 26);
            left -= 6;
        }
        ScrollBox1Resize();
    };
    CheckListBox1->SetWidth(170);

    CurCap = nullptr;
    CapList = nullptr;
    if (sv_top != NoneSaved) {
        SetBounds(sv_left, sv_top, sv_wid, sv_hei);
        // The help is built open, so one click folds it. An open panel is 21 higher than the top
        // of the last line, a folded one ends above that top.
        if (sv_bitbtn1_parent_height <= Label9->Top()) BitBtn1Click();
    }
}

TFormCapEdit::~TFormCapEdit() {
    // The lists outlive this body: they must not call back while they go.
    Loading = true;
    QObject::disconnect(CheckListBox1, nullptr, this, nullptr);
    // The placement is stored however the form was closed.
    sv_left = x();
    sv_top = y();
    sv_wid = width();
    sv_hei = height();
    sv_bitbtn1_parent_height = Panel4->Height();
    // With the pages hidden the list's width is not worth remembering, so the earlier value stays.
    if (!PageControl1->isHidden()) sv_clb_wid = CheckListBox1->Width();
    CurCap = nullptr;
    // The entries hold plain pointers to descriptor copies, so the copies are freed here while the
    // items can still be reached.
    for (int i = 0; i < CheckListBox1->Count(); ++i) FreeCap(EntryCap(i));
    ClearCandidates();
    // Created without an owner, so it has to be deleted here.
    delete PopupMenu1;
}

void TFormCapEdit::BuildPanel() {
    ScrollBox1 = new TScrollBox(TabDisplay);
    ScrollBox1->SetAlign(alClient);
    QWidget* box = ScrollBox1->Content();
    Panel4 = new TPanel(box);
    Panel4->SetBevelOuter(bvNone);
    const char* const help[] = {
        "フォルダ毎に検索タブで表示する書式の設定ができます。",
        "■カラムの表示／非表示",
        "左のカラム一覧の先頭のチェックを外したカラムは表示されません。",
        "■カラムの並びの変更",
        "左のカラム一覧で目的のカラムをドラッグして移動したい場所でドロップします。",
        "■各カラムの書式変更",
        "左のカラム一覧から変更したいカラムを選択後、下記の書式を変更します。",
    };
    int top = 4, right = 400;
    for (const char* line : help) {
        // Label9 is overwritten on each pass and ends as the last help line. Its position later
        // gives the height of the open panel.
        Label9 = NewLabel(Panel4, line, 28, top);
        right = std::max(right, Label9->Left() + Label9->Width() + 9);
        top += 17;
    }
    BitBtn1 = new TSpeedButton(Panel4);
    BitBtn1->SetCaption("▲");
    BitBtn1->SetHint("詳しい説明の表示/非表示");
    BitBtn1->SetShowHint(true);
    BitBtn1->SetBounds(4, 2, 20, 20);
    BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
    // As wide as its longest line: the scroll box scrolls to the rest rather than the line being cut.
    Panel4->SetBounds(0, 0, right, Label9->Top() + 21);

    Panel5 = new TPanel(box);
    Panel5->SetBevelOuter(bvNone);
    Panel5->SetBounds(0, Panel4->Height() + 6, 400, 600);
    QWidget* p = Panel5;
    // The running top of the current row: caption writes at it and next moves it down by
    // RowHeight, so the order of the calls is the order on the screen.
    int row = 4;
    auto caption = [&](const char* text) { NewLabel(p, text, CaptionLeft, row + 3); };
    auto next = [&] { row += RowHeight; };

    // A name row: its box with the note beneath it.
    auto nameRow = [&](const char* text, const char* note) {
        caption(text);
        auto* edit = new TEdit(p);
        edit->SetBounds(ControlLeft, row, 180, 22);
        next();
        // next has already moved the row on, so the note sits just under the box; the 14 added
        // below make room for it.
        NewLabel(p, note, ControlLeft, row - 4);
        row += 14;
        return edit;
    };
    Edit1 = nameRow("カラム名", "拡張カラムのみ変更可、表作成時のカラム名は変更不可");
    Edit2 = nameRow("見出し名", "表示の際の名前で表作成時のカラム名と別の名でも可");
    caption("位置揃え");
    ComboAlign = NewChoice(p, {"左", "中央", "右"}, ControlLeft, row);
    next();
    caption("型");
    ComboType = NewChoice(p, {"文字列", "整数", "実数"}, ControlLeft, row);
    NewLabel(p, "小数点以下桁数", ControlLeft + 98, row + 3);
    // Starts at -1 because 0 is a real count of decimals and a negative one means no number
    // picture.
    UpDown2a = NewSpin(p, -1, 99, ControlLeft + 190, row, 56);
    UpDown2a->SetPosition(-1);
    next();
    caption("カンマ表示");
    ComboComma = NewChoice(p, {"する", "しない"}, ControlLeft, row);
    next();
    caption("文字色");
    FontColorBox = new TColorBox(p);
    next();
    caption("背景色");
    BackColorBox = new TColorBox(p);
    // row is the background colour's row at this point, so one row back is the font colour's. The
    // loop places both boxes from there.
    int colourRow = row - RowHeight;
    for (TColorBox* colours : {FontColorBox, BackColorBox}) {
        colours->AddColor(clNone, TColorBox::NoColorName);
        colours->setMaxVisibleItems(16);
        colours->SetSelected(clNone);
        colours->SetBounds(ControlLeft, colourRow, 120, 22);
        NewLabel(p, "（指定しない時は clNone）", ControlLeft + 126, colourRow + 3);
        colourRow += RowHeight;
    }
    next();
    caption("罫線表示");
    ComboBorder = NewChoice(p, {"する", "しない"}, ControlLeft, row);
    next();
    caption("同上表示");
    ComboDitto = NewChoice(p, {"する", "しない"}, ControlLeft, row);
    NewLabel(p, "同上記号", ControlLeft + 98, row + 3);
    Edit4a = new TEdit(p);
    Edit4a->SetBounds(ControlLeft + 156, row, 60, 22);
    next();
    caption("内容の編集");
    ComboEditable = NewChoice(p, {"許可", "禁止"}, ControlLeft, row);
    NewLabel(p, "（データ編集時などカラムの内容変更の際", ControlLeft + 98, row - 4);
    NewLabel(p, "それを認めるか否かの設定）", ControlLeft + 98, row + 10);
    next();
    caption("入力支援");
    ComboAssist = NewChoice(p, {"する", "しない"}, ControlLeft, row);
    NewLabel(p, "（データ編集時の入力支援）", ControlLeft + 98, row + 3);
    next();
    caption("文書扱い");
    ComboDocument = NewChoice(p, {"する", "しない"}, ControlLeft, row);
    NewLabel(p, "（内容を文書のファイル名と見做し", ControlLeft + 98, row - 4);
    NewLabel(p, "メニューから開けるようにする）", ControlLeft + 98, row + 10);
    next();
    caption("ソート");
    NewLabel(p, "順序", ControlLeft, row + 3);
    UpDown3a = NewSpin(p, 0, 99, ControlLeft + 32, row, 50);
    NewLabel(p, "(ソートしない時は 0)", ControlLeft + 88, row + 3);
    next();
    NewLabel(p, "向き", ControlLeft, row + 3);
    ComboSortDir = NewChoice(p, {"昇順", "降順"}, ControlLeft + 32, row);
    NewLabel(p, "種類", ControlLeft + 130, row + 3);
    ComboBox2a = NewChoice(p, {"なし", "曜日", "IPアドレス", "ドメイン名"}, ControlLeft + 162, row);
    next();
    caption("非数値記号");
    Edit7 = new TEdit(p);
    Edit7->SetBounds(ControlLeft, row, 90, 22);
    next();
    caption("表示幅");
    UpDown1a = NewSpin(p, 0, 9999, ControlLeft, row, 80);
    UpDown1a->setGroupSeparatorShown(true);
    next();
    caption("縦書き見出し");
    ComboVertical = NewChoice(p, {"自動", "しない"}, ControlLeft, row);
    NewLabel(p, "（カラム幅が狭い時、縦書きにする）", ControlLeft + 98, row + 3);
    next();
    FormulaBtn = new TButton(p);
    FormulaBtn->SetCaption("式");
    FormulaBtn->SetBounds(CaptionLeft, row, 40, 24);
    FormulaBtn->OnClick = [this](TObject*) { FormulaBtnClick(); };
    Memo5 = new TMemo(p);
    Memo5->SetWordWrap(false);
    Memo5->SetBounds(ControlLeft, row, 260, 80);
    // Set after the box is built; during loading Edit1Change is held off by Loading.
    Edit1->OnChange = [this](TObject*) { Edit1Change(); };
    ScrollBox1->OnResize = [this](TObject*) { ScrollBox1Resize(); };
}

void TFormCapEdit::BuildOther() {
    QWidget* s = TabOther;
    const char* const help[] = {
        "表示書式にはフォルダが所属する表のカラムだけでなく、",
        "他表のカラム、拡張カラム、集計表のカラムを含めることができます。",
        "■関連付けのある表だけを対象とする時は以下をチェックします。",
    };
    int top = 6;
    for (const char* line : help) {
        NewLabel(s, line, 6, top);
        top += 17;
    }
    CheckBox1 = new TCheckBox(s);
    CheckBox1->SetCaption("表一覧には関連付けのある表だけを表示する");
    CheckBox1->SetBounds(16, top, 320, 20);
    CheckBox1->OnClick = [this](TObject*) { CheckBox1Click(); };
    top += 24;
    for (const char* line : {"■表一覧からカラム一覧に表示する対象を選びます。",
                             "■表示書式に追加する時は、下の一覧から追加するカラムを選択し",
                             "【＜＝＝】ボタンをクリックします。",
                             "■表示書式から削除する時は、左の一覧から削除するカラムを選択し",
                             "【＝＝＞】ボタンをクリックします。"}) {
        NewLabel(s, line, 6, top);
        top += 17;
    }
    PanelSource = new TPanel(s);
    // The panel stays hidden, but its two buttons hold the choice between related and all tables.
    // CheckBox1 is what the user sees of it.
    PanelSource->setVisible(false);
    SpeedButton1 = new TSpeedButton(PanelSource);
    SpeedButton1->SetCaption("関連付");
    SpeedButton2 = new TSpeedButton(PanelSource);
    SpeedButton2->SetCaption("全部");
    // Sharing one group makes the two exclude each other, so testing SpeedButton1 alone is enough.
    SpeedButton1->SetGroupIndex(1);
    SpeedButton2->SetGroupIndex(1);
    SpeedButton1->SetDown(true);
    SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this](TObject*) { SpeedButton1Click(); };
    top += 4;
    NewLabel(s, "表一覧", 60, top + 3);
    ComboBox1 = new TComboBox(s);
    ComboBox1->setEditable(false);
    ComboBox1->SetBounds(110, top, 200, 22);
    ComboBox1->OnChange = [this](TObject*) { ComboBox1Change(); };
    top += 28;
    Button1 = new TButton(s);
    Button1->SetCaption("<==");
    Button1->SetBounds(6, top + 20, 48, 26);
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button2 = new TButton(s);
    Button2->SetCaption("==>");
    Button2->SetBounds(6, top + 56, 48, 26);
    Button2->OnClick = [this](TObject*) { Button2Click(); };
    NewLabel(s, "カラム一覧", 60, top);
    ListBox1 = new TListBox(s);
    ListBox1->SetMultiSelect(true);
    ListBox1->SetBounds(60, top + 18, 250, 220);
}

// ---- entries

CCapInfo* TFormCapEdit::EntryCap(int i) const { return ItemCap(CheckListBox1->item(i)); }
CCapInfo* TFormCapEdit::CandidateCap(int i) const { return ItemCap(ListBox1->item(i)); }

// The entry takes over the descriptor, which is freed when the entry is removed, the list is
// refilled or the form goes. An index out of range, such as the -1 some callers pass, appends.
void TFormCapEdit::InsertEntry(int index, const AnsiString& text, CCapInfo* copy, bool shown) {
    auto* item = new QListWidgetItem(ToQString(text));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    // Attached before the item enters the list, so that EntryCap finds the descriptor from the
    // first moment.
    SetItemCap(item, copy);
    if (index < 0 || index > CheckListBox1->Count()) index = CheckListBox1->Count();
    CheckListBox1->insertItem(index, item);
}

void TFormCapEdit::RemoveEntry(int i) {
    CCapInfo* copy = EntryCap(i);
    // Without this the next GetEdit(CurCap) would write the panel into a freed descriptor. With
    // null it does nothing.
    if (copy == CurCap) CurCap = nullptr;
    // The earlier value is put back instead of false, so a caller that is itself loading stays
    // protected.
    const bool was = Loading;
    Loading = true;
    delete CheckListBox1->takeItem(i);
    Loading = was;
    // Freed after the item has gone, so no entry points to a freed descriptor.
    FreeCap(copy);
}

void TFormCapEdit::ClearCandidates() {
    // The candidates can be reached through the list items alone, so they are freed before the
    // items are cleared.
    for (int i = 0; i < ListBox1->Count(); ++i) FreeCap(CandidateCap(i));
    ListBox1->ClearItems();
}

void TFormCapEdit::SetCapInfoList(CCapInfoList* list) {
    CapList = list;
    // Set over the whole exchange: clearing the list can move the selection while the old
    // descriptors are already freed.
    Loading = true;
    CurCap = nullptr;
    for (int i = 0; i < CheckListBox1->Count(); ++i) FreeCap(EntryCap(i));
    CheckListBox1->ClearItems();
    const AnsiString table = RuleFolder ? RuleFolder->GetTableName(0) : AnsiString();
    for (int i = 0; i < ListCount(list); ++i) {
        const CCapInfo* cap = ListAt(list, i);
        if (!cap) continue;
        // Each entry gets a clone, so edits stay in the editor until GetCapInfoList writes them
        // back. Empty places in the list get no entry.
        InsertEntry(-1, CRuleFolder::disp_name(table, DbNameOf(cap)), CloneCap(cap), IsVisible(cap));
    }
    Loading = false;
}

void TFormCapEdit::SetCurCap(CCapInfo* cap) {
    if (!cap) return;
    // Compared by stored name, because the entries hold copies and a pointer comparison would
    // fail. Without a match the selection stays as it is.
    for (int i = 0; i < CheckListBox1->Count(); ++i)
        if (DbNameOf(EntryCap(i)) == DbNameOf(cap)) {
            Loading = true;
            CheckListBox1->SetItemIndex(i);
            Loading = false;
            // Selected silently and then called once directly, so the panel is brought up to date
            // even if the row was already current.
            CheckListBox1Click();
            return;
        }
}

// ---- showing and selecting

bool TFormCapEdit::MayApply() const {
    // Editing is allowed when there is no folder to protect or the user model is not a CQvUser;
    // otherwise the folder's edit right decides.
    auto* user = dynamic_cast<CQvUser*>(GetDbUserModel());
    return !RuleFolder || !user || user->CheckAccess(RuleFolder, AccEditFolder);
}

void TFormCapEdit::FormShow() {
    if (sv_clb_wid != NoneSaved) {
        CheckListBox1->SetWidth(sv_clb_wid);
        sv_clb_wid = NoneSaved;
        // The resize handler lays everything out from the list's width, so it has to run again
        // after that width has changed.
        if (OnResize) OnResize(this);
    }
    ComboBox1->Clear();
    if (CheckListBox1->Count() == 0) return;
    if (RuleFolder) {
        // Both buttons follow the same right; Button3Click tests it once more before writing.
        OKBtn->SetEnabled(MayApply());
        ApplyBtn->SetEnabled(OKBtn->Enabled());
        SetTableNamesCombo();
        ComboBox1Change();
    }
    // A selection made earlier through SetCurCap is kept; otherwise the first entry is chosen.
    if (CheckListBox1->ItemIndex() < 0) {
        Loading = true;
        CheckListBox1->SetItemIndex(0);
        Loading = false;
    }
    CurCap = EntryCap(CheckListBox1->ItemIndex());
    SetEdit(CurCap);
    Loading = true;
    // Shows the state of the hidden buttons. Loading keeps CheckBox1Click from filling the table
    // list a second time.
    CheckBox1->SetChecked(SpeedButton1->Down());
    Loading = false;
    // Paired with Release in the OnHide handler.
    RefGridParent.Take(this);
}

bool TFormCapEdit::PanelEncodable() {
    // Stops at the first box that fails. The callers test this before GetEdit, so a text that
    // cannot be stored does not reach the descriptor.
    for (TEdit* edit : {Edit1, Edit2, Edit4a, Edit7})
        if (!EditorTextEncodable(this, edit->WideText())) return false;
    return EditorTextEncodable(this, Memo5->WideText());
}

void TFormCapEdit::CheckListBox1Click() {
    // A typed text Shift_JIS cannot hold keeps the user on the column that holds it.
    if (CurCap && !PanelEncodable()) {
        for (int i = 0; i < CheckListBox1->Count(); ++i)
            if (EntryCap(i) == CurCap) {
                Loading = true;
                CheckListBox1->SetItemIndex(i);
                Loading = false;
            }
        return;
    }
    // Every stored name that more than one entry holds, named in one box.
    AnsiString twice;
    // A name is reported at its first holder: earlier must be false and later true. With the
    // entries a, b, a, a the name a is added once, at the first position.
    for (int i = 0; i < CheckListBox1->Count(); ++i) {
        bool earlier = false, later = false;
        const AnsiString name = DbNameOf(EntryCap(i));
        for (int j = 0; j < i && !earlier; ++j) earlier = DbNameOf(EntryCap(j)) == name;
        for (int j = i + 1; j < CheckListBox1->Count() && !later; ++j) later = DbNameOf(EntryCap(j)) == name;
        if (!earlier && later) twice += (twice.IsEmpty() ? "" : "、") + name;
    }
    if (!twice.IsEmpty()) QvMessageBox(CFormat("カラム名 %s が複数あります。", twice.c_str()), "エラー", MB_OK);
    // The column being left is stored first, while CurCap still points to it; the new one is
    // loaded after that.
    GetEdit(CurCap);
    const int i = CheckListBox1->ItemIndex();
    // For an unchanged selection the panel is not loaded again.
    if (i >= 0 && EntryCap(i) != CurCap) {
        CurCap = EntryCap(i);
        SetEdit(CurCap);
    }
}

void TFormCapEdit::SetEdit(CCapInfo* cap) {
    if (!cap) return;
    const TCapPanel p = CapEditRules::ReadPanel(*cap);
    // Setting the boxes fires their change handlers, and Edit1Change would otherwise rename the
    // selected entry.
    Loading = true;
    Edit2->SetText(p.Name);
    Edit1->SetText(p.DbName);
    Memo5->SetText(p.Formula);
    // The formula and a changeable column name belong to extension columns alone, so the same flag
    // drives the memo, its button and the read-only state of the name.
    Memo5->setVisible(p.Extension);
    FormulaBtn->setVisible(p.Extension);
    Edit1->setReadOnly(!p.Extension);
    UpDown1a->SetPosition(p.Width);
    ComboDitto->SetItemIndex(p.Ditto ? 0 : 1);
    Edit4a->SetText(p.DittoMark);
    ComboAlign->SetItemIndex(p.Align);
    UpDown3a->SetPosition(p.SortOrder);
    ComboSortDir->SetItemIndex(p.SortAsc ? 0 : 1);
    ComboBox2a->SetItemIndex(p.SortKind);
    ComboType->SetItemIndex(p.Type);
    ComboBorder->SetItemIndex(p.Ruled ? 0 : 1);
    ComboEditable->SetItemIndex(p.Editable ? 0 : 1);
    ComboComma->SetItemIndex(p.Comma ? 0 : 1);
    ComboAssist->SetItemIndex(p.NoInputAssist ? 1 : 0);
    ComboDocument->SetItemIndex(p.Document ? 0 : 1);
    ComboVertical->SetItemIndex(p.VerticalHead ? 0 : 1);
    UpDown2a->SetPosition(p.Decimals);
    FontColorBox->SetSelected(p.FontColor);
    BackColorBox->SetSelected(p.BackColor);
    Edit7->SetText(p.NonNumMark);
    Loading = false;
    // The least height of the settings depends on whether the memo is hidden, which may just have
    // changed.
    ScrollBox1Resize();
}

void TFormCapEdit::GetEdit(CCapInfo* cap) {
    // The panel holds the values of CurCap alone, so writing them to another descriptor would copy
    // one column's settings over another's.
    if (!cap || cap != CurCap) return;
    // Extension is not filled in: the panel only shows it, and it cannot be changed here.
    TCapPanel p;
    p.DbName = Edit1->Text();
    p.Name = Edit2->Text();
    p.Formula = Memo5->Text();
    p.Width = UpDown1a->Position();
    p.Ditto = ComboDitto->ItemIndex() == 0;
    p.DittoMark = Edit4a->Text();
    p.Align = ComboAlign->ItemIndex();
    p.SortOrder = UpDown3a->Position();
    p.SortAsc = ComboSortDir->ItemIndex() == 0;
    p.SortKind = ComboBox2a->ItemIndex();
    p.Type = ComboType->ItemIndex();
    p.Ruled = ComboBorder->ItemIndex() == 0;
    p.Editable = ComboEditable->ItemIndex() == 0;
    p.Comma = ComboComma->ItemIndex() == 0;
    p.NoInputAssist = ComboAssist->ItemIndex() == 1;
    p.Document = ComboDocument->ItemIndex() == 0;
    p.VerticalHead = ComboVertical->ItemIndex() == 0;
    p.Decimals = UpDown2a->Position();
    p.FontColor = FontColorBox->Selected();
    p.BackColor = BackColorBox->Selected();
    p.NonNumMark = Edit7->Text();
    // When WritePanel returns false the boxes and the entry keep their texts.
    if (!WritePanel(p, *cap)) return;
    // A renamed extension column: its entry and the panel show the new stored name (and heading).
    const TCapPanel shown = CapEditRules::ReadPanel(*cap);
    Loading = true;
    Edit2->SetText(shown.Name);
    Edit1->SetText(shown.DbName);
    const AnsiString table = RuleFolder ? RuleFolder->GetTableName(0) : AnsiString();
    // Found by descriptor and not by the selection, which may already be on the next column when
    // GetEdit is called from CheckListBox1Click.
    for (int i = 0; i < CheckListBox1->Count(); ++i)
        if (EntryCap(i) == cap) CheckListBox1->SetItem(i, CRuleFolder::disp_name(table, shown.DbName));
    Loading = false;
}

// ---- applying

void TFormCapEdit::GetCapInfoList(CCapInfoList* list) {
    // Takes over what is still in the panel, since a descriptor is otherwise updated only when the
    // selection changes.
    GetEdit(CurCap);
    std::vector<CCapInfo*> copies;
    std::vector<bool> shown;
    // The two vectors run in parallel: shown[i] is the check mark of copies[i], and the order is
    // that of the list after dragging.
    for (int i = 0; i < CheckListBox1->Count(); ++i) {
        copies.push_back(EntryCap(i));
        shown.push_back(CheckListBox1->Checked(i));
    }
    // Done before the write-back, so that the target list receives the corrected names.
    CapEditRules::MakeNamesUnique(copies);
    if (list) CapEditRules::WriteBack(copies, shown, list);
}

void TFormCapEdit::Button3Click(bool ok) {
    if (!MayApply() || !PanelEncodable()) return;
    bool anyShown = false;
    // One checked entry with a descriptor is enough; with none the apply is refused before
    // anything is written.
    for (int i = 0; i < CheckListBox1->Count() && !anyShown; ++i) anyShown = EntryCap(i) && CheckListBox1->Checked(i);
    if (!anyShown) {
        QvMessageBox("表示カラムが１つもありません。", "適用不可", MB_OK);
        return;
    }
    // Asked only while the folder has no list of its own. Yes makes one and redirects CapList to
    // it; No writes into the list given to SetCapInfoList.
    if (RuleFolder && !RuleFolder->CapInfoList) {
        const int answer = QvMessageBox("現在のフォルダに表示書式を設定しますか？", "設定の確認", YesNoCancel);
        if (answer != IDYES && answer != IDNO) return;  // Cancel, or no box could be shown
        if (answer == IDYES) {
            // The import directory and filter live where the display list lives: keep what is inherited.
            CapList = MakeOwnList(RuleFolder, CapList);
        }
    }
    GetCapInfoList(CapList);
    ++ApplyCount;
    if (RuleFolder) {
        // After the write, so that the listeners of OnChangeCaps find the new settings.
        RuleFolder->ModCountPlus(1);
        if (RuleFolder->OnChangeCaps) RuleFolder->OnChangeCaps(RuleFolder);
    }
    // Apply stops short of this and leaves the form open, with the copies ready for more changes.
    if (ok) SetModalResult(mrOk);
}

void TFormCapEdit::Button5Click() {
    if (!PanelEncodable()) return;
    // The grid reads the descriptors, so the panel has to be stored first. After OK the panel is
    // loaded again; after a cancel the descriptors have not changed.
    GetEdit(CurCap);
    if (EditInGrid(false)) SetEdit(CurCap);
}

bool TFormCapEdit::EditInGrid(bool sumMode) {
    // Borrows the entries' own descriptors, which stay in use after this list goes. Writing the
    // grid back therefore changes the entries directly, and nothing has to be copied.
    CCapInfoList copies(false);
    for (int i = 0; i < CheckListBox1->Count(); ++i) copies.Add(EntryCap(i));
    TCapGridDlg grid(this);
    if (sumMode) {
        grid.SetCaption("表示書式編集");
        // Must come before SetCapInfoList, which picks its columns by the mode.
        grid.SetSumCapMode(true);
    }
    grid.SetCapInfoList(&copies);
    if (grid_wid == -999)
        grid.CentreOverOwner();
    else
        grid.SetBounds(grid_left, grid_top, grid_wid, grid_hei);
    const bool ok = grid.ShowModal() == mrOk;
    if (ok) {
        grid.GetCapInfoList(&copies);
        // The grid has a cell for visibility, so the check marks are brought into line with the
        // descriptors.
        for (int i = 0; i < CheckListBox1->Count(); ++i) CheckListBox1->SetChecked(i, IsVisible(EntryCap(i)));
    }
    // Remembered after a cancel too; the width also replaces the marker that asks for centring.
    grid_wid = grid.width();
    grid_hei = grid.height();
    grid_left = grid.x();
    grid_top = grid.y();
    return ok;
}

// ---- other tables

void TFormCapEdit::SetTableNamesCombo() {
    // The chosen table is found again by its text after the refill. If it is no longer listed, the
    // first entry is selected.
    const AnsiString keep = ComboBox1->Text();
    ComboBox1->Clear();
    if (RuleFolder) {
        TStringList names;
        if (SpeedButton1->Down())
            RuleFolder->GetRelTabNames(&names);
        else
            RuleFolder->GetTableNameList(&names);
        for (int i = 0; i < names.Count(); ++i) {
            auto* folder = static_cast<CRuleFolder*>(names.Objects(i));
            // The folder's own table is left out, as are folders of another class and names
            // without a folder.
            if (!folder || folder == RuleFolder || folder->GetClassNameW() != "table") continue;
            ComboBox1->AddObject(folder->GetTableName(0), folder);
        }
    }
    // Added last and without a folder, so the two can be told from tables by their text, which
    // ComboBox1Change hands to Candidates.
    ComboBox1->AddItem(ExtTable);
    ComboBox1->AddItem(SumTable);
    int index = 0;
    for (int i = 0; i < ComboBox1->ItemCount(); ++i)
        if (ComboBox1->Items(i) == keep) index = i;
    ComboBox1->SetItemIndex(index);
}

void TFormCapEdit::ComboBox1Change() {
    // Emptied before the folder test, so that without a folder no old candidates stay on offer.
    ClearCandidates();
    if (!RuleFolder) return;
    const int source = ComboBox1->ItemIndex();
    std::vector<CCapInfo*> candidates;
    Candidates(RuleFolder, source >= 0 ? static_cast<CRuleFolder*>(ComboBox1->Objects(source)) : nullptr,
               ComboBox1->Text(), candidates);
    for (CCapInfo* cap : candidates) {
        bool present = false;
        for (int i = 0; i < CheckListBox1->Count() && !present; ++i) present = DbNameOf(EntryCap(i)) == DbNameOf(cap);
        // A candidate whose stored name is already an entry is freed at once; the others pass to
        // the list items and are freed by ClearCandidates or moved by Button1Click.
        if (present) {
            FreeCap(cap);
            continue;
        }
        ListBox1->AddItem(DbNameOf(cap));
        // The item just added is the last one, so the descriptor goes to index Count() - 1.
        SetItemCap(ListBox1->item(ListBox1->Count() - 1), cap);
    }
}

void TFormCapEdit::Button1Click() {
    // Runs backwards because taking an item moves the later ones up: after taking index 2, index 1
    // is still the next to look at.
    for (int i = ListBox1->Count() - 1; i >= 0; --i) {
        if (!ListBox1->Selected(i)) continue;
        CCapInfo* cap = CandidateCap(i);
        bool present = false;
        for (int k = 0; k < CheckListBox1->Count() && !present; ++k) present = DbNameOf(EntryCap(k)) == DbNameOf(cap);
        // Tested again for each candidate, because the entries may have changed since the
        // candidates were listed.
        if (present) {
            FreeCap(cap);
        } else {
            // The descriptor passes from the candidate to the entry, so it is not freed here; only
            // the list item is deleted below.
            MarkAdded(cap);
            InsertEntry(-1, DbNameOf(cap), cap, true);
        }
        delete ListBox1->takeItem(i);
    }
}

void TFormCapEdit::Button2Click() {
    const int selected = CheckListBox1->ItemIndex();
    if (selected < 0) return;
    const AnsiString own = RuleFolder ? RuleFolder->GetTableName(0) : AnsiString();
    // Columns of the folder's own table stay; only those with another table part can be taken out.
    if (TableOf(DbNameOf(EntryCap(selected))) == own) return;
    RemoveEntry(selected);
    // When the removal leaves no selection, the entry that moved into its place is chosen, or the
    // new last one. Taking index 4 of five selects index 3.
    if (CheckListBox1->ItemIndex() < 0 && CheckListBox1->Count() > 0) {
        Loading = true;
        CheckListBox1->SetItemIndex(std::min(selected, CheckListBox1->Count() - 1));
        Loading = false;
        CheckListBox1Click();
    }
}

void TFormCapEdit::CheckBox1Click() {
    // FormShow sets the box to match the buttons, and that must not start a refill.
    if (Loading) return;
    (CheckBox1->Checked() ? SpeedButton1 : SpeedButton2)->SetDown(true);
    SpeedButton1Click();
}

void TFormCapEdit::SpeedButton1Click() {
    SetTableNamesCombo();
    ComboBox1Change();
}

// ---- extension columns

void TFormCapEdit::FreeColBtnClick() {
    std::vector<AnsiString> taken;
    // The texts of the entries are compared, not the stored names. Edit1Change keeps them up to
    // date, so a name typed but not yet stored counts as taken.
    for (int i = 0; i < CheckListBox1->Count(); ++i) taken.push_back(CheckListBox1->Items(i));
    const AnsiString name = CapEditRules::NewExtensionName(taken);
    if (name.IsEmpty()) return;
    CCapInfo* cap = NewExtension(name);
    const int selected = CheckListBox1->ItemIndex();
    // Placed right behind the selected entry, or at the end when nothing is selected.
    const int at = selected < 0 ? CheckListBox1->Count() : selected + 1;
    Loading = true;
    InsertEntry(at, name, cap, true);
    CheckListBox1->SetItemIndex(at);
    Loading = false;
    // CurCap is still the previous column, so this call stores its panel before loading the new
    // one.
    CheckListBox1Click();
}

void TFormCapEdit::Edit1Change() {
    // Changes the entry's text while typing; the descriptor gets the name later, through GetEdit.
    if (Loading || !IsExtension(CurCap)) return;
    const int i = CheckListBox1->ItemIndex();
    if (i >= 0) CheckListBox1->SetItem(i, Edit1->Text());
}

void TFormCapEdit::FormulaBtnClick() {
    TEditFormulaDlg* dialog = New_TEditFormulaDlg(parentWidget());
    dialog->SetRuleFolder(RuleFolder);
    // The dialog works on the memo itself. The formula reaches the descriptor with the next
    // GetEdit, like other typed text.
    dialog->SetEditMemo(Memo5);
    dialog->ShowModal();
    Delete_TEditFormulaDlg(dialog);
}

void TFormCapEdit::PopupMenu1Popup() {
    const int i = CheckListBox1->ItemIndex();
    // The same condition as for the Delete key, so the menu does not offer what the key would
    // refuse.
    N1->SetEnabled(i >= 0 && IsExtension(EntryCap(i)));
}

void TFormCapEdit::N1Click() {
    // Goes through the key handler, so the question and the choice of the next entry are shared.
    unsigned short key = VK_DELETE;
    CheckListBox1KeyDown(key, false);
}

void TFormCapEdit::CheckListBox1KeyDown(unsigned short& key, bool shift) {
    const int i = CheckListBox1->ItemIndex();
    if (i < 0) return;
    if (key == VK_SPACE && shift) {
        // Every other entry takes the opposite of this one's mark; the key then toggles this one.
        const bool mark = !CheckListBox1->Checked(i);
        for (int k = 0; k < CheckListBox1->Count(); ++k)
            if (k != i) CheckListBox1->SetChecked(k, mark);
        return;
    }
    // Columns that are not extensions ignore the Delete key.
    if (key != VK_DELETE || !IsExtension(EntryCap(i))) return;
    if (QvMessageBox("削除します。よろしいですか？", "削除の確認", MB_YESNO) != IDYES) return;
    RemoveEntry(i);
    // If the deletion left no selection, the entry that moved up to this index is chosen; after
    // deleting the last one there is none at i.
    if (CheckListBox1->ItemIndex() < 0 && i < CheckListBox1->Count()) {
        Loading = true;
        CheckListBox1->SetItemIndex(i);
        Loading = false;
    }
    CheckListBox1Click();
}

// ---- dragging

void TFormCapEdit::CheckListBox1MouseDown(bool right, int x, int y) {
    const int at = CheckListBox1->indexAt(QPoint(x, y)).row();
    if (at < 0) return;
    // A right press on the selected entry is left to the popup menu; on another entry it starts a
    // drag like the left button.
    if (right && at == CheckListBox1->ItemIndex()) return;
    DragFrom = at;
    CheckListBox1->BeginDrag(false);
}

bool TFormCapEdit::CheckListBox1DragOver(int y) {
    // 0 stands for no earlier position, so leaving the list again starts a fresh measurement in
    // FormDragOver.
    DragLastY = 0;
    return CheckListBox1->indexAt(QPoint(4, y)).row() >= 0;
}

void TFormCapEdit::FormDragOver(int yInList) {
    QScrollBar* bar = CheckListBox1->verticalScrollBar();
    if (yInList < 0) {
        if (DragLastY != 0 && yInList <= DragLastY - 3 && bar->value() > 0) bar->setValue(bar->value() - 1);
    } else if (yInList > CheckListBox1->viewport()->height()) {
        // One row for each 3 pixels of movement away from the list. With a height of 200, a first
        // position of 210 is just stored, 212 does nothing, and 213 scrolls one row and becomes
        // the new reference.
        if (DragLastY != 0 && yInList >= DragLastY + 3 && bar->value() < bar->maximum())
            bar->setValue(bar->value() + 1);
    } else {
        DragLastY = 0;
        return;
    }
    // Movement back towards the list also moves the reference, but does not scroll.
    if (DragLastY == 0 || std::abs(yInList - DragLastY) >= 3) DragLastY = yInList;
}

void TFormCapEdit::CheckListBox1DragDrop(int to) {
    const int from = DragFrom;
    // DragFrom is -1 when no drag is pending. Dropping an entry on itself changes nothing.
    if (from < 0 || from >= CheckListBox1->Count() || to < 0 || to >= CheckListBox1->Count() || from == to) return;
    Loading = true;
    QListWidgetItem* item = CheckListBox1->takeItem(from);
    // to is the index after the removal: dragging entry 1 to 3 leaves it at 3 and moves the former
    // 3 to 2. The item itself is moved, so its descriptor and check mark go with it.
    CheckListBox1->insertItem(to, item);
    CheckListBox1->SetItemIndex(to);
    Loading = false;
    DragFrom = -1;
    CheckListBox1Click();
}

void TFormCapEdit::Memo5DragDrop() {
    if (DragFrom < 0 || DragFrom >= CheckListBox1->Count()) return;
    // Inserts the entry's text at the memo's cursor, and the list keeps its order.
    Memo5->insertPlainText(ToQString(CheckListBox1->Items(DragFrom)));
    DragFrom = -1;
}

// ---- window

void TFormCapEdit::BitBtn1Click() {
    // With the seven help lines the open height is 106 + 21 = 127, and the folded one is 2 + 20 +
    // 4 = 26, just enough for the button.
    const int lastLine = Label9->Top() + 21;
    const int collapsed = BitBtn1->Top() + BitBtn1->Height() + 4;
    const bool open = Panel4->Height() > collapsed;
    Panel4->SetHeight(open ? collapsed : lastLine);
    BitBtn1->SetCaption(open ? "▼" : "▲");
    // The settings move with the lower edge of the help, and ScrollBox1Resize then works out the
    // height left for them.
    Panel5->SetTop(Panel4->Top() + Panel4->Height() + 6);
    ScrollBox1Resize();
}

void TFormCapEdit::ScrollBox1Resize() {
    const int width = ScrollBox1->ClientWidth() - 2;
    // The help lines are never cut: the panel keeps their width, and the box scrolls to it.
    int lines = 0;
    for (const QLabel* line : Panel4->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        lines = std::max(lines, line->geometry().right() + 9);
    Panel4->SetWidth(std::max(width, lines));
    // isHidden reports the memo's own state, even while the form or its page is not on screen.
    // With the memo shown, 46 leaves it a height of 42; without it, the panel ends just above its
    // place.
    const int least = Memo5->isHidden() ? Memo5->Top() - 2 : Memo5->Top() + 46;
    const int height = ScrollBox1->ClientHeight() - ScrollBox1->VertPosition() - Panel5->Top() - 2;
    Panel5->SetBounds(Panel5->Left(), Panel5->Top(), width, std::max(height, least));
    Memo5->SetBounds(Memo5->Left(), Memo5->Top(), std::max(Panel5->Width() - Memo5->Left() - 4, 40),
                     std::max(Panel5->Height() - Memo5->Top() - 4, 40));
    // Comes last, because the scroll range depends on the sizes set above.
    ScrollBox1->UpdateRange();
}

bool TFormCapEdit::FormMouseWheel(int delta) {
    if (Memo5->hasFocus()) {
        QTextCursor cursor = Memo5->textCursor();
        const QTextBlock line = cursor.block();
        if (!line.next().isValid()) return false;  // no line end follows: the box scrolls itself
        // Wheel up goes to the line before, or stays on the first one; wheel down goes to the
        // next, which the test above has shown to exist. The cursor lands at the start of the
        // line.
        const QTextBlock target = delta >= 0 ? (line.previous().isValid() ? line.previous() : line) : line.next();
        cursor.setPosition(target.position());
        Memo5->setTextCursor(cursor);
        Memo5->ensureCursorVisible();
        return true;
    }
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // When everything fits, false leaves the decision about the wheel to eventFilter.
    if (bar->maximum() <= 0) return false;
    // A usual wheel step of 120 moves the position by 12; a positive delta scrolls up.
    ScrollBox1->SetVertPosition(ScrollBox1->VertPosition() - delta / 10);
    return true;
}

bool TFormCapEdit::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Wheel && widget &&
        (widget == ScrollBox1->viewport() || ScrollBox1->isAncestorOf(widget))) {
        // Returning true ends the event here, so the control under the pointer does not see a
        // wheel movement that scrolled the settings.
        if (FormMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y())) return true;
        // Nothing to scroll: a list or number box takes the wheel only while it has the focus.
        if ((qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)) && !widget->hasFocus())
            return true;
    }
    return TForm::eventFilter(watched, event);
}
