// TStringGrid: a grid that keeps a text and an object pointer per cell and draws the texts. Rows hold
// storage only once a cell of theirs is written, so a grid of a million rows costs little until rows are
// filled.
#pragma once
#include <memory>
#include <vector>

#include "rtl/StringList.h"
#include "vcl/CustomGrid.h"

using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const AnsiString& Value)>;

class TStringGrid : public TCustomGrid {
public:
    explicit TStringGrid(QWidget* parent = nullptr);

    // The text of a cell; empty outside the grid or where nothing was written.
    const AnsiString& Cells(int ACol, int ARow) const;
    // Writes a cell's text and repaints the cell. Writes outside the grid are ignored.
    void SetCells(int ACol, int ARow, const AnsiString& s);
    void* Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, void* p);
    // A row's or column's texts (and objects) as a list, and replacing them from one.
    TStringList Rows(int ARow) const;
    void SetRows(int ARow, const TStringList& list);
    TStringList Cols(int ACol) const;
    void SetCols(int ACol, const TStringList& list);
    // Frees the storage of a row (its texts and objects become empty).
    void ClearRow(int ARow);
    // Number of rows that hold storage (for checks of memory use).
    int StoredRowCount() const;

    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;

    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
    AnsiString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const AnsiString& Value) override;

private:
    struct Cell {
        AnsiString text;
        void* object = nullptr;
    };
    using RowCells = std::vector<Cell>;
    Cell* CellAt(int ACol, int ARow, bool create);
    const Cell* CellAt(int ACol, int ARow) const;

    std::vector<std::unique_ptr<RowCells>> rows_;
};
