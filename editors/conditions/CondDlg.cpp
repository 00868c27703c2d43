// The simple condition dialog.
#include "editors/conditions/CondDlg.h"

#include "editors/columns/PlaceControls.h"
#include "editors/conditions/CondCaps.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "editors/diagram/FlowLayout.h"
#include "query/conditions/Lexer.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/List.h"
#include "script/diagram/LgLexer.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioButton.h"
#include "vcl/controls/RadioGroup.h"

// Translates between the text of one comparison and a set of controls, in both directions and also
// while the form is not shown. The host fills the column box and calls SetRuleFolder, which loads
// the tables, before SetCondStr shows a text; GetCondStr then reads the controls. The active page
// is the shared state: it tells a constant from a column comparison, and no page marks a text that
// could not be taken apart. Item objects carry descriptors and table folders to the later
// look-ups. Grid drags pass through one function that both tests and performs the drop.
const char* const TCondDlg::ColumnOperators[6] = {"=", ">=", ">", "<=", "<", "<>"};

namespace {

// The position in this list is the comparison code: SetCondStr selects by it and GetCondStr hands
// it to mk_condstr, so the order is fixed.
const char* const Methods[10] = {"で始まる",
                                 "と等しい",
                                 "を含む",
                                 "と等しいか大きい ( >= )",
                                 "より大きい ( > )",
                                 "と等しいか小さい ( <= )",
                                 "より小さい ( < )",
                                 "で始まらない",
                                 "と等しくない",
                                 "含まない"};
// Same order as ColumnOperators and the results of ColumnOperatorIndex; item 1 is ">=" in all
// three.
const char* const ColumnMethods[6] = {"と等しい",         "と等しいか大きい ( >= )", "より大きい ( > )",
                                      "と等しいか小さい ( <= )", "より小さい ( < )",       "と等しくない"};

// A name the dialog writes into condition text must be one name token, so that nothing typed into a
// column or table box adds operators or conditions of its own.
bool IsOneName(const AnsiString& text) {
    CLgLexer lexer(text.c_str());
    lexer.Next();
    // An empty text fails here, and "a = 1" fails below because another token follows the name.
    if (lexer.Kind() != LexName) return false;
    lexer.Next();
    return lexer.Kind() == LexEnd;
}

// The result grid and its dragged cell's column descriptor, when the drag comes from one that carries
// its column list; null otherwise.
TStringGridEx* SourceGrid(TObject* source, CCapInfo*& cap, int& col, int& row) {
    auto* object = dynamic_cast<TQvDragObject*>(source);
    auto* grid = object ? dynamic_cast<TStringGridEx*>(object->SourceControl) : nullptr;
    if (!grid) return nullptr;
    col = object->DragCol;
    row = object->DragRow;
    // Row headers are refused, and a zero Tag means the grid carries no column list, so the
    // objects in its heading row must not be read as descriptors.
    if (col < grid->FixedCols() || col >= grid->ColCount() || grid->RowCount() <= 0 || !grid->Tag) return nullptr;
    cap = static_cast<CCapInfo*>(grid->Objects(col, 0));
    return cap ? grid : nullptr;
}

}  // namespace

int TCondDlg::ColumnOperatorIndex(int code) {
    switch (code) {
    case CRuleFolder::CondGreaterEqual: return 1;
    case CRuleFolder::CondGreater: return 2;
    case CRuleFolder::CondLessEqual: return 3;
    case CRuleFolder::CondLess: return 4;
    case CRuleFolder::CondNotEqual: return 5;
    // Equality, and also the codes that have no operator against a column, such as "begins with".
    default: return 0;
    }
}

