// TSaveSumDlg: the save dialog of a summary over the import dialog's mapping grid.
#include "app/analyses/SaveSumDlg.h"

#include <QPushButton>

#include <algorithm>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/import/SelectFolderDlg.h"
#include "app/import/StrGridDragFrame.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "summary/save/SaveSumColumns.h"
#include "vcl/Menus.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/PageControl.h"

namespace {
// Reuses the import dialog's grid to pair a summary's columns with those of a table. Row 0 holds
// the targets and row 1 the sources, each as text plus a column pointer in the cell's object, and
// up to ten preview rows follow. SetItems and SetCaps fill these two rows and then let CheckTopRow
// adjust the targets. SetData comes after SetCaps, since it fills just the columns the grid
// already has. Mapping reads the pairing back from the grid.
constexpr int kPreviewRows = 10;
}

TSaveSumDlg::TSaveSumDlg(QWidget* owner) : TReadCsvDlg(owner) {
    TForm::SetCaption("集計結果の保存");
    // Of the import dialog only the grid, 開始, キャンセル and 設定を保存 stay in use.
    PageControl1->hide();
    StateLabel->hide();
    StopBtn->hide();
    KeepStoredCheck->hide();
    for (QPushButton* b : PeriodicBtn) b->hide();
    for (QPushButton* b : OperationBtn) b->hide();
    // The labels are told by their type, as the import dialog's captions are reached here as
    // children and not by name.
    for (QObject* child : children())
        if (auto* label = dynamic_cast<TLabel*>(child); label && label != StateLabel) label->hide();
    previewTop_ = 8;
    Frame->setGeometry(8, previewTop_, 744, 542);
    Preview->SetRowCount(2);
    Preview->SetColCount(1);
    Preview->SetCells(0, 0, "");
    Preview->SetObjects(0, 0, nullptr);
    Button2 = new TButton(this);
    Button2->SetCaption("表の選択");
    Button2->SetBounds(400, 560, 90, 28);
    Button2->SetAnchors({akLeft, akBottom});
    Button2->OnClick = [this](TObject*) { OpenFolExecute(); };
    // Replaces the click handler, so the button ends this dialog instead of starting an import.
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    // An empty handler takes the place of any the import dialog set for showing.
    OnShow = [](TObject*) {};
    DefSetItem->SetVisible(false);
    Preview->OnContextPopup = [this](TObject*, const TPoint& at, bool& handled) {
        StringGrid1ContextPopup(at.X, at.Y);
        // Marks the request as dealt with, so no further menu handling follows.
        handled = true;
    };
}

void TSaveSumDlg::SetItems(CRuleFolder* folder) {
    if (!folder) return;
    TReadCsvDlg::SetItems(folder);
    // Set after the base call, so this title is the one that stands.
    TForm::SetCaption("集計結果の保存 - 保存先：" + folder->GetTableName());
    CheckTopRow();
}

void TSaveSumDlg::SetCaps(CCapInfoList* caps) {
    const std::vector<SaveSumColumns::TTarget> columns = SaveSumColumns::SourceColumns(caps);
    const int n = static_cast<int>(columns.size());
    if (Preview->RowCount() < 2) Preview->SetRowCount(2);
    // The grid is just widened here, because row 0 may hold more targets than there are sources.
    // CheckTopRow settles the final width.
    if (Preview->ColCount() < n) Preview->SetColCount(n);
    for (int c = 0; c < Preview->ColCount(); ++c) {
        // Columns past the last source are blanked, text and pointer: with 3 sources in a grid of
        // 5, columns 3 and 4 lose any earlier source.
        const SaveSumColumns::TTarget* column = c < n ? &columns[static_cast<size_t>(c)] : nullptr;
        Preview->SetCells(c, 1, column ? column->Text : AnsiString());
        Preview->SetObjects(c, 1, column ? column->Cap : nullptr);
    }
    CheckTopRow();
}

void TSaveSumDlg::SetData(CStringsList* rows) {
    const int n = rows ? std::min(rows->Count(), kPreviewRows) : 0;
    // Two heading rows come first, so row r of the summary lands in grid row r + 2, and ten rows
    // need twelve.
    if (Preview->RowCount() < n + 2) Preview->SetRowCount(n + 2);
    for (int r = 0; r < n; ++r) {
        const TStringList* row = rows->Get(r);
        for (int c = 0; c < Preview->ColCount(); ++c)
            Preview->SetCells(c, r + 2, row && c < row->Count() ? (*row)[c] : AnsiString());
    }
    FitColumns();
}

