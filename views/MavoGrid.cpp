// TMavoGrid: construction, set-up, the selection model, editing with the text editor or the drop-down
// list, growth and undo and redo.
#include "views/MavoGrid.h"

#include <QKeyEvent>
#include <algorithm>

#include "rtl/Exceptions.h"
#include "views/InplaceEditEx.h"
#include "vcl/InplaceEdit.h"
#include "vcl/Menus.h"
#include "vcl/controls/ComboBox.h"

namespace {

// Sends the drop-down list's key presses to the grid first (Space steps, arrows move to another cell,
// Escape closes the list).
class ComboKeys : public QObject {
public:
    // The filter is a child of parent, so Qt frees it together with the box whose keys it watches.
    ComboKeys(QObject* parent, std::function<void(Word&, TShiftState)> f) : QObject(parent), f_(std::move(f)) {}
    // Returning true keeps the event from the box. That happens only when f_ has set key to 0, so
    // a key the grid declines, such as Space on an empty list, still reaches the box.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        Word key = 0;
        switch (k->key()) {
            case Qt::Key_Space: key = VK_SPACE; break;
            case Qt::Key_Left: key = VK_LEFT; break;
            case Qt::Key_Up: key = VK_UP; break;
            case Qt::Key_Right: key = VK_RIGHT; break;
            case Qt::Key_Down: key = VK_DOWN; break;
            case Qt::Key_Escape: key = VK_ESCAPE; break;
            default: return false;
        }
        f_(key, ShiftStateOf(*k));
        return key == 0;
    }

private:
    std::function<void(Word&, TShiftState)> f_;
};

}  // namespace

TMavoGrid::TMavoGrid(QWidget* parent) : TStringGridEx(parent) {
    // Puts one range into the list from the start: ResetSelRange and MouseMove overwrite item 0
    // without asking whether it exists. Until a cell is chosen it spans (-1,-1), which InSelection
    // turns down.
    FSelRanges.Add(FAnchorCell, FCurCell);
    SetColCount(30);
    SetRowCount(30);
    SetFixedCols(1);
    SetFixedRows(1);
    SetColWidths(0, 32);
    TStringGrid::SetCells(0, 0, AnsiString());
    if (GridColumns()->Count() > 0) GridColumns()->Items(0)->SetAlignment(taCenter);
    // The grid keeps its own ranges, so the inherited range selection is off. goEditing and
    // goAlwaysShowEditor stay off until ShowEditor turns them on for a cell that may be edited.
    TGridOptions opts = Options();
    opts >> goRangeSelect >> goRowMoving >> goColMoving >> goEditing >> goRowSelect >> goAlwaysShowEditor;
    SetOptions(opts);
    BuildPopup();
    PopupMenu = FGridPopup.get();
    for (int r = 1; r < RowCount(); ++r) SetCells(0, r, IntToStr(r));
    FComboBox = new TComboBox(this);
    FComboBox->setEditable(false);
    FComboBox->hide();
    FComboBox->OnChange = [this](TObject*) { ComboBoxChange(); };
    FComboBox->installEventFilter(new ComboKeys(FComboBox, [this](Word& k, TShiftState s) { ComboBoxKeyDown(k, s); }));
    SetDrawingStyle(gdsClassic);
    SetDrawHorzLine(true);
}

// Defined here because FGridPopup is a unique_ptr to a type the header only declares; its deletion
// needs the full type.
TMavoGrid::~TMavoGrid() = default;

// Null for an index outside the column collection, so callers must test the result.
TGridColumn* TMavoGrid::ColItem(int ACol) const {
    TGridColumns* cols = const_cast<TMavoGrid*>(this)->GridColumns();
    return ACol >= 0 && ACol < cols->Count() ? cols->Items(ACol) : nullptr;
}

// A column without a column object counts as editable.
bool TMavoGrid::ColCanEdit(int ACol) const {
    TGridColumn* c = ColItem(ACol);
    return c ? c->CanEdit : true;
}

// ---- cells and undo ------------------------------------------------------------------------------------

