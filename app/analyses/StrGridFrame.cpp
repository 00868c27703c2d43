// TStrGridFrame: the result grid of the basket analysis.
#include "app/analyses/StrGridFrame.h"

#include <algorithm>

#include "folders/base/StringsList.h"
#include "io/CsvFile.h"
#include "rtl/CFormat.h"
#include "rtl/FormatFloat.h"
#include "script/QvStrMacro.h"
#include "vcl/Clipboard.h"
#include "vcl/Keys.h"
#include "views/StringGridEx.h"

// Shows a list of text rows in a grid whose columns are described apart from the rows. Headings
// come first, then column formats and rows, and SetCapEnd last, since it sizes the grid and fills
// it. Screen and clipboard both take their cells from Shown, so they agree on blanked repeats and
// number formats. Sorting reorders rows_ itself and then redraws. Data column c sits in grid
// column c + 1 and data row r in grid row r + 1.
TStrGridFrame::TStrGridFrame(QWidget* parent)
    : TFrame(parent), rows_(std::make_unique<CStringsList>()) {
    Grid = new TStringGridEx(this);
    Grid->SetAlign(alClient);
    Grid->SetDefaultRowHeight(20);
    Grid->SetGridStyle(gsStriped);
    Grid->SetStripeColor(16772075);
    Grid->SetFixedCenter(true);
    Grid->SetOptions(TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine
                                    << goRangeSelect << goRowSelect << goColSizing);
    Grid->OnMouseUp = [this](TObject*, TMouseButton, TShiftState shift, int x, int y) {
        int col = -1, row = -1;
        Grid->MouseToCell(x, y, col, row);
        // With one fixed column, a click on the heading in grid column 3 sorts data column 2. The
        // heading of the row-number column is left out, as it has no data column.
        if (row >= 0 && row < Grid->FixedRows() && col >= Grid->FixedCols()) SortBy(col - Grid->FixedCols(), shift.Contains(ssCtrl));
    };
    Grid->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (!shift.Contains(ssCtrl)) return;
        if (key == 'C') Clipboard()->SetAsText(CsvText(CopySeparator));
        if (key == 'A') Grid->SetSelection(TGridRect{1, Grid->FixedRows(), Grid->ColCount() - 1, Grid->RowCount() - 1});
    };
    ClearGrid();
}

TStrGridFrame::~TStrGridFrame() = default;

void TStrGridFrame::SetCapText(const AnsiString& text) {
    columns_.clear();
    // The keys are indexes into columns_, so they can't outlive the old columns. Formats go with
    // the columns too: SetCapFormat has to be called after this.
    keys_.clear();
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) {
        TColumn column;
        column.Name = lines.Strings(i);
        columns_.push_back(column);
    }
}

void TStrGridFrame::SetCapFormat(int col, int width, int alignment, bool numeric, int decimals) {
    if (col < 0 || col >= static_cast<int>(columns_.size())) return;
    TColumn& column = columns_[static_cast<size_t>(col)];
    column.Width = width;
    column.Align = alignment;
    column.Numeric = numeric;
    // 2 decimals give "0.00", 0 gives "0", and -1 leaves the picture empty, which makes Shown keep
    // the text.
    column.Format = decimals > 0 ? "0." + AnsiString(std::string(static_cast<size_t>(decimals), '0').c_str())
                                 : decimals == 0 ? AnsiString("0") : AnsiString();
}

void TStrGridFrame::ClearGrid() {
    rows_->ClearItems();
    SetCapEnd();
}

// The row goes to the end even when sort keys are set, and the grid has no line for it until
// SetCapEnd runs.
void TStrGridFrame::AddRowText(const AnsiString& text) {
    auto* row = new TStringList;
    row->SetText(text);
    rows_->Add(row);
}

int TStrGridFrame::RowCount() const { return rows_->Count(); }

void TStrGridFrame::SetCapEnd() {
    const int n = static_cast<int>(columns_.size());
    Grid->SetColCount(n + 1);
    // An empty list still gets one body row under the heading: 0 rows give a row count of 2, 5
    // rows give 6.
    Grid->SetRowCount(std::max(rows_->Count(), 1) + 1);
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    Grid->SetCells(0, 0, "");
    for (int c = 0; c < n; ++c) {
        Grid->SetCells(c + 1, 0, columns_[static_cast<size_t>(c)].Name);
        Grid->SetColWidths(c + 1, columns_[static_cast<size_t>(c)].Width);
    }
    // 8 pixels per digit of the highest row number plus 16: 250 rows have 3 digits, so the width
    // is 40.
    Grid->SetColWidths(0, 8 * static_cast<int>(CFormat("%i", rows_->Count()).Length()) + 16);
    Refresh();
}

