// CSummaryMod chart data: the chart's captions and rows, the columns a chart may show, the category and
// series labels built from the key viewpoints, the titles and the mark texts. The values themselves are
// read in SummaryModGraphVal.cpp.
#include <algorithm>

#include "folders/columns/CapInfo.h"
#include "rtl/FormatFloat.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"

using namespace sumgraph;

// Prepares everything a chart needs besides its numbers. SetGraphParam comes first: it resolves
// the chosen ordinals to caption indexes in GraphIdx and has the key lists built into
// ViewEnumList. GetSumStrings then fills GraphSumCols, the value columns the value lookup reads,
// and must run again after SetGraphParam, which empties them. Captions and rows are fetched
// through GetGraphCaps and GetGraphDst, so drill-down and other summaries share the same code.
// While ExchRowCol is set, GetViewStrings and GetSumStrings trade their results.
CCapInfoList* CSummaryMod::GetGraphCaps() {
    if (FlagDrillDown) {
        // Drill-down takes precedence over the mixed view. Its captions are built from Caps on
        // first use and kept as long as the list is not empty.
        if (DrillCaps.Count() == 0) MakeDrillCaps(Caps);
        return &DrillCaps;
    }
    if (FlagMix) return &MixCaps;
    return Caps;
}

// The slots follow GraphIdx: category, first value column, second value column. An unset or
// outdated index gives null, so callers must test every slot.
void CSummaryMod::GetGraphCaps(CCapInfo* out[3]) {
    CCapInfoList* caps = GetGraphCaps();
    for (int k = 0; k < 3; ++k) {
        const int index = GraphIdx[k];
        out[k] = caps && index >= 0 && index < caps->Count() ? caps->Get(index) : nullptr;
    }
}

CStringsList* CSummaryMod::GetGraphDst() {
    if (!FlagDrillDown) return GetDst();
    // The drill rows need the captions that GetGraphCaps builds, so a caller has to go through it
    // first; while DrillCaps is empty the result is an empty row list.
    if (DrillCaps.Count() > 0 && DrillDst.Count() == 0) MakeDrillDst(Caps, GetDst());
    return &DrillDst;
}

TStringList* CSummaryMod::GetSumCols(int view, TStringList* list) {
    if (!list || !Caps) return nullptr;
    list->Clear();
    CCapInfoList* caps = GetGraphCaps();
    if (!caps) return list;
    const int category = NthViewpoint(caps, view);
    // The scan starts behind the category viewpoint, or at the first caption when view matches
    // none.
    for (int i = category < 0 ? 0 : category + 1; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        if (cap->Viewpoint) {
            // In a drill-down the value columns end at the next viewpoint; otherwise viewpoints
            // are merely stepped over.
            if (FlagDrillDown && list->Count() > 0) break;
            continue;
        }
        if (IsDerivedCap(cap) || !IsNumericCap(cap)) continue;
        if (cap->Origin) {
            // Blocks of one column are offered once, under their parent: three captions with the
            // same Origin give a single entry.
            if (list->IndexOfObject(cap->Origin) < 0) list->AddObject(cap->Origin->Name, cap->Origin);
        } else {
            list->AddObject(cap->Name, cap);
        }
    }
    return list;
}

// Here view counts viewpoints from 0, while sum and sum2 count value columns behind that
// viewpoint, a run of blocks counting as one. With captions V, A1, A2, B, where A1 and A2 share an
// Origin, view 0, sum 0 and sum2 1 give GraphIdx 0, 1 and 3.
void CSummaryMod::SetGraphParam(int view, int sum, int sum2) {
    GraphNo[0] = view;
    GraphNo[1] = sum;
    GraphNo[2] = sum2;
    // State derived from the previous choice is dropped before the early return, so no old index
    // or key list survives when there are no captions.
    GraphIdx[0] = GraphIdx[1] = GraphIdx[2] = -1;
    ViewEnumList.ClearItems();
    ViewEnumCols.clear();
    ViewEnumCatPos = 0;
    GraphSumCols.clear();
    graphIndex_.valid = false;
    CCapInfoList* caps = GetGraphCaps();
    if (!caps) return;
    const int category = NthViewpoint(caps, view);
    GraphIdx[0] = category;
    const CCapInfo* counted = nullptr;
    int n = 0;
    for (int i = category < 0 ? 0 : category + 1; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        if (cap->Viewpoint || IsDerivedCap(cap) || !IsNumericCap(cap)) continue;
        if (counted && SameBlock(counted, cap)) continue;
        counted = cap;
        if (n == sum)
            GraphIdx[1] = i;
        else if (n == sum2)
            GraphIdx[2] = i;
        ++n;
    }
    // If one of the two value columns was not found, or sum equals sum2, both slots get the same
    // index. They stay -1 when neither exists.
    if (GraphIdx[1] < 0)
        GraphIdx[1] = GraphIdx[2];
    else if (GraphIdx[2] < 0)
        GraphIdx[2] = GraphIdx[1];
    // This must follow the index assignments: the key lists use GraphIdx[0] and the viewpoints
    // left of GraphIdx[1].
    MakeViewEnumList(&ViewEnumList);
    // Without key lists the category moves right to the last viewpoint of its group, the one
    // directly before a non-viewpoint caption. With viewpoints at 0 to 2 and a value at 3,
    // category 0 becomes 2.
    if (ViewEnumList.Count() == 0 && GraphIdx[0] >= 0) {
        for (int k = GraphIdx[0]; k + 1 < caps->Count(); ++k)
            if (caps->Get(k)->Viewpoint && !caps->Get(k + 1)->Viewpoint) {
                GraphIdx[0] = k;
                break;
            }
    }
}

