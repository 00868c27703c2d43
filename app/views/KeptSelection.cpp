// The list's selection across a refill in place: the record-id keys of the marked rows are taken before,
// and afterwards the rows that show the same records are marked again with the current cell on the first of
// them, so that a command which refills the list leaves no other row selected.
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
}  // namespace

std::vector<AnsiString> SelectedRecordKeys(TFormMain& form) {
    std::vector<AnsiString> keys;
    if (form.CurTab != 0 || !form.ResultCaps || !form.StringGridEx1->Tag) return keys;
    const std::vector<int> columns = RecIdColumns(form.ResultCaps);
    CStringsList* rows = form.ListRows();
    if (columns.empty() || !rows) return keys;
    std::vector<int> selected;
    form.GetSelected2(form.StringGridEx1, selected);
    for (int index : selected)
        if (index < rows->Count())
            if (AnsiString key = RowKey(rows->Get(index), columns); !key.IsEmpty()) keys.push_back(key);
    return keys;
}

void SelectRecordKeys(TFormMain& form, const std::vector<AnsiString>& keys) {
    if (keys.empty() || form.CurTab != 0 || !form.ResultCaps || !form.StringGridEx1->Tag) return;
    const std::vector<int> columns = RecIdColumns(form.ResultCaps);
    CStringsList* rows = form.ListRows();
    if (columns.empty() || !rows) return;
    TStringGridEx* g = form.StringGridEx1;
    std::vector<int> marked;
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
        const int index = form.GridRowToDataIndex(g, r);
        if (index < 0 || index >= rows->Count()) continue;
        if (std::find(keys.begin(), keys.end(), RowKey(rows->Get(index), columns)) != keys.end()) marked.push_back(r);
    }
    // None of the records is listed any more: the list keeps what the refill made.
    if (marked.empty()) return;
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) g->SetRowSelects(r, false);
    g->SetSelection(TGridRect{g->FixedCols(), marked.front(), g->ColCount() - 1, marked.front()});
    for (int r : marked) g->SetRowSelects(r, true);
    g->Invalidate();
}