// col and row must be valid, as neither is checked. A row with fewer cells than columns reads as
// empty text in the missing ones.
AnsiString TStrGridFrame::Shown(int col, int row) const {
    TStringList* cells = rows_->Get(row);
    const TColumn& column = columns_[static_cast<size_t>(col)];
    const AnsiString value = col < cells->Count() ? cells->Strings(col) : AnsiString();
    if (row > 0) {
        // Under the row A, x, 1 the row A, y, 1 shows as blank, y, 1: the last 1 stays because
        // column 1 broke the run. Raw cells are compared, so two different numbers that format
        // alike are both shown.
        bool repeats = true;
        for (int c = 0; c <= col && repeats; ++c) {
            TStringList* above = rows_->Get(row - 1);
            const AnsiString a = c < above->Count() ? above->Strings(c) : AnsiString();
            const AnsiString b = c < cells->Count() ? cells->Strings(c) : AnsiString();
            repeats = a == b;
        }
        if (repeats) return "";
    }
    double number = 0;
    AnsiString shown = value;
    // Text that doesn't parse as a number is shown unchanged, even in a numeric column.
    if (column.Numeric && !column.Format.IsEmpty() && TQvStrMacro::Str2Double(value, &number))
        shown = FormatFloat(column.Format, number);
    std::string s = shown.str();
    // Line breaks are dropped, not replaced by a space: "a", CR LF, "b" becomes "ab".
    s.erase(std::remove_if(s.begin(), s.end(), [](char ch) { return ch == '\r' || ch == '\n'; }), s.end());
    return AnsiString(s.c_str());
}

// Counts on SetCapEnd having sized the grid for the present rows and columns. The first column
// numbers positions, so it still runs 1, 2, 3 after a sort.
void TStrGridFrame::Refresh() {
    const int n = static_cast<int>(columns_.size());
    if (rows_->Count() == 0) {
        for (int c = 0; c <= n; ++c) Grid->SetCells(c, 1, "");
        return;
    }
    for (int r = 0; r < rows_->Count(); ++r) {
        Grid->SetCells(0, r + 1, CFormat("%d", r + 1));
        for (int c = 0; c < n; ++c) Grid->SetCells(c + 1, r + 1, Shown(c, r));
    }
}

void TStrGridFrame::SortBy(int col, bool add) {
    if (col < 0 || col >= static_cast<int>(columns_.size())) return;
    auto at = std::find(keys_.begin(), keys_.end(), col);
    if (at != keys_.end()) {
        // A column that is already a key turns round and keeps its place among the keys, whatever
        // add says.
        columns_[static_cast<size_t>(col)].Ascending = !columns_[static_cast<size_t>(col)].Ascending;
    } else {
        if (!add) keys_.clear();
        columns_[static_cast<size_t>(col)].Ascending = true;
        keys_.push_back(col);
    }
    // Numbers by value (a number before a text), texts by their bytes.
    auto compare = [](const TColumn& column, const AnsiString& a, const AnsiString& b) {
        double x = 0, y = 0;
        const bool nx = column.Numeric && TQvStrMacro::Str2Double(a, &x);
        const bool ny = column.Numeric && TQvStrMacro::Str2Double(b, &y);
        if (nx && ny) return x < y ? -1 : x > y ? 1 : 0;
        // Descending order reverses this as well, so texts then come before numbers.
        if (nx != ny) return nx ? -1 : 1;
        return a.str() < b.str() ? -1 : a.str() > b.str() ? 1 : 0;
    };
    std::vector<TStringList*> rows;
    for (int r = 0; r < rows_->Count(); ++r) rows.push_back(rows_->Get(r));
    // The sort is stable and starts from the present order, so an earlier sort survives among
    // equal rows: sorting by column 1 and then by column 0 alone leaves rows with the same column
    // 0 in their column 1 order.
    std::stable_sort(rows.begin(), rows.end(), [&](TStringList* a, TStringList* b) {
        for (int key : keys_) {
            const TColumn& column = columns_[static_cast<size_t>(key)];
            const AnsiString x = key < a->Count() ? a->Strings(key) : AnsiString();
            const AnsiString y = key < b->Count() ? b->Strings(key) : AnsiString();
            const int c = compare(column, x, y);
            if (c != 0) return column.Ascending ? c < 0 : c > 0;
        }
        // Equal rows must answer false both ways, as std::stable_sort requires a strict ordering.
        return false;
    });
    for (size_t r = 0; r < rows.size(); ++r) rows_->SetItem(static_cast<int>(r), rows[r]);
    Refresh();
    Grid->Invalidate();
}

AnsiString TStrGridFrame::CsvText(char sep) const {
    AnsiString text;
    TStringList cells;
    for (int c = 1; c < Grid->ColCount(); ++c) cells.Add(Grid->Cells(c, 0));
    text += CCsvFile::XsvText(cells, sep) + "\r\n";
    const TGridRect sel = Grid->Selection();
    // The selection is in grid rows: the top is clamped to 1 to skip the heading, and the row
    // count keeps out the blank row of an empty list. A selection from 0 to 3 over two data rows
    // copies grid rows 1 and 2.
    for (int r = std::max(sel.Top, 1); r <= sel.Bottom && r - 1 < rows_->Count(); ++r) {
        cells.Clear();
        for (int c = 0; c < static_cast<int>(columns_.size()); ++c) cells.Add(Shown(c, r - 1));
        text += CCsvFile::XsvText(cells, sep) + "\r\n";
    }
    return text;
}
