// SaveTableCaps: the new table's columns for a saved summary.
#include "summary/save/SaveTableCaps.h"

#include <algorithm>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"

namespace SaveTableCaps {
namespace {

bool IsAggregate(const CCapInfo* c) { return !c->Viewpoint; }

// Whether later is an aggregate that makes cap a duplicate: the same kind and, but for counts, the same
// stored name.
bool Duplicates(const CCapInfo* cap, const CCapInfo* later) {
    return IsAggregate(later) && later->SumType == cap->SumType &&
           (cap->SumType == KindCount || later->DbName == cap->DbName);
}

AnsiString Joined(const std::vector<AnsiString>& names) {
    AnsiString text;
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    return text;
}

bool HasHeading(const CCapInfoList& list, const AnsiString& heading) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Name == heading) return true;
    return false;
}

// The caption of list, searched from its end, that came from caps index.
CCapInfo* FromIndex(const CCapInfoList& list, int index) {
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Get(i)->SrcIndex == index) return list.Get(i);
    return nullptr;
}

}  // namespace

void Make(const CCapInfoList& caps, const AnsiString& table, CCapInfoList& out, std::vector<AnsiString>& messages) {
    out.ClearItems();
    messages.clear();
    const int n = caps.Count();

    // Duplicates: a viewpoint or a formula column always stays; an aggregate stays unless a later one
    // takes its place.
    std::vector<AnsiString> listed;
    for (int i = 0; i < n; ++i) {
        const CCapInfo* c = caps.Get(i);
        bool later = false;
        if (IsAggregate(c) && c->SumType != KindFormula)
            for (int k = i + 1; k < n && !later; ++k) later = Duplicates(c, caps.Get(k));
        if (later) {
            listed.push_back(c->Name);
            continue;
        }
        CCapInfo* copy = c->Clone();
        copy->SrcIndex = i;
        out.Add(copy);
    }
    if (!listed.empty()) messages.push_back("次の集計カラムは重複しているので削除します。\r\n\r\n" + Joined(listed));

    // Viewpoints first: the aggregates standing before the last viewpoint move behind it, in their order.
    listed.clear();
    int last = -1;
    for (int i = 0; i < out.Count(); ++i)
        if (out.Get(i)->Viewpoint) last = i;
    std::vector<CCapInfo*> moved;
    for (int i = 0; i < last; ++i)
        if (IsAggregate(out.Get(i))) moved.push_back(out.Get(i));
    for (CCapInfo* c : moved) {
        out.Extract(out.IndexOf(c));
        listed.push_back(c->Name);
    }
    int at = 0;
    for (int i = 0; i < out.Count(); ++i)
        if (out.Get(i)->Viewpoint) at = i + 1;
    for (CCapInfo* c : moved) out.Insert(at++, c);
    if (!listed.empty()) messages.push_back("次の集計カラムを視点の後ろに移動します。\r\n\r\n" + Joined(listed));

    // Unique headings: a later equal heading takes the earlier one's with the first free number.
    listed.clear();
    for (int i = 0; i < out.Count(); ++i) {
        const AnsiString base = out.Get(i)->Name;
        int number = 1;
        for (int k = i + 1; k < out.Count(); ++k) {
            if (out.Get(k)->Name != base) continue;
            AnsiString heading;
            do heading = base + CFormat("%i", number++);
            while (HasHeading(out, heading));
            out.Get(k)->Name = heading;
            listed.push_back(heading);
        }
    }
    if (!listed.empty()) messages.push_back("次のカラムは名前が重複しているので変更しました。\r\n\r\n" + Joined(listed));

    // Column definitions.
    for (int i = 0; i < out.Count(); ++i) {
        CCapInfo* c = out.Get(i);
        c->DbName = table + "." + c->Name;
        c->ColDefFlags = 0;
        if (c->Viewpoint) continue;
        const int type = c->SumType == KindCount ? CCapInfo::TypeInteger
                         : c->SumType == KindRange || c->SumType == KindFormula ? CCapInfo::TypeText
                                                                                : CCapInfo::TypeReal;
        c->Type = type;
        c->SrcType = type;
    }

    // The timestamp, under the first stored name that is free.
    const AnsiString stamp = table + "." + TimestampName;
    for (int k = 0; k < 100; ++k) {
        const AnsiString name = k == 0 ? stamp : stamp + CFormat("%i", k);
        if (out.GetByDbName(name) >= 0) continue;
        auto* c = new CCapInfo;
        c->DbName = name;
        c->Name = TimestampName;
        c->Width = 150;
        c->Type = CCapInfo::TypeText;
        c->SrcType = CCapInfo::TypeText;
        c->SumType = 1;
        c->ColDefFlags = TimestampRule;
        c->SrcIndex = n;
        out.Add(c);
        break;
    }
}

void Apply(const CCapInfoList& caps, CCapInfoList& list, CRuleFolder* made, const AnsiString& table) {
    for (int i = 0; i < list.Count(); ++i) {
        CCapInfo* c = list.Get(i);
        c->DbName = table + "." + CCapInfo::ColumnName(c->DbName);
    }
    if (CCapInfoList* shown = made->CapInfoList.get())
        for (int i = 0; i < list.Count(); ++i) {
            const CCapInfo* c = list.Get(i);
            const int at = shown->GetByDbName(c->DbName);
            if (at < 0) continue;
            CCapInfo* target = shown->Get(at);
            target->Width = c->Width;
            target->Align = c->Align;
            if (c->Flags & CCapInfo::FlagComma) target->Flags |= CCapInfo::FlagComma;
        }

    auto sums = std::make_unique<CCapInfoList>();
    const int n = caps.Count();
    for (int i = 0; i < n; ++i) {
        const CCapInfo* c = caps.Get(i);
        const CCapInfo* saved = FromIndex(list, i);
        // A duplicate left out is summarised through the later column that took its place.
        for (int k = i + 1; !saved && IsAggregate(c) && c->SumType != KindFormula && k < n; ++k) {
            const CCapInfo* later = caps.Get(k);
            if (Duplicates(c, later) && later->SumType != KindFormula) saved = FromIndex(list, k);
        }
        if (!saved) continue;
        const bool keep = c->Viewpoint || (c->SumType >= KindCount && c->SumType <= KindFormula);
        if (!keep) continue;  // distinct counts, variances, deviations and frozen blocks cannot be summed
        CCapInfo* copy = c->Clone();
        copy->DbName = saved->DbName;
        if (!c->Viewpoint && c->SumType == KindCount) {
            copy->SumType = KindSum;
        } else if (!c->Viewpoint && c->SumType == KindFormula) {
            copy->Viewpoint = true;
            copy->SumType = 0;
            copy->Formula = AnsiString();
            copy->Flags &= ~CCapInfo::FlagSumExtension;
        }
        sums->Add(copy);
    }
    made->SumCapInfoList = std::move(sums);
    made->UpdateSumCapInfoListHir();
}

}  // namespace SaveTableCaps
