// The built-in function picker.
#include "editors/formula/EditFuncDlg.h"

#include <QKeyEvent>

#include "editors/formula/DialogButtons.h"
#include "editors/formula/EditCondDlg.h"
#include "editors/formula/EditFormulaDlg.h"
#include "editors/formula/EditorBoxes.h"
#include "editors/formula/FuncCallText.h"
#include "editors/formula/FuncCatalog.h"
#include "editors/formula/HoldingFactory.h"
#include "editors/formula/MenuBuild.h"
#include "rtl/CodePage.h"
#include "vcl/Keys.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/ScrollBox.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/Splitter.h"

namespace {
// Editing a call runs as bind, show, confirm. Bind scans a byte copy of the target's text, and a
// call the scanner reports goes to FuncNotify_c, which fills the name and parameter boxes, selects
// the call in the target and keeps its positions. FormShow then fills the grid and moves it to the
// function in the name box, and OKBtnClick writes the rebuilt call over the selection.
// ShowCommands and ShowSumFuncs are read both while binding and while showing, so they must be set
// before SetEditMemo. ParamBoxes and ParamLabels run in parallel, and CurrentParamEdit is the box
// the menu actions work on.
THoldingFactory<TEditFuncDlg> Pickers;

// SetFuncItems tests this limit before it reads param[i], so a record with eight labels is not
// read past the eighth.
constexpr int MaxParamBoxes = 8;
constexpr int ParamTop = 4;
constexpr int ParamHeight = 22;

// Looks name up by exact bytes in a table: the record and which of its names matched (0 or 1).
const func_tab_st* FindName(const func_tab_st* table, int count, const AnsiString& name, int& which) {
    // The first matching record wins, and within a record name1 is tried before name2. Either name
    // may be null, so each is tested before it is compared. When nothing matches, which keeps the
    // caller's value.
    for (int i = 0; i < count; ++i) {
        if (table[i].name1 && name == table[i].name1) {
            which = 0;
            return &table[i];
        }
        if (table[i].name2 && name == table[i].name2) {
            which = 1;
            return &table[i];
        }
    }
    return nullptr;
}
}  // namespace

TEditFuncDlg* New_TEditFuncDlg(QWidget* owner) { return Pickers.New(owner); }
void Delete_TEditFuncDlg(TEditFuncDlg* picker) { Pickers.Delete(picker); }

TEditFuncDlg::TEditFuncDlg(QWidget* owner) : TForm(owner) {
    SetCaption("組み込み関数");
    setMinimumSize(340, 340);
    resize(644, 402);
    Build();
}

TEditFuncDlg::~TEditFuncDlg() {
    // The order matters: the extra boxes go while the menu they point to still exists, and
    // ParamMemo, which lives on until the base class destroys its children, has to drop its
    // pointer before FormulaMenu is deleted.
    ClearParamBoxes();
    ParamMemo->PopupMenu = nullptr;
    Pickers.Forget(this);
    delete FormulaMenu;
    delete Actions;
}

TEditFuncDlg* TEditFuncDlg::Clone(QWidget* owner) {
    // The folder, the two Show flags and the bound target stay at their defaults in the copy, so
    // its user has to set them as on a new picker.
    auto* copy = new TEditFuncDlg(owner);
    copy->DesignedPosition = DesignedPosition;
    copy->setGeometry(geometry());
    return copy;
}

