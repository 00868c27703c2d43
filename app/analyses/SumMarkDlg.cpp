// TSumMarkDlg: the mark list and its actions over the mark table.
#include "app/analyses/SumMarkDlg.h"

#include <QRect>
#include <algorithm>

#include "app/analyses/AnalysisModel.h"
#include "app/analyses/SumMarkEditDlg.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/ErrorReport.h"
#include "summary/BorrowedRows.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ToolBar.h"
#include "views/StringGridEx.h"

namespace {
// The dialog's place for the rest of the run (never saved).
QRect g_sumMarkPlace;
}  // namespace

// Lists the marks stored for one viewpoint column and applies them to the bound summary. The
// summary is bound first, which opens table_; binding the grid then finds the viewpoint and fills
// the list. New and overwritten marks both go through CreateMark and its edit dialog, while
// selecting and narrowing both get their rows from ApplyMark. Row indexes here count in the
// summary's visible rows, so they hold only until the view changes. Actions that change the view
// end in Changed, which lets the owner redraw.
TSumMarkDlg::TSumMarkDlg(QWidget* owner) : TForm(owner) {
    SetCaption("集計のマーク");
    SetClientWidth(480);
    SetClientHeight(320);
    Label1 = new TLabel(this);
    Label1->SetBounds(8, 6, 460, 18);
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetBounds(0, 26, 480, 28);
    ActionList1 = std::make_unique<TActionList>();
    auto action = [this](const char* caption, void (TSumMarkDlg::*run)()) {
        TAction* a = ActionList1->Add(caption, caption);
        a->OnExecute = [this, run](TObject*) { (this->*run)(); };
        ToolBar1->AddButton(a);
        return a;
    };
    ActClose = ActionList1->Add("ActClose", "閉じる");
    ActClose->OnExecute = [this](TObject*) { Close(); };
    ToolBar1->AddButton(ActClose);
    ActCreate = action("登録", &TSumMarkDlg::ActCreateExecute);
    ActSave = action("上書", &TSumMarkDlg::ActSaveExecute);
    ActDelete = action("削除", &TSumMarkDlg::ActDeleteExecute);
    ActApply2 = action("マークで選択", &TSumMarkDlg::ActApply2Execute);
    ActApply = action("マークで選別", &TSumMarkDlg::ActApplyExecute);
    ActSenbeBack = action("選別を戻す", &TSumMarkDlg::ActSenbeBackExecute);
    ActSenbeFree = action("選別を解除", &TSumMarkDlg::ActSenbeFreeExecute);
    // Both need a viewpoint, so they stay off until SetStringGrid has found one.
    ActCreate->SetEnabled(false);
    ActSave->SetEnabled(false);
    // Every action shows on the tool bar at the first size, and the bar follows the dialog's width.
    ToolBar1->SetAnchors({akLeft, akTop, akRight});
    // Measured once all buttons are on the bar. A hint of 520 gives 528; a hint of 400 gives the
    // minimum of 480.
    const int wide = std::max(480, ToolBar1->sizeHint().width() + 8);

    StringGrid1 = new TStringGridEx(this);
    StringGrid1->SetBounds(0, 56, wide, 264);
    // The tool bar is already anchored on the right, so its bounds are set again after the client
    // width changes. The list gets its anchors after this step, or the widening could stretch it a
    // second time.
    SetClientWidth(wide);
    ToolBar1->SetBounds(0, 26, wide, 28);
    StringGrid1->SetAnchors({akLeft, akTop, akRight, akBottom});
    StringGrid1->SetColCount(3);
    StringGrid1->SetRowCount(2);
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetFixedCenter(true);
    StringGrid1->SetOptions(StringGrid1->Options() << goRowSelect << goColSizing);
    StringGrid1->SetCells(0, 0, "マーク日時");
    StringGrid1->SetCells(1, 0, "識別名");
    StringGrid1->SetCells(2, 0, "マーク内容");
    StringGrid1->SetColWidths(0, 130);
    StringGrid1->SetColWidths(1, 100);
    OnResize = [this](TObject*) { FitContentColumn(); };
    // Shown at the size it was made or last left with, the list fills its width at once too.
    OnShow = [this](TObject*) { FitContentColumn(); };
    // Comes last so that a remembered place overrides the size worked out above. The rectangle is
    // null until a first dialog has been destroyed.
    if (!g_sumMarkPlace.isNull()) setGeometry(g_sumMarkPlace);
}

