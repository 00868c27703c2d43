// CSummaryMod what-if editing: an edited cell of the simulation grid is written back into the summary (a
// plain row, a group row of the total view, or a cross cell through its summary row), the accumulators of
// the edited source column follow, and Recalc brings every total in line. Also the texts the grid shows.
#include <cstdio>

#include "folders/columns/CapInfo.h"
#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"
#include "summary/CroCap.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"

using namespace sumgraph;

namespace {


// An edited number: commas dropped, then the value of the text as a formula when it evaluates. The
// formula is the user's own entry in the simulation grid, evaluated without a folder or record.
AnsiString CleanNumber(const AnsiString& text) {
    std::string plain;
    // Left in place, a comma would end the number for sscanf, which would read "1,200" as 1.
    // Working byte by byte is sound in code page 932, where a comma is never the second byte of a
    // character.
    for (char c : text.str())
        if (c != ',') plain += c;
    AnsiString value;
    TQvStrMacro macro;
    int consumed = 0;
    if (!plain.empty() && macro.GetMacroExpr(AnsiString(plain.c_str()), consumed, value)) return value;
    return AnsiString(plain.c_str());
}

// Both texts read as "%lf"; both 0 when either does not.
void ReadPair(const AnsiString& a, const AnsiString& b, double& x, double& y) {
    // The first number may already be stored when the second fails, so both are reset. Equal
    // values then look like an unchanged cell, which the callers refuse.
    if (std::sscanf(a.c_str(), "%lf", &x) != 1 || std::sscanf(b.c_str(), "%lf", &y) != 1) x = y = 0;
}
}  // namespace

// Answers the first viewpoint column where the two rows differ, or the column count when all
// viewpoints agree. With viewpoints in columns 0 and 1, (A, x) against (A, y) gives 1. A result
// above col thus means the same group at col's level. A row outside the list gives -1, which reads
// as different from the start.
int CSummaryMod::CmpSiten(CCapInfoList* caps, CStringsList* rows, int a, int b) {
    if (!caps || !rows || a < 0 || b < 0 || a >= rows->Count() || b >= rows->Count()) return -1;
    const TStringList* ra = rows->Get(a);
    const TStringList* rb = rows->Get(b);
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->Viewpoint && CellAt(ra, i) != CellAt(rb, i)) return i;
    return caps->Count();
}

UnicodeString CSummaryMod::JointStr(const std::vector<int>& columns, TStringList* row, int last) {
    AnsiString joined;
    for (int c : columns) {
        // The loop ends at the first column past last, so columns has to be in ascending order for
        // none to be missed.
        if (c > last) break;
        joined += CellAt(row, c) + "|";
    }
    return Cp932ToUtf16(joined);
}

// Carries one changed value into the accumulators of rows first to end - 1, from column col
// rightwards. Columns further left are left alone here; Recalc brings those of the same source in
// line afterwards. The shown texts are not written here either.
void CSummaryMod::ModifyGroup(CStringsList* rows, int first, int end, CCapInfoList* caps, int col,
                              double oldValue, double newValue, int mode) {
    const CCapInfo* edited = caps->Get(col);
    const bool count = SumMethod(edited->SumType) == 0;
    for (int r = first; r < end; ++r) {
        CSumValList* values = RowValues(rows->Get(r));
        if (!values) continue;
        // Going from right to left makes col the last one handled, so its Count is handed to the
        // other accumulators after they have all been modified.
        for (int i = caps->Count() - 1; i >= col; --i) {
            const CCapInfo* cap = caps->Get(i);
            CSumVal* acc = values->Get(i);
            if (cap->Viewpoint || !acc || IsFormulaCap(cap) || IsDerivedCap(cap)) continue;
            // When the edited column's method is 0, every plain accumulator from col on is
            // modified; otherwise only those fed by the same source column.
            if (!count && cap->SrcIndex != edited->SrcIndex) continue;
            acc->Modify(edited, oldValue, newValue, mode);
            if (i != col) continue;
            // The row's other accumulators count as many values as the edited one.
            for (int k = 0; k < values->Count(); ++k) {
                CSumVal* other = values->Get(k);
                if (!other || other == acc) continue;
                other->Count = acc->Count;
                if (other->Num) other->Num->Count = acc->Count;
            }
        }
    }
}

