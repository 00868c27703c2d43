// The formula editor.
#include "editors/formula/EditFormulaDlg.h"

#include <QObject>
#include <QTextCursor>
#include <QTextDocument>

#include "editors/formula/CaretUnits.h"
#include "editors/formula/DialogButtons.h"
#include "editors/formula/EditCondDlg.h"
#include "editors/formula/EditFuncDlg.h"
#include "editors/formula/EditorBoxes.h"
#include "editors/formula/FormulaSources.h"
#include "editors/formula/HoldingFactory.h"
#include "editors/formula/MenuBuild.h"
#include "editors/formula/QvStrMacro_f.h"
#include "rtl/CodePage.h"
#include "vcl/FindDialog.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/Splitter.h"
#include "vcl/controls/ToolBar.h"

namespace {
// Backs the New_ and Delete_ functions. The editor's destructor reports to it through Forget, so
// an editor destroyed in another way, such as by its Qt owner, is dropped here as well.
THoldingFactory<TEditFormulaDlg> Editors;

const char* const ColumnWord = "カラム名";
}  // namespace

TEditFormulaDlg* New_TEditFormulaDlg(QWidget* owner) { return Editors.New(owner); }
void Delete_TEditFormulaDlg(TEditFormulaDlg* editor) { Editors.Delete(editor); }

TEditFormulaDlg::TEditFormulaDlg(QWidget* owner) : TForm(owner) {
    SetCaption("式の編集");
    setMinimumSize(300, 200);
    resize(702, 422);
    Build();
}

TEditFormulaDlg::~TEditFormulaDlg() {
    Editors.Forget(this);
    // The rich edits are child widgets and outlive this body, so they must let go of the shared
    // menu before it is deleted. The menus go before Actions because their items were built from
    // those actions.
    FormulaRich->PopupMenu = nullptr;
    FormulaRich2->PopupMenu = nullptr;
    delete FormulaMenu;
    delete EditMenu;
    delete Actions;
}

