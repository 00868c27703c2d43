// TQvStrGrid: the card grid. Over the extended string grid it shows a column list (captions, widths,
// alignments, display forms, several caption levels of a summary's cross table) and rows of data given as
// one string list per row, whose cell texts are computed only when a row is drawn or printed. It can show
// the columns as rows (transposed), suppresses repeated values of grouping columns below the top visible
// row, draws group lines, sorts its rows by the descriptors' sort numbers, writes widths the user changed
// back into the descriptors, and prints itself into any rectangle of any canvas (QvStrGridPrint.cpp).
#pragma once

#include <vector>

#include "cards/core/QvsgRowInfoList.h"
#include "views/StringGridEx.h"

class CCapInfo;
class CCapInfoList;
class CSummaryMod;
class TCanvas;

class TQvStrGrid : public TStringGridEx {
public:
    explicit TQvStrGrid(QWidget* parent = nullptr);

    // Lays out the columns of list (not owned; it must outlive the grid's use of it) and forgets the sort
    // keys and the count of widths the user changed.
    void SetCapInfoList(CCapInfoList* list);
    // Lays out list again keeping the rows: the cells are computed anew, the rows sorted by the current
    // keys, and the change counted in WidthChangeCount.
    void ResetCapInfoList(CCapInfoList* list);
    // Attaches the data of data row n (0-based; callers attach 0, 1, 2 ... in order): the grid gets
    // exactly n + 1 data rows (data columns when transposed). row is not owned; null hides the row.
    void SetRowData(int n, TStringList* row);
    // Attaching many rows: between BeginRows and the matching EndRows, SetRowData only records the rows,
    // and EndRows gives the grid its new row count (column count when transposed) once, with the scroll
    // range, the row selection and the repaint that follow. The rows show as if attached one by one.
    void BeginRows() { ++rowBatch_; }
    void EndRows();
    // Sorts the rows by the caption descriptors with a positive sort number, else by the data columns
    // (data rows when transposed) at indexes, up to the first negative index or one beyond the grid.
    void Sort(const std::vector<int>& indexes);
    void SetHideCapRow(bool value);
    bool GetHideCapRow() const { return HideCapRow; }
    void SetSummaryMod(CSummaryMod* summary) { SummaryMod = summary; }
    TNotifyEvent GetOnColWidthsChanged() const { return OnColWidthsChanged; }
    void SetOnColWidthsChanged(TNotifyEvent handler) { OnColWidthsChanged = std::move(handler); }

    // Computes the texts of grid row i (grid column i when transposed) when they are not computed yet;
    // also, once after every reset, the grid-wide sizes (row numbers, even widths, caption row heights).
    void CheckCellsData(int i);
    // The descriptor of data column col (of grid row col when transposed); null for the others.
    CCapInfo* CapOfCol(int col) const;

    // Printing (QvStrGridPrint.cpp). Draws grid rows startRow .. min(RowCount, startRow + rowCount) - 1
    // into rect of canvas, grid pixels scaled by xScale and yScale, with a thick outer frame whose top and
    // bottom edges are thin where the block continues on another page. Nothing is drawn for an empty range.
    void Print(TCanvas& canvas, const TRect& rect, double xScale, double yScale, int startRow, int rowCount);
    // One cell of Print; firstRow marks the first printed row (and fixed rows right after it), which shows
    // every value in full.
    void PrintCell(TCanvas& canvas, int col, int row, const TRect& cellRect, bool fixed, bool firstRow);
    // Whether caption cell (col, row) is written vertically at the last printing's horizontal scale.
    bool IsTateWrite(int col, int row);

    TQvsgRowInfoList RowInfoList;
    bool UpdatingCaps = false;
    int LastTopRow = -1;
    int WidthChangeCount = 0;
    std::vector<const CCapInfo*> SortKeys;
    double XScale = 0, YScale = 0;
    double EvenColWidth = 0;
    TNotifyEvent OnColWidthsChanged;
    CSummaryMod* SummaryMod = nullptr;
    int DataColWidth = 64;
    bool ExchColRow = false;
    bool LineNum = false;
    bool FitWidth = false;
    bool TotalGrid = false;
    bool SumGrid = false;
    AnsiString FolFullName;

    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;

    // Lines of a text: one plus one for every line feed that is not its last character.
    static int count_line(const AnsiString& text);
    // The text without carriage returns and line feeds.
    static AnsiString strip_crlf(const AnsiString& text);

protected:
    // Whether repeat suppression hides the value of data column col in grid row row.
    bool Suppressed(int col, int row) const;
    // Whether a group line runs under data cell (col, row): on screen also under the grid's last row.
    bool GroupLineUnder(int col, int row, bool lastRow) const;

private:
    void ApplyCaps(CCapInfoList* list);
    void ApplyCapsTransposed(int levels);
    void ApplyCapsAcross(int levels, int fixedCols);
    bool Shown(const CCapInfo* cap) const;
    AnsiString LevelName(CCapInfo* cap, int level) const;
    void ComputeGridWide();
    void ComputeRow(int i);
    void ComputeColumn(int i);

    CCapInfoList* caps_ = nullptr;
    bool HideCapRow = false;
    // The open BeginRows calls; the grid rows (columns) the rows attached meanwhile call for, -1 for none;
    // the grid columns they were attached to when transposed, which take the data columns' width.
    int rowBatch_ = 0;
    int batchCount_ = -1;
    std::vector<int> batchCols_;
};