// Finds the summary rows behind an edited cell and hands them to SetDispVal_a or SetDispVal_b,
// which end in Recalc. True means something was changed. An empty text, an unchanged text and a
// formula column are refused.
bool CSummaryMod::SetDispVal(int col, int row, const UnicodeString& text, int mode) {
    CCapInfoList* caps = Caps;
    if (FlagCross != 0 && !FlagTotal) {
        MakeCrossIfNeeded();
        caps = &CrossCaps;
    }
    CStringsList* rows = GetVisibleData();
    if (!caps || !rows || col < 0 || col >= caps->Count() || row < 0 || row >= rows->Count()) return false;
    TStringList* shown = rows->Get(row);
    if (!shown || col >= shown->Count() || Utf16ToCp932(text) == shown->Strings(col)) return false;
    if (IsFormulaCap(caps->Get(col)) || text.empty()) return false;
    CStringsList* dst = GetDst();
    if (FlagTotal) {
        const CSumValList* values = RowValues(shown);
        if (!values || !Caps) return false;
        // A total row without children stands for a single summary row, which is found by its
        // joined viewpoint texts.
        if (values->ChildCount < 1) {
            const UnicodeString key = JointStr(ViewIdx, shown, shown->Count());
            for (int r = 0; dst && r < dst->Count(); ++r)
                if (JointStr(ViewIdx, dst->Get(r), shown->Count()) == key)
                    return SetDispVal_a(col, r, text, mode, dst, Caps);
            return false;
        }
        // A viewpoint right of the group's own column has no single name in this row, so it cannot
        // be renamed here.
        if (values->GroupCol < col && Caps->Get(col)->Viewpoint) return false;
        TStringList path;
        // The path holds the viewpoint texts up to the edited column or the group column,
        // whichever comes first. With viewpoints 0 and 1 and GroupCol 1, an edit in column 3 gives
        // two texts and an edit in column 0 gives one.
        for (int i = 0; i <= col && i <= values->GroupCol && i < Caps->Count(); ++i)
            if (Caps->Get(i)->Viewpoint) path.Add(CellAt(shown, i));
        return SetDispVal_b(col, Cp932ToUtf16(shown->Strings(col)), text, mode, &path, dst, Caps);
    }
    // Caps was not replaced by the cross columns, so this is the plain view and row already
    // indexes its rows.
    if (caps == Caps) return SetDispVal_a(col, row, text, mode, rows, Caps);
    // A cross cell: its row's viewpoints, then the cross viewpoints' values of its column.
    TStringList path;
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->Viewpoint) path.Add(CellAt(shown, i));
    CCapInfo* cross = caps->Get(col);
    if (cross->RowNames && cross->RowNames->Count() > 1) {
        // Names from index 1 on are the column's cross values. They follow the row's own texts so
        // that the path can be matched against ViewIdx in order, and Origin then gives the column
        // in Caps.
        for (int k = 1; k < cross->RowNames->Count(); ++k) path.Add(cross->RowNames->Strings(k));
        if (!cross->Origin) return false;
        col = cross->Origin->DstIndex;
    }
    if (!Caps || col < 0 || col >= Caps->Count()) return false;
    for (int r = 0; dst && r < dst->Count(); ++r) {
        int k = 0;
        bool match = true;
        for (size_t v = 0; v < ViewIdx.size() && match; ++v, ++k)
            match = k >= path.Count() || CellAt(dst->Get(r), ViewIdx[v]) == path.Strings(k);
        if (match) return SetDispVal_a(col, r, text, mode, dst, Caps);
    }
    return false;
}