void CSummaryMod::MakeViewEnumList(CStringsList* out) { MakeViewEnumListTtype1(out); }

// Chooses the viewpoint columns that form the keys, then collects the distinct series and category
// keys of the rows. The result is either two lists or none, which is why readers test for a count
// of 2.
void CSummaryMod::MakeViewEnumListTtype1(CStringsList* out) {
    if (!out) return;
    out->ClearItems();
    graphIndex_.valid = false;
    ViewEnumCols.clear();
    ViewEnumCatPos = 0;
    CCapInfoList* caps = GetGraphCaps();
    CStringsList* rows = GetGraphDst();
    if (!caps || !rows) return;
    for (int i = 0; i < GraphIdx[1] && i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        if (!cap->Viewpoint) continue;
        bool leaveOut = false;
        for (int chosen : ViewEnumCols) {
            const CCapInfo* other = caps->Get(chosen);
            if (other->DbName == cap->DbName && other->SumType == cap->SumType) leaveOut = true;
        }
        // A viewpoint left of the category that has the same text in all rows would only lengthen
        // the labels. With fewer than two rows it counts as constant too.
        if (!leaveOut && GraphIdx[0] >= 0 && i < GraphIdx[0]) {
            bool constant = true;
            for (int r = 1; r < rows->Count() && constant; ++r)
                constant = CellAt(rows->Get(r), i) == CellAt(rows->Get(r - 1), i);
            leaveOut = constant;
        }
        if (leaveOut) continue;
        // The position is taken before the push, so it is the category's own place in
        // ViewEnumCols; GraphRowKeys splits the key there.
        if (i == GraphIdx[0]) ViewEnumCatPos = static_cast<int>(ViewEnumCols.size());
        ViewEnumCols.push_back(i);
    }
    if (ViewEnumCols.empty()) return;
    auto* seriesKeys = new TStringList;
    // Keys differing only in case stay separate series, as the exact key comparison of the value
    // lookup needs. The list is made sorted before the first Add because dupIgnore takes effect in
    // sorted lists.
    seriesKeys->SetCaseSensitive(true);
    seriesKeys->SetDuplicates(dupIgnore);
    seriesKeys->SetSorted(true);
    auto* categoryKeys = new TStringList;
    for (int r = 0; r < rows->Count(); ++r) {
        AnsiString category, series;
        GraphRowKeys(rows->Get(r), category, series);
        // Only neighbouring repeats are merged, so rows A, A, B, A give the categories A, B, A in
        // row order.
        if (categoryKeys->Count() == 0 || categoryKeys->Strings(categoryKeys->Count() - 1) != category)
            categoryKeys->Add(category);
        seriesKeys->Add(series);
    }
    // Sorting ends here because the exchanges below may set a different order; the duplicates are
    // already gone.
    seriesKeys->SetSorted(false);
    if (ViewEnumCols.size() == static_cast<size_t>(ViewEnumCatPos) + 2) {
        // One key viewpoint after the category: its own order (kind and direction), by selection sort.
        const CCapInfo* cap = caps->Get(ViewEnumCols.back());
        for (int i = 0; i < seriesKeys->Count(); ++i) {
            int least = i;
            for (int j = i + 1; j < seriesKeys->Count(); ++j)
                if (cap->SortCompare(seriesKeys->Strings(j), seriesKeys->Strings(least)) < 0) least = j;
            if (least != i) seriesKeys->Exchange(i, least);
        }
    }
    // The order is fixed: readers take the series keys from index 0 and the category keys from
    // index 1.
    out->Add(seriesKeys);
    out->Add(categoryKeys);
}

