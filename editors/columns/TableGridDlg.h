// TTableGridDlg ("表カラム一覧"): every column of a table definition being edited as one sheet row (name,
// type, index, repeats, input kind, fixed content, timing, condition, insertion), so that many columns
// are typed at once. Rows carry the model position of their column; the first DbColCount rows stand for
// columns of the table file, whose name and type stay locked. The table editor checks the rows through
// OnOk before the dialog closes and reads them back with GetCols.
#pragma once
#include <functional>

#include "editors/columns/CapGridDlg.h"

class TStringList;

class TTableGridDlg : public TCapGridDlg {
public:
    // The OK check: sets ok to 1 to close, 0 to keep the dialog open.
    using TOkEvent = std::function<void(TTableGridDlg* Sender, int& ok)>;

    explicit TTableGridDlg(QWidget* owner = nullptr);

    // One row per item of order, whose tag is the item's position in the three lists; 50 empty rows when
    // order is empty.
    void SetCols(const TStringList* order, const TStringList* names, const TStringList* types,
                 const TStringList* infos);
    void SetDbColCount(int n) { DbColCount = n; }
    int GetDbColCount() const { return DbColCount; }
    // Writes the rows into the lists: a row of a known position replaces it, a new named row is appended.
    void GetCols(TStringList* names, TStringList* types, TStringList* infos);
    // Reads one row: index -1 for a new column. False above the data rows and for a new row without name.
    bool GetFromRow(int row, int& index, AnsiString& name, AnsiString& type, AnsiString& info) const;
    void SetRowName(int row, const AnsiString& name);
    void SetRowType(int row, const AnsiString& keyword);
    void SetRowInfo(int row, const AnsiString& info);
    // A row for a new column: no position and the starting values.
    void RowClear(int row);
    // Makes row the current row and the only selection (a faulty row is shown so).
    void SelectRow(int row);

    void FormShow() override;
    void OKBtnClick();
    void GridSizeChanged(int OldColCount, int OldRowCount);
    void GridCanEdit(int ACol, int ARow, bool& CanEdit) const;

    TOkEvent OnOk;

    // The choices of the 入力指定 column; choice i stands for the input kind 2 * i.
    static const char* const DefKindChoices;

private:
    int DbColCount = 0;
};