void TMavoGrid::SetCells(int ACol, int ARow, const AnsiString& Text) {
    if (Cells(ACol, ARow) != Text) TStringGrid::SetCells(ACol, ARow, Text);
}

// Writes nothing for a cell outside the grid, an unchanged text or a text the column's choices do
// not allow. The change is recorded only between BeginSubst and EndSubst; with no group open the
// cell is written without an undo step.
void TMavoGrid::SubstCell(int ACol, int ARow, const AnsiString& Text) {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
    const AnsiString old = Cells(ACol, ARow);
    if (old == Text || !CheckChooseList(ACol, Text)) return;
    SetCells(ACol, ARow, Text);
    if (FSubstGroup) FSubstGroup->push_back(std::make_unique<TMavoCmd>(0, ACol, ARow, old, Text));
}

// A second call while a group is open keeps that group. Calls are not counted, so the first
// EndSubst closes the whole step.
void TMavoGrid::BeginSubst() {
    if (!FSubstGroup) FSubstGroup = std::make_unique<TMavoCmdGroup>();
}

// The group is moved out first, which leaves FSubstGroup null and ready for the next BeginSubst. A
// group without changes is dropped, as it would make an Undo that does nothing visible.
void TMavoGrid::EndSubst() {
    std::unique_ptr<TMavoCmdGroup> g = std::move(FSubstGroup);
    if (g && !g->empty()) AppendGroup(std::move(g));
}

// FUndoPos is the index of the last step in force, -1 for none; steps behind it are those Redo can
// bring back. A new step cuts them off: with 5 steps and two undone, FUndoPos is 2, the list
// shrinks to 3, grows to 4 and FUndoPos becomes 3.
void TMavoGrid::AppendGroup(std::unique_ptr<TMavoCmdGroup> Group) {
    FUndoList.resize(static_cast<size_t>(FUndoPos + 1));
    FUndoList.push_back(std::move(Group));
    FUndoPos = UndoCount() - 1;
}

void TMavoGrid::UndoAdd(std::unique_ptr<TMavoCmdGroup> Group) { AppendGroup(std::move(Group)); }

void TMavoGrid::UndoAdd(TMavoCmdType Type, int ACol, int ARow, const AnsiString& OldText,
                        const AnsiString& NewText) {
    auto g = std::make_unique<TMavoCmdGroup>();
    g->push_back(std::make_unique<TMavoCmd>(Type, ACol, ARow, OldText, NewText));
    AppendGroup(std::move(g));
}

// Joins the edit to the step at FUndoPos when that step is a single text change of the same cell.
// Typing "a" and then "ab" into an empty cell thus leaves one step from "" to "ab", as the step
// keeps its first OldText.
void TMavoGrid::UndoAddEditText(int ACol, int ARow, const AnsiString& OldText, const AnsiString& NewText) {
    if (FUndoPos >= 0 && FUndoPos < UndoCount()) {
        TMavoCmdGroup& g = *FUndoList[static_cast<size_t>(FUndoPos)];
        if (g.size() == 1 && g[0]->CmdType == 0 && g[0]->Col == ACol && g[0]->Row == ARow) {
            // Undone steps are dropped even when the edit joins an existing step, because their
            // old texts no longer fit what the cells hold.
            FUndoList.resize(static_cast<size_t>(FUndoPos + 1));
            // An edit that puts the cell's text back (Escape, or the typing taken back) leaves nothing to
            // undo: its step goes, so that the next Undo takes back an edit the user sees.
            if (NewText == g[0]->OldText) {
                // This destroys the group that g refers to, so g must not be used after it.
                FUndoList.pop_back();
                --FUndoPos;
                return;
            }
            g[0]->NewText = NewText;
            return;
        }
    }
    UndoAdd(0, ACol, ARow, OldText, NewText);
}

// Writes through SetCells, so going back records nothing and asks no choice list. The step stays
// in the list for Redo; only the position moves.
void TMavoGrid::Undo() {
    if (FUndoPos < 0 || FUndoPos >= UndoCount()) return;
    TMavoCmdGroup& g = *FUndoList[static_cast<size_t>(FUndoPos)];
    // Backwards, because a group may change one cell twice: with A to B and then B to C, the cell
    // gets B and ends at A. Forwards it would end at B.
    for (auto it = g.rbegin(); it != g.rend(); ++it)
        if ((*it)->CmdType == 0) SetCells((*it)->Col, (*it)->Row, (*it)->OldText);
    --FUndoPos;
}