// Columns up to and including the category's position form the category key, the rest the series
// key. With ViewEnumCols 0, 1, 2 and ViewEnumCatPos 1, the cells 2020, Q1, East give "2020_Q1" and
// "East". The index builder uses the same split, so labels and lookup agree.
void CSummaryMod::GraphRowKeys(const TStringList* row, AnsiString& category, AnsiString& series) const {
    category = series = AnsiString();
    for (size_t k = 0; k < ViewEnumCols.size(); ++k) {
        AnsiString& key = static_cast<int>(k) <= ViewEnumCatPos ? category : series;
        JoinKey(key, CellAt(row, ViewEnumCols[k]));
    }
}

namespace {
// The category labels of the chart's rows without view key lists.
void PlainCategoryLabels(CCapInfoList* caps, CStringsList* rows, int category, TStringList* list) {
    std::vector<int> leading;
    for (int i = 0; i < category; ++i)
        if (caps->Get(i)->Viewpoint) leading.push_back(i);
    // The viewpoints before the category prefix the label only if their joined text varies between
    // rows: a constant 2020 leaves "Q1", a changing year gives "2020_Q1".
    bool same = true;
    if (!leading.empty() && rows->Count() > 0) {
        const AnsiString first = PlainJoin(rows->Get(0), leading);
        for (int r = 1; r < rows->Count() && same; ++r) same = PlainJoin(rows->Get(r), leading) == first;
    }
    std::vector<int> columns = same ? std::vector<int>() : leading;
    columns.push_back(category);
    for (int r = 0; r < rows->Count(); ++r) {
        const AnsiString label = PlainJoin(rows->Get(r), columns);
        if (r == 0 || list->Strings(list->Count() - 1) != label) list->Add(label);
    }
}
}  // namespace

int CSummaryMod::GetViewStrings(TStringList* list) {
    if (!list) return 0;
    if (ExchRowCol) {
        // The flag is cleared during the call because GetSumStrings would otherwise call back here
        // without end.
        ExchRowCol = false;
        const int n = GetSumStrings(list);
        ExchRowCol = true;
        return n;
    }
    list->Clear();
    CCapInfoList* caps = GetGraphCaps();
    CStringsList* rows = GetGraphDst();
    if (!caps || !rows) return 0;
    if (GraphIdx[0] < 0 || GraphIdx[0] >= caps->Count()) {
        // Without a category, a chart that has rows gets one empty label.
        if (rows->Count() > 0) list->Add(AnsiString());
    } else if (ViewEnumList.Count() == 2) {
        list->AddStrings(*ViewEnumList.Get(1));
    } else {
        PlainCategoryLabels(caps, rows, GraphIdx[0], list);
    }
    return list->Count();
}