void TEditFormulaDlg::Build() {
    Actions = new TActionList;
    // The closures read the member pointers when an action runs, not when it is added. That is why
    // the actions can be set up before the edits, grid and dialogs they work on.
    auto add = [this](const char* name, const char* caption, const char* key, std::function<void()> run) {
        return AddEditAction(Actions, name, caption, key, std::move(run));
    };
    ActCut = add("ActCut", "切り取り(&T)", "Ctrl+X", [this] { ActiveEdit()->cut(); });
    ActCopy = add("ActCopy", "コピー(&C)", "Ctrl+C", [this] { ActiveEdit()->copy(); });
    ActPaste = add("ActPaste", "貼り付け(&P)", "Ctrl+V", [this] { ActiveEdit()->paste(); });
    ActUndo = add("ActUndo", "元に戻す(&U)", "Ctrl+Z", [this] { ActiveEdit()->undo(); });
    ActDel = add("ActDel", "削除(&D)", nullptr, [this] { ActiveEdit()->textCursor().removeSelectedText(); });
    ActSelAll = add("ActSelAll", "すべて選択(&A)", "Ctrl+A", [this] { ActiveEdit()->selectAll(); });
    ActFunc = add("ActFunc", "組込関数(&B)", "Ctrl+B", [this] {
        TEditFuncDlg picker(this);
        picker.ShowCommands = AllowCommands;
        picker.ShowSumFuncs = AllowSumFuncs;
        picker.SetRuleFolder(RuleFolder);
        picker.SetEditMemo(FormulaRich);
        picker.ShowModal();
    });
    // The picker is bound to the formula but not shown; binding it is all that this action does.
    ActSelFunc = add("ActSelFunc", "関数を選択(&W)", "Ctrl+W", [this] {
        TEditFuncDlg picker(this);
        picker.SetRuleFolder(RuleFolder);
        picker.SetEditMemo(FormulaRich);
    });
    ActCol = add("ActCol", "項目名", nullptr, [this] { InsertColumn(false); });
    ActColStr = add("ActColStr", "\"項目名\"", nullptr, [this] { InsertColumn(true); });
    ActCond = add("ActCond", "条件編集(&G)", "Ctrl+G", [this] {
        TEditCondDlg cond(this);
        cond.AllowCommands = AllowCommands;
        cond.AllowSumFuncs = AllowSumFuncs;
        cond.SetRuleFolder(RuleFolder);
        cond.SetEditMemo(FormulaRich);
        cond.ShowModal();
    });
    ActFind = add("ActFind", "検索(&F)", "Ctrl+F", [this] {
        TTextTarget rich(FormulaRich);
        // A selection becomes the find text, while without one the text of the last search stays.
        if (rich.SelLength() > 0) FindDialog1->SetFindText(rich.SelText());
        FindDialog1->Execute();
    });
    ActFind->SetHint("検索|指定された文字列を検索する");
    ActFindNext = add("ActFindNext", "次を検索(&N)", "F3", [this] { FindNext(true); });
    ActFindNext->SetHint("次を検索|直前の検索を繰り返す");
    // Off until there is something to search for; the find box's OnChange below switches it with
    // each change of the text.
    ActFindNext->SetEnabled(false);
    ActReplace = add("ActReplace", "置換(&R)", "Ctrl+R", [this] {
        TTextTarget rich(FormulaRich);
        if (rich.SelLength() > 0) ReplaceDialog1->SetFindText(rich.SelText());
        ReplaceDialog1->Execute();
    });
    ActReplace->SetHint("置換|指定した文字列を他の文字列で置き換える");
    ActParse = add("ActParse", "構文検査", nullptr, [this] { ActParseExecute(); });
    // The tool bar's own actions are added after this point; they carry no keys, so they need no
    // binding.
    Actions->BindShortCuts(this);

    FormulaRich = new TRichEdit(this);
    FormulaRich->Name = "FormulaRich";
    FormulaRich->SetWordWrap(false);
    FormulaRich->SetHideSelection(false);
    FormulaRich->SetBounds(0, 0, 702, 200);
    FormulaRich->SetAlign(alTop);
    Splitter1 = new TSplitter(this);
    Splitter1->SetAlign(alTop);
    Splitter1->MinSize = 60;

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetBounds(0, 0, 702, 28);
    ToolBar1->SetAlign(alTop);
    // The tool bar shows short words; the menus show the actions' captions.
    ToolBar1->AddButton(add("ActFuncButton", "組込関数", nullptr, [this] { ActFunc->Execute(); }));
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(add("ActCondButton", "条件編集", nullptr, [this] { ActCond->Execute(); }));
    ToolBar1->AddSeparator();
    TAction* colButton = add("ActColButton", ColumnWord, nullptr, [this] { InsertColumn(false); });
    TAction* colStrButton =
        add("ActColStrButton", (AnsiString("\"") + ColumnWord + "\"").c_str(), nullptr, [this] { InsertColumn(true); });
    ToolBar1->AddButton(colButton);
    ToolBar1->AddButton(colStrButton);
    ToolBar1->AddSeparator();
    EditMenu = new TMenuItem;
    EditMenu->SetCaption("編集");
    AddActionItems(EditMenu, {ActUndo, nullptr, ActCut, ActCopy, ActPaste, ActDel, nullptr, ActSelAll});
    ToolBar1->AddMenuButton(EditMenu);
    ToolBar1->AddSeparator();
    TAction* findButton = add("ActFindButton", "検索", nullptr, [this] { ActFind->Execute(); });
    TAction* replaceButton = add("ActReplaceButton", "置換", nullptr, [this] { ActReplace->Execute(); });
    ToolBar1->AddButton(findButton);
    ToolBar1->AddButton(replaceButton);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(ActParse);

    Panel1 = new TPanel(this);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetBounds(0, 0, 702, 38);
    Panel1->SetAlign(alBottom);
    MakeOkCloseButtons(Panel1, 520, 6, 84, 26, false, [this] { OKBtnClick(); }, OKBtn, CancelBtn);

    PageControl1 = new TPageControl(this);
    PageControl1->SetAlign(alClient);
    ColSheet = new TTabSheet(PageControl1, "カラム");
    ColStrGrid = new TStringGrid(ColSheet);
    ColStrGrid->SetAlign(alClient);
    ColStrGrid->SetFixedCols(0);
    ColStrGrid->SetFixedRows(1);
    ColStrGrid->SetColCount(1);
    ColStrGrid->SetRowCount(2);
    ColStrGrid->SetDefaultColWidth(100);
    ColStrGrid->SetDefaultRowHeight(16);
    ColStrGrid->SetOptions(ColStrGrid->Options() + TGridOptions{goColSizing, goColMoving});
    ColStrGrid->OnDblClick = [this](TObject*) { ColStrGridDblClick(); };
    FormulaSheet = new TTabSheet(PageControl1, "他の式");
    FormulaList = new TListBox(FormulaSheet);
    FormulaList->SetBounds(0, 0, 200, 100);
    FormulaList->SetAlign(alLeft);
    // The list's click: a row chosen with the mouse or the keys shows its formula.
    QObject::connect(FormulaList, &QListWidget::currentRowChanged, this, [this](int) { FormulaListClick(); });
    FormulaRich2 = new TRichEdit(FormulaSheet);
    FormulaRich2->Name = "FormulaRich2";
    FormulaRich2->SetReadOnly(true);
    FormulaRich2->SetWordWrap(false);
    FormulaRich2->SetAlign(alClient);

    FormulaMenu = new TPopupMenu;
    AddActionItems(FormulaMenu->Items(), {ActFunc, ActSelFunc, ActCond, nullptr, ActFind, ActReplace, ActFindNext,
                                          nullptr, ActUndo, nullptr, ActCut, ActCopy, ActPaste, ActDel, ActSelAll});
    FormulaRich->PopupMenu = FormulaMenu;
    FormulaRich2->PopupMenu = FormulaMenu;
    // Both edits share one menu, but a picked function goes into FormulaRich. Opening the menu
    // over the read-only FormulaRich2 therefore disables ActFunc, and opening it over FormulaRich
    // enables it again.
    FormulaRich->OnContextPopup = [this](TObject*, const TPoint&, bool&) { ActFunc->SetEnabled(true); };
    FormulaRich2->OnContextPopup = [this](TObject*, const TPoint&, bool&) { ActFunc->SetEnabled(false); };

    FindDialog1 = new TFindDialog(this);
    FindDialog1->OnFind = [this](TObject*) { FindNext(true); };
    FindDialog1->FindEdit->OnChange = [this](TObject*) { ActFindNext->SetEnabled(!FindDialog1->FindText().empty()); };
    ReplaceDialog1 = new TReplaceDialog(this);
    ReplaceDialog1->OnFind = [this](TObject*) {
        // FindNext reads its text and case setting from FindDialog1 alone, so the replace dialog's
        // values are copied there first. F3 then repeats this search too.
        FindDialog1->SetFindText(ReplaceDialog1->FindText());
        FindDialog1->SetMatchCase(ReplaceDialog1->MatchCase());
        FindNext(true);
    };
    ReplaceDialog1->OnReplace = [this](TObject*) { ReplaceOne(); };
    ReplaceDialog1->OnReplaceAll = [this](TObject*) { ReplaceAll(); };

    OnShow = [this](TObject*) { FormShow(); };
}