void TSaveSumDlg::CheckTopRow() {
    if (Preview->RowCount() < 2) return;
    std::vector<SaveSumColumns::TTarget> targets;
    std::vector<CCapInfo*> sources;
    for (int c = 0; c < Preview->ColCount(); ++c) {
        targets.push_back({Preview->Cells(c, 0), static_cast<CCapInfo*>(Preview->Objects(c, 0))});
        sources.push_back(static_cast<CCapInfo*>(Preview->Objects(c, 1)));
    }
    // The rules work on copies of both rows and may change the number of targets; row 1 is not
    // written back.
    SaveSumColumns::CheckTopRow(targets, sources);
    const int count = std::max<int>(1, static_cast<int>(targets.size()));
    // Widened before the targets are written and cut to size afterwards, so no target is written
    // outside the grid. At least one column remains.
    if (Preview->ColCount() < count) Preview->SetColCount(count);
    for (int c = 0; c < static_cast<int>(targets.size()); ++c) {
        Preview->SetCells(c, 0, targets[static_cast<size_t>(c)].Text);
        Preview->SetObjects(c, 0, targets[static_cast<size_t>(c)].Cap);
    }
    Preview->SetColCount(count);
    FitColumns();
}

void TSaveSumDlg::FitColumns() {
    // Each grid column is wide enough for its target and source headings, every line of them whole, and
    // for the previewed values below them.
    Preview->Canvas().Font().Assign(Preview->Font());
    for (int c = 0; c < Preview->ColCount(); ++c) {
        int width = Preview->DefaultColWidth();
        for (int r = 0; r < Preview->RowCount(); ++r) {
            const AnsiString text = Preview->Cells(c, r);
            int start = 1;
            // Positions count from 1 and the loop runs one past the end to close the last line.
            // For "ab\ncd" it measures "ab" at i = 3 and "cd" at i = 6. The length test comes
            // first, so text[i] is not read past the end.
            for (int i = 1; i <= text.Length() + 1; ++i)
                if (i > text.Length() || text[i] == '\n') {
                    width = std::max(width, Preview->Canvas().TextWidth(text.SubString(start, i - start).Trim()) + 12);
                    start = i + 1;
                }
        }
        Preview->SetColWidths(c, width);
    }
}

TSumSaveMapping TSaveSumDlg::Mapping() const {
    std::vector<SaveSumColumns::TTarget> targets;
    std::vector<CCapInfo*> sources;
    // Read from the grid at the time of the call, so columns the user has re-paired count as they
    // now stand.
    for (int c = 0; c < Preview->ColCount(); ++c) {
        targets.push_back({Preview->Cells(c, 0), static_cast<CCapInfo*>(Preview->Objects(c, 0))});
        sources.push_back(Preview->RowCount() > 1 ? static_cast<CCapInfo*>(Preview->Objects(c, 1)) : nullptr);
    }
    return SaveSumColumns::Mapping(targets, sources);
}

void TSaveSumDlg::OKBtnClick() {
    // Without a bound table the dialog stays open after the message, so an accepted dialog has a
    // target.
    if (GetRuleFolder()) {
        SetModalResult(mrOk);
        return;
    }
    QvMessageBox("表が指定されていません。", "エラー", QvMbOk, this);
}

void TSaveSumDlg::OpenFolExecute() {
    if (!top_) return;
    TSelectFolderDlg dialog(parentWidget());
    dialog.SetRuleFolder(top_);
    // Cancelling keeps the present table and its pairing.
    if (dialog.ShowModal() != mrOk) return;
    if (CRuleFolder* chosen = dialog.GetRuleFolder()) SetItems(chosen);
}

void TSaveSumDlg::StringGrid1ContextPopup(int x, int y) {
    int col = -1, row = -1;
    Preview->MouseToCell(x, y, col, row);
    // A click outside the cells opens no menu.
    if (col < 0 || row < 0) return;
    SkipItem->SetVisible(true);
    SkipItem->SetEnabled(true);
    StartRowItem->SetVisible(true);
    StartRowItem->SetEnabled(false);
    // Selects the column from the source heading down, leaving out the target in row 0: with 12
    // rows, rows 1 to 11.
    Preview->SetSelection(TGridRect{col, 1, col, Preview->RowCount() - 1});
    // The mouse position is relative to the grid's viewport, while the menu opens at screen
    // coordinates.
    const QPoint global = Preview->viewport()->mapToGlobal(QPoint(x, y));
    PreviewMenu->Popup(global.x(), global.y());
}
