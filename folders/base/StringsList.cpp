// Rows of cell texts owned by one list.
#include "folders/base/StringsList.h"

#include "rtl/ListError.h"

// Keeps rows as raw pointers in the TList base and frees them through ClearItems, which the
// destructor runs. A slot may be null, so the cell lookups test the row before using it.
CStringsList::~CStringsList() { ClearItems(); }

TStringList* CStringsList::Get(int index) const {
    CheckListIndex(index, Count());
    return static_cast<TStringList*>(Items(index));
}

AnsiString CStringsList::Get(int row, int col) const {
    const TStringList* cells = Get(row);
    // A null row counts as having no cells, so the check throws for every col before the pointer
    // is used.
    CheckListIndex(col, cells ? cells->Count() : 0);
    return cells->CellText(col);
}

void CStringsList::ClearItems() {
    for (int i = 0; i < Count(); ++i) delete static_cast<TStringList*>(Items(i));
    TList::Clear();
}

int CStringsList::IndexOf(const TStringList* key, int col) const {
    if (!key || col < 0 || col >= key->Count()) return -1;
    const std::string_view text = key->Cell(col);
    // Searching from the end makes the last of several equal rows win.
    for (int i = Count() - 1; i >= 0; --i) {
        const TStringList* row = static_cast<const TStringList*>(Items(i));
        if (row && col < row->Count() && row->Cell(col) == text) return i;
    }
    return -1;
}

int CStringsList::IndexOf(const TStringList* row) const { return TList::IndexOf(row); }

int CStringsList::GetCount() const { return Count(); }

void CStringsList::SetCount(int n) { TList::SetCount(n); }
