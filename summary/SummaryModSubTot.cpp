// CSummaryMod subtotal rows: GridDst, the rows in view with a "小計" row after each group of a viewpoint
// marked for subtotals and a "総計" row at the end, and the switch of that mark. The summary's own rows
// stay as they are, except for the level, group column and child count of their value lists.
#include "folders/columns/CapInfo.h"
#include "summary/BorrowedRows.h"
#include "summary/CroCap.h"
#include "summary/SumCapFlags.h"
#include "summary/SummaryMod.h"
#include "summary/SumStyle.h"
#include "summary/SummaryRowCells.h"

namespace {
// Columns that take no part in totals: derived columns without accumulator and columns of the mixed view.
bool NoTotal(const CCapInfo* cap) {
    return (cap->Flags & CCapInfo::FlagDerived) || (cap->Flags & CCapInfo::FlagMixColumn);
}

// Toggles the subtotal mark of a caption and of every caption it was derived from (a chain is a few
// links long; the bound only guards against a damaged one).
void ToggleSubtotalChain(CCapInfo* cap) {
    int links = 0;
    for (CCapInfo* c = cap; c && links < 64; c = c->Origin, ++links) c->Flags ^= CCapInfo::FlagSubtotal;
}
}  // namespace

int CSummaryMod::InsertSubTotRows() {
    ClearSubTotRows();
    CStringsList* rows = GetGridData();
    if (!rows || rows->Count() < 2) return -1;
    CCapInfoList* caps = FlagCross != 0 ? &CrossCaps : Caps;
    if (FlagMix) caps = &MixCaps;
    if (!caps || caps->Count() < 2) return -1;

    bool anyTotal = false;
    bool anyMark = false;
    for (int i = 0; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        if (cap->Viewpoint) {
            if (!(cap->Flags & CCapInfo::FlagDerived) && (cap->Flags & CCapInfo::FlagSubtotal)) anyMark = true;
        } else if (!NoTotal(cap)) {
            anyTotal = true;
        }
    }
    if (!anyTotal) return -1;
    if (SmInsertTotalRow == 0 && !anyMark) return -1;

    TStringList* total = NewSumList(caps, nullptr, UnicodeString());
    SetIsSubTot(total, true);
    SubTotDst.Add(total);
    total->Put(0, SumBoldPrefix() + "総計");
    InsertSttrHir(caps, rows, total, 0, 0, rows->Count());
    GridDst.Add(total);
    return GridDst.Count();
}

