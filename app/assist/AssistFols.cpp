// AssistFols: the folder subtree of the folder set-up assistant.
#include "app/assist/AssistFols.h"

#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"
#include "script/QvStrMacro.h"

namespace AssistFols {

namespace {

// Opening views of the folder action flags.
constexpr uint32_t ViewList = 1;
constexpr uint32_t ViewExpandable = 5;
constexpr uint32_t ViewChart = 8;
// Summary methods.
constexpr int MethodCount = 0;
constexpr int MethodSum = 4;
constexpr int MethodFormula = 6;

// The %s takes the name of the folder's first viewpoint through CFormat, so a literal percent sign
// added here would have to be doubled. ParetoStyle is assigned as it stands.
const char* const DrillDownStyle =
    "1|1||||||90||||||||0|||||||||||||||||||||||||||||||||||,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,|,,,,,,,,,,,,,,,,"
    ",,,,,,,,,,,,,,,,,,,,,,,,|,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,|0|%s|||||||||||||||||||||15793151||||||||||||";
const char* const ParetoStyle =
    "0|0||||||270||||||||0|||||||||||||||||||||||||||||||||||2f2fff,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,|37e604,,,,"
    ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,|37e604,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,|7||||||||||||||||||||||15793151"
    "|||||||||||1,0,@ＭＳ Ｐゴシック,0,9,0|";

void SetView(CRuleFolder* folder, uint32_t view) {
    // The view sits in the bits from 16 upwards and the other action flags are kept: view 5 is
    // stored as 0x50000.
    folder->ActionFlags = (folder->ActionFlags & ~CRuleFolder::ActViewMask) | (view << 16);
}

// A new condition folder named name as the last child of parent.
CRuleFolder* NewChild(CRuleFolder* parent, const AnsiString& name, uint32_t view) {
    auto* folder = new CRuleFolder(parent);
    folder->Name = name;
    folder->Type = CRuleFolder::TypeCondition;
    SetView(folder, view);
    parent->AddChild(folder);
    return folder;
}

CCapInfoList* OwnSumList(CRuleFolder* folder) {
    // Replaces any list the folder had. The folder owns the new one, so the returned pointer ends
    // with the folder or the next call for it.
    folder->SumCapInfoList = std::make_unique<CCapInfoList>();
    folder->SumCapInfoList->ListKind = CCapInfoList::KindSummary;
    return folder->SumCapInfoList.get();
}

CCapInfoList* OwnDispList(CRuleFolder* folder) {
    folder->CapInfoList = std::make_unique<CCapInfoList>();
    folder->CapInfoList->ListKind = CCapInfoList::KindDisplay;
    return folder->CapInfoList.get();
}

CCapInfo* Viewpoint(const CCapInfo* column, int sortKey) {
    CCapInfo* v = column->Clone();
    v->Viewpoint = true;
    v->Visible = true;
    // Equal to MethodCount, so SumType alone does not tell a viewpoint from a count column; the
    // Viewpoint flag does.
    v->SumType = 0;
    v->SortOrder = sortKey;
    return v;
}

// A visible, right-aligned aggregate of source captioned caption.
CCapInfo* Aggregate(const CCapInfo* source, const AnsiString& caption, int method) {
    CCapInfo* c = source->Clone();
    c->Name = caption;
    c->SumType = method;
    c->Visible = true;
    c->Viewpoint = false;
    c->SortOrder = 0;
    c->Align = 2;
    c->Flags |= CCapInfo::FlagComma;
    // A count is a whole number whatever its source holds, even a text column, so the cloned type
    // is replaced.
    if (method == MethodCount) c->Type = CCapInfo::TypeInteger;
    return c;
}

void AppendCopies(CCapInfoList* list, const CCapInfoList& columns) {
    // Cloned so that each list holds columns of its own and the same totals can be appended to
    // many folders.
    for (int i = 0; i < columns.Count(); ++i) list->Add(columns.Get(i)->Clone());
}

// The base's display list with its classification block (the first n entries) rotated to start at i.
void RotatedDisplay(CRuleFolder* folder, const CCapInfoList& base, int n, int i) {
    CCapInfoList* list = OwnDispList(folder);
    for (int k = 0; k < base.Count(); ++k) {
        // With n = 3 and i = 1, places 0, 1, 2 take entries 1, 2, 0, and entries from 3 on keep
        // their place. The base must therefore begin with its n classifications.
        const int from = k < n ? (k + i) % n : k;
        CCapInfo* c = base.Get(from)->Clone();
        // Sort keys follow the new places, so the column rotated to the front becomes key 1.
        if (k < n) c->SortOrder = k + 1;
        list->Add(c);
    }
}

}  // namespace

long long TotalFolCount(int n) {
    long long total = 0, level = 1;
    // Adds up the folders of each level that MkTotalFolHir makes: for n = 3 that is 3 + 3*2 + 6*1
    // = 15, for n = 4 already 64. With n = 0 the result is 0.
    for (int k = 0; k < n; ++k) total += (level *= n - k);
    return total;
}

AnsiString DispName(const AnsiString& table, const AnsiString& source) {
    const AnsiString part = CCapInfo::TableName(source);
    // Columns of the folder's own table and of the two special tables lose the table part; those
    // of another table keep it, so equal column names stay distinguishable.
    if (part == CCapInfo::ExtTable || part == CCapInfo::SumTable || part == table) return CCapInfo::ColumnName(source);
    return source;
}

std::vector<Offer> Offered(CRuleFolder* folder, bool classification) {
    std::vector<Offer> out;
    CCapInfoList* caps = folder ? folder->SearchCapInfoList() : nullptr;
    if (!caps) return out;
    const AnsiString table = folder->GetTableName(0);
    for (int i = 0; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        const bool text = cap->SrcType == 0 || cap->SrcType == 3;
        const bool number = cap->SrcType == 1 || cap->SrcType == 2;
        // A column with a source type outside 0 to 3 is offered in neither case. The offer points
        // at the folder's own column, not a copy, so it is valid only as long as that list.
        if (classification ? text : number) out.push_back({CRuleFolder::disp_name(table, cap->DbName), cap});
    }
    return out;
}

void LayoutA(TStringList* lines) {
    lines->Clear();
    lines->Add("Ctrl|300|200|600|500|||0|||");
    lines->Add("QvStrGrid|40|60|500|200|||769|-16777211|16772075|-16777201");
    lines->Add("Memo|80|20|300|20|1%b-16777208%bTahoma%b0%b12%b0|$(フォルダ名())の集計表|2|||");
}

void LayoutB(TStringList* lines) {
    lines->Clear();
    lines->Add("Ctrl|115|119|720|660|||0|||");
    lines->Add("QvStrGrid|16|50|240|400|||66|-16777211|16772075|-16777201");
    lines->Add("QvChart|260|50|400|400||||||");
    lines->Add("Memo|80|4|300|20|1%b-16777208%bTahoma%b0%b12%b0|$(フォルダ名())のパレート図|2|||");
}

void MkTotalFolHir(CRuleFolder* folder, const AnsiString& table, const std::vector<const CCapInfo*>& path,
                   const std::vector<const CCapInfo*>& rest, const CCapInfoList& totals) {
    // Makes one child per column not yet on the path and recurses with that column moved from rest
    // to the path, until rest is empty. From A, B, C the child B below A sums by A, B and has a
    // single child for C.
    for (size_t r = 0; r < rest.size(); ++r) {
        CRuleFolder* child = NewChild(folder, DispName(table, rest[r]->DbName), ViewExpandable);
        child->SumCardInfoList = std::make_unique<TStringList>();
        LayoutA(child->SumCardInfoList.get());
        std::vector<const CCapInfo*> below = path;
        below.push_back(rest[r]);
        CCapInfoList* sum = OwnSumList(child);
        // The keys follow the path, so the outermost folder's column sorts first.
        for (size_t k = 0; k < below.size(); ++k) sum->Add(Viewpoint(below[k], static_cast<int>(k) + 1));
        AppendCopies(sum, totals);
        // Works on a copy, since the siblings still to come need the full rest.
        std::vector<const CCapInfo*> remaining = rest;
        remaining.erase(remaining.begin() + static_cast<long>(r));
        MkTotalFolHir(child, table, below, remaining, totals);
    }
}

void ModGraphDDHir(CRuleFolder* folder) {
    if (CCapInfoList* list = folder->SumCapInfoList.get()) {
        // Finds the last viewpoint; what stands behind it is the block of totals. Without any
        // viewpoint last ends at -1 and the loop below changes nothing.
        int last = list->Count() - 1;
        while (last >= 0 && !list->Get(last)->Viewpoint) --last;
        CCapInfoList tail;
        for (int k = last + 1; k < list->Count(); ++k) tail.Add(list->Get(k)->Clone());
        // Runs backwards so that insertions never shift the entries still to visit, and k + 1 is
        // still the original place. A, B, C, sum becomes A, sum, B, sum, C, sum with sort keys 1,
        // 2, 3, so each drill-down level has its totals right behind it.
        for (int k = last; k >= 0; --k) {
            CCapInfo* c = list->Get(k);
            if (!c->Viewpoint) continue;
            c->SortOrder = k + 1;
            if (k + 1 < list->Count() && list->Get(k + 1)->Viewpoint) {
                // Each clone goes in at the same place, so the tail is taken from its end to keep
                // its order.
                for (int t = tail.Count() - 1; t >= 0; --t) list->Insert(k + 1, tail.Get(t)->Clone());
            }
        }
    }
    for (int i = 0; i < folder->Children.Count(); ++i) ModGraphDDHir(folder->Children.Get(i));
}

void MkEnumFolHir(CRuleFolder* folder, const AnsiString& table, const std::vector<const CCapInfo*>& columns,
                  const std::vector<const CCapInfo*>& viewpoints, int start, int depth,
                  const CCapInfoList& totals) {
    const int n = static_cast<int>(columns.size());
    if (depth >= n) return;
    // The index wraps round, so the chain enumerates every column once, beginning at start. With
    // A, B, C and start 1 the folders enumerate B, C, A.
    const CCapInfo* enumerated = columns[static_cast<size_t>((start + depth) % n)];
    CRuleFolder* child = NewChild(folder, DispName(table, enumerated->DbName), ViewList);
    child->Type = CRuleFolder::TypeEnum;
    child->EnumCol = enumerated->DbName;
    CCapInfoList* sum = OwnSumList(child);
    // Each level sums by the column that the next level enumerates: B by C, then C by A. The
    // deepest wraps back to the start column, and with a single column the viewpoint is that
    // column itself.
    sum->Add(Viewpoint(viewpoints[static_cast<size_t>((start + depth + 1) % n)], 1));
    AppendCopies(sum, totals);
    MkEnumFolHir(child, table, columns, viewpoints, start, depth + 1, totals);
}

CRuleFolder* MakeFols(CRuleFolder* parent, const AnsiString& name, const std::vector<CCapInfo*>& classifications,
                      const std::vector<CCapInfo*>& totals, bool count) {
    const int n = static_cast<int>(classifications.size());
    // Tested before anything is created, so on null the parent is unchanged. The upper limit also
    // bounds the 伸縮 subtree, which grows factorially, and n > 0 keeps the rotations below from
    // dividing by zero.
    if (!parent || name.IsEmpty() || n == 0 || n > MaxClassifications) return nullptr;
    const AnsiString table = parent->GetTableName(0);
    CCapInfoList* parentCaps = parent->SearchCapInfoList();

    // 1. The base: the classifications first in the chosen order as sort keys 1 .. n.
    CRuleFolder* base = NewChild(parent, name, 0);
    base->MaxSearch = 0;
    CCapInfoList* disp = OwnDispList(base);
    std::vector<const CCapInfo*> chosen;
    for (CCapInfo* c : classifications) chosen.push_back(c);
    for (const CCapInfo* c : chosen) {
        CCapInfo* copy = c->Clone();
        copy->SortOrder = disp->Count() + 1;
        disp->Add(copy);
    }
    if (parentCaps) {
        for (int k = 0; k < parentCaps->Count(); ++k) {
            const CCapInfo* c = parentCaps->Get(k);
            bool isChosen = false;
            // The name is compared as well as the pointer, so a classification that is a separate
            // copy of a parent's column is not listed twice.
            for (const CCapInfo* ch : chosen) isChosen = isChosen || ch == c || ch->DbName == c->DbName;
            if (isChosen) continue;
            CCapInfo* copy = c->Clone();
            copy->SortOrder = 0;  // the classifications alone sort the base
            disp->Add(copy);
        }
    }

    // Owns the viewpoint columns for the length of this call; viewpoints merely points into it, so
    // the folder lists must take clones.
    std::vector<std::unique_ptr<CCapInfo>> owned;
    std::vector<const CCapInfo*> viewpoints;
    for (int k = 0; k < n; ++k) {
        owned.emplace_back(Viewpoint(chosen[static_cast<size_t>(k)], k + 1));
        viewpoints.push_back(owned.back().get());
    }
    CCapInfoList baseTotals;  // the count and sum columns every summary list repeats
    if (count) {
        // The count needs some column to be cloned from: the first total or, without totals, the
        // first classification, which exists because n is at least 1.
        const CCapInfo* source = !totals.empty() ? totals.front() : disp->Get(0);
        baseTotals.Add(Aggregate(source, "件数", MethodCount));
    }
    for (const CCapInfo* s : totals) {
        CCapInfo* sum = Aggregate(s, s->Name + "の合計", MethodSum);
        sum->Width = -1;
        baseTotals.Add(sum);
    }
    CCapInfoList* baseSum = OwnSumList(base);
    for (const CCapInfo* v : viewpoints) baseSum->Add(v->Clone());
    AppendCopies(baseSum, baseTotals);

    // 2. "伸縮": a path for every order of the classifications.
    CRuleFolder* expand = NewChild(base, "伸縮", ViewExpandable);
    MkTotalFolHir(expand, table, {}, viewpoints, baseTotals);

    // 3. "グラフのドリルダウン": the classification block rotated to start at each Ci.
    CRuleFolder* drill = NewChild(base, "グラフのドリルダウン", ViewChart);
    for (int i = 0; i < n; ++i) {
        AnsiString folderName;
        for (int k = 0; k < n; ++k) {
            if (k) folderName += "－";
            // For A, B, C and i = 1 the name is "B－C－A", the order in which the chart drills down.
            folderName += viewpoints[static_cast<size_t>((k + i) % n)]->Name;
        }
        CRuleFolder* child = NewChild(drill, folderName, ViewChart);
        RotatedDisplay(child, *disp, n, i);
        CCapInfoList* sum = OwnSumList(child);
        for (int k = 0; k < n; ++k) sum->Add(Viewpoint(viewpoints[static_cast<size_t>((k + i) % n)], k + 1));
        AppendCopies(sum, baseTotals);
        child->ChartStyle = CFormat(DrillDownStyle, sum->Get(0)->Name.c_str());
    }
    // Run once all children have their summary lists, since it rewrites those lists in place. A
    // second run would take the totals already inserted for part of the layout.
    ModGraphDDHir(drill);

    // 4. "パレート図": one Pareto chart per classification.
    CRuleFolder* pareto = NewChild(base, "パレート図", ViewChart);
    for (int i = 0; i < n; ++i) {
        const CCapInfo* ci = chosen[static_cast<size_t>(i)];
        CRuleFolder* child = NewChild(pareto, DispName(table, ci->DbName), ViewChart);
        child->SumCardInfoList = std::make_unique<TStringList>();
        LayoutB(child->SumCardInfoList.get());
        child->ChartStyle = ParetoStyle;
        RotatedDisplay(child, *disp, n, i);
        CCapInfoList* sum = OwnSumList(child);
        // Key 0 leaves the classification out of the sorting; the value gets key 1 instead, so the
        // chart is ordered by size, on which a cumulative ratio depends.
        sum->Add(Viewpoint(ci, 0));
        CCapInfo* value = totals.empty() ? Aggregate(ci, "件数", MethodCount)
                                         : Aggregate(totals.front(), totals.front()->Name + "の合計", MethodSum);
        value->SortOrder = 1;
        sum->Add(value);
        // Cloned from the value, but Aggregate sets the sort key back to 0, so the value alone
        // orders the rows.
        CCapInfo* ratio = Aggregate(value, "累計比率", MethodFormula);
        // The formula refers to the value by its caption, so a caption changed later would break
        // the link. For a total named 売上 it names 売上の合計.
        ratio->Formula = "集計累計比('" + TQvStrMacro::CondEscape(value->Name) + "')";
        ratio->Flags |= CCapInfo::FlagSumExtension | CCapInfo::FlagNumberFormat;
        ratio->Format = "0.0";
        ratio->Type = CCapInfo::TypeReal;
        // Relies on the value keeping its source's width; the sums in baseTotals, set to -1, would
        // not serve here.
        ratio->Width = value->Width - 10;
        sum->Add(ratio);
    }
    if (CRuleFolder* first = pareto->Children.Count() ? pareto->Children.Get(0) : nullptr) {
        // The parent folder shows the chart of the first classification itself. It gets copies of
        // the lists and the style, but not the card layout.
        OwnDispList(pareto)->Assign(first->CapInfoList.get());
        OwnSumList(pareto)->Assign(first->SumCapInfoList.get());
        pareto->ChartStyle = first->ChartStyle;
    }

    // 5. One folder per classification with its enumeration chain.
    for (int i = 0; i < n; ++i) {
        const CCapInfo* ci = chosen[static_cast<size_t>(i)];
        CRuleFolder* child = NewChild(base, DispName(table, ci->DbName), ViewList);
        RotatedDisplay(child, *disp, n, i);
        CCapInfoList* sum = OwnSumList(child);
        // The clone keeps the key from the chosen order, i + 1, whereas the display list above is
        // renumbered from 1.
        sum->Add(viewpoints[static_cast<size_t>(i)]->Clone());
        AppendCopies(sum, baseTotals);
        // Starts the chain at this folder's own column: for A, B, C the folder B holds an
        // enumeration of B summed by C, and below it C and A.
        MkEnumFolHir(child, table, chosen, viewpoints, i, 0, baseTotals);
    }
    return base;
}

}  // namespace AssistFols
