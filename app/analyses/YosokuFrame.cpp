// TYosokuFrame and its grid: one what-if page.
#include "app/analyses/YosokuFrame.h"

#include "app/analyses/AnalysisModel.h"
#include "views/CapInfoAccess.h"

#include <algorithm>
#include <cstdlib>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/SpeedButton.h"

namespace {
// The bits CopyCaps clears in the copied columns: this set when the page is bound to a source, the
// wider kApplyFlags, with one bit more, each time the simulation is rebuilt.
constexpr uint32_t kPageFlags = 0x2 | 0x4 | 0x8 | 0x20000;
constexpr uint32_t kApplyFlags = kPageFlags | 0x400000;

// The first cells of sum's rows, a value added when it differs from the previous row's.
void FillTemplates(TComboBox* box, CSummaryMod* sum) {
    box->Clear();
    CStringsList* rows = sum ? sum->GetDst() : nullptr;
    AnsiString last;
    for (int r = 0; rows && r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        if (!row || row->Count() == 0) continue;
        const AnsiString v = row->Strings(0);
        // Only neighbours are compared, so a value that returns later is listed again: A, A, B, A
        // gives A, B, A. The r > 0 test lets an empty value in row 0 through, which would
        // otherwise equal the still empty last.
        if (r > 0 && v == last) continue;
        box->AddItem(v);
        last = v;
    }
    box->SetItemIndex(0);
}
}  // namespace

// Hides the base method instead of overriding it, so each write through this class reports an edit
// while Frame is set. Code that merely fills the grid must call TMavoGrid::SetCells or set Frame
// to null first.
void TMavoGrid_ys::SetCells(int col, int row, const AnsiString& text) {
    TMavoGrid::SetCells(col, row, text);
    if (Frame) Frame->CellChanged(col, row);
}

void TMavoGrid_ys::SetEditText(int col, int row, const AnsiString& value) {
    // Only a text that differs is an edit: the editor hands its cell's own text back when it closes or
    // moves on, which must not take the place of the cell typed into.
    const bool typed = value != Cells(col, row);
    TMavoGrid::SetEditText(col, row, value);
    if (!typed) return;
    editCol_ = col;
    editRow_ = row;
}

void TMavoGrid_ys::TakeLeftCell() {
    // The edit stays pending while the editor is still open on the cell typed into; once the
    // current cell has moved or the editor has closed, the text counts as final.
    if (editCol_ < 0 || (editCol_ == Col() && editRow_ == Row() && EditorMode())) return;
    const int col = editCol_, row = editRow_;
    // Cleared before the frame is told, so that a handler that gets back here or into EndEdit
    // finds nothing pending and the same edit is not reported twice.
    editCol_ = editRow_ = -1;
    if (Frame) Frame->CellChanged(col, row);
    UpdateEditorText();
}

void TMavoGrid_ys::KeyDown(Word& key, TShiftState shift) {
    // The base handler goes first because it may move the current cell; only afterwards do Col()
    // and Row() show whether the edited cell was left.
    TMavoGrid::KeyDown(key, shift);
    TakeLeftCell();
}

void TMavoGrid_ys::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TMavoGrid::MouseDown(button, shift, x, y);
    TakeLeftCell();
}

void TMavoGrid_ys::EndEdit() {
    // Hidden before the pending cell is read: closing hands the editor's text back through
    // SetEditText, which can still mark a cell as typed into.
    if (EditorMode()) HideEditor();
    const int col = editCol_, row = editRow_;
    editCol_ = editRow_ = -1;
    if (col >= 0 && Frame) Frame->CellChanged(col, row);
}