void TMavoGrid::Redo() {
    // Nothing to redo when FUndoPos already stands on the last step: with 3 steps and position 2,
    // 3 >= 3 returns.
    if (FUndoPos + 1 < 0 || FUndoPos + 1 >= UndoCount()) return;
    ++FUndoPos;
    // Forwards, the opposite of Undo, so that a cell changed twice in the group ends at its last
    // text.
    for (auto& c : *FUndoList[static_cast<size_t>(FUndoPos)])
        if (c->CmdType == 0) SetCells(c->Col, c->Row, c->NewText);
}

void TMavoGrid::ClearUndo() {
    FUndoList.clear();
    FUndoPos = -1;
}

// ---- choices -------------------------------------------------------------------------------------------

void TMavoGrid::SetChooseList(int ACol, const AnsiString& Text) {
    if (ACol < 0) return;
    // Columns skipped by the growth get empty texts, which mean that the column has no list and
    // takes any text.
    if (static_cast<int>(FChooseLists.size()) <= ACol) FChooseLists.resize(static_cast<size_t>(ACol + 1));
    FChooseLists[static_cast<size_t>(ACol)] = Text;
}

namespace {
// Gives at least one entry, even for an empty text, and keeps empty lines: "A\nB\n" gives "A", "B"
// and "".
std::vector<AnsiString> SplitLines(const AnsiString& text) {
    std::vector<AnsiString> out;
    const std::string& s = text.str();
    size_t start = 0;
    for (;;) {
        size_t nl = s.find('\n', start);
        out.emplace_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}
}  // namespace

// A column without a list accepts everything. With a list the text must equal one whole line, case
// included, as the comparison is exact.
bool TMavoGrid::CheckChooseList(int ACol, const AnsiString& Text) const {
    if (ACol < 0) return false;
    if (ACol >= static_cast<int>(FChooseLists.size()) || FChooseLists[static_cast<size_t>(ACol)].IsEmpty())
        return true;
    // An empty text is refused before the lines are compared, so an empty line in the list does
    // not permit clearing the cell.
    if (Text.IsEmpty()) return false;
    for (const AnsiString& line : SplitLines(FChooseLists[static_cast<size_t>(ACol)]))
        if (line == Text) return true;
    return false;
}

void TMavoGrid::MoveComboBox(int ACol, int ARow) {
    TRect r = CellRect(ACol, ARow);
    QWidget* parent = FComboBox->parentWidget();
    // ShowEditor may have put the box into the grid's own parent, so the cell's place is converted
    // from viewport coordinates to those of whichever widget holds the box.
    QPoint p = viewport()->mapTo(parent ? parent : this, QPoint(r.Left, r.Top));
    FComboBox->setGeometry(p.x(), p.y(), r.Width(), r.Height());
}

// The choice goes through SetEditText like typed text, which gives it the same checks and the same
// undo step. An index of -1 means that nothing is chosen, and the cell keeps its text.
void TMavoGrid::ComboBoxChange() {
    if (FComboBox->currentIndex() < 0) return;
    SetEditText(Col(), Row(), FComboBox->Text());
}

// Key set to 0 tells the event filter that the key is used up; left as it is, the box handles the
// key itself.
void TMavoGrid::ComboBoxKeyDown(Word& Key, TShiftState Shift) {
    if (Key == VK_ESCAPE) {
        // The list closes and the grid has the keys again, the choice made kept; the window it lies in
        // sees no Escape (which would cancel it).
        SetCellEdit(false);
        // HideEditor gives the focus back only if the box held it, so it is set here for every
        // case.
        setFocus(Qt::OtherFocusReason);
        Key = 0;
        return;
    }
    const int n = FComboBox->count();
    if (n == 0) return;
    if (Key == VK_SPACE) {
        int i = FComboBox->currentIndex();
        // Steps round the ends: with 3 entries Space goes from 2 to 0 and Shift+Space from 0 to 2.
        // With nothing chosen (-1) Space takes the first entry and Shift+Space the last.
        i = Shift.Contains(ssShift) ? (i <= 0 ? n - 1 : i - 1) : (i + 1 >= n ? 0 : i + 1);
        FComboBox->setCurrentIndex(i);  // runs ComboBoxChange
        Key = 0;
    } else if (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
        // In edit mode KeyDown moves the current cell and calls UpdateEditor, which refills or
        // hides the box for the new cell. Key is then cleared in any case, or the box would also
        // use the arrow to change its entry.
        KeyDown(Key, Shift);
        Key = 0;
    }
}

// ---- editing -------------------------------------------------------------------------------------------

void TMavoGrid::SetEditText(int ACol, int ARow, const AnsiString& Value) {
    const AnsiString old = Cells(ACol, ARow);
    // A refused value returns before the inherited call, so neither the cell nor the undo list
    // changes.
    if (Value == old || !CheckChooseList(ACol, Value)) return;
    TGridColumn* col = ColItem(ACol);
    // An empty text skips the number test, so an integer cell can be cleared unless its column has
    // a choice list.
    if (col && col->DataType == dtInteger && !Value.IsEmpty()) {
        try {
            (void)StrToInt(Value);
        } catch (const EConvertError&) {
            return;  // an integer column keeps its text; nothing is recorded
        }
    }
    TStringGridEx::SetEditText(ACol, ARow, Value);
    // The cell is read again so that the undo step holds what was really stored, which need not be
    // Value.
    const AnsiString now = Cells(ACol, ARow);
    if (now != old) UndoAddEditText(ACol, ARow, old, now);
}

// Typing is blocked while more than one cell is selected; SetCellEdit therefore reduces the
// selection to one cell before it opens the editor.
bool TMavoGrid::CanEditModify() { return TStringGridEx::CanEditModify() && FSelRanges.IsSingleCell(); }

void TMavoGrid::SetOnlyRange(TGridCoord cell) {
    FCurCell = FAnchorCell = cell;
    FSelRanges.Clear();
    FSelRanges.Add(cell, cell);
}

void TMavoGrid::SetCellEdit(bool v) {
    if (v) {
        // Already editing: a repeated call must not reset the ranges or open the editor anew.
        if (FCellEdit) return;
        FCellEdit = true;
        // FCurCell is (-1,-1) until a cell is chosen; the inherited selection then stays where it
        // is. The inherited SetSelection is named on purpose, as this class's own would clear
        // FCellEdit again.
        if (FCurCell.X >= 0 && FCurCell.Y >= 0) {
            TGridRect r{FCurCell.X, FCurCell.Y, FCurCell.X, FCurCell.Y};
            TStringGridEx::SetSelection(r);
        }
        SetOnlyRange(FCurCell);
        // FCellEdit stays set even if ShowEditor refuses the cell, which is why the key handlers
        // ask EditorMode before they pass a character on.
        ShowEditor();
        Invalidate();
    } else {
        FCellEdit = false;
        HideEditor();
    }
}

// Works on the inherited Col() and Row(), not on FCurCell, so callers bring the inherited
// selection to the cell first. Can be called again while an editor is open, to follow the current
// cell.
void TMavoGrid::ShowEditor() {
    if (!parentWidget() && !isVisible()) return;
    const int c = Col(), r = Row();
    // OnCanEdit is asked only for a cell the column already allows, so a handler can forbid
    // editing but not permit it against the column.
    bool can = c >= FixedCols() && ColCanEdit(c);
    if (can && OnCanEdit) OnCanEdit(this, c, r, can);
    if (!can) {
        HideEditor();
        return;
    }
    const bool choices = c < static_cast<int>(FChooseLists.size()) && !FChooseLists[static_cast<size_t>(c)].IsEmpty();
    if (choices) {
        // Closes only the text editor. This class's own HideEditor would also hide the box and
        // could move the focus.
        if (EditorMode()) TCustomGrid::HideEditor();
        // Qt hides a widget whose parent changes, so the box must be shown again below.
        if (FComboBox->parentWidget() != parentWidget() && parentWidget()) FComboBox->setParent(parentWidget());
        MoveComboBox(c, r);
        if (!FComboBox->isVisible()) {
            FComboBox->show();
            FComboBox->raise();
        }
        // Filling the box and setting its index would otherwise run ComboBoxChange and could write
        // to the cell without any choice by the user.
        FComboBox->OnChange = nullptr;
        FComboBox->clear();
        int index = -1;
        int i = 0;
        for (const AnsiString& line : SplitLines(FChooseLists[static_cast<size_t>(c)])) {
            FComboBox->AddItem(line);
            // The first of equal lines is selected. If the cell's text is not in the list, the
            // index stays -1 and the text is left alone until the user chooses.
            if (index < 0 && line == Cells(c, r)) index = i;
            ++i;
        }
        FComboBox->setCurrentIndex(index);
        FComboBox->OnChange = [this](TObject*) { ComboBoxChange(); };
        FComboBox->setFocus(Qt::OtherFocusReason);
    } else {
        FComboBox->hide();
        TGridOptions opts = Options();
        // A missing goEditing means that HideEditor ran since the last text edit, so both options
        // are set before the inherited editor is opened.
        if (!opts.Contains(goEditing)) {
            SetOptions(opts << goEditing << goAlwaysShowEditor);
            TCustomGrid::ShowEditor();
        } else if (!EditorMode()) {
            TCustomGrid::ShowEditor();
        } else if (auto* ed = dynamic_cast<TInplaceEditEx*>(InplaceEditor())) {
            // The editor moved on with the current cell: it takes the column's line settings, which OnCanEdit
            // may have changed for this cell; what it holds stays.
            if (TGridColumn* col = ColItem(c)) {
                ed->SetMultiLine(col->MultiLine);
                ed->SetWordWrap(col->Wordwrap());
            }
        }
        if (InplaceEditor()) InplaceEditor()->setFocus(Qt::OtherFocusReason);
    }
}

void TMavoGrid::HideEditor() {
    // Asked before hiding, because a hidden widget loses the focus and the answer would be lost.
    const bool comboFocus = FComboBox->hasFocus();
    FComboBox->hide();
    TGridOptions opts = Options();
    SetOptions(opts >> goEditing >> goAlwaysShowEditor);
    TCustomGrid::HideEditor();
    if (comboFocus) setFocus(Qt::OtherFocusReason);
}

// ---- selection -----------------------------------------------------------------------------------------

bool TMavoGrid::InSelection(int ACol, int ARow) const {
    // Ranges may start on a heading or row number, but fixed cells themselves never count as
    // selected.
    return ACol >= FixedCols() && ARow >= FixedRows() && FSelRanges.InAny(ACol, ARow);
}

// Item 0 is the active range and FCurCell its moving end, so callers set FCurCell first. Without
// Shift the anchor moves to the current cell; with Shift it stays, so anchor (2,2) and current
// cell (2,4) span rows 2 to 4.
void TMavoGrid::ResetSelRange(TShiftState Shift) {
    if (!Shift.Contains(ssShift)) {
        FAnchorCell = FCurCell;
        if (Shift.Contains(ssCtrl)) {
            // Item 0 is doubled so that the range selected so far survives when item 0 is
            // overwritten below.
            FSelRanges.Add(FSelRanges.Items(0));
        } else {
            while (FSelRanges.Count() > 1) FSelRanges.Delete(FSelRanges.Count() - 1);
        }
    }
    FSelRanges.Set(0, TSelRangeList::Normalise(FCurCell, FAnchorCell));
}

// Ends any edit and replaces all ranges by one, with the anchor at the top left and the current
// cell at the bottom right, where a later Shift+arrow extends it.
void TMavoGrid::SetSelection(const TGridRect& r) {
    FCellEdit = false;
    HideEditor();
    TStringGridEx::SetSelection(r);
    FAnchorCell = {r.Left, r.Top};
    FCurCell = {r.Right, r.Bottom};
    FSelRanges.Clear();
    FSelRanges.Add(FCurCell, FAnchorCell);
    Invalidate();
}

void TMavoGrid::ClearSelRange() {
    TGridRect s = Selection();
    FCurCell = FAnchorCell = {s.Left, s.Top};
    FSelRanges.Clear();
    FSelRanges.Add(FCurCell, FAnchorCell);
    FCellEdit = false;
    HideEditor();
    Invalidate();
}

TGridState TMavoGrid::GetGridState(int X, int Y) const {
    const int b = 3;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    int c1, r1, c2, r2;
    // Probes 3 pixels before and after the point; different cells mean that a border lies between.
    // With a column border at x = 100, a press at 98 probes 95 and 101 and counts as sizing, while
    // one at 90 does not.
    MouseToCell(X - b, Y - b, c1, r1);
    MouseToCell(X + b, Y + b, c2, r2);
    if (Options().Contains(goColSizing) && r1 >= 0 && r1 < FixedRows() && c1 != c2 && c1 >= 0) return gsColSizing;
    if (Options().Contains(goRowSizing) && c1 >= 0 && c1 < FixedCols() && r1 != r2 && r1 >= 0) return gsRowSizing;
    return gsNormal;
}

void TMavoGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FDownPoint = {X, Y};
    // The press of a double click is reported after DblClick here: it keeps the edit just opened.
    if (FDblClickEdit) {
        // Used once: a later press ends the edit as usual.
        FDblClickEdit = false;
        if (FCellEdit) return;
    }
    FCellEdit = false;
    HideEditor();
    // A press on a sizing border goes to the inherited grid alone and leaves the ranges as they
    // are.
    if (GetGridState(X, Y) != gsNormal) {
        TStringGridEx::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (FMouseSelecting) return;
    if (Button == mbLeft) {
        int c, r;
        TCustomGrid::MouseToCell(X, Y, c, r);
        FCurCell = {c, r};
        ResetSelRange(Shift);
        FMouseSelecting = true;
        Invalidate();
        TStringGridEx::MouseDown(Button, Shift, X, Y);
        // The inherited current cell must be a data cell, while FCurCell may be a heading. With
        // one fixed row, a press on the heading of column 3 leaves FCurCell at (3,0) and moves the
        // inherited cell to (3,1).
        const int sc = std::max(c, FixedCols()), sr = std::max(r, FixedRows());
        if (c >= 0 && r >= 0 && sc < ColCount() && sr < RowCount()) {
            TGridRect s{sc, sr, sc, sr};
            // The inherited method is named because this class's own would throw away the ranges
            // ResetSelRange has just built.
            TStringGridEx::SetSelection(s);
        }
    } else if (Button == mbRight) {
        if (!PopupMenu)
            DoGridPopup(X, Y);
        else
            TStringGridEx::MouseDown(Button, Shift, X, Y);
    }
}

void TMavoGrid::MouseMove(TShiftState Shift, int X, int Y) {
    if (FLastMovePoint.X == X && FLastMovePoint.Y == Y) return;
    FLastMovePoint = {X, Y};
    if (FMouseSelecting) {
        int c, r;
        TCustomGrid::MouseToCell(X, Y, c, r);
        // Outside the cells the last range stays. Within one cell nothing is redrawn.
        if (c >= 0 && r >= 0 && (c != FCurCell.X || r != FCurCell.Y)) {
            FCurCell = {c, r};
            FSelRanges.Set(0, TSelRangeList::Normalise(FCurCell, FAnchorCell));
            Invalidate();
        }
    }
    TStringGridEx::MouseMove(Shift, X, Y);
}

void TMavoGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) FMouseSelecting = false;
    TStringGridEx::MouseUp(Button, Shift, X, Y);
}

