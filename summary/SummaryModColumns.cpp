// Summary model: editing the summary definition through its columns: derived columns added behind a
// column, columns inserted, deleted, moved or copied, the definition entry behind a shown column, the
// editor on it, and the viewpoint list of the chart editor. Every change ends by rebuilding the working
// captions; the caller runs the summary again.
#include <string>

#include "folders/columns/CapInfo.h"
#include "rtl/CFormat.h"
#include "script/QvStrMacro.h"
#include "summary/SumColumnHooks.h"
#include "summary/SummaryMod.h"

namespace {

// The headings of the kinds ColAdd makes, by kind.
const char* const ColAddWords[] = {"件数", "最小", "最大", "範囲", "合計", "平均", "分散",
                                   "標準偏差", "順位", "累計", "構成比", "累計比", "増減比率", "増減回数"};
constexpr int ColAddKinds = sizeof(ColAddWords) / sizeof(ColAddWords[0]);

// The formulas of kinds 8 to 13 ("%s": the source column's heading, escaped as a quoted literal).
const char* const ColAddFormulas[] = {"集計順位('%s')",   "集計累計('%s')",       "集計構成比('%s')",
                                      "集計累計比('%s')", "増減比率('%s',1,0)", "増減回数('%s',1,0)"};

// Aggregate methods stored for the kinds 0 to 7 (kinds 8 to 13 are formula columns).
const int ColAddMethods[] = {0, 1, 2, 3, 4, 5, 8, 9};
// Method 6 is left out of ColAddMethods, so a column carrying it is told apart from the kinds 0 to
// 7 by SumType alone.
constexpr int FormulaMethod = 6;

enum { AlignRight = 2 };

// A missing list counts as "not found", so callers need only test for a negative index.
int IndexIn(const CCapInfoList* list, const CCapInfo* cap) { return list ? list->IndexOf(cap) : -1; }

}  // namespace

// The one shared set of hooks, built on first call. The reference is writable, and a hook left
// unset makes the operation that needs it return false.
TSumColumnHooks& SumColumnHooks() {
    static TSumColumnHooks hooks;
    return hooks;
}

// col counts in the working list Caps, while the new column goes into the definition AllCaps; the
// two positions can differ, so the source is looked up again by pointer before the insertion.
bool CSummaryMod::ColAdd(int col, int kind) {
    if (!Caps || !AllCaps || col < 0 || col >= Caps->Count() || kind < 0 || kind >= ColAddKinds) return false;
    CCapInfo* source = Caps->Get(col);
    CCapInfo* cap = source->Clone();
    // Kinds 1 to 7 name their source, so kind 4 on a column 売上 reads 売上の合計; kind 0 and the formula
    // kinds carry the bare word.
    cap->Name = kind >= 1 && kind <= 7 ? CCapInfo::ColumnName(source->DbName) + "の" + ColAddWords[kind]
                                       : AnsiString(ColAddWords[kind]);
    cap->DbName = source->DbName;
    cap->Type = source->Type;
    cap->SrcType = source->SrcType;
    cap->Align = source->Align;
    cap->Format = source->Format;
    cap->Width = 10 * cap->Name.Length();
    cap->Visible = true;
    // The clone may come from a viewpoint or a sorted column; the derived column is an aggregate
    // with no sorting of its own.
    cap->Viewpoint = false;
    cap->SortOrder = 0;
    if (kind <= 7) {
        cap->SumType = ColAddMethods[kind];
        if (kind != 3) cap->Type = CCapInfo::TypeReal;
        // Kinds 1 to 3 keep the source's alignment, as their results are values or a span of
        // values from that column.
        if (kind == 0 || kind >= 4) cap->Align = AlignRight;
    } else {
        cap->SumType = FormulaMethod;
        cap->Type = kind == 13 ? CCapInfo::TypeInteger : CCapInfo::TypeReal;
        // The formula table starts at kind 8, so kind 10 takes entry 2, 集計構成比. Escaping keeps a
        // quote in the heading from ending the literal early.
        cap->Formula = CFormat(ColAddFormulas[kind - 8], TQvStrMacro::CondEscape(source->Name).c_str());
        switch (kind) {
            case 8: cap->Flags |= CCapInfo::FlagSumExtension; break;
            case 9:
                cap->Flags |= CCapInfo::FlagSumExtension;
                cap->Width = source->Width;
                break;
            case 10:
            case 11:
                cap->Flags |= CCapInfo::FlagSumExtension | CCapInfo::FlagNumberFormat;
                break;
            // Kinds 12 and 13 replace the flags taken over from the source, where 8 to 11 add to
            // them.
            case 12: cap->Flags = CCapInfo::FlagSumExtension | CCapInfo::FlagNumberFormat; break;
            default: cap->Flags = CCapInfo::FlagSumExtension; break;
        }
        if (kind >= 10) cap->Width -= 10;
        if (kind >= 10 && kind <= 12) {
            cap->Decimals = 1;
            cap->Format = "0.0";
        }
    }
    // With the source at 2 of 5 entries the new one goes to 3. A source that is last, or not in
    // the definition (-1), has it appended.
    const int at = IndexIn(AllCaps, source);
    if (at >= 0 && at + 1 < AllCaps->Count())
        AllCaps->Insert(at + 1, cap);
    else
        AllCaps->Add(cap);
    RemakeCaps();
    return true;
}

