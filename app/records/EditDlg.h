// TEditDlg: the modal sheet "データの編集" in which the main window's edit and add commands let the user
// change and enter records. Its grid is an editable grid (undo, selection ranges, delimited copy and paste)
// that takes the place of the laid-out grid; the dialog tracks the cell being typed in, and copies a cell of
// a joined column (a column of another table reached through a relation) together with the key of the
// related record, as five fields between BS characters, and pastes such a text back as its value.
// Keys as in a dialog: Escape closes an open candidate list first, then puts back a cell being typed in,
// then cancels, asking first when the sheet holds edits; Enter in a cell with nothing typed since it was
// reached presses OK, the default button; while typing it ends the typing in a column of one-line values
// and breaks the line in a column that holds several lines (HoldsLines), where Ctrl+Enter ends the typing.
// The caller binds the dialog to a folder, the main grid and the view columns before showing it; closing
// unbinds it.
#pragma once
#include <vector>

#include "vcl/Form.h"

class CCapInfo;
class CCapInfoList;
class CDbFolder;
class TButton;
class TLabel;
class TMavoGrid;
class TPanel;
class TStringGridEx;

class TEditDlg : public TForm {
public:
    explicit TEditDlg(QWidget* owner = nullptr);
    ~TEditDlg() override;

    // The editing grid: row 0 objects are the columns' indexes in the view row (negative: none), column 0
    // objects identify the rows (view-row index + 1, 0 for a new row).
    TMavoGrid* Grid() const { return grid_; }
    // Binding: the folder whose records are edited, the main window's result grid and the view columns.
    // Not owned.
    CDbFolder* Folder = nullptr;
    TStringGridEx* MainGrid = nullptr;
    CCapInfoList* ViewCaps = nullptr;

    // The descriptor of an editing column, from its heading object; null when unbound, outside the grid, for
    // a negative object or an index past the view columns.
    CCapInfo* GetCapFromGrid(int ACol) const;
    // The text a copied cell gives: the cell's text, or for a joined column with a key column in the sheet
    // BS value BS stored name BS key value BS key column BS.
    void StrGridGetCopyText(TObject* Sender, int ACol, int ARow, AnsiString& Text);
    // Stores a pasted field: the value of a five-field text, else the text, into an editable column.
    void StrGridSetPasteText(TObject* Sender, int ACol, int ARow, const AnsiString& Text);

    // The cell last selected, edited or entered by the editor; (-1, -1) when none.
    int CurCol = -1, CurRow = -1;
    // Keys seen in the current cell since it was entered (the typing assistance looks at the first only).
    int CandCount = 0;
    // A data cell of an editable column: the cells the typing assistance serves.
    bool TakesCandidates(int ACol, int ARow) const;
    // Whether an editing column holds several lines: one with a line break in one of its cells, or a text
    // column whose card frame has room for two lines (always, without view columns); numbers never.
    bool HoldsLines(int ACol) const;
    // Whether a data cell differs from the sheet as it was first shown.
    bool SheetChanged() const;

    TPanel* Panel1;
    TButton* OKBtn;
    TButton* CancelBtn;
    // The add command's sheet begins with copies of the selected records, which OK writes back to them: the
    // sheet marks those rows in their row heading (the number, a blank and StoredRowMark, with StoredRowHint
    // as their tip) and says so beside the buttons. Set before showing; the edit command's rows are all stored ones and unmarked.
    bool MarkStoredRows = false;
    TLabel* StoredNote;
    static const char* const StoredRowMark;
    static const char* const StoredRowHint;
    // A sheet row copied from a stored record (its row object names a view row).
    bool StoredRow(int ARow) const;

    void FormShow();
    void FormResize();
    void FormClose();
    // Entering or leaving the grid forgets the current cell.
    void StringGridEx1xEnter();
    void StringGridEx1xExit();
    void StringGridEx1xGetEditText(int ACol, int ARow);
    void StringGridEx1xSelectCell(int ACol, int ARow, bool& CanSelect);
    void StringGridEx1xSetEditText(int ACol, int ARow);
    void StringGridEx1xKeyDown(Word& Key, TShiftState Shift);
    // A double click on a cell that takes candidates offers them for its text.
    void StringGridEx1xDblClick();
    // The sheet scrolled, or a column or row was sized or cells selected with the mouse: the candidate
    // list, placed by its cell, closes.
    void StringGridEx1xTopLeftChanged();
    void StringGridEx1xMouseUp();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::vector<AnsiString> shownCells_;  // the data cells as the sheet was first shown, row by row
    int shownCols_ = 0;                   // the sheet's column count then (the fixed column included)
    // Puts the buttons in the middle of the panel, keeping their span.
    void CentreButtons();
    // The first editing column from column 1 whose descriptor's stored name is name; -1 when none.
    int ColumnOf(const AnsiString& name) const;
    void StoreValue(int ACol, int ARow, const AnsiString& Text);
    // The cell's editor shows text typed since it opened (changed, or the caret placed in it): Enter and
    // Escape are the editor's then, not the dialog's.
    bool CellTyped() const;

    TMavoGrid* grid_ = nullptr;
};

// The process-wide record editing dialog, made at start-up.
extern TEditDlg* EditDlg;