void TMavoGrid::DblClick() {
    if (FCurCell.X >= FixedCols() && FCurCell.Y >= FixedRows()) {
        SetCellEdit(true);
        FDblClickEdit = true;
    }
    TStringGridEx::DblClick();
}

// Keys that act on the selection and therefore do not open the editor. The letters count only with
// Ctrl; a plain C is typed text.
bool TMavoGrid::IsSelCtrlKey(Word Key, TShiftState Shift) {
    switch (Key) {
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_BACK: case VK_DELETE: case VK_CONTROL:
            return true;
        case 'C': case 'X': case 'V': case 'Y': case 'Z': return Shift.Contains(ssCtrl);
        default: return false;
    }
}

void TMavoGrid::KeyDown(Word& Key, TShiftState Shift) {
    const int cur = FCurCell.Y >= 0 ? FCurCell.Y : Row();
    const int curC = FCurCell.X >= 0 ? FCurCell.X : Col();
    // Grows before the key is handled, so that the arrow has a row to move into. With the maximum
    // left at 0 the grid never grows here, whatever the flag says.
    if (Key == VK_DOWN && cur == RowCount() - 1 && FFlagIncRow && RowCount() < FMaxRowCount)
        SetRowCount(RowCount() + 1);
    else if (Key == VK_RIGHT && curC == ColCount() - 1 && FFlagIncCol && ColCount() < FMaxColCount)
        SetColCount(ColCount() + 1);
    // A modifier pressed alone does not open the editor, so Shift+arrow still extends the selection; nor
    // does Escape, which types nothing.
    const bool modifierOnly = Key == VK_SHIFT || Key == VK_MENU;
    if (FSelRanges.IsSingleCell() && !FCellEdit && !modifierOnly && Key != VK_ESCAPE && !IsSelCtrlKey(Key, Shift)) {
        SetCellEdit(true);
        FTypeIntoEditor = EditorMode();
    }
    // Read after SetCellEdit, which may itself move the inherited current cell; only a move made
    // by the key should count below.
    const int oldC = Col(), oldR = Row();
    if (FCellEdit) {
        TStringGridEx::KeyDown(Key, Shift);
        if (Col() != oldC || Row() != oldR) {
            SetOnlyRange({Col(), Row()});
            UpdateEditor();
            Invalidate();
        }
        // While editing, Delete, Backspace and the Ctrl letters stop here, so they do not touch
        // the grid's selection or its undo list.
        return;
    }
    if (Key == VK_BACK || Key == VK_DELETE) {
        SelClear();
        Key = 0;
    } else if (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
        TStringGridEx::KeyDown(Key, Shift);
        // At the edge of the grid the cell does not move, and the selection, even of several
        // ranges, stays as it was.
        if (Col() != oldC || Row() != oldR) {
            FCurCell = {Col(), Row()};
            ResetSelRange(Shift);
        }
        Invalidate();
    } else if (Shift.Contains(ssCtrl)) {
        switch (Key) {
            case 'C': SelCopy(false); break;
            case 'X': SelCopy(true); break;
            case 'V': SelPaste(); break;
            case 'Y': Redo(); break;
            case 'Z': Undo(); break;
            default: TStringGridEx::KeyDown(Key, Shift); return;
        }
        Key = 0;
        Invalidate();
    } else {
        TStringGridEx::KeyDown(Key, Shift);
    }
}