TCondDlg::TCondDlg(QWidget* owner) : TForm(owner) {
    SetCaption("検索条件");
    resize(440, 340);
    Label3 = MakeLabel(this, "検索カラム", 12, 14);
    ComboBox1 = Place(new TComboBox(this), 100, 10, 320, 24);
    Panel1 = Place(new TPanel(this), 8, 42, 424, 212);
    Panel1->SetBevelOuter(bvNone);
    PageControl1 = Place(new TPageControl(Panel1), 0, 0, 424, 212);
    TabSheet1 = new TTabSheet(PageControl1, "定数");
    Label2 = MakeLabel(TabSheet1, "比較文字列", 8, 12);
    Edit2 = Place(new TEdit(TabSheet1), 92, 8, 310, 24);
    Label9 = MakeLabel(TabSheet1, "比較方法", 8, 44);
    RadioGroup2 = Place(new TRadioGroup(TabSheet1), 92, 38, 310, 134);
    RadioGroup2->SetItems(std::vector<AnsiString>(Methods, Methods + 10), 2);
    TabSheet2 = new TTabSheet(PageControl1, "カラム");
    Label1 = MakeLabel(TabSheet2, "比較表", 8, 12);
    ComboBox2 = Place(new TComboBox(TabSheet2), 92, 8, 310, 24);
    Label4 = MakeLabel(TabSheet2, "比較カラム", 8, 42);
    ComboBox3 = Place(new TComboBox(TabSheet2), 92, 38, 310, 24);
    Label5 = MakeLabel(TabSheet2, "比較方法", 8, 74);
    RadioGroup3 = Place(new TRadioGroup(TabSheet2), 92, 68, 310, 104);
    RadioGroup3->SetItems(std::vector<AnsiString>(ColumnMethods, ColumnMethods + 6), 2);
    // The columns and the other table are shown as read even when they are none of the items.
    for (TComboBox* box : {ComboBox1, ComboBox2, ComboBox3}) box->SetStyle(csDropDown);
    Panel2 = Place(new TPanel(this), 8, 262, 424, 32);
    RadioButton1 = Place(new TRadioButton(Panel2), 8, 4, 200, 24);
    RadioButton1->SetCaption("フォルダに条件を追加");
    RadioButton2 = Place(new TRadioButton(Panel2), 214, 4, 200, 24);
    RadioButton2->SetCaption("フォルダを新規に作成");
    RadioButton1->SetChecked(true);
    OKBtn = Place(new TButton(this), 256, 302, 84, 28);
    OKBtn->SetCaption("OK");
    OKBtn->ModalResult = mrOk;
    OKBtn->SetDefault(true);
    CancelBtn = Place(new TButton(this), 348, 302, 84, 28);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);

    ComboBox2->OnChange = [this](TObject*) { ComboBox2Change(); };
    for (TControl* target : {static_cast<TControl*>(ComboBox1), static_cast<TControl*>(Edit2)}) {
        target->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& accept) {
            ComboBox1DragOver(s, src, x, y, st, accept);
        };
        target->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) { ComboBox1DragDrop(s, src, x, y); };
    }
    OnShow = [this](TObject*) { FormShow(); };
    // Undoes the Take in FormShow, so the grid is bound to this dialog only while it is shown.
    OnHide = [this](TObject*) { RefGridParent.Release(); };
}

void TCondDlg::SetRuleFolder(CRuleFolder* folder) {
    RuleFolder = folder;
    ComboBox2->Clear();
    ComboBox3->Clear();
    if (!folder) return;
    TList tables;
    folder->GetTableFolderList(&tables);
    for (int i = 0; i < tables.Count(); ++i) {
        auto* table = static_cast<CRuleFolder*>(tables.Items(i));
        ComboBox2->AddObject(table->GetTableName(0), table);
    }
    if (ComboBox2->ItemCount() == 0) return;
    const int own = StringsIndexOf(ComboBox2, folder->GetTableName(0));
    ComboBox2->SetItemIndex(own >= 0 ? own : 0);
    SetColName();
}

void TCondDlg::FillColumns(TComboBox* box, CRuleFolder* folder) {
    box->Clear();
    CCapInfoList* caps = folder ? folder->SearchCapInfoList() : nullptr;
    const AnsiString table = folder ? folder->GetTableName(0) : AnsiString();
    for (int i = 0; i < CondCaps::Count(caps); ++i) {
        CCapInfo* cap = CondCaps::At(caps, i);
        const AnsiString dbName = CondCaps::DbName(cap);
        if (CondCaps::ColumnPart(dbName) == oxr::kRecIdColumn) continue;
        box->AddObject(CRuleFolder::disp_name(table, dbName), cap);
    }
}