void TEditFuncDlg::Build() {
    Actions = new TActionList;
    // The action looks up CurrentParamEdit when it fires, not when it is built, and does nothing
    // while that is null. A null key leaves the action without a shortcut, as for ActDel.
    auto add = [this](const char* name, const char* caption, const char* key, std::function<void(TMemo*)> run) {
        TAction* a = Actions->Add(name, caption);
        if (key) a->SetShortCut(key);
        a->OnExecute = [this, run](TObject*) {
            if (CurrentParamEdit) run(CurrentParamEdit);
        };
        return a;
    };
    ActCut = add("ActCut", "切り取り(&T)", "Ctrl+X", [](TMemo* m) { m->cut(); });
    ActCopy = add("ActCopy", "コピー(&C)", "Ctrl+C", [](TMemo* m) { m->copy(); });
    ActPaste = add("ActPaste", "貼り付け(&P)", "Ctrl+V", [](TMemo* m) { m->paste(); });
    ActUndo = add("ActUndo", "元に戻す(&U)", "Ctrl+Z", [](TMemo* m) { m->undo(); });
    ActDel = add("ActDel", "削除(&D)", nullptr, [](TMemo* m) { m->textCursor().removeSelectedText(); });
    ActSelAll = add("ActSelAll", "すべて選択(&A)", "Ctrl+A", [](TMemo* m) { m->selectAll(); });
    // Edits a call nested in an argument: another picker binds to the current box as if it were a
    // caller's memo. The flags go in before SetEditMemo because binding already looks names up in
    // the command and summary tables. Its OK changes only the box; the outer target waits for this
    // picker's own OK.
    ActFunc = add("ActFunc", "組込関数(&B)", "Ctrl+B", [this](TMemo* m) {
        TEditFuncDlg* picker = New_TEditFuncDlg(this);
        picker->ShowCommands = ShowCommands;
        picker->ShowSumFuncs = ShowSumFuncs;
        picker->SetRuleFolder(RuleFolder);
        picker->SetEditMemo(m);
        picker->DesignedPosition = true;
        picker->ShowModal();
        Delete_TEditFuncDlg(picker);
    });
    ActFormula = add("ActFormula", "式の編集(&E)", "Ctrl+E", [this](TMemo* m) {
        TEditFormulaDlg* editor = New_TEditFormulaDlg(this);
        editor->AllowCommands = ShowCommands;
        editor->AllowSumFuncs = ShowSumFuncs;
        editor->SetRuleFolder(RuleFolder);
        editor->SetEditMemo(m);
        editor->DesignedPosition = true;
        editor->ShowModal();
        Delete_TEditFormulaDlg(editor);
    });
    ActCond = add("ActCond", "条件の編集(&G)", "Ctrl+G", [this](TMemo* m) {
        TEditCondDlg cond(this);
        cond.AllowCommands = ShowCommands;
        cond.AllowSumFuncs = ShowSumFuncs;
        cond.SetRuleFolder(RuleFolder);
        cond.SetEditMemo(m);
        cond.ShowModal();
    });
    // This picker is never shown. SetEditMemo alone does the work, because binding selects the
    // call it finds in the box. The Show flags can stay off, since FuncNotify_c selects a call
    // even when its name is in no table.
    ActSelFunc = add("ActSelFunc", "関数を選択(&W)", "Ctrl+W", [this](TMemo* m) {
        TEditFuncDlg picker(this);
        picker.SetRuleFolder(RuleFolder);
        picker.SetEditMemo(m);
    });
    Actions->BindShortCuts(this);
    FormulaMenu = new TPopupMenu;
    AddActionItems(FormulaMenu->Items(), {ActFormula, ActFunc, ActSelFunc, ActCond, nullptr, ActUndo, nullptr, ActCut,
                                          ActCopy, ActPaste, ActDel, ActSelAll});

    Panel1 = new TPanel(this);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetBounds(0, 0, 644, 32);
    Panel1->SetAlign(alTop);
    FuncLabel = new TLabel(Panel1);
    FuncLabel->SetCaption("関数名");
    FuncLabel->move(8, 8);
    FuncCombo = new TComboBox(Panel1);
    FuncCombo->SetBounds(88, 4, 240, 24);

    Panel4 = new TPanel(this);
    Panel4->SetBevelOuter(bvNone);
    Panel4->SetBounds(0, 0, 644, 38);
    Panel4->SetAlign(alBottom);
    MakeOkCloseButtons(Panel4, 462, 6, 84, 26, false, [this] { OKBtnClick(); }, OKBtn, CancelBtn);

    Panel2 = new TPanel(this);
    Panel2->SetBevelOuter(bvNone);
    Panel2->SetBounds(0, 0, 644, 130);
    Panel2->SetAlign(alTop);
    ScrollBox1 = new TScrollBox(Panel2);
    ScrollBox1->SetAlign(alClient);
    ScrollBox1->SetTracking(true);
    QWidget* content = ScrollBox1->Content();
    ParamLabel = new TLabel(content);
    ParamLabel->SetAutoSize(false);
    ParamLabel->SetAlignment(taRightJustify);
    ParamLabel->SetBounds(4, ParamTop + 3, 80, ParamHeight - 4);
    // ParamMemo and ParamLabel serve both as box 0 and as the pattern whose size and anchors
    // AddParamBox copies for the further boxes. They stay hidden until a function with parameters
    // is shown.
    ParamMemo = new TMemo(content);
    ParamMemo->setFrameStyle(0);
    ParamMemo->SetWordWrap(false);
    ParamMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ParamMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ParamMemo->SetBounds(88, ParamTop, 520, ParamHeight);
    ParamMemo->SetAnchors(TAnchors{akLeft, akTop, akRight});
    WireParamBox(ParamMemo);
    ParamMemo->Hide();
    ParamLabel->Hide();
    Splitter2 = new TSplitter(this);
    Splitter2->SetAlign(alTop);
    Splitter2->MinSize = 80;

    Panel3 = new TPanel(this);
    Panel3->SetBevelOuter(bvNone);
    Panel3->SetBounds(0, 0, 231, 200);
    Panel3->SetAlign(alLeft);
    Panel5 = new TPanel(Panel3);
    Panel5->SetBevelOuter(bvNone);
    Panel5->SetBounds(0, 0, 231, 30);
    Panel5->SetAlign(alTop);
    FindEdit = new TEdit(Panel5);
    FindEdit->SetBounds(2, 3, 160, 24);
    // Typing searches from the selected row itself, so the selection stays put while the longer
    // text still matches there. Enter and the button start one row further on and so step through
    // the matches.
    FindEdit->OnChange = [this](TObject*) { FindFunc(false); };
    FindEdit->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_RETURN) {
            // Clearing key marks Enter as handled, so it only searches.
            key = 0;
            FindFunc(true);
        }
    };
    FindBtn = new TButton(Panel5);
    FindBtn->SetCaption("検索");
    FindBtn->SetBounds(166, 3, 62, 24);
    FindBtn->OnClick = [this](TObject*) { FindFunc(true); };
    FuncStrGrid = new TStringGrid(Panel3);
    FuncStrGrid->SetAlign(alClient);
    FuncStrGrid->SetColCount(2);
    FuncStrGrid->SetFixedCols(0);
    // The fixed row shows GridRecords[0], so the functions that can be chosen begin at row 1.
    FuncStrGrid->SetFixedRows(1);
    FuncStrGrid->SetDefaultRowHeight(16);
    FuncStrGrid->SetColWidths(0, 135);
    FuncStrGrid->SetColWidths(1, 74);
    FuncStrGrid->SetOptions(FuncStrGrid->Options() + TGridOptions{goColSizing});
    FuncStrGrid->OnClick = [this](TObject*) { ShowDescription(FuncStrGrid->Col(), FuncStrGrid->Row()); };
    FuncStrGrid->OnDblClick = [this](TObject*) { FuncStrGridDblClick(FuncStrGrid->Col(), FuncStrGrid->Row()); };
    Splitter1 = new TSplitter(this);
    Splitter1->SetAlign(alLeft);
    Splitter1->MinSize = 60;
    DescripRich = new TRichEdit(this);
    DescripRich->SetReadOnly(true);
    DescripRich->SetWordWrap(false);
    DescripRich->SetAlign(alClient);

    OnShow = [this](TObject*) { FormShow(); };
}

