// The import dialog in column-definition mode for the table editor's column tabs.
#include "app/import/TableCsvColumns.h"

#include "app/import/ReadCsvDlg.h"
#include "editors/columns/TableColumnsFrame.h"
#include "vcl/StringGrid.h"

namespace {

// Runs the import dialog modally for its preview alone and appends a column for each preview
// column that yields a guess; a cancelled dialog leaves the list untouched.
bool ReadCsvColumns(QWidget* owner, std::vector<TCsvColumn>& columns) {
    TReadCsvDlg dlg(owner);
    dlg.ColumnDefMode = true;
    if (dlg.ShowModal() != mrOk) return false;
    // Fixed columns hold no source field, so counting starts after them.
    for (int c = dlg.Preview->FixedCols(); c < dlg.Preview->ColCount(); ++c)
        if (CCapInfo* cap = dlg.MkCapFromGrid(dlg.Preview, c)) columns.push_back(CTableColumns::TakeCsvColumn(cap));
    return true;
}

}  // namespace

void InstallTableCsvColumns(bool on) { TTableColumnsFrame::CsvColumnsHook = on ? ReadCsvColumns : nullptr; }