// Carries over the filled lists, ModeSum and the geometry, which saves collecting the columns and
// formulas again. RuleFolder, the Allow switches and the bound control are not copied; the user of
// the copy has to set them.
TEditFormulaDlg* TEditFormulaDlg::Clone(QWidget* owner) {
    auto* copy = new TEditFormulaDlg(owner);
    copy->DesignedPosition = DesignedPosition;
    copy->setGeometry(geometry());
    copy->ModeSum = ModeSum;
    // Copied before the list items, so that a row change during filling finds its text.
    copy->FormulaTexts = FormulaTexts;
    for (int i = 0; i < FormulaList->Count(); ++i) copy->FormulaList->AddItem(FormulaList->Items(i));
    copy->ColStrGrid->SetColCount(ColStrGrid->ColCount());
    copy->ColStrGrid->SetRowCount(ColStrGrid->RowCount());
    for (int c = 0; c < ColStrGrid->ColCount(); ++c)
        for (int r = 0; r < ColStrGrid->RowCount(); ++r) {
            copy->ColStrGrid->SetCells(c, r, ColStrGrid->Cells(c, r));
            copy->ColStrGrid->SetObjects(c, r, ColStrGrid->Objects(c, r));
        }
    return copy;
}

void TEditFormulaDlg::SetRuleFolder(CRuleFolder* folder) {
    RuleFolder = folder;
    SetAllCols();
}