// Used for ParamMemo and for every further box alike. Each handler first makes its box the current
// one, so that an action started from the keyboard or the context menu finds the box the user is
// in.
void TEditFuncDlg::WireParamBox(TMemo* box) {
    box->PopupMenu = FormulaMenu;
    box->OnKeyDown = [this, box](TObject*, Word&, TShiftState) { CurrentParamEdit = box; };
    box->OnKeyPress = [this, box](TObject*, char16_t& key) {
        CurrentParamEdit = box;
        if (key == u'\r' || key == u'\n') key = 0;  // a box holds one argument on one line
    };
    box->OnContextPopup = [this, box](TObject*, const TPoint&, bool&) { CurrentParamEdit = box; };
}

TLabel* TEditFuncDlg::ParamBoxLabel(int i) const { return ParamLabels[static_cast<size_t>(i)]; }

void TEditFuncDlg::ClearParamBoxes() {
    // Starts at 1 because box 0 is ParamMemo, which is reused and only hidden. A deleted box must
    // not stay in CurrentParamEdit, or the next menu action would run on a dangling pointer.
    for (size_t i = 1; i < ParamBoxes.size(); ++i) {
        if (CurrentParamEdit == ParamBoxes[i]) CurrentParamEdit = nullptr;
        delete ParamBoxes[i];
        delete ParamLabels[i];
    }
    ParamBoxes.clear();
    ParamLabels.clear();
    ParamMemo->Hide();
    ParamLabel->Hide();
}