bool CSummaryMod::SetDispVal_a(int col, int a, const UnicodeString& text, int mode, CStringsList* rows,
                               CCapInfoList* caps) {
    if (!rows || !caps || col < 0 || col >= caps->Count() || a < 0 || a >= rows->Count()) return false;
    // Only the first row of its group at col's level.
    if (a > 0 && CmpSiten(caps, rows, a - 1, a) > col) return false;
    // The group runs on while rows agree through col. For a value column right of all viewpoints,
    // rows with different viewpoints differ at a smaller index, so the group is one row.
    int end = a + 1;
    while (end < rows->Count() && CmpSiten(caps, rows, a, end) > col) ++end;
    const CCapInfo* cap = caps->Get(col);
    CSumValList* values = RowValues(rows->Get(a));
    const AnsiString typed = Utf16ToCp932(text);
    if (!cap->Viewpoint && values && values->Get(col)) {
        double oldValue = 0, newValue = 0;
        ReadPair(CellAt(rows->Get(a), col), CleanNumber(typed), oldValue, newValue);
        if (FlagRatioOther && values->Ref) {
            // A percentage of the reference's value.
            const CSumVal* own = values->Get(col);
            const CSumVal* ref = values->Ref->Get(col);
            double reference = 0;
            // The old value is taken from the accumulator here, replacing the one read from the
            // cell's text, since the entry is a percentage and must become an amount. With a
            // reference of 400, typing 25 gives 100.
            if (!own || !own->GetDouble(cap, oldValue) || !ref || !ref->GetDouble(cap, reference)) return false;
            newValue = newValue / 100.0 * reference;
        }
        if (oldValue == newValue) return false;
        ModifyGroup(rows, a, end, caps, col, oldValue, newValue, mode);
    } else {
        // A group name stays unique among its siblings.
        for (int k = a - 1; k >= 0 && CmpSiten(caps, rows, k, a) >= col; --k)
            if (CellAt(rows->Get(k), col) == typed) return false;
        for (int k = a + 1; k < rows->Count() && CmpSiten(caps, rows, a, k) >= col; ++k)
            if (CellAt(rows->Get(k), col) == typed) return false;
        // Every row carries its own copy of the group's name, so all of them are rewritten; a row
        // left out would split off as a group of its own.
        for (int r = a; r < end; ++r)
            if (col < rows->Get(r)->Count()) rows->Get(r)->Put(col, typed);
    }
    Recalc();
    return true;
}

// Applies the edit to each group of rows whose leading viewpoints equal path, then recalculates
// once. For a value column the change is passed on as the old and new group values; for a
// viewpoint the new name is written into the rows.
bool CSummaryMod::SetDispVal_b(int col, const UnicodeString& oldText, const UnicodeString& newText, int mode,
                               TStringList* path, CStringsList* rows, CCapInfoList* caps) {
    if (!rows || !caps || !path || col < 0 || col >= caps->Count()) return false;
    const CCapInfo* cap = caps->Get(col);
    const AnsiString typed = Utf16ToCp932(newText);
    double oldValue = 0, newValue = 0;
    if (!cap->Viewpoint) {
        ReadPair(Utf16ToCp932(oldText), CleanNumber(typed), oldValue, newValue);
        if (oldValue == newValue) return false;
    } else if (oldText == newText) {
        return false;
    }
    std::vector<int> viewpoints;
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->Viewpoint) viewpoints.push_back(i);
    if (static_cast<size_t>(path->Count()) > viewpoints.size()) return false;
    // The column of the last path text sets the group level. An empty path gives -1, which every
    // pair of rows exceeds, so the whole list becomes one group, as for a grand total.
    const int level = path->Count() > 0 ? viewpoints[static_cast<size_t>(path->Count() - 1)] : -1;
    for (int r = 0; r < rows->Count();) {
        bool match = true;
        for (int k = 0; k < path->Count() && match; ++k)
            match = CellAt(rows->Get(r), viewpoints[static_cast<size_t>(k)]) == path->Strings(k);
        if (!match || (r > 0 && CmpSiten(caps, rows, r - 1, r) > level)) {
            ++r;
            continue;
        }
        int end = r + 1;
        while (end < rows->Count() && CmpSiten(caps, rows, r, end) > level) ++end;
        if (!cap->Viewpoint)
            ModifyGroup(rows, r, end, caps, col, oldValue, newValue, mode);
        else
            for (int g = r; g < end; ++g)
                if (col < rows->Get(g)->Count()) rows->Get(g)->Put(col, typed);
        // The group was handled as a whole, so the scan resumes behind it and no row is modified
        // twice.
        r = end;
    }
    Recalc();
    return true;
}

