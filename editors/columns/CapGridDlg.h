// TCapGridDlg ("表示書式編集"): a whole list of column descriptors as one editable sheet, one row per
// descriptor and one column per setting, so that many columns are changed at once. Two layouts: the
// folder columns (20 settings) and the summary captions (23 settings). The dialog edits the descriptors of
// the list in place; callers pass copies when they may cancel.
//
// Use: create it, SetSumCapMode for the summary layout, SetCapInfoList, place it (callers remember the
// placement), ShowModal, and on mrOk GetCapInfoList with the same list; then free it.
// The layouts themselves are CCapGridLayout's, apart from the window (the descriptor's header and the
// window layer's never meet in one file).
#pragma once
#include "editors/columns/CapGridLayout.h"
#include "rtl/AnsiString.h"
#include "vcl/Form.h"

class CCapInfo;
class CCapInfoList;
class TButton;
class TMavoGrid;
class TPanel;

class TCapGridDlg : public TForm {
public:
    explicit TCapGridDlg(QWidget* owner = nullptr);

    // Chooses the layout of the following SetCapInfoList and GetCapInfoList.
    void SetSumCapMode(bool on) { SumCapMode = on; }
    // Fills the sheet from list (not owned; kept for GetCapInfoList) and keeps the name columns in view.
    void SetCapInfoList(CCapInfoList* list);
    // Writes every row back into the descriptor of the same position of the list given to SetCapInfoList
    // (the argument is not used).
    void GetCapInfoList(CCapInfoList* list);

    // The choice functions of every sheet of choices (ChooseChoice, ChoiceIndex).
    static AnsiString ChooseStr(const AnsiString& choices, int index) { return ChooseChoice(choices, index); }
    static int ChooseIdx(const AnsiString& choices, const AnsiString& text) { return ChoiceIndex(choices, text); }

    virtual void FormShow();
    void FormResize();
    // Widens a column while text typed into it does not fit.
    void StringGridEx1xSetEditText(int ACol, int ARow, const AnsiString& Value);

    TMavoGrid* Grid;
    TPanel* Panel1;
    TButton* OKBtn;
    TButton* CancelBtn;

protected:
    // Sizes the sheet for rows data rows of the columns in defs, with headings, choices and kinds.
    void PrepareColumns(const TCapColumnDef* defs, int count, int rows);
    // The text of data cell (c, r) counted from the first data column and row.
    AnsiString Cell(int c, int r) const;
    void SetCell(int c, int r, const AnsiString& text);
    int DataRowCount() const;

    bool SumCapMode = false;
    CCapInfoList* CapList = nullptr;
    int DataCol0 = 1;  // the sheet's first data column (fixed columns before name columns were frozen)

private:
    // Fill and read back by the layout chosen (the folder columns' or the summary captions').
    void FillRows(bool sum);
    void ReadRows(bool sum);
};