TYosokuFrame::TYosokuFrame(QWidget* parent)
    : TFrame(parent), rows_(std::make_unique<CStringsList>()), caps_(std::make_unique<CCapInfoList>()),
      sim_(std::make_unique<CSummaryMod>()) {
    setMinimumWidth(610);
    auto* label = new TLabel(this);
    label->SetCaption("　元 ");
    label->SetBounds(4, 8, 30, 18);
    ComboBox1 = new TComboBox(this);
    ComboBox1->SetBounds(36, 4, 120, 22);
    ApplyBtn = new TButton(this);
    ApplyBtn->SetCaption("選択");
    // Though hidden, the button still carries state: ApplyBtnClick does nothing while
    // SetSummaryMod has it disabled.
    ApplyBtn->Hide();
    ApplyBtn->OnClick = [this](TObject*) { ApplyBtnClick(); };
    TotalBtn = new TSpeedButton(this);
    TotalBtn->SetCaption("伸縮");
    TotalBtn->setCheckable(true);
    TotalBtn->SetDown(true);
    TotalBtn->SetBounds(162, 4, 44, 22);
    CrossBtn = new TSpeedButton(this);
    CrossBtn->SetCaption("クロス");
    CrossBtn->setCheckable(true);
    CrossBtn->SetBounds(208, 4, 50, 22);
    RatioBtn = new TSpeedButton(this);
    RatioBtn->SetCaption("比率");
    RatioBtn->setCheckable(true);
    RatioBtn->SetBounds(262, 4, 44, 22);
    auto* order = new TLabel(this);
    order->SetCaption(" 変更順 ");
    order->SetBounds(310, 8, 50, 18);
    ComboBox2 = new TComboBox(this);
    // The index of an item, not its text, goes to SetDispVal as the change order and is stored
    // with the page. Reordering these six would change the meaning of saved pages, and
    // FromStringsList accepts only 0 to 5.
    for (const char* item : {"平均>件数>合計", "平均>合計>件数", "件数>平均>合計", "件数>合計>平均", "合計>平均>件数",
                             "合計>件数>平均"})
        ComboBox2->AddItem(item);
    ComboBox2->SetItemIndex(0);
    ComboBox2->SetBounds(362, 4, 120, 22);
    SaiyouChk = new TCheckBox(this);
    SaiyouChk->SetCaption("採用");
    SaiyouChk->SetBounds(488, 6, 50, 20);
    // Adoption stays locked until ApplyBtnClick or FromStringsList has filled the simulation.
    SaiyouChk->SetEnabled(false);
    RemoveBtn = new TButton(this);
    RemoveBtn->SetCaption("削除");
    RemoveBtn->SetBounds(550, 4, 56, 22);
    RemoveBtn->SetAnchors({akTop, akRight});
    Grid = new TMavoGrid_ys(this);
    Grid->SetBounds(0, 30, 610, 300);
    Grid->SetAnchors({akLeft, akTop, akRight, akBottom});
    Grid->SetFixedCenter(true);
    Grid->SetFlagIncCol(false);
    Grid->SetFlagIncRow(false);
    Grid->SetCellEdit(true);
    Grid->SetColWidths(0, 12);

    // Connected to clicked, not toggled, because toggled would also fire when code changes the
    // checked state, as restoring a page does.
    QObject::connect(TotalBtn, &QAbstractButton::clicked, this, [this] { TotalBtnClick(TotalBtn); });
    QObject::connect(CrossBtn, &QAbstractButton::clicked, this, [this] { TotalBtnClick(CrossBtn); });
    QObject::connect(RatioBtn, &QAbstractButton::clicked, this, [this] { RatioBtnClick(); });
    QObject::connect(SaiyouChk, &QAbstractButton::clicked, this, [this] { SaiyouChkClick(); });
    // The ratio is taken against the source group named in this box, so a new choice matters to
    // the shown rows only while 比率 is down.
    ComboBox1->OnChange = [this](TObject*) {
        if (RatioBtn->Down()) RatioBtnClick();
    };
    Grid->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        int col = -1, row = -1;
        Grid->MouseToCell(x, y, col, row);
        StringGrid1MouseUp(col, row);
    };
}

// Close takes the simulation out of the source before sim_ is freed. The source is not owned, so
// it must still exist here unless Close has already run.
TYosokuFrame::~TYosokuFrame() { Close(); }