void TEditFormulaDlg::SetAllCols() {
    // A first heading that is not empty means the lists are already loaded, by an earlier call or
    // by Clone. They are then kept, and SetRuleFolder changes just the folder handed to the
    // function and condition dialogs.
    if (!RuleFolder || !ColStrGrid->Cells(0, 0).IsEmpty()) return;
    // A folder without columns leaves the first heading empty, so a later call comes through here
    // again; clearing keeps its formulas from being listed twice.
    FormulaList->ClearItems();
    FormulaTexts.Clear();
    CFormulaSources sources;
    // ModeSum is read here, so it has to be set before SetRuleFolder.
    sources.Fill(RuleFolder, ModeSum);
    for (const CFormulaSources::Formula& f : sources.Formulas) {
        // FormulaTexts and FormulaList must keep the same order and length, since FormulaListClick
        // uses the list's row as index into the texts.
        FormulaTexts.Add(f.Text);
        FormulaList->AddItem(f.Item);
    }
    if (sources.Columns.empty()) return;
    // The longest column sets the height, with one row more for the headings: columns of 3 and 5
    // names give 6 rows. Starting from 1 leaves a row below the headings even if no column has
    // names.
    size_t rows = 1;
    for (const CFormulaSources::Column& c : sources.Columns) rows = std::max(rows, c.Names.size());
    ColStrGrid->SetColCount(static_cast<int>(sources.Columns.size()));
    ColStrGrid->SetRowCount(static_cast<int>(rows) + 1);
    for (size_t c = 0; c < sources.Columns.size(); ++c) {
        const CFormulaSources::Column& column = sources.Columns[c];
        ColStrGrid->SetCells(static_cast<int>(c), 0, column.Heading);
        for (size_t r = 0; r < column.Names.size(); ++r)
            ColStrGrid->SetCells(static_cast<int>(c), static_cast<int>(r) + 1, column.Names[r]);
    }
}

// Works on a copy: the text goes into FormulaRich, and the caller's memo stays as it is until
// OKBtnClick writes back.
bool TEditFormulaDlg::SetEditMemo(TCustomMemo* memo) {
    if (!memo) return false;
    TargetMemo = TTextTarget(memo);
    TTextTarget(FormulaRich).SetText(TargetMemo.Text());
    FormulaRich->moveCursor(QTextCursor::Start);
    return true;
}

bool TEditFormulaDlg::SetEditMemo(TRichEdit* rich) {
    if (!rich) return false;
    TargetMemo = TTextTarget(rich);
    TTextTarget(FormulaRich).SetText(TargetMemo.Text());
    FormulaRich->moveCursor(QTextCursor::Start);
    return true;
}

// Lets the edit actions serve both rich edits. FormulaRich is the fallback, so a command run while
// the focus is in the grid or the list still reaches the formula.
TRichEdit* TEditFormulaDlg::ActiveEdit() const { return FormulaRich2->hasFocus() ? FormulaRich2 : FormulaRich; }