// Inserts in front of the shown column pos. A given cap is cloned and stays the caller's; without
// one the NewColumn hook supplies the column, and if it yields none nothing changes.
bool CSummaryMod::ColIns(int pos, CCapInfo* cap) {
    if (!AllCaps) return false;
    CCapInfo* added = nullptr;
    if (cap) {
        added = cap->Clone();
    } else {
        const TSumColumnHooks& hooks = SumColumnHooks();
        added = hooks.NewColumn ? hooks.NewColumn(this) : nullptr;
        if (!added) return false;
    }
    // Without Caps the count is 0, so a pos of 0 or more means "append", while a negative pos can
    // still place a viewpoint among the viewpoints.
    const int count = Caps ? Caps->Count() : 0;
    const int at = pos >= 0 && pos < count ? IndexIn(AllCaps, Caps->Get(pos)) : -1;
    if (at >= 0) {
        AllCaps->Insert(at, added);
    } else if (pos < count && added->Viewpoint) {
        // Behind the definition's last viewpoint, or first when it has none.
        int last = -1;
        for (int i = 0; i < AllCaps->Count(); ++i)
            if (AllCaps->Get(i)->Viewpoint) last = i;
        // With viewpoints at 0 and 1 the new one goes to 2; with none, last stays -1 and it goes
        // to 0.
        AllCaps->Insert(last + 1, added);
    } else {
        AllCaps->Add(added);
    }
    RemakeCaps();
    return true;
}

// An entry that cannot be traced, or is not shown, gives position -1: a viewpoint then joins the
// other viewpoints and any other column is appended.
bool CSummaryMod::ColIns(CCapInfo* at, CCapInfo* cap) {
    return ColIns(IndexIn(Caps, GetOrgCap(at)), cap);
}

// Looks first for the caption or one of its origins in the definition by pointer. Only when that
// fails does it compare five fields, where the first of several equal entries wins.
CCapInfo* CSummaryMod::GetOrgCap(CCapInfo* cap) {
    if (!cap || !AllCaps) return nullptr;
    for (CCapInfo* c = cap; c; c = c->Origin) {
        if (IndexIn(AllCaps, c) >= 0) return c;
        // A caption may be its own origin; without this stop the walk would not end.
        if (c->Origin == c) break;
    }
    for (int i = 0; i < AllCaps->Count(); ++i) {
        CCapInfo* entry = AllCaps->Get(i);
        if (entry->Name == cap->Name && entry->DbName == cap->DbName && entry->SrcType == cap->SrcType &&
            entry->Viewpoint == cap->Viewpoint && entry->SumType == cap->SumType)
            return entry;
    }
    return nullptr;
}

// Entries are matched by pointer, so a shown column that is not itself a definition entry removes
// nothing. True says only that col was in range.
bool CSummaryMod::ColDelete(int col) {
    if (!Caps || !AllCaps || col < 0 || col >= Caps->Count()) return false;
    const CCapInfo* cap = Caps->Get(col);
    for (int i = AllCaps->Count() - 1; i >= 0; --i)
        if (AllCaps->Get(i) == cap) {
            AllCaps->Delete(i);
            break;
        }
    RemakeCaps();
    return true;
}