// Call it with index 0, 1, 2 and so on after ClearParamBoxes, so that index equals the place the
// box takes in ParamBoxes.
void TEditFuncDlg::AddParamBox(int index, const char* label) {
    TMemo* box = ParamMemo;
    TLabel* caption = ParamLabel;
    if (index > 0) {
        QWidget* parent = ParamMemo->parentWidget();
        // Rows are 24 pixels apart: index 2 gives 4 + 2 * 24 = 52, and its label sits at 55.
        const int top = ParamTop + index * (ParamHeight + 2);
        box = new TMemo(parent);
        box->setFont(ParamMemo->font());
        box->setFrameStyle(ParamMemo->frameStyle());
        box->SetWordWrap(false);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->SetBounds(ParamMemo->Left(), top, ParamMemo->Width(), ParamMemo->Height());
        box->SetAnchors(ParamMemo->Anchors());
        WireParamBox(box);
        caption = new TLabel(parent);
        caption->SetAutoSize(false);
        caption->SetAlignment(taRightJustify);
        caption->SetBounds(ParamLabel->Left(), top + 3, ParamLabel->Width(), ParamLabel->Height());
        caption->SetAnchors(ParamLabel->Anchors());
    }
    // Box 0 may still hold an argument of the function shown before.
    box->clear();
    caption->SetCaption(label);
    box->Tag = reinterpret_cast<intptr_t>(caption);
    box->Show();
    caption->Show();
    ParamBoxes.push_back(box);
    ParamLabels.push_back(caption);
    // The content may have grown by a row, so the range is worked out again to let the user scroll
    // to the lower boxes.
    if (ScrollBox1->Content()) ScrollBox1->UpdateRange();
}

void TEditFuncDlg::SetFuncItems(const func_tab_st* record) {
    FuncCombo->Clear();
    // The old boxes go even when record is null, which leaves an empty name box and no parameters.
    ClearParamBoxes();
    if (!record) return;
    if (record->name1) {
        FuncCombo->AddItem(record->name1);
        if (record->name2) FuncCombo->AddItem(record->name2);
    }
    FuncCombo->SetItemIndex(FuncCombo->count() > 0 ? 0 : -1);
    // The labels end at the first null entry.
    for (int i = 0; i < MaxParamBoxes && record->param[i]; ++i) AddParamBox(i, record->param[i]);
    // Arguments go to boxes by position, and either list may be the shorter one. With three boxes
    // and two arguments the third box stays blank.
    for (int i = 0; i < ParamCount() && i < CallArgs.Count(); ++i) ParamBoxes[static_cast<size_t>(i)]->SetText(CallArgs[i]);
}

bool TEditFuncDlg::SetEditMemo(TCustomMemo* memo) { return memo ? Bind(TTextTarget(memo)) : false; }
bool TEditFuncDlg::SetEditMemo(TRichEdit* rich) { return rich ? Bind(TTextTarget(rich)) : false; }

bool TEditFuncDlg::Bind(const TTextTarget& target) {
    FoundCount = 0;
    TargetEdit = target;
    // Positions are byte offsets into this copy, not character indexes into the control.
    // FuncNotify_c and GetFuncText read the same copy, so it must not change while the positions
    // are in use.
    SourceText = target.AnsiText();
    const int caret = target.CaretBytes();
    const int sel = target.SelBytes();
    int base = 0;
    auto sink = [this, &base](const TFuncCallFound& call) {
        TFuncCallFound shifted = call;
        // base is captured by reference, so the second scan, which counts from the caret, still
        // yields offsets into SourceText. With the caret at 12, positions 0, 4 and 9 become 12, 16
        // and 21.
        for (int& p : shifted.Positions) p += base;
        FuncNotify_c(shifted);
    };
    {
        TQvStrMacro_c scan;
        scan.ScanExpr(sink, SourceText.c_str(), caret, sel);
    }
    // The caret may equal the length, in which case the second scan gets an empty string.
    if (FoundCount == 0 && caret <= SourceText.Length()) {
        // A call whose name begins at the caret is found even when the text before it does not parse.
        base = caret;
        TQvStrMacro_c scan;
        scan.ScanExpr(sink, SourceText.c_str() + caret, 0, 0);
    }
    return FoundCount > 0;
}