void TEditFormulaDlg::InsertColumn(bool quoted) {
    TGridRect sel = ColStrGrid->Selection();
    const AnsiString cell = ColStrGrid->Cells(sel.Left, sel.Top);
    // The heading row and the blank cells below a shorter column insert nothing, and they leave
    // LastInsertQuoted as it was.
    if (cell.IsEmpty() || sel.Top < ColStrGrid->FixedRows()) return;
    const AnsiString heading = ColStrGrid->Cells(sel.Left, 0);
    // A name is normally written with its heading: cell Price under heading Sales gives
    // Sales.Price. In the first column, when ModeSum is set and the heading is the summary one,
    // the bare name is inserted.
    AnsiString text = (sel.Left == 0 && ModeSum && heading == CFormulaSources::SummaryHeading)
                          ? cell
                          : heading + "." + cell;
    if (quoted) text = AnsiString("\"") + text + "\"";
    // Remembered for the double click on the grid, which repeats the form used last.
    LastInsertQuoted = quoted ? 1 : 0;
    TTextTarget(FormulaRich).ReplaceSel(Cp932ToUtf16(text));
    FormulaRich->SetFocus();
}

void TEditFormulaDlg::ColStrGridDblClick() {
    InsertColumn(LastInsertQuoted == 1);
    // The grid takes the focus back with the press that follows a double click: the caret returns to the
    // formula once that press is handled, so that typing goes on after the inserted name.
    QMetaObject::invokeMethod(FormulaRich, [rich = FormulaRich] { rich->SetFocus(); }, Qt::QueuedConnection);
}

void TEditFormulaDlg::FormulaListClick() {
    const int i = FormulaList->ItemIndex();
    // The row is -1 when the list has no current item; FormulaRich2 then keeps what it shows.
    if (i < 0 || i >= FormulaTexts.Count()) return;
    TTextTarget(FormulaRich2).SetText(Cp932ToUtf16(FormulaTexts[i]));
    FormulaRich2->moveCursor(QTextCursor::Start);
}

// Selects the next match in FormulaRich and returns true. With wrap, the user is asked before the
// search goes back to the start, even when the text holds no match at all. ReplaceAll passes
// false, so it ends without a question.
bool TEditFormulaDlg::FindNext(bool wrap) {
    const QString find = ToQString(FindDialog1->FindText());
    if (find.isEmpty()) return false;
    const Qt::CaseSensitivity cs = FindDialog1->MatchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString text = FormulaRich->toPlainText();
    QTextCursor cursor = FormulaRich->textCursor();
    // Starting at the selection's start, not its end, also finds a match that begins inside a
    // selection of another length.
    int caret = std::max(cursor.selectionStart(), 0);
    int at = text.indexOf(find, caret, cs);
    // A match that is already selected is passed over, or the search would stay on it. With ab
    // sought in abcab and the first two characters selected, the search goes on from 2 and finds
    // 3.
    if (at == caret && cursor.selectionEnd() - cursor.selectionStart() == find.size())
        at = text.indexOf(find, cursor.selectionEnd(), cs);
    if (at < 0 && wrap &&
        EditorMessage(this, AnsiString("式の最後です。先頭に戻りますか？"), "先頭に戻るかの確認",
                      TEditorBoxKind::YesNo) == mrYes)
        at = text.indexOf(find, 0, cs);
    if (at < 0) return false;
    FormulaRich->SetFocus();
    // The anchor goes to the match's start and the position to its end, which leaves the caret
    // behind the match.
    cursor.setPosition(at);
    cursor.setPosition(at + static_cast<int>(find.size()), QTextCursor::KeepAnchor);
    FormulaRich->setTextCursor(cursor);
    return true;
}

void TEditFormulaDlg::ReplaceOne() {
    FindDialog1->SetFindText(ReplaceDialog1->FindText());
    FindDialog1->SetMatchCase(ReplaceDialog1->MatchCase());
    const QString find = ToQString(ReplaceDialog1->FindText());
    QTextCursor cursor = FormulaRich->textCursor();
    const Qt::CaseSensitivity cs = ReplaceDialog1->MatchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Replaces just a selection that equals the find text under the chosen case rule. With
    // anything else selected, the first click merely moves to the next match, so the user sees it
    // before it is changed.
    if (cursor.hasSelection() && cursor.selectedText().compare(find, cs) == 0) {
        cursor.insertText(ToQString(ReplaceDialog1->ReplaceText()));
        FormulaRich->setTextCursor(cursor);
    }
    FindNext(true);
}