bool CSummaryMod::ColEdit(int col) {
    CCapInfoList* list = GetGridCaps();
    // Set before the range check, so EditCol holds the requested column even when no editor opens.
    EditCol = col;
    CCapInfo* cap = list && col >= 0 && col < list->Count() ? list->Get(col) : nullptr;
    // A crossed or derived column edits the definition entry it was made from.
    for (int guard = 0; cap && cap->Origin && cap->Origin != cap && guard < 64; ++guard) cap = cap->Origin;
    return ColEdit_a(cap);
}

bool CSummaryMod::ColEdit_a(CCapInfo* cap) {
    const TSumColumnHooks& hooks = SumColumnHooks();
    if (!cap || !RuleFolder || !hooks.EditSumCapInfo) return false;
    return hooks.EditSumCapInfo(RuleFolder, cap) > 0;
}

// Unlike ColEdit, col counts in Caps rather than in the grid's captions, and a derived column is
// first swapped for a plain sibling with the same origin.
bool CSummaryMod::ColEdit_b(int col) {
    EditCol = col;
    if (!Caps || col < 0 || col >= Caps->Count()) return false;
    CCapInfo* cap = Caps->Get(col);
    if (cap->Flags & CCapInfo::FlagDerived) {
        // The nearest sibling that is no derived column, looking left first at each distance.
        const CCapInfo* parent = cap->Origin;
        cap = nullptr;
        // From column 5 the order is 4, 6, 3, 7 and so on, until both sides are out of range. If
        // no sibling fits, cap stays null and the edit returns false.
        for (int d = 1; !cap && (col - d >= 0 || col + d < Caps->Count()); ++d)
            for (int at : {col - d, col + d}) {
                if (at < 0 || at >= Caps->Count()) continue;
                CCapInfo* other = Caps->Get(at);
                if (!(other->Flags & CCapInfo::FlagDerived) && other->Origin == parent) {
                    cap = other;
                    break;
                }
            }
    }
    for (int guard = 0; cap && cap->Origin && cap->Origin != cap && guard < 64; ++guard) cap = cap->Origin;
    return ColEdit_a(cap);
}

void CSummaryMod::MoveCaps(int from, int to, bool copy) {
    if (!Caps || from < 0 || to < 0 || from >= Caps->Count() || to >= Caps->Count()) return;
    // The definition is reordered only while Caps is the plain display list; for another list the
    // call just rebuilds the captions.
    if (Caps == &DispCaps && AllCaps && from != to) {
        const int f = IndexIn(AllCaps, Caps->Get(from));
        const int t = IndexIn(AllCaps, Caps->Get(to));
        if (f >= 0 && t >= 0) {
            if (copy) {
                // A copy lands on the side a move would. In A B C D, copying 0 to 2 gives A B C A
                // D, and copying 3 to 1 gives A D B C D.
                const int at = f < t ? t + 1 : t;
                CCapInfo* clone = AllCaps->Get(f)->Clone();
                if (at < AllCaps->Count())
                    AllCaps->Insert(at, clone);
                else
                    AllCaps->Add(clone);
            } else {
                AllCaps->Move(f, t);
            }
        }
    }
    RemakeCaps();
}

// Fills out with the viewpoints' names, each with its caption as object. With FlagDrillDown set it
// also rebuilds DrillCaps, so the call changes the model.
TStringList* CSummaryMod::GetViewCols(TStringList* out) {
    if (!out || !Caps) return nullptr;
    out->Clear();
    CCapInfoList* list = Caps;
    if (FlagDrillDown) {
        ResetDrill();
        MakeDrillCaps(Caps, &DrillCaps);
        list = &DrillCaps;
    }
    for (int i = 0; i < list->Count(); ++i) {
        CCapInfo* cap = list->Get(i);
        if (!cap->Viewpoint) continue;
        // Goes back one origin only, so the name and object are those of the caption the shown one
        // was made from.
        CCapInfo* named = cap->Origin ? cap->Origin : cap;
        out->AddObject(named->Name, named);
    }
    return out;
}
