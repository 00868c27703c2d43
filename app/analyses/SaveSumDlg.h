// TSaveSumDlg ("集計結果の保存"): the import dialog's mapping grid used to pair the columns of a summary with
// the columns of a table before the summary's rows are saved in it. Row 0 holds the table's columns (drag a
// heading to re-pair it, 読み飛ばし leaves a summary column out), row 1 the summary's columns, the rows below
// a preview of the first ten summary rows. 表の選択 binds another table. The pairing rules are
// SaveSumColumns'; the rows are written by the caller (CSummaryMod::SaveSum through the import worker).
#pragma once
#include "app/import/ReadCsvDlg.h"
#include "summary/save/SumSaveHooks.h"

class CCapInfoList;
class CStringsList;
class CTopRuleFolder;
class TButton;

class TSaveSumDlg : public TReadCsvDlg, public CSumSaveDialog {
public:
    explicit TSaveSumDlg(QWidget* owner = nullptr);

    // The folder tree in which 表の選択 offers tables (not owned).
    void SetTopRule(CTopRuleFolder* top) { top_ = top; }
    // Binds the target table folder: its columns in row 0, the caption naming its table, row 0 adjusted.
    // A null folder does nothing.
    void SetItems(CRuleFolder* folder);
    // Row 1 from the summary's columns (not owned; they outlive the dialog), then row 0 adjusted.
    void SetCaps(CCapInfoList* caps);
    // The preview: the first ten rows.
    void SetData(CStringsList* rows);

    // CSumSaveDialog.
    CRuleFolder* Target() const override { return GetRuleFolder(); }
    TSumSaveMapping Mapping() const override;

    void OKBtnClick();
    void OpenFolExecute();
    // The pop-up of the grid at the mouse: 読み飛ばし for the whole column under it.
    void StringGrid1ContextPopup(int x, int y);

    TButton* Button2;  // 表の選択

private:
    // Applies SaveSumColumns::CheckTopRow to the grid's first two rows.
    void CheckTopRow();
    // Widens the grid's columns to their headings in rows 0 and 1.
    void FitColumns();

    CTopRuleFolder* top_ = nullptr;
};
