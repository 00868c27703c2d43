// Multi-row headings: a column's RowNames hold its heading from the top row down; neighbouring derived
// columns whose heading paths agree share (span) the upper heading cells.
#include "folders/columns/CapInfo.h"
#include "rtl/CodePage.h"

namespace {

// A null descriptor or one without RowNames counts as 0 rows, so callers need no null test of
// their own.
int RowCountOf(const CCapInfo* cap) { return cap && cap->RowNames ? cap->RowNames->Count() : 0; }

}  // namespace

// Rows below the last heading repeat it, so a column with fewer rows than its neighbours still
// fills the full heading height. Without heading rows, Name stands on every row.
AnsiString CCapInfo::GetRowName(int row) const {
    if (row < 0) return AnsiString();
    const int rows = RowCountOf(this);
    if (rows == 0) return Name;
    return RowNames->Strings(row < rows ? row : rows - 1);
}

// The count runs from row to the column's last heading, both included: with 3 heading rows, row 0
// gives 3 and row 2 gives 1. A row outside the headings counts as a single one.
int CCapInfo::GetRowCount(int row) const {
    if (row < 0) return 1;
    const int rows = RowCountOf(this);
    return RowNames && row < rows ? rows - row : 1;
}

// The whole path from the top row down to row must agree, not just the text at row. Otherwise
// equal lower headings under different upper ones, such as "Total" below "2023" and below "2024",
// would be joined.
bool CCapInfo::CapSame_x(const CCapInfo* other, int row) const {
    if (!other || !RowNames || !other->RowNames || row < 0) return false;
    if (row >= RowNames->Count() || row >= other->RowNames->Count()) return false;
    for (int i = 0; i <= row; ++i)
        if (RowNames->Strings(i) != other->RowNames->Strings(i)) return false;
    return true;
}

// The count is taken over this column's rows, so the result depends on which side is asked: {A, B}
// against {A, C, D} gives 1, the reverse gives 2.
int CCapInfo::CntDif(const CCapInfo* other) const {
    const bool otherHas = other && other->RowNames;
    if (!RowNames) return otherHas ? other->RowNames->Count() : 0;
    if (!otherHas) return RowNames->Count();
    int differ = 0;
    for (int i = 0; i < RowNames->Count(); ++i)
        if (i >= other->RowNames->Count() || RowNames->Strings(i) != other->RowNames->Strings(i)) ++differ;
    return differ;
}

UnicodeString CCapInfo::GetTransName(const CCapInfo* other) const {
    const int rows = RowCountOf(this);
    if (rows <= 1) return Cp932ToUtf16(Name);
    // Only columns of the same origin with equally many rows can be compared row by row. For such
    // a pair the shared headings are left out: {Sales, 2023} against {Sales, 2024} gives "2023",
    // while without a sibling it gives "Sales - 2023".
    const bool sibling = other && Origin && other->Origin == Origin && RowCountOf(other) == rows;
    AnsiString joined;
    bool first = true;
    for (int i = 0; i < rows; ++i) {
        if (sibling && RowNames->Strings(i) == other->RowNames->Strings(i)) continue;
        if (!first) joined += " - ";
        joined += RowNames->Strings(i);
        first = false;
    }
    return Cp932ToUtf16(joined);
}

int CCapInfoList::GetColSpan(int index, int row) const {
    if (index < 0 || index >= Count()) return 1;
    const CCapInfo* cap = static_cast<const CCapInfo*>(Items(index));
    if (!cap || !cap->Origin || !cap->RowNames || row < 0 || row >= cap->RowNames->Count()) return 1;
    // The cell was already counted in the span of the column to its left, so 0 tells the caller
    // not to open another one.
    if (index > 0 && cap->CapSame_x(static_cast<const CCapInfo*>(Items(index - 1)), row)) return 0;
    int span = 1;
    // Counting stops at the first column that differs, so equal headings further right start a
    // span of their own. For upper headings X, X, Y, X the spans are 2, 0, 1, 1.
    for (int i = index + 1; i < Count() && cap->CapSame_x(static_cast<const CCapInfo*>(Items(i)), row); ++i) ++span;
    return span;
}

int CCapInfoList::GetRowCount() const {
    int most = 1;
    for (int i = 0; i < Count(); ++i) {
        const int rows = RowCountOf(static_cast<const CCapInfo*>(Items(i)));
        if (rows > most) most = rows;
    }
    return most;
}
