// CSummaryMod mixed-method view, its columns: the block of aggregate columns that turns into rows, the
// split viewpoints "集計カラム" and "集計方法", the merged columns with their member lists, and the
// "総計" column that adds up a row's merged cells.
#include <vector>

#include "folders/defs/RuleFolder.h"
#include "rtl/CodePage.h"
#include "summary/SumCapFlags.h"
#include "summary/SumStyle.h"
#include "summary/CroCap.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"

namespace {
int RowCountOf(const CCapInfo* cap) { return cap->RowNames ? cap->RowNames->Count() : 0; }

// The header row texts of a and b at every level whose header source of a is a viewpoint agree; for
// levels whose source is no viewpoint, sameSource decides. Captions without header sources agree.
template <typename SameSource>
bool SameCrossValues(const CCapInfo* a, const CCapInfo* b, SameSource sameSource) {
    const CCroCap* cross = AsCroCap(a);
    if (!cross || cross->SourceCount() == 0) return true;
    const CCroCap* other = AsCroCap(b);
    for (int k = 0; k < cross->SourceCount(); ++k) {
        const CCapInfo* source = cross->Source(k);
        if (!source) continue;
        if (source->Viewpoint) {
            if (k >= RowCountOf(a) || k >= RowCountOf(b) || a->RowNames->Strings(k) != b->RowNames->Strings(k))
                return false;
        } else {
            const CCapInfo* otherSource = other ? other->Source(k) : nullptr;
            if (!sameSource(source, otherSource)) return false;
        }
    }
    return true;
}

// The text naming a member's target column: a formula column's heading, else the column of its name.
AnsiString TargetName(const CCapInfo* cap) { return sumgraph::IsFormulaCap(cap) ? cap->Name : CCapInfo::ColumnName(cap->DbName); }

// Whether two members stand for the same row of a merged column: the same target with rows per target,
// the same method with rows per method.
bool SameRowMember(const CCapInfo* a, const CCapInfo* b, bool byTarget) {
    if (!a || !b) return false;
    if (byTarget) {
        if (sumgraph::IsFormulaCap(a) || sumgraph::IsFormulaCap(b)) return sumgraph::IsFormulaCap(a) && sumgraph::IsFormulaCap(b) && a->Name == b->Name;
        return a->DbName == b->DbName;
    }
    return a->SumType == b->SumType;
}

bool IsMerged(const CCapInfo* cap) { return cap->MixCaps && !cap->Viewpoint && !sumgraph::IsDerivedCap(cap); }
}  // namespace

int CSummaryMod::SumCrossCmp(const CCapInfo* a, const CCapInfo* b) {
    if (!a || !b || sumgraph::IsDerivedCap(a) || sumgraph::IsDerivedCap(b)) return -1;
    return SameCrossValues(a, b, [](const CCapInfo*, const CCapInfo*) { return true; }) ? 0 : -1;
}

int CSummaryMod::SumTypeCmp(const CCapInfo* a, const CCapInfo* b) {
    if (!a || !b || sumgraph::IsDerivedCap(a) || sumgraph::IsDerivedCap(b) || a->SumType != b->SumType) return -1;
    auto sameMethod = [](const CCapInfo* x, const CCapInfo* y) { return x && y && x->SumType == y->SumType; };
    return SameCrossValues(a, b, sameMethod) ? 0 : -1;
}

int CSummaryMod::DbNameCmp(const CCapInfo* a, const CCapInfo* b) {
    if (!a || !b || sumgraph::IsDerivedCap(a) || sumgraph::IsDerivedCap(b)) return -1;
    if (sumgraph::IsFormulaCap(a) || sumgraph::IsFormulaCap(b)) {
        if (!(sumgraph::IsFormulaCap(a) && sumgraph::IsFormulaCap(b) && a->Name == b->Name)) return -1;
    } else if (a->DbName != b->DbName) {
        return -1;
    }
    auto sameColumn = [](const CCapInfo* x, const CCapInfo* y) { return x && y && x->DbName == y->DbName; };
    return SameCrossValues(a, b, sameColumn) ? 0 : -1;
}

CCapInfo* CSummaryMod::CapClone(CCapInfo* cap, unsigned splitBits) {
    if (!cap) return nullptr;
    CCapInfo* copy = cap->Clone();
    const bool twoSplits = (splitBits & SumFlags::MixBoth) == SumFlags::MixBoth;
    if (twoSplits) {
        copy->Name = "値";
        copy->Flags |= SumFlags::MixBoth;
    } else if (splitBits & SumFlags::MixByTarget) {
        copy->Name = Utf16ToCp932(cap->GetSumTypeStr());
        copy->Flags |= SumFlags::MixByTarget;
    } else {
        copy->Name = TargetName(cap);
        copy->Flags |= SumFlags::MixByMethod;
    }
    copy->Origin = cap;
    copy->MixCaps = std::make_unique<CCapInfoList>(false);
    const CCroCap* cross = AsCroCap(cap);
    if (cross && cross->SourceCount() > 0 && copy->RowNames && copy->RowNames->Count() > 0) {
        for (int k = copy->RowNames->Count() - 1; k >= 0; --k) {
            const CCapInfo* source = cross->Source(k);
            if (source && source->Viewpoint) continue;
            if (twoSplits)
                copy->RowNames->Delete(k);
            else
                copy->RowNames->Put(k, copy->Name);
        }
        if (copy->RowNames->Count() > 0)
            copy->Name = copy->RowNames->Strings(0);
        else
            copy->RowNames.reset();
    }
    return copy;
}