// Runs for each call the scanner reports, and a later report replaces the arguments of an earlier
// one. FoundCount rises even when the name is in no table, so Bind can return true without having
// filled a box.
void TEditFuncDlg::FuncNotify_c(const TFuncCallFound& call) {
    ++FoundCount;
    // Must come before SetFuncItems, which fills the boxes from CallArgs.
    CallArgs = call.Args;
    int which = 0;
    const func_tab_st* record = FindName(func_tab, FuncTabCount, call.Name, which);
    if (!record && ShowCommands) record = FindName(cmd_tab, CmdTabCount, call.Name, which);
    if (!record && ShowSumFuncs) record = FindName(sum_tab, SumTabCount, call.Name, which);
    if (record) {
        SetFuncItems(record);
        // SetFuncItems has chosen the first name; this switches to the one used in the text, so
        // that OK does not exchange one name of the function for the other.
        FuncCombo->SetItemIndex(which);
    }
    // A range needs two positions: the first is its start, the last its end. Positions 12, 16 and
    // 21 select 9 bytes from offset 12.
    if (TargetEdit.IsBound() && call.Positions.size() >= 2) {
        const int start = call.Positions.front();
        TargetEdit.SelectBytes(SourceText, start, call.Positions.back() - start);
        CallPositions = call.Positions;
    }
}

AnsiString TEditFuncDlg::GetFuncText() const {
    std::vector<AnsiString> boxes;
    for (TMemo* box : ParamBoxes) boxes.push_back(box->Text());
    return BuildFuncCall(FuncCombo->Text(), boxes, CallPositions, SourceText);
}

void TEditFuncDlg::OKBtnClick() {
    // The name and all arguments are checked before anything is written. A refused character
    // returns without a modal result, so the dialog stays open and the target is unchanged.
    UnicodeString typed = ToUnicode(FuncCombo->currentText());
    for (TMemo* box : ParamBoxes) typed += box->WideText();
    if (!EditorTextEncodable(this, typed)) return;
    if (TargetEdit.IsBound()) {
        // Overwrites the selection FuncNotify_c made. If no call was found, the text goes in at
        // whatever selection the target has.
        TargetEdit.ReplaceSel(Cp932ToUtf16(GetFuncText()));
        TargetEdit.Unbind();
    }
    SetModalResult(mrOk);
}

// Null also for every row before FillGrid has run, since GridRecords is empty until then.
const func_tab_st* TEditFuncDlg::RecordAt(int row) const {
    return row >= 0 && row < static_cast<int>(GridRecords.size()) ? GridRecords[static_cast<size_t>(row)] : nullptr;
}

void TEditFuncDlg::FillGrid() {
    // The index in GridRecords is the grid row, and RecordAt depends on that. Functions come
    // first, then the optional commands and summary functions, so a function keeps its row
    // whatever the flags are.
    GridRecords.clear();
    for (int i = 0; i < FuncTabCount; ++i) GridRecords.push_back(&func_tab[i]);
    if (ShowCommands)
        for (int i = 0; i < CmdTabCount; ++i) GridRecords.push_back(&cmd_tab[i]);
    if (ShowSumFuncs)
        for (int i = 0; i < SumTabCount; ++i) GridRecords.push_back(&sum_tab[i]);
    FuncStrGrid->SetRowCount(static_cast<int>(GridRecords.size()));
    for (int r = 0; r < static_cast<int>(GridRecords.size()); ++r) {
        const func_tab_st* record = GridRecords[static_cast<size_t>(r)];
        FuncStrGrid->SetCells(0, r, record->func);
        FuncStrGrid->SetCells(1, r, record->alias);
        FuncStrGrid->SetObjects(0, r, const_cast<func_tab_st*>(record));
        FuncStrGrid->SetObjects(1, r, const_cast<func_tab_st*>(record));
    }
}