void TMavoGrid::KeyPress(char16_t& Key) {
    // A character whose key names no virtual key (a minus sign, a point, a character of another script) was
    // never seen by KeyDown: it opens the editor as any other typed key does, and is its first character.
    if (Key >= 32 && FSelRanges.IsSingleCell() && !FCellEdit) {
        SetCellEdit(true);
        FTypeIntoEditor = EditorMode();
    }
    // The key that opened the editor arrived at the grid; it is the editor's first character.
    if (FTypeIntoEditor && EditorMode() && InplaceEditor() && (Key == 8 || Key >= 32)) {
        FTypeIntoEditor = false;
        // The character is copied first because clearing Key, which marks it as used, would lose
        // it.
        const char16_t ch = Key;
        Key = 0;
        InplaceEditor()->TypeChar(ch);
        return;
    }
    // A key that does not go into the editor ends the wait, so that a later character is not taken
    // for the opening one.
    FTypeIntoEditor = false;
    TStringGridEx::KeyPress(Key);
}

// ---- size ----------------------------------------------------------------------------------------------

void TMavoGrid::SizeChanged(int OldColCount, int OldRowCount) {
    TStringGridEx::SizeChanged(OldColCount, OldRowCount);
    // New columns are emptied in every row, headings included.
    for (int c = OldColCount; c < ColCount(); ++c)
        for (int r = 0; r < RowCount(); ++r)
            if (!Cells(c, r).IsEmpty()) TStringGrid::SetCells(c, r, AnsiString());
    for (int r = std::max(OldRowCount, 0); r < RowCount(); ++r) {
        ClearRow(r);
        // Numbers count data rows from 1: with two fixed rows, row 2 gets 1. They are written
        // after ClearRow, which would otherwise remove them.
        if (r >= FixedRows()) TStringGrid::SetCells(0, r, IntToStr(r + 1 - FixedRows()));
    }
    if (OnSizeChanged) OnSizeChanged(this, OldColCount, OldRowCount);
}