void TCondDlg::ComboBox2Change() { SetColName(); }

void TCondDlg::SetColName() {
    ComboBox3->setUpdatesEnabled(false);
    ComboBox3->Clear();
    // Looked up by text, not by item index, because the box can be typed into: a typed name that
    // matches an item also fills the columns.
    const int at = StringsIndexOf(ComboBox2, ComboBox2->Text());
    auto* table = static_cast<CRuleFolder*>(ComboBox2->Objects(at));
    CCapInfoList* caps = table ? table->SearchCapInfoList() : nullptr;
    if (caps) {
        const AnsiString name = table->GetTableName(0);
        for (int i = 0; i < CondCaps::Count(caps); ++i) {
            CCapInfo* cap = CondCaps::At(caps, i);
            const AnsiString dbName = CondCaps::DbName(cap);
            // Descriptors whose stored name has another table part are left out; the rest are
            // listed without the table part, which GetCondStr puts in front again.
            if (CondCaps::TablePart(dbName) == name) ComboBox3->AddObject(CondCaps::ColumnPart(dbName), cap);
        }
    }
    // The internal record id stays in the list but is not preset when there is another column:
    // with it at 0, item 1 is selected.
    if (ComboBox3->ItemCount() == 1) ComboBox3->SetItemIndex(0);
    else if (ComboBox3->ItemCount() > 1) ComboBox3->SetItemIndex(ComboBox3->Items(0) == oxr::kRecIdColumn ? 1 : 0);
    ComboBox3->setUpdatesEnabled(true);
}

int TCondDlg::StringsIndexOf(const TComboBox* strings, const AnsiString& text) {
    for (int i = strings->ItemCount() - 1; i >= 0; --i)
        if (strings->Items(i) == text) return i;
    return -1;
}

void TCondDlg::SetCondStr(const AnsiString& text) {
    AnsiString column, value;
    int code = 0;
    const int32_t kind = CRuleFolder::analize_cond(text, column, code, value);
    // The kind tells only what stands on the right side; the text must also pass as a simple
    // comparison, or no page is shown and FormShow disables OK.
    const bool simple = CFlowLayout::IsSimpleComparison(text);
    if (!simple || (kind != TK_NAME && kind != TK_STR && kind != TK_NUM)) {
        PageControl1->SetActivePage(nullptr);
        return;
    }
    // An unfilled box gets the column as its only item. That item is added without a descriptor,
    // so GetCondStr leaves the value as it is.
    if (ComboBox1->ItemCount() == 0) ComboBox1->AddItem(column);
    const int colAt = StringsIndexOf(ComboBox1, column);
    if (colAt >= 0) ComboBox1->SetItemIndex(colAt);
    else ComboBox1->SetText(column);
    if (kind == TK_NAME) {
        const AnsiString table = CondCaps::TablePart(value), other = CondCaps::ColumnPart(value);
        const int tableAt = StringsIndexOf(ComboBox2, table);
        if (tableAt >= 0) {
            ComboBox2->SetItemIndex(tableAt);
            // Has to come before the column is selected, since it empties and refills ComboBox3.
            SetColName();
            ComboBox3->SetItemIndex(StringsIndexOf(ComboBox3, other));
        } else {
            // An unlisted table and its column are kept as typed text, so that GetCondStr can
            // write them out again.
            ComboBox2->SetItemIndex(-1);
            ComboBox2->SetText(table);
            ComboBox3->SetItemIndex(-1);
            ComboBox3->SetText(other);
        }
        RadioGroup3->SetItemIndex(ColumnOperatorIndex(code));
        PageControl1->SetActivePage(TabSheet2);
        return;
    }
    Edit2->SetText(value);
    RadioGroup2->SetItemIndex(code >= 0 && code <= 9 ? code : 0);
    PageControl1->SetActivePage(TabSheet1);
}