void TSumMarkDlg::FitContentColumn() {
    // With a client width of 476 and the first columns at 130 and 100, 243 is left. At 20 or less
    // the column keeps the width it had.
    const int rest = StringGrid1->ClientWidth() - StringGrid1->ColWidths(0) - StringGrid1->ColWidths(1) - 3;
    if (rest > 20) StringGrid1->SetColWidths(2, rest);
}

TSumMarkDlg::~TSumMarkDlg() { g_sumMarkPlace = geometry(); }

void TSumMarkDlg::SetSummaryMod(CSummaryMod* sum) {
    sum_ = sum;
    folder_ = sum ? sum->RuleFolder : nullptr;
    table_.Open(folder_);
}

// With no summary VisibleRows gives null, so marks can be listed and deleted but not recorded or
// applied.
void TSumMarkDlg::SetRuleFolder(CRuleFolder* folder) {
    sum_ = nullptr;
    folder_ = folder;
    table_.Open(folder_);
}

void TSumMarkDlg::SetStringGrid(TStringGridEx* grid, CCapInfoList* caps) {
    // Switched off first, so that the early return below leaves them off.
    ActCreate->SetEnabled(false);
    ActSave->SetEnabled(false);
    if (grid) {
        StringGrid1->SetColor(grid->Color());
        StringGrid1->SetStripeColor(grid->StripeColor());
    }
    // Also fills viewColumn_, the name by which the marks are looked up, so it has to run before
    // the list is refilled.
    firstView_ = AnalysisModel::FirstViewpoint(caps, viewColumn_);
    if (firstView_ < 0) {
        QvMessageBox("視点がありません。", "エラー", MB_OK);
        return;
    }
    Label1->SetCaption("集計を最初の視点「" + viewColumn_ + "」の内容でマーク");
    grid_ = grid;
    caps_ = caps;
    SetStringGrid();
    ActCreate->SetEnabled(true);
    ActSave->SetEnabled(true);
}

void TSumMarkDlg::SetStringGrid() {
    // Shrinks the list to one blank row first, so nothing old remains. SelectedMark refuses that
    // row because its time is empty.
    StringGrid1->SetRowCount(2);
    for (int c = 0; c < 3; ++c) StringGrid1->SetCells(c, 1, "");
    if (!table_.IsOpen()) return;
    const std::vector<CSumMarkTable::TMark> marks = table_.ListMarks(viewColumn_);
    if (!marks.empty()) StringGrid1->SetRowCount(static_cast<int>(marks.size()) + 1);
    for (size_t i = 0; i < marks.size(); ++i) {
        AnsiString values;
        // This text is for display: ApplyMark reads the values from the table again, so a comma
        // inside a value doesn't affect matching.
        for (size_t k = 0; k < marks[i].Values.size(); ++k) values += (k ? "," : "") + marks[i].Values[k];
        const int r = static_cast<int>(i) + 1;
        StringGrid1->SetCells(0, r, marks[i].Time);
        StringGrid1->SetCells(1, r, marks[i].Name);
        StringGrid1->SetCells(2, r, values);
    }
}

CStringsList* TSumMarkDlg::VisibleRows() const { return sum_ ? sum_->GetVisibleData() : nullptr; }

// time identifies the mark. On a blank row both outputs are overwritten although the result is
// false.
bool TSumMarkDlg::SelectedMark(AnsiString& time, AnsiString& name) const {
    const int r = StringGrid1->Row();
    if (r < StringGrid1->FixedRows() || r >= StringGrid1->RowCount()) return false;
    time = StringGrid1->Cells(0, r);
    name = StringGrid1->Cells(1, r);
    return !time.IsEmpty();
}