void TEditFormulaDlg::ReplaceAll() {
    FindDialog1->SetFindText(ReplaceDialog1->FindText());
    FindDialog1->SetMatchCase(ReplaceDialog1->MatchCase());
    // With an empty find text there is nothing to replace, and the caret stays where it was.
    if (ReplaceDialog1->FindText().empty()) return;
    // Also drops the selection, so a match that was selected before is not passed over.
    FormulaRich->moveCursor(QTextCursor::Start);
    const QString replacement = ToQString(ReplaceDialog1->ReplaceText());
    while (FindNext(false)) {
        QTextCursor cursor = FormulaRich->textCursor();
        // Inserting leaves the caret behind the replacement, so inserted text is not searched
        // again and the loop ends. Replacing a with aa in aba gives aaba with the caret at 2, then
        // aabaa.
        cursor.insertText(replacement);
        FormulaRich->setTextCursor(cursor);
    }
}

void TEditFormulaDlg::ActParseExecute() {
    if (FormulaRich->document()->isEmpty()) return;
    // The check reads the text as the rich edit gives it out (CR LF line breaks) and counts the caret as the
    // rich edit does (one per line break).
    const AnsiString text = Utf16ToCp932(CrLfText(ToUnicode(FormulaRich->toPlainText())));
    TQvStrMacro_f check;
    int offset = 0;
    AnsiString token;
    // On failure, offset and token describe the place of the error; offset counts bytes of the
    // Shift_JIS text.
    if (check.ScanExpr(text, offset, token)) {
        EditorMessage(this, AnsiString("正しい構文です。"), "OK", TEditorBoxKind::Ok);
        return;
    }
    // Each CR before the error is a character that the rich edit does not count. Shift_JIS second
    // bytes are never CR, so testing single bytes finds real line breaks.
    int crs = 0;
    for (int i = 0; i < offset && i < text.Length(); ++i)
        if (text.c_str()[i] == '\r') ++crs;
    // Example: for あ, CR, LF, B with the error at B, offset is 4. That is 3 UTF-16 units, less one
    // CR, so the selection starts at 2, where the rich edit has B.
    const int start = Utf16LengthOfSjis(text, offset) - crs;
    // An empty token still selects one character, so that the place of the error can be seen.
    const int length = std::max(1, static_cast<int>(Cp932ToUtf16(token).size()));
    TTextTarget(FormulaRich).SetSel(start, length);
    EditorMessage(this, AnsiString("選択部分で構文エラーになりました。"), "エラー", TEditorBoxKind::Error);
}

void TEditFormulaDlg::OKBtnClick() {
    const UnicodeString wide = CrLfText(ToUnicode(FormulaRich->toPlainText()));
    // Has to see the UTF-16 text, since a character lost in the conversion to Shift_JIS could no
    // longer be recognised. A refusal keeps the editor open with nothing written.
    if (!EditorTextEncodable(this, wide)) return;
    if (TargetMemo.IsBound()) {
        AnsiString text = Utf16ToCp932(wide);
        // Drops one line break at the end and no more: A, CR LF, CR LF is written back as A, CR
        // LF. The length test keeps the start position from going below 0.
        if (text.Length() > 1 && text.str().compare(text.Length() - 2, 2, "\r\n") == 0) text.SetLength(text.Length() - 2);
        TargetMemo.SetText(Cp932ToUtf16(text));
    }
    SetModalResult(mrOk);
}

void TEditFormulaDlg::FormShow() {
    auto* owner = dynamic_cast<TForm*>(parentWidget());
    // Sets the window 20 pixels right of and below the owner form. Without DesignedPosition, or
    // with an owner that is not a TForm, the position is left alone.
    if (DesignedPosition && owner) move(owner->x() + 20, owner->y() + 20);
}