// Brings the derived state back in line after an edit: first the accumulators that share a source
// column, then the built views, the sums, the formula columns and the colours. The edit functions
// call it after their last change.
void CSummaryMod::Recalc() {
    if (Caps && CurDst && CurDst->Count() > 0) {
        for (int i = 0; i < Caps->Count(); ++i) {
            const CCapInfo* cap = Caps->Get(i);
            if (cap->Viewpoint || IsFormulaCap(cap) || IsDerivedCap(cap)) continue;
            // ModifyGroup changes only columns from the edited one rightwards, so the rightmost
            // column of a source holds the new state and the earlier ones copy it. With sources 5,
            // 7, 5 in columns 2, 3, 4, column 2 copies from column 4, while 3 and 4 stay as they
            // are.
            int last = -1;
            for (int k = i + 1; k < Caps->Count(); ++k)
                if (Caps->Get(k)->SrcIndex == cap->SrcIndex) last = k;
            if (last < 0) continue;
            for (int r = 0; r < CurDst->Count(); ++r) {
                CSumValList* values = RowValues(CurDst->Get(r));
                CSumVal* into = values ? values->Get(i) : nullptr;
                const CSumVal* from = values ? values->Get(last) : nullptr;
                if (into && from) into->Assign2(from);
            }
        }
    }
    // The cross and mixed views are built only into empty lists, so the old ones must be dropped
    // for the new figures to appear.
    ResetTotal();
    ResetCross();
    ResetMix();
    graphIndex_.valid = false;
    RecalcSum();
    EvalFreeCols();
    SetColColor(CurDst, Caps);
}

UnicodeString CSummaryMod::GetDispVal(int col, int row) {
    CCapInfoList* caps = Caps;
    if (FlagCross != 0 && !FlagTotal) {
        MakeCrossIfNeeded();
        caps = &CrossCaps;
    }
    CStringsList* rows = GetVisibleData();
    if (!caps || !rows || col < 0 || col >= caps->Count() || row < 0 || row >= rows->Count()) return UnicodeString();
    // Viewpoints left of the first difference repeat the row above and are shown blank: after (A,
    // x), the row (A, y) shows only y. Row 0 is compared with row -1, which gives -1, so nothing
    // in it is blanked.
    if (col < CmpSiten(caps, rows, row, row - 1)) return UnicodeString();
    return Cp932ToUtf16(caps->Get(col)->CookedStr(CellAt(rows->Get(row), col)));
}

// Fills a whole row at once under the same blanking rule as GetDispVal. The caller's list is first
// brought to exactly one string per column, so it can be reused from row to row.
bool CSummaryMod::GetDispStrings(int row, TStringList* list) {
    CCapInfoList* caps = Caps;
    if (FlagCross != 0 && !FlagTotal) {
        MakeCrossIfNeeded();
        caps = &CrossCaps;
    }
    CStringsList* rows = GetVisibleData();
    if (!list || !caps || !rows || row < 0 || row >= rows->Count()) return false;
    while (list->Count() < caps->Count()) list->Add(AnsiString());
    while (list->Count() > caps->Count()) list->Delete(list->Count() - 1);
    const int same = CmpSiten(caps, rows, row, row - 1);
    for (int k = 0; k < caps->Count(); ++k)
        list->Put(k, k < same ? AnsiString() : caps->Get(k)->CookedStr(CellAt(rows->Get(row), k)));
    return true;
}
