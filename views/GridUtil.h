// CGridUtil: the filler of the result grids. It lays a caption list and a row list into an extended grid
// (counts, fixed areas, headings of one or more rows, widths, alignments, spans) and marks every data row
// unloaded; a row's texts are written only when it is drawn or scrolled into view, so that huge results
// show at once. Repeated values of grouping columns are blanked (a ditto mark in the list view) and group
// breaks are remembered per row to draw the lines between groups. Rows and columns may be exchanged.
#pragma once
#include "rtl/StringList.h"
#include "vcl/Classes.h"
#include "vcl/GridTypes.h"

class CCapInfo;
class CCapInfoList;
class CStringsList;
class CSummaryMod;
class TStringGridEx;

// The result view kinds, in the order of the main window's result tabs.
enum TGcfType { gcfSearch = 0, gcfSummary = 1, gcfTotal = 2, gcfChart = 3 };

// A data row (exchanged: column) that has been written keeps its view row in the object of its first data
// cell as LoadedTag(view row); a row not written yet has no object there, so the unwritten rows of a huge
// result hold no storage in the grid.
constexpr intptr_t LoadedTag(int DataIndex) { return static_cast<intptr_t>(DataIndex) + 1; }

class CGridUtil {
public:
    TStringGridEx* Grid = nullptr;
    CSummaryMod* Summary = nullptr;
    bool Exchanged = false;
    bool ShowNumber = false;
    int MaxRows = 1000000;
    int MaxCols = 100000;
    TGcfType ViewType = gcfSearch;

    // Lays the captions and rows into Grid; the grid's Tag takes the caption list. Rows stay unloaded.
    void SetListViewData(TGcfType ViewType, CCapInfoList* Captions, CStringsList* Rows);
    // Shows the rows of a fill that grew meanwhile (a fetch still running): the grid's data rows (exchanged:
    // columns) follow Rows' count within MaxRows (MaxCols), new ones unloaded. Replaced: rows already
    // shown may hold other records now (a ring overwrote them), so every row is unloaded again. The
    // visible rows are written at once. Rows must be the rows of the last fill.
    void GrowRows(CStringsList* Rows, bool Replaced);
    // Empties a grid to one heading row and one hidden data row.
    static void ClearGrid(TStringGridEx* Grid);
    // The texts of grid row GridRow (exchanged: grid column) into Out, repeats of grouping columns blanked
    // unless Full; the number of entries, or -1 when the grid row shows no result row.
    int MakeGridData(TGcfType ViewType, TStringList* Out, CCapInfoList* Captions, CStringsList* Rows, int GridRow,
                     int& DataIndex, bool Full);
    // Writes one grid row (exchanged: column) from Row.
    void SetListItem(TGcfType ViewType, TStringList* Row, int GridIndex, int DataIndex);
    // After the grid drew a data cell: loads its row when unloaded and draws the group lines.
    void DrawCell(TGcfType ViewType, int ACol, int ARow, const TRect& Rect, TGridDrawState State,
                  CCapInfoList* Captions, CStringsList* Rows);
    static void DrawCellText(TStringGridEx* Grid, int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    // Installs GridDrawCell and GridTopLeftChanged on Grid.
    void SetGridEvent();
    void GridDrawCell(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void GridTopLeftChanged(TObject* Sender) {}

    // The hosts' paging step after a scroll: writes the visible unloaded rows (columns) and re-forms the
    // rows whose blanking depends on the top row. GridTopRow and GridFixedRow are the host's records.
    void PageVisible(CCapInfoList* Captions, CStringsList* Rows, int& GridTopRow, int& GridFixedRow);

    // The view row that grid row GridRow (exchanged: grid column) shows: the index stored when it was
    // written, else counted from the first data row; -1 before the first data row.
    int DataIndexOf(int GridIndex) const;
    // True when data row GridIndex (exchanged: data column) has not been written since the last fill.
    bool IsUnloaded(int GridIndex) const;

    // A release on cell ACol, ARow of a total view: on a row label of a row with children, the row opens or
    // closes and the rows from there on are written again, the view kept in place; true when it changed.
    bool ToggleTotalRow(int ACol, int ARow);
    // The label of summary row DataIndex in a total view: "－" open, "＋" closed, empty without children.
    static AnsiString TotalMark(CSummaryMod* Summary, int DataIndex);

    // The rows of the last fill (the caption list on the grid's Tag points to them).
    CStringsList* FilledRows() const { return rows_; }

    // The width a heading's text needs in the column's heading font, margins included.
    int HeadingWidth(int col, const AnsiString& text);
    // The width a row-number column needs for the grid's rows, margins included.
    int RowNumberWidth(int col);

private:
    // A heading row's text: a summary's, with the header totals of its cross table, else the caption's.
    AnsiString HeadingText(CCapInfo* Cap, int Row) const;
    int FirstDataCol() const;
    int FirstDataRow() const;
    void WriteRow(CCapInfoList* Captions, CStringsList* Rows, int GridRow, bool Full);
    // Widens a right-aligned grid column to the text just written into one of its cells.
    void WidenToShow(int GridCol, const AnsiString& Text);
    // Widens the columns firstCol..lastCol to the heading texts in the rows firstRow..lastRow.
    void FitHeadings(int firstCol, int lastCol, int firstRow, int lastRow);
    void BottomLine(int ACol, int ARow, const TRect& Rect, CCapInfoList* Captions, CStringsList* Rows);
    CStringsList* rows_ = nullptr;
};