AnsiString TCondDlg::GetCondStr() const {
    const AnsiString column = ComboBox1->Text();
    if (!IsOneName(column)) return AnsiString();
    if (PageControl1->ActivePage() == TabSheet2) {
        const AnsiString table = ComboBox2->Text(), other = ComboBox3->Text();
        const int op = RadioGroup3->ItemIndex();
        // The dot is added below, so neither part may bring one: table "a.b" with column "c" would
        // give the three-part name "a.b.c".
        if (!IsOneName(table) || !IsOneName(other) || table.Pos(".") > 0 || other.Pos(".") > 0) return AnsiString();
        AnsiString out;
        // With column "x", item 1, table "t" and column "y" this gives "x >= t.y"; no selected
        // operator counts as "=".
        out.sprintf("%s %s %s.%s", column.c_str(), ColumnOperators[op >= 0 && op < 6 ? op : 0], table.c_str(),
                    other.c_str());
        return out;
    }
    AnsiString value = Edit2->Text();
    const int at = StringsIndexOf(ComboBox1, column);
    auto* cap = static_cast<CCapInfo*>(ComboBox1->Objects(at));
    // A column written with its table, as a stored condition names it, is the item of that stored name.
    for (int i = 0; !cap && i < ComboBox1->ItemCount(); ++i) {
        auto* item = static_cast<CCapInfo*>(ComboBox1->Objects(i));
        if (item && CondCaps::DbName(item) == column) cap = item;
    }
    // The constant is typed or dropped in display form while the condition compares stored values;
    // without a descriptor it is used as typed.
    if (cap) value = CondCaps::UnCooked(cap, value);
    return CRuleFolder::mk_condstr(column, RadioGroup2->ItemIndex(), value);
}

void TCondDlg::FormShow() {
    // isHidden reports that the panel itself was hidden, whereas isVisible would also be false
    // while the form is not yet on screen. The buttons move up into the gap: with Panel1 at 42 and
    // 212 high they go to 259, and the client height becomes 254 + 28 + 10 = 292.
    if (Panel2->isHidden()) {
        const int top = Panel1->Top() + Panel1->Height() + 5;
        OKBtn->SetTop(top);
        CancelBtn->SetTop(top);
        SetClientHeight(Panel1->Top() + Panel1->Height() + OKBtn->Height() + 10);
    }
    // The reference grid stays in front of this modal dialog, so that its cells can be dropped here.
    RefGridParent.Take(this);
    TTabSheet* page = PageControl1->ActivePage();
    // Without a page the controls do not describe the text that was passed in, so confirming them
    // would replace it with something else.
    OKBtn->SetEnabled(page != nullptr);
    if (page == TabSheet2) ComboBox3->SetFocus();
    else if (page == TabSheet1) Edit2->SetFocus();
}

void TCondDlg::ComboBox1DragOver(TObject* Sender, TObject* Source, int, int, int, bool& Accept) {
    Accept = ComboBoxBoxDragFunc(Sender, Source, false);
}

void TCondDlg::ComboBox1DragDrop(TObject* Sender, TObject* Source, int, int) {
    ComboBoxBoxDragFunc(Sender, Source, true);
}

// With drop false it only answers whether the drop would be taken, so the answer given while
// dragging and the drop itself follow the same rules.
bool TCondDlg::ComboBoxBoxDragFunc(TObject* target, TObject* source, bool drop) {
    CCapInfo* cap = nullptr;
    int col = -1, row = -1;
    TStringGridEx* grid = SourceGrid(source, cap, col, row);
    if (!grid) return false;
    if (target == Edit2) {
        if (row < grid->FixedRows()) return false;
        // The cell's display text is taken over; GetCondStr turns it into the stored form by the
        // descriptor of the chosen search column, not of the dragged one.
        if (drop) Edit2->SetText(grid->Cells(col, row));
        return true;
    }
    if (target == ComboBox1 && row < grid->FixedRows()) {
        // The box may list a column by its stored name or by the bare column name, so both are
        // tried; a column that is not listed is refused.
        int at = StringsIndexOf(ComboBox1, CondCaps::DbName(cap));
        if (at < 0) at = StringsIndexOf(ComboBox1, CondCaps::ColumnPart(CondCaps::DbName(cap)));
        if (at < 0) return false;
        if (drop) ComboBox1->SetItemIndex(at);
        return true;
    }
    return false;
}