CCapInfoList* CSummaryMod::MakeMixCaps(CCapInfoList* caps, CStringsList* /*rows*/, CCapInfoList* out) {
    if (!caps || !out) return nullptr;
    // The block: the shown aggregates at the end with as many header rows as the last one.
    int end = -1;
    for (int i = caps->Count() - 1; i >= 0 && end < 0; --i)
        if (caps->Get(i)->Visible && !caps->Get(i)->Viewpoint) end = i;
    if (end < 0) return nullptr;
    int start = end;
    for (int i = end - 1; i >= 0; --i) {
        const CCapInfo* cap = caps->Get(i);
        if (!cap->Visible) continue;
        if (cap->Viewpoint || RowCountOf(cap) != RowCountOf(caps->Get(end))) break;
        start = i;
    }
    // start is the index after the stopping point, which may be a hidden caption.
    while (start > 0 && !caps->Get(start - 1)->Visible) --start;

    // The splits from the folder's choices, the first one F, then S.
    if (RuleFolder) {
        const bool byTarget = (RuleFolder->EditMask & 0x100000) != 0;
        const bool byMethod = (RuleFolder->EditMask & 0x200000) != 0;
        if (byTarget && byMethod)
            MixOption = 2;
        else if (byTarget)
            MixOption = 0;
        else if (byMethod)
            MixOption = 1;
    }
    std::vector<uint32_t> splits;
    switch (MixOption) {
    case 0: splits = {SumFlags::MixByTarget}; break;
    case 1: splits = {SumFlags::MixByMethod}; break;
    case 3: splits = {SumFlags::MixByMethod, SumFlags::MixByTarget}; break;
    default: splits = {SumFlags::MixByTarget, SumFlags::MixByMethod}; break;
    }
    uint32_t used = 0;
    for (uint32_t split : splits) used |= split;
    auto sameGroup = [used](const CCapInfo* a, const CCapInfo* b) {
        if (used == SumFlags::MixBoth) return SumCrossCmp(a, b);
        return used == SumFlags::MixByMethod ? DbNameCmp(a, b) : SumTypeCmp(a, b);
    };

    std::vector<CCapInfo*> merged;
    auto append = [out](CCapInfo* cap) {
        cap->CellIndex = cap->DstIndex = out->Count();
        out->Add(cap);
    };
    for (int i = 0; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        if (!cap->Visible) continue;
        if (i < start || i > end) {
            CCapInfo* copy = cap->Clone();
            copy->Origin = cap;
            append(copy);
            continue;
        }
        if (i == start) {
            for (uint32_t split : splits) {
                CCapInfo* view = cap->Clone();
                view->RowNames.reset();
                view->Width = -1;
                view->Viewpoint = true;
                view->Align = 0;
                view->Origin = cap;
                view->Flags = (view->Flags & ~SumFlags::MixBoth) | split | CCapInfo::FlagDerived;
                view->Name = split == SumFlags::MixByTarget ? "集計カラム" : "集計方法";
                append(view);
            }
        }
        if (sumgraph::IsDerivedCap(cap)) continue;
        bool grouped = false;
        for (int j = start; j < i && !grouped; ++j)
            grouped = caps->Get(j)->Visible && sameGroup(caps->Get(j), cap) == 0;
        if (grouped) continue;
        CCapInfo* column = CapClone(cap, used);
        for (int j = start; j <= end; ++j) {
            CCapInfo* member = caps->Get(j);
            if (!member->Visible || sameGroup(cap, member) != 0) continue;
            column->MixCaps->Add(member);
            if (member->Width > column->Width) column->Width = member->Width;
        }
        merged.push_back(column);
        append(column);
    }

    // One split: the members of every merged column line up with those of the longest one.
    if (splits.size() == 1 && merged.size() >= 2) {
        const bool byTarget = used == SumFlags::MixByTarget;
        CCapInfo* model = merged[0];
        for (CCapInfo* column : merged)
            if (column->MixCaps->Count() > model->MixCaps->Count()) model = column;
        for (CCapInfo* column : merged) {
            if (column == model) continue;
            CCapInfoList* members = column->MixCaps.get();
            for (int p = 0; p < model->MixCaps->Count(); ++p) {
                const CCapInfo* want = model->MixCaps->Get(p);
                int found = -1;
                for (int q = p; q < members->Count() && found < 0; ++q)
                    if (SameRowMember(static_cast<CCapInfo*>(members->Items(q)), want, byTarget)) found = q;
                if (found >= 0)
                    members->Exchange(found, p);
                else
                    members->Insert(p, nullptr);
            }
        }
    }

    // The total column adds up each row's merged cells.
    CCapInfo* last = out->Count() > 0 ? out->Get(out->Count() - 1) : nullptr;
    if (SmInsertTotalRow != 0 && last && IsMerged(last) && (last->Flags & SumFlags::MixByMethod)) {
        CCapInfo* total = last->Clone();
        total->Name = SumBoldPrefix() + "総計";
        total->Flags |= CCapInfo::FlagDerived;
        total->RowNames.reset();
        total->Origin = last->Origin;
        // The sum of the cells, whatever their methods.
        total->SumType = 4;
        total->Type = CCapInfo::TypeReal;
        total->MixCaps = std::make_unique<CCapInfoList>(false);
        for (int p = 0; p < last->MixCaps->Count(); ++p) {
            CCapInfo* member = static_cast<CCapInfo*>(last->MixCaps->Items(p));
            for (int j = out->Count() - 2; !member && j >= 0 && !out->Get(j)->Viewpoint; --j) {
                const CCapInfo* left = out->Get(j);
                if (IsMerged(left) && p < left->MixCaps->Count())
                    member = static_cast<CCapInfo*>(left->MixCaps->Items(p));
            }
            total->MixCaps->Add(member);
        }
        append(total);
    }
    return out;
}