void TSumMarkDlg::CreateMark(const AnsiString& given, const AnsiString& name) {
    CStringsList* rows = VisibleRows();
    if (!table_.IsOpen()) {
        QvMessageBox("マークする表がありません。", "エラー", MB_OK);
        return;
    }
    if (!rows || rows->Count() == 0) {
        QvMessageBox("集計行がありません。", "エラー", MB_OK);
        return;
    }
    // A given time means overwriting that mark; an empty one means a new mark, whose id the table
    // derives from the current time.
    const bool overwrite = !given.IsEmpty();
    AnsiString time = given;
    if (!overwrite) {
        time = table_.GetDateTimeId(CSumMarkTable::NowText());
        if (time.IsEmpty()) {
            QvMessageBox("マーク日時が取得できません。", "エラー", MB_OK);
            return;
        }
    }
    TSumMarkEditDlg dialog(this);
    dialog.SetCaption(overwrite ? "マークの上書" : "マークの登録");
    dialog.SetQuestion(overwrite ? "上記の内容で上書します。よろしいですか？" : "上記の内容で登録します。よろしいですか？");
    dialog.SetParam(time, name, grid_, firstView_, rows);
    // Called after SetParam, so the handler finds the id, name and values filled in.
    if (OnEditDialog) OnEditDialog(&dialog);
    // Closing the window counts like いいえ: nothing is written.
    if (dialog.ShowModal() != mrYes) return;
    table_.WriteMark(dialog.Time(), dialog.MarkName(), viewColumn_, dialog.Values(), overwrite);
    SetStringGrid();
}

// True means a mark could be looked up, not that a row matched: rows may come back empty. On
// false, rows is left untouched.
bool TSumMarkDlg::ApplyMark(std::vector<int>& rows) {
    AnsiString time, name;
    if (!table_.IsOpen() || !sum_ || !SelectedMark(time, name)) return false;
    rows = CSumMarkTable::MatchRows(VisibleRows(), firstView_, table_.MarkValues(time));
    return true;
}

void TSumMarkDlg::Changed() {
    if (OnChanged) OnChanged(this);
}

void TSumMarkDlg::ActCreateExecute() { CreateMark("", ""); }

void TSumMarkDlg::ActSaveExecute() {
    AnsiString time, name;
    if (SelectedMark(time, name)) CreateMark(time, name);
}

void TSumMarkDlg::ActDeleteExecute() {
    AnsiString time, name;
    if (!table_.IsOpen() || !SelectedMark(time, name)) return;
    if (QvMessageBox("削除します。よろしいですか？", "削除の確認", MB_YESNO) != IDYES) return;
    table_.DeleteMark(time);
    SetStringGrid();
}

void TSumMarkDlg::ActApply2Execute() {
    std::vector<int> hits;
    // When no row matches, the grid keeps its present selection.
    if (!ApplyMark(hits) || hits.empty() || !grid_) return;
    const int fixed = grid_->FixedRows();
    CStringsList* rows = VisibleRows();
    int first = -1;
    for (int i = 0; rows && i < rows->Count() && fixed + i < grid_->RowCount(); ++i) {
        // Rows outside the mark are deselected, so the old selection is replaced, not extended.
        // With one fixed row, hits 2 and 5 select grid rows 3 and 6, and row 3 becomes the current
        // one.
        const bool on = std::find(hits.begin(), hits.end(), i) != hits.end();
        grid_->SetRowSelects(fixed + i, on);
        if (on && first < 0) first = fixed + i;
    }
    if (first >= 0) grid_->SetRow(first);
    grid_->Invalidate();
}

void TSumMarkDlg::ActApplyExecute() {
    if (!sum_) return;
    std::vector<int> hits;
    ApplyMark(hits);
    CStringsList* rows = VisibleRows();
    auto* list = new CBorrowedRows;
    // The indexes belong to the present view, so the rows are collected before SetVisList replaces
    // it. Applying a second mark therefore narrows what the first one left.
    for (int i : hits) list->Add(rows->Get(i));
    sum_->SetVisList(list);
    Changed();
}

void TSumMarkDlg::ActSenbeBackExecute() {
    if (!sum_) return;
    sum_->BackVisList();
    Changed();
}

void TSumMarkDlg::ActSenbeFreeExecute() {
    if (!sum_) return;
    // A null list lifts the narrowing altogether, where BackVisList goes back a step.
    sum_->SetVisList(nullptr);
    Changed();
}