void CSummaryMod::InsertSttrHir(CCapInfoList* caps, CStringsList* rows, TStringList* sumRow, int firstColumn,
                                int firstRow, int rowCount) {
    const int capCount = caps->Count();
    if (rowCount < 1 || firstColumn >= capCount || firstRow >= rows->Count()) return;
    CSumValList* sumValues = sumrow::ValuesAt(sumRow, capCount);

    // Rows without value lists, and the rows of the innermost level, are placed one by one; the first
    // row that has a viewpoint at or after firstColumn splits the rest into groups.
    while (rowCount > 0 && firstRow < rows->Count()) {
        TStringList* first = rows->Get(firstRow);
        CSumValList* firstValues = sumrow::ValuesAt(first, capCount);
        if (!sumValues || !firstValues) {
            GridDst.Add(first);
            ++firstRow;
            --rowCount;
            continue;
        }
        // Columns of this level before the next viewpoint show the group's total in every row: the first
        // row's head holds it.
        int v = -1;
        for (int i = firstColumn; i < capCount && v < 0; ++i) {
            CCapInfo* cap = caps->Get(i);
            if (cap->Viewpoint) {
                v = i;
            } else if (!NoTotal(cap) && sumValues->Get(cap->DstIndex) && firstValues->Get(cap->DstIndex)) {
                AddSumVal(sumValues, firstValues, cap);
            }
        }
        if (v < 0) {
            GridDst.Add(first);
            ++firstRow;
            --rowCount;
            continue;
        }

        CCapInfo* view = caps->Get(v);
        const int viewPos = view->DstIndex;
        bool leftUnmarked = false;
        for (int j = v - 1; j >= 0; --j) {
            if (caps->Get(j)->Viewpoint) {
                leftUnmarked = !(caps->Get(j)->Flags & CCapInfo::FlagSubtotal);
                break;
            }
        }
        const int end = firstRow + rowCount < rows->Count() ? firstRow + rowCount : rows->Count();
        int runStart = firstRow;
        while (runStart < end) {
            const AnsiString key = rows->Get(runStart)->Strings(viewPos);
            int runEnd = runStart + 1;
            while (runEnd < end && rows->Get(runEnd)->Strings(viewPos) == key) ++runEnd;
            const int n = runEnd - runStart;
            ++sumValues->ChildCount;
            if (n == 1) {
                TStringList* row = rows->Get(runStart);
                GridDst.Add(row);
                if (CSumValList* values = sumrow::ValuesAt(row, capCount)) {
                    values->Level = sumValues->Level + 1;
                    values->GroupCol = viewPos;
                    for (int k = v + 1; k < capCount; ++k) {
                        CCapInfo* cap = caps->Get(k);
                        if (!cap->Viewpoint && !NoTotal(cap)) AddSumVal(sumValues, values, cap);
                    }
                }
            } else if (n == rowCount && !leftUnmarked) {
                // The whole range is one group: its totals are the outer sum row's, no second row.
                sumValues->GroupCol = viewPos;
                InsertSttrHir(caps, rows, sumRow, v + 1, runStart, n);
            } else if (view->Flags & CCapInfo::FlagSubtotal) {
                TStringList* sub = NewSumList(caps, nullptr, UnicodeString());
                SetIsSubTot(sub, true);
                SubTotDst.Add(sub);
                const TStringList* head = rows->Get(runStart);
                for (int k = 0; k < v; ++k) {
                    const int pos = caps->Get(k)->DstIndex;
                    if (pos >= 0 && pos < head->Count()) sumrow::PutCell(sub, pos, head->Strings(pos));
                }
                sumrow::PutCell(sub, viewPos, SumBoldPrefix() + "小計");
                CSumValList* subValues = sumrow::ValuesAt(sub, capCount);
                subValues->Level = sumValues->Level + 1;
                subValues->GroupCol = viewPos;
                InsertSttrHir(caps, rows, sub, v + 1, runStart, n);
                GridDst.Add(sub);
                for (int k = v + 1; k < capCount; ++k) {
                    CCapInfo* cap = caps->Get(k);
                    if (!cap->Viewpoint && !NoTotal(cap)) AddSumVal(sumValues, subValues, cap);
                }
            } else {
                InsertSttrHir(caps, rows, sumRow, v + 1, runStart, n);
            }
            runStart = runEnd;
        }
        break;
    }

    // The sum row's texts from firstColumn on, bold where not empty.
    if (!sumValues) return;
    for (int i = firstColumn; i < capCount; ++i) {
        CCapInfo* cap = caps->Get(i);
        if (cap->Viewpoint) continue;
        const int pos = cap->DstIndex;
        CSumVal* val = sumValues->Get(pos);
        AnsiString text;
        if ((cap->Flags2 & CCapInfo::Flag2TotalMask) == CCapInfo::Flag2TotalFormula) {
            // A formula total: the formula evaluated on the total row itself.
            if ((cap->Flags & CCapInfo::FlagSumExtension) && EvalTotalFormula(caps, sumRow, cap, text)) {
                sumrow::PutCell(sumRow, pos, text);
                if (pos >= 0 && pos < sumRow->Count() && !sumRow->Strings(pos).IsEmpty())
                    sumRow->Put(pos, SumBoldPrefix() + sumRow->Strings(pos));
            }
            continue;
        }
        if (!val || !val->GetString(cap, text)) continue;
        if ((FlagRatio && !(cap->Flags & CCapInfo::FlagAddOnColumn)) || (FlagRatioOther && sumValues->Ref)) {
            text = AnsiString();
            cap->Flags2 |= SumFlags::RatioBlank;
        } else {
            cap->Flags2 &= ~SumFlags::RatioBlank;
        }
        // The ratio view makes the cell's comparison (and the texts of its derived columns) as it does
        // for the summary rows; the row's values stand after caps' cells (the cross captions' count).
        const int colCount = ColCount;
        ColCount = capCount;
        const TStringList* texts = RatioStr_a(caps, i, sumRow, text);
        ColCount = colCount;
        for (int k = 0; k < texts->Count(); ++k) {
            const AnsiString& t = texts->Strings(k);
            sumrow::PutCell(sumRow, pos + k, t.IsEmpty() ? t : SumBoldPrefix() + t);
        }
    }
    CBorrowedRows one;
    one.Add(sumRow);
    SetColColor(&one, caps);
}

bool CSummaryMod::ColToggleSubTot(int column) {
    if (FlagCross != 0) {
        // Through a flat view of the cross table, so that the definition caption behind the cross caption
        // changes too.
        CSummaryMod flat;
        CrossToDst(&flat);
        flat.SetOnChangeCaps([this](TObject* sender) { ChangeCroCaps(sender); });
        if (!flat.Caps || column < 0 || column >= flat.Caps->Count() || !flat.Caps->Get(column)->Viewpoint)
            return false;
        ToggleSubtotalChain(flat.Caps->Get(column));
        flat.RemakeCaps();
    } else if (!ColToggleSubTot_b(column)) {
        return false;
    }
    ClearSubTotRows();
    MixDst.ClearItems();
    MixCaps.ClearItems();
    return true;
}

bool CSummaryMod::ColToggleSubTot_b(int column) {
    if (!Caps || column < 0 || column >= Caps->Count() || !Caps->Get(column)->Viewpoint) return false;
    ToggleSubtotalChain(Caps->Get(column));
    RemakeCaps();
    return true;
}

void CSummaryMod::SetCrossNum(int n) {
    if (n == CrossNum) return;
    ResetCross();
    CrossNum = n;
}