int CSummaryMod::GetSumStrings(TStringList* list) {
    if (!list) return 0;
    if (ExchRowCol) {
        // The series labels still fix the value columns the values are read from.
        TStringList series;
        ExchRowCol = false;
        GetSumStrings(&series);
        const int n = GetViewStrings(list);
        ExchRowCol = true;
        return n;
    }
    list->Clear();
    GraphSumCols.clear();
    GraphSumNum = 0;
    graphIndex_.valid = false;
    CCapInfoList* caps = GetGraphCaps();
    const int left = GraphIdx[1];
    if (!caps || left < 0 || left >= caps->Count()) return 0;
    std::vector<AnsiString> labels;
    std::vector<const TStringList*> headerRows;
    for (int i = left; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        if (cap->Viewpoint) break;
        if (IsDerivedCap(cap)) continue;
        // Unless Hukusuu is set, only blocks of the first column's parent join it. A first column
        // without Origin therefore stays alone, since SameBlock needs a parent.
        if (!GraphSumCols.empty() && !Hukusuu && !SameBlock(caps->Get(GraphSumCols.front()), cap)) continue;
        GraphSumCols.push_back(i);
        if (cap->RowNames && cap->RowNames->Count() >= 2) {
            const AnsiString last = cap->RowNames->Strings(cap->RowNames->Count() - 1);
            // A last header row that just repeats the column name says nothing about the block, so
            // the label starts empty and may be filled from the header rows above.
            labels.push_back(last != cap->Name ? last : AnsiString());
            headerRows.push_back(cap->RowNames.get());
        } else {
            labels.push_back(cap->Name);
            headerRows.push_back(nullptr);
        }
    }
    auto anyEqual = [&labels]() {
        for (size_t a = 0; a < labels.size(); ++a)
            for (size_t b = a + 1; b < labels.size(); ++b)
                if (labels[a] == labels[b]) return true;
        return false;
    };
    // Each pass puts the next higher header row in front of all labels that have one, until they
    // differ or none can grow. Header rows East/2020/Sales and West/2020/Sales, both named Sales,
    // start empty, become "2020" twice, then "East_2020" and "West_2020".
    for (int pass = 1; anyEqual(); ++pass) {
        bool changed = false;
        for (size_t k = 0; k < labels.size(); ++k) {
            const TStringList* names = headerRows[k];
            if (!names || names->Count() <= pass) continue;
            const AnsiString name = names->Strings(names->Count() - pass - 1);
            labels[k] = labels[k].IsEmpty() ? name : name + "_" + labels[k];
            changed = true;
        }
        if (!changed) break;
    }
    GraphSumNum = static_cast<int>(labels.size());
    if (ViewEnumList.Count() == 2) {
        const TStringList* keys = ViewEnumList.Get(0);
        for (int s = 0; s < keys->Count(); ++s) {
            const AnsiString& key = keys->Strings(s);
            if (labels.size() < 2) {
                // A lone series without a key of its own (one key viewpoint, the category) is named by its
                // value column, as a key-less series of several value columns is: an empty name would leave
                // the legend entry, and the category of the transposed chart, without a label.
                list->Add(key.IsEmpty() && !labels.empty() ? labels.front() : key);
                continue;
            }
            // All value columns of one key come before the next key: keys East, West with labels
            // Qty, Amt make series 3 "West_Amt". GraphRow undoes this with 3 / 2 = 1 and 3 % 2 =
            // 1, so both must keep the same order.
            for (const AnsiString& label : labels) list->Add(key.IsEmpty() ? label : key + "_" + label);
        }
    } else {
        for (const AnsiString& label : labels) list->Add(label);
    }
    return list->Count();
}

AnsiString CSummaryMod::GetGraphTitle() {
    CCapInfoList* caps = GetGraphCaps();
    if (!caps || GraphIdx[0] < 0 || GraphIdx[0] >= caps->Count()) return AnsiString();
    return HeadingPart(caps->Get(GraphIdx[0])->Name);
}

AnsiString CSummaryMod::GetAxisTitleComm(int index) {
    CCapInfoList* caps = GetGraphCaps();
    if (!caps || index < 0 || index >= caps->Count()) return AnsiString();
    AnsiString title = HeadingPart(caps->Get(index)->Name);
    const std::string& text = title.str();
    const size_t hash = text.rfind('#');
    // A number suffix is cut off, so "Sales#2" becomes "Sales". A '#' at the very start stays, as
    // cutting there would leave no title.
    if (hash != std::string::npos && hash > 0 &&
        std::all_of(text.begin() + hash + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        title = AnsiString(text.substr(0, hash).c_str());
    if (FlagRatio && !title.IsEmpty()) title = title + "の比率";
    return title;
}

AnsiString CSummaryMod::GetBottomAxisTitle() {
    CCapInfoList* caps = GetGraphCaps();
    const int index = GraphIdx[2];
    if (!caps || index < 0 || index >= caps->Count()) return AnsiString();
    const CCapInfo* cap = caps->Get(index);
    // In the exchanged chart the title names the summary method instead of the column. The table
    // is indexed by the SumMethod result, so its order must match those codes; a result outside 0
    // to 5 gives no title.
    if (!ExchRowCol) return HeadingPart(cap->Name);
    if (cap->Viewpoint) return AnsiString();
    static const char* const kMethods[] = {"件数", "最小", "最大", "範囲", "合計", "平均"};
    const int method = SumMethod(cap->SumType);
    return method >= 0 && method <= 5 ? AnsiString(kMethods[method]) : AnsiString();
}

// The index refers to Caps itself, not to the list GetGraphCaps selects. Outside that list the
// plain number text is returned, without the caption's format or CookedStr_a.
AnsiString CSummaryMod::FormatSumValComm(double x, int index) {
    if (!Caps || index < 0 || index >= Caps->Count()) return FloatToStr(x);
    const CCapInfo* cap = Caps->Get(index);
    return cap->CookedStr_a(cap->Format.IsEmpty() ? FloatToStr(x) : FormatFloat(cap->Format, x));
}