void TMavoGrid::TopLeftChanged() {
    // The box does not scroll with the cells, so it is moved after them. The null test covers
    // calls made before the constructor has created it.
    if (FComboBox && FComboBox->isVisible()) MoveComboBox(Col(), Row());
    TStringGridEx::TopLeftChanged();
}

// ---- set-up --------------------------------------------------------------------------------------------

void TMavoGrid::SetParms(TStringGrid* Grid) {
    if (!Grid) return;
    // Changing the parent hides the widget; the SetVisible call further down brings back the
    // visibility of the replaced grid.
    if (Grid->parentWidget() != parentWidget()) setParent(Grid->parentWidget());
    SetAlign(Grid->Align());
    SetAnchors(Grid->Anchors());
    SetDefaultRowHeight(Grid->DefaultRowHeight());
    SetFixedCols(Grid->FixedCols());
    SetFixedRows(Grid->FixedRows());
    SetGridLineWidth(Grid->GridLineWidth());
    SetHeight(Grid->Height());
    SetLeft(Grid->Left());
    SetOptions(Grid->Options());
    // If the replaced grid has no menu, this becomes null and a right press opens the grid's own
    // popup through DoGridPopup.
    PopupMenu = Grid->PopupMenu;
    SetScrollBars(Grid->ScrollBars());
    setFocusPolicy(Grid->focusPolicy());
    Tag = Grid->Tag;
    SetTop(Grid->Top());
    SetVisible(Grid->Visible());
    SetWidth(Grid->Width());
    OnClick = Grid->OnClick;
    OnDblClick = Grid->OnDblClick;
    OnDragDrop = Grid->OnDragDrop;
    OnDragOver = Grid->OnDragOver;
    OnDrawCell = Grid->OnDrawCell;
    OnEnter = Grid->OnEnter;
    OnExit = Grid->OnExit;
    OnGetEditText = Grid->OnGetEditText;
    OnKeyDown = Grid->OnKeyDown;
    OnKeyPress = Grid->OnKeyPress;
    OnKeyUp = Grid->OnKeyUp;
    OnMouseDown = Grid->OnMouseDown;
    OnMouseMove = Grid->OnMouseMove;
    OnMouseUp = Grid->OnMouseUp;
    OnSelectCell = Grid->OnSelectCell;
    OnSetEditText = Grid->OnSetEditText;
    OnStartDrag = Grid->OnStartDrag;
    OnTopLeftChanged = Grid->OnTopLeftChanged;
    TGridOptions opts = Options();
    // Repeated from the constructor, because SetOptions above has copied the replaced grid's
    // options, which may include these.
    opts >> goRowMoving >> goColMoving >> goEditing >> goRowSelect >> goAlwaysShowEditor >> goRangeSelect;
    opts << goRowSizing;
    SetOptions(opts);
}

// There is no digit for zero, so N is lowered by one before each letter is taken. 28 gives 27,
// letter B and rest 1, then 0, letter A: "AB". 26 gives "Z", and 0 or less gives an empty text.
AnsiString TMavoGrid::ColNumber(int N) {
    std::string s;
    while (N > 0) {
        --N;
        s.insert(s.begin(), static_cast<char>('A' + N % 26));
        N /= 26;
    }
    return AnsiString(s);
}
