// The list's selection across a refill in place: the record-id keys of the rows marked as selected are
// taken before, and afterwards the rows that show the same records are marked again with the current cell
// on the record it was on (else the first of them). A row the refill put the current cell on, or a mark left from before on a row that
// now shows another record, never joins them: a following delete or copy takes only what the user chose.
#include "app/views/KeptSelection.h"

#include <algorithm>

#include "app/main/MainForm.h"
#include "folders/base/StringsList.h"
#include "views/ListViewRecids.h"
#include "views/StringGridEx.h"

namespace {
// The positions of the record-id columns among the captions, as the listing finds them.
std::vector<int> RecIdColumns(const CCapInfoList* caps) {
    CListViewRecids recids;
    recids.SetCaps(caps);
    return recids.RecIdColumns;
}

// The key of a row: its record-id cells, tab separated; empty when the row has no id.
AnsiString RowKey(const TStringList* row, const std::vector<int>& columns) {
    AnsiString key;
    bool any = false;
    for (int col : columns) {
        const AnsiString id = row && col < row->Count() ? row->Strings(col) : AnsiString();
        any = any || !id.IsEmpty();
        key += id + "\t";
    }
    return any ? key : AnsiString();
}

// Whether the form shows the list of a result.
bool ShowsList(TFormMain& form) { return form.CurTab == 0 && form.ResultCaps && form.StringGridEx1->Tag; }
}  // namespace

CKeptSelection::CKeptSelection(TFormMain& form) : form_(form) {
    if (!ShowsList(form)) return;
    kept_ = true;
    TStringGridEx* g = form.StringGridEx1;
    row_ = g->Row();
    const std::vector<int> columns = RecIdColumns(form.ResultCaps);
    CStringsList* rows = form.ListRows();
    if (columns.empty() || !rows) return;
    std::vector<int> selected;
    form.GetSelected2(g, selected);
    for (int index : selected)
        if (index < rows->Count())
            if (AnsiString key = RowKey(rows->Get(index), columns); !key.IsEmpty()) keys_.push_back(key);
    const int current = form.GridRowToDataIndex(g, row_);
    if (current >= 0 && current < rows->Count()) currentKey_ = RowKey(rows->Get(current), columns);
}

void CKeptSelection::Restore() {
    if (!kept_ || !ShowsList(form_)) return;
    TStringGridEx* g = form_.StringGridEx1;
    if (g->RowCount() <= g->FixedRows()) return;
    const std::vector<int> columns = RecIdColumns(form_.ResultCaps);
    CStringsList* rows = form_.ListRows();
    std::vector<int> marked;
    int current = -1;
    for (int r = g->FixedRows(); !keys_.empty() && !columns.empty() && rows && r < g->RowCount(); ++r) {
        const int index = form_.GridRowToDataIndex(g, r);
        if (index < 0 || index >= rows->Count()) continue;
        const AnsiString key = RowKey(rows->Get(index), columns);
        if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) continue;
        marked.push_back(r);
        if (key == currentKey_) current = r;
    }
    if (marked.empty()) {
        // None of the records is listed any more: the current cell stays where it was, and no row is marked.
        const int row = std::clamp(row_, g->FixedRows(), g->RowCount() - 1);
        g->SetSelection(TGridRect{g->FixedCols(), row, g->ColCount() - 1, row});
        g->UnmarkRows();
        return;
    }
    if (current < 0) current = marked.front();
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) g->SetRowSelects(r, false);
    g->SetSelection(TGridRect{g->FixedCols(), current, g->ColCount() - 1, current});
    for (int r : marked) g->SetRowSelects(r, true);
    g->Invalidate();
}