void TYosokuFrame::CopyCaps(uint32_t clear) { AnalysisModel::CopySumCaps(source_, caps_.get(), clear); }

// The simulated summary made afresh from the source's columns and rows, unbound from the grid meanwhile.
void TYosokuFrame::RebuildSimulation() {
    Grid->Frame = nullptr;
    // An adopted simulation is still listed in the source, so it is taken out before its columns
    // and rows are replaced. The grid stays unbound on return; the caller adds the rows,
    // recalculates and sets Grid->Frame again.
    source_->DelSmmd(sim_.get());
    CopyCaps(kApplyFlags);
    sim_->Reset(rows_.get(), caps_.get(), source_->SrcCaps);
    sim_->Sort();
    sim_->PostSort();
}

void TYosokuFrame::SetSummaryMod(CSummaryMod* source) {
    // Unbound first, since the blanking below uses the reporting SetCells and each cleared cell
    // would otherwise reach CellChanged as an edit.
    Grid->Frame = nullptr;
    Grid->SetRowCount(2);
    Grid->SetFixedRows(1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCells(c, r, "");
    source_ = nullptr;
    SaiyouChk->SetEnabled(false);
    SaiyouChk->SetChecked(false);
    // With such a source the page stays unbound: source_ is null, which the later steps test, and
    // both 選択 and 採用 are disabled.
    if (!AnalysisModel::FirstIsViewpoint(source)) {
        ApplyBtn->SetEnabled(false);
        return;
    }
    ApplyBtn->SetEnabled(true);
    source_ = source;
    folder_ = source->RuleFolder;
    if (TStringGridEx* grid = source->GetStringGridEx()) {
        Grid->SetColor(grid->Color());
        Grid->SetFixedColor(grid->FixedColor());
        Grid->SetStripeColor(grid->StripeColor());
    }
    FillTemplates(ComboBox1, source);
    CopyCaps(kPageFlags);
    sim_->RuleFolder = folder_;
    sim_->Reset(rows_.get(), caps_.get(), source->SrcCaps);
    // A null sender only hands the button states to the simulation. The grid is not redrawn here,
    // so SetGridCaps follows to lay out the columns of that view.
    TotalBtnClick(nullptr);
    SetGridCaps();
}

void TYosokuFrame::ApplyBtnClick() {
    if (!ApplyBtn->Enabled() || !source_) return;
    SaiyouChk->SetChecked(false);
    SaiyouChk->SetEnabled(false);
    RebuildSimulation();
    const AnsiString key = ComboBox1->Text();
    int copied = 0;
    CStringsList* rows = source_->GetDst();
    for (int r = 0; rows && r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        // Every row is tested, so groups that are not adjacent are gathered too: with first cells
        // A, A, B, A and key A, rows 0, 1 and 3 are copied.
        if (row && row->Count() > 0 && row->Strings(0) == key) {
            sim_->AddSumRec(source_, r);
            ++copied;
        }
    }
    // Without a match the page shows one blank row, 採用 stays disabled and the grid stays unbound,
    // so typing there changes nothing.
    if (copied == 0) {
        Grid->SetRowCount(2);
        for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCells(c, 1, "");
        return;
    }
    // Sets the view flags before the recalculation and the layout. Its EndEdit runs while the grid
    // is unbound, so an edit still pending from the old rows is dropped rather than written into
    // the new ones.
    TotalBtnClick(nullptr);
    sim_->Recalc();
    SetGridCaps();
    SetGridRows();
    SaiyouChk->SetEnabled(true);
    Grid->Frame = this;
}

void TYosokuFrame::TotalBtnClick(TObject* sender) {
    // The button just pressed releases the other, while releasing a button leaves both up, which
    // gives the plain view. With 伸縮 down, a click on クロス ends with total false and cross 1.
    if (sender == TotalBtn && TotalBtn->Down()) CrossBtn->SetDown(false);
    if (sender == CrossBtn && CrossBtn->Down()) TotalBtn->SetDown(false);
    // A pending edit must be taken before the flags change, because CellChanged finds its value by
    // the row and column of the view still on screen.
    Grid->EndEdit();
    const bool total = TotalBtn->Down();
    const int cross = CrossBtn->Down() ? 1 : 0;
    const bool changed = sim_->GetFlagTotal() != total || sim_->GetFlagCross() != cross;
    sim_->SetFlagTotal(total);
    sim_->SetFlagCross(cross);
    if (sender && changed) {
        SetGridCaps();
        SetGridRows();
    }
}

void TYosokuFrame::RatioBtnClick() {
    Grid->EndEdit();
    sim_->SetRatio(Cp932ToUtf16(ComboBox1->Text()), source_, RatioBtn->Down());
    SetGridRows();
}

void TYosokuFrame::SaiyouChkClick() {
    Grid->EndEdit();
    if (!source_) return;
    if (!SaiyouChk->Checked())
        source_->DelSmmd(sim_.get());
    else if (source_->IndexOfSmmd(sim_.get()) < 0)
        source_->AddSmmd(sim_.get());
    source_->Recalc();
    if (SaiyouChk->Checked()) {
        sim_->Recalc();
        SetGridRows();
    }
    if (OnRecalced) OnRecalced(this);
}

void TYosokuFrame::Recalced() {
    // An edit reaches the source's totals only while the page is adopted and a listener is set;
    // otherwise it stays within the simulation.
    if (OnRecalced && SaiyouChk->Enabled() && SaiyouChk->Checked()) {
        source_->Recalc();
        OnRecalced(this);
    }
}

void TYosokuFrame::CellChanged(int col, int row) {
    // Turns grid coordinates into those of the visible data by taking off the fixed cells: grid
    // cell (1, 1) is value (0, 0). Header and mark cells come out negative and are ignored.
    const int c = col - Grid->FixedCols(), r = row - Grid->FixedRows();
    if (c < 0 || r < 0) return;
    TYosokuFrame* link = Grid->Frame;
    // Unbound while the grid is refilled, so that no write counts as another edit; the previous
    // link is put back at the end on both paths.
    Grid->Frame = nullptr;
    if (sim_->SetDispVal(c, r, Cp932ToUtf16(Grid->Cells(col, row)), ComboBox2->ItemIndex())) {
        CheckTotalExpanded();
        Recalced();
        SetGridRows();
        if (OnChanged) OnChanged(this);
    } else {
        // The simulation refused the text, so the cell gets back the value it still holds, written
        // with the base method so that no edit is reported.
        Grid->TMavoGrid::SetCells(col, row, CapAccess::StripES(Utf16ToCp932(sim_->GetDispVal(c, r))));
    }
    Grid->Frame = link;
}

// Carries the outline shown by the marks in column 0 over to the simulation, top down, so that an
// opened parent has its children in place before their own marks are read. With － in row 0 and ＋
// in row 1, row 0 is opened and row 1 closed. The first row whose mark does not fit its having
// children ends the walk, as grid and data no longer correspond there.
void TYosokuFrame::CheckTotalExpanded() {
    if (!sim_->GetFlagTotal()) return;
    CStringsList* rows = sim_->GetVisibleData();
    for (int r = 0; rows && r < rows->Count() && r + Grid->FixedRows() < Grid->RowCount(); ++r) {
        const AnsiString mark = Grid->Cells(0, r + Grid->FixedRows());
        if (sim_->HasChildren(r) && mark == "－")
            sim_->SetExpanded(r, true);
        else if (sim_->HasChildren(r) && mark == "＋")
            sim_->SetExpanded(r, false);
        else if (!mark.IsEmpty() || sim_->HasChildren(r))
            break;
    }
}

void TYosokuFrame::StringGrid1MouseUp(int col, int row) {
    const int r = row - Grid->FixedRows();
    if (!sim_->GetFlagTotal() || col != 0 || r < 0 || !sim_->HasChildren(r)) return;
    sim_->SetExpanded(r, !sim_->Expanded(r));
    SetGridRows();
}

void TYosokuFrame::SetGridCaps() {
    CCapInfoList* caps = sim_->GetVisibleCaps();
    const int n = caps ? caps->Count() : 0;
    // One column more than the simulation shows: column 0 holds the outline mark or row number, so
    // visible column c sits in grid column c + 1.
    Grid->SetColCount(n + 1);
    Grid->SetFixedCols(1);
    Grid->SetRowCount(2);
    Grid->SetFixedRows(1);
    for (int c = 0; c < n; ++c) {
        Grid->TMavoGrid::SetCells(c + 1, 0, CapAccess::Name(caps->Get(c)));
        // A width of zero or less is not usable as pixels, so such a column gets 64.
        Grid->SetColWidths(c + 1, CapAccess::Width(caps->Get(c)) > 0 ? CapAccess::Width(caps->Get(c)) : 64);
        Grid->TMavoGrid::SetCells(c + 1, 1, "");
    }
    // This is neither － nor ＋, so CheckTotalExpanded stops at this row and marks of the previous
    // view are not applied to the new one.
    Grid->TMavoGrid::SetCells(0, 1, "1");
}

void TYosokuFrame::SetGridRows() {
    TYosokuFrame* link = Grid->Frame;
    Grid->Frame = nullptr;
    CheckTotalExpanded();
    CStringsList* rows = sim_->GetVisibleData();
    const int n = rows ? rows->Count() : 0;
    // Keeps at least one data row below the header: with no rows the grid still has 1 + 1 = 2.
    Grid->SetRowCount(std::max(n, 1) + Grid->FixedRows());
    TStringList cells;
    for (int r = 0; r < n; ++r) {
        if (!sim_->GetDispStrings(r, &cells)) break;
        const int g = r + Grid->FixedRows();
        AnsiString mark = CFormat("%i", r + 1);
        // Rows are numbered from 1 in the plain and cross views; in the total view a parent shows
        // － when open and ＋ when closed, and a row without children shows nothing.
        if (sim_->GetFlagTotal()) mark = sim_->HasChildren(r) ? (sim_->Expanded(r) ? "－" : "＋") : "";
        Grid->TMavoGrid::SetCells(0, g, mark);
        for (int c = 0; c < cells.Count() && c + 1 < Grid->ColCount(); ++c)
            Grid->TMavoGrid::SetCells(c + 1, g, CapAccess::StripES(cells.Strings(c)));
    }
    Grid->Frame = link;
}

bool TYosokuFrame::SetDispVal(int col, int row, const AnsiString& text) {
    const int c = col + Grid->FixedCols(), r = row + Grid->FixedRows();
    if (c >= Grid->ColCount() || r >= Grid->RowCount() || col < 0 || row < 0) return false;
    // Goes through the reporting SetCells, so a bound frame handles it as typed text. The true
    // returned below only means the cell exists; the simulation may still have refused the value.
    Grid->SetCells(c, r, text);
    return true;
}

AnsiString TYosokuFrame::PageName() const {
    CStringsList* rows = sim_->GetDst();
    TStringList* first = rows && rows->Count() > 0 ? rows->Get(0) : nullptr;
    return first && first->Count() > 0 ? CapAccess::StripES(first->Strings(0)) : AnsiString();
}

void TYosokuFrame::Rename(const AnsiString& name) {
    Grid->EndEdit();
    const bool total = sim_->GetFlagTotal();
    const int cross = sim_->GetFlagCross();
    sim_->SetFlagTotal(false);
    sim_->SetFlagCross(0);
    const bool renamed = sim_->SetDispVal(0, 0, Cp932ToUtf16(name), ComboBox2->ItemIndex());
    // The flags are put back whether or not the name was taken, and before the refill, because the
    // grid's columns still belong to the chosen view.
    sim_->SetFlagTotal(total);
    sim_->SetFlagCross(cross);
    SetGridRows();
    if (renamed && OnChanged) OnChanged(this);
}

int TYosokuFrame::ToStringsList(CStringsList* lists) {
    if (!source_) return -1;
    auto* head = new TStringList;
    // FromStringsList reads these six settings by position, so a new one belongs at the end, where
    // older lists simply lack it.
    head->Add(CFormat("%i", ComboBox1->ItemIndex()));
    head->Add(CFormat("%i", TotalBtn->Down() ? 1 : 0));
    head->Add(CFormat("%i", CrossBtn->Down() ? 1 : 0));
    head->Add(CFormat("%i", RatioBtn->Down() ? 1 : 0));
    head->Add(CFormat("%i", ComboBox2->ItemIndex()));
    head->Add(CFormat("%i", SaiyouChk->Checked() ? 1 : 0));
    lists->Add(head);
    auto* caps = new TStringList;
    sim_->GetCapStrings(caps);
    lists->Add(caps);
    int count = 2;
    CStringsList* rows = sim_->GetDst();
    for (int r = 0; rows && r < rows->Count(); ++r) {
        auto* lines = new TStringList;
        sim_->GetRecStrings(lines, r);
        // A row that yields no lines is neither stored nor counted.
        if (lines->Count() == 0) {
            delete lines;
            continue;
        }
        lists->Add(lines);
        ++count;
    }
    // Settings, columns and three rows make five lists, so the result is 4.
    return count - 1;
}

void TYosokuFrame::FromStringsList(CStringsList* lists) {
    if (!source_ || !lists || lists->Count() < 2) return;
    RebuildSimulation();
    CCapInfoList stored;
    // The stored columns are read first because each row list is interpreted by them, not by the
    // source's present columns.
    sim_->StringsToCaps(lists->Get(1), &stored);
    for (int k = 2; k < lists->Count(); ++k) sim_->StringsToRec(lists->Get(k), &stored);
    TStringList* head = lists->Get(0);
    // A setting missing from a short list counts as off here and as 0 in number, and any text but
    // "0" counts as on.
    auto flag = [head](int i) { return i < head->Count() && head->Strings(i) != "0"; };
    auto number = [head](int i) { return i < head->Count() ? std::atoi(head->Strings(i).c_str()) : 0; };
    const int templateIndex = number(0);
    // The source may list fewer template values than when the page was saved; an index out of
    // range leaves the present choice.
    if (templateIndex >= 0 && templateIndex < ComboBox1->ItemCount()) ComboBox1->SetItemIndex(templateIndex);
    TotalBtn->SetDown(flag(1));
    CrossBtn->SetDown(flag(2));
    RatioBtn->SetDown(flag(3));
    const int order = number(4);
    ComboBox2->SetItemIndex(order >= 0 && order < 6 ? order : 0);
    sim_->Recalc();
    sim_->SetFlagTotal(TotalBtn->Down());
    sim_->SetFlagCross(CrossBtn->Down() ? 1 : 0);
    if (RatioBtn->Down()) sim_->SetRatio(Cp932ToUtf16(ComboBox1->Text()), source_, true);
    SetGridCaps();
    SetGridRows();
    SaiyouChk->SetEnabled(true);
    Grid->Frame = this;
    SaiyouChk->SetChecked(flag(5));
    // Adoption comes last, when the rows are in place and calculated, because it adds the
    // simulation to the source and recalculates both. The handler reads the check box, hence the
    // SetChecked before it.
    if (flag(5)) SaiyouChkClick();
}

void TYosokuFrame::Close() {
    // Ended while the simulation still has its rows, so that a pending edit can be taken.
    Grid->EndEdit();
    if (source_) {
        source_->DelSmmd(sim_.get());
        source_->Recalc();
    }
    sim_->Reset(rows_.get(), caps_.get());
    // source_ is dropped only after this call, so a listener can still reach the summary through
    // Source(). A second Close finds it null and leaves the source alone.
    if (OnRecalced && source_) OnRecalced(this);
    source_ = nullptr;
}