void TEditFuncDlg::SelectGridCell(int col, int row) {
    FuncStrGrid->SetCol(col);
    FuncStrGrid->SetRow(row);
    FuncStrGrid->SetSelection(TGridRect{col, row, col, row});
}

void TEditFuncDlg::FormShow() {
    FillGrid();
    // Row 1 is the default when the name box is empty or its name is not listed. The loop does not
    // stop at a match, so the last matching record wins, and name2 wins over name1 within one
    // record.
    int col = 0, row = 1;
    const AnsiString name = FuncCombo->Text();
    if (!name.IsEmpty())
        for (int r = 1; r < static_cast<int>(GridRecords.size()); ++r) {
            const func_tab_st* record = GridRecords[static_cast<size_t>(r)];
            if (record->name1 && name == record->name1) col = 0, row = r;
            if (record->name2 && name == record->name2) col = 1, row = r;
        }
    SelectGridCell(col, row);
    FuncStrGrid->SetTopRow(row);
    ShowDescription(col, row);
    // An empty name list means that binding filled nothing, so the default function is loaded as
    // if it had been double-clicked.
    if (FuncCombo->count() == 0) FuncStrGridDblClick(col, row);
    auto* owner = dynamic_cast<TForm*>(parentWidget());
    if (DesignedPosition && owner) move(owner->x() + 20, owner->y() + 20);
}

void TEditFuncDlg::ShowDescription(int, int row) {
    // The fixed row has a record too, but it counts as none here and blanks the description.
    const func_tab_st* record = row >= FuncStrGrid->FixedRows() ? RecordAt(row) : nullptr;
    DescripRich->Clear();
    if (!record) return;
    TTextTarget(DescripRich).SetText(Cp932ToUtf16(AnsiString(record->func) + "\r\n" + record->descrip));
    DescripRich->moveCursor(QTextCursor::Start);
}

void TEditFuncDlg::FuncStrGridDblClick(int col, int row) {
    // Cleared before the row test, so a double click in the fixed row leaves no function chosen.
    FuncCombo->Clear();
    ClearParamBoxes();
    if (row < FuncStrGrid->FixedRows()) return;
    SetFuncItems(RecordAt(row));
    // A function chosen in the grid starts with empty boxes; the found call's arguments belong to its own.
    for (TMemo* box : ParamBoxes) box->clear();
    // Column 0 picks the first name and column 1 the second. A record with one name gives a count
    // of 1, so column 1 then yields -1, no item.
    FuncCombo->SetItemIndex(col < FuncCombo->count() ? col : -1);
}

void TEditFuncDlg::FindFunc(bool fromNext) {
    const AnsiString text = FindEdit->Text();
    const int rows = FuncStrGrid->RowCount();
    const int first = FuncStrGrid->FixedRows();
    if (text.IsEmpty() || rows <= first) return;
    int row = FuncStrGrid->Row() + (fromNext ? 1 : 0);
    // Tries each row below the fixed one once. With 5 rows, 1 of them fixed, and row 4 selected,
    // fromNext starts at 5, wraps to 1 and ends on row 4 itself; without fromNext the order is 4,
    // 1, 2, 3.
    for (int tried = 0; tried < rows - first; ++tried, ++row) {
        if (row >= rows || row < first) row = first;
        for (int col = 0; col < 2; ++col) {
            if (MbcsFind(FuncStrGrid->Cells(col, row), text) < 0) continue;
            SelectGridCell(col, row);
            // The grid scrolls only when the match is out of view. A match above becomes the top
            // row; one below lands mid-view, so row 30 with 10 visible rows gives top row 25.
            const int visible = std::max(1, FuncStrGrid->VisibleRowCount());
            if (row < FuncStrGrid->TopRow())
                FuncStrGrid->SetTopRow(row);
            else if (row >= FuncStrGrid->TopRow() + visible)
                FuncStrGrid->SetTopRow(std::max(first, row - visible / 2));
            ShowDescription(col, row);
            return;
        }
    }
}
