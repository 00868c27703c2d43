// TStrGridFrame: a result grid over columns and a row list of its own: a row-number column, header
// texts from the column descriptors, number formats, repeated leading values left out (a value equal to
// the one above, while every earlier column repeats too), sorting by a click on a heading (Ctrl adds a
// key, a second click reverses it), and Ctrl+C copying the header and the selected rows as tab-separated
// lines (Ctrl+A selects all).
#pragma once
#include <memory>
#include <vector>

#include "vcl/Frame.h"

class CStringsList;
class TStringGridEx;

class TStrGridFrame : public TFrame {
public:
    explicit TStrGridFrame(QWidget* parent = nullptr);
    ~TStrGridFrame() override;

    // One new column per line of text, shown and centred.
    void SetCapText(const AnsiString& text);
    // Width, alignment (0 left, 1 centre, 2 right), numeric flag and decimals (> 0 "0." and zeros, 0 "0",
    // negative no format) of column col.
    void SetCapFormat(int col, int width, int alignment, bool numeric, int decimals);
    // Lays the grid out from the columns and shows the rows.
    void SetCapEnd();
    // No rows (one empty data row).
    void ClearGrid();
    // Appends a row whose cells are the lines of text.
    void AddRowText(const AnsiString& text);
    // Sorts the rows by column col (adding it to the keys with add), as a click on its heading does.
    void SortBy(int col, bool add);
    // The header row and the selected rows as lines of their shown cells joined by sep, each CR LF ended.
    AnsiString CsvText(char sep) const;
    int RowCount() const;
    // The cell shown at data column col of data row row.
    AnsiString Shown(int col, int row) const;

    TStringGridEx* Grid;
    char CopySeparator = '\t';

private:
    // Writes every row's shown cells into the grid.
    void Refresh();

    struct TColumn {
        AnsiString Name;
        int Width = 64;
        int Align = 1;
        bool Numeric = false;
        AnsiString Format;  // number picture; empty: the text as it is
        bool Ascending = true;
    };
    std::vector<TColumn> columns_;
    std::vector<int> keys_;  // sort keys, columns in order
    std::unique_ptr<CStringsList> rows_;
};
