// Summary model: plural summaries, the summaries of several folders side by side in one grid: the
// viewpoints once and every aggregate once per folder (a block), the columns of one aggregate together,
// oldest block first. Each further folder closes the current block (its aggregates take no more records)
// and opens a new one; the caption adjustment then lays out the subtotal and derived columns, re-lays the
// rows to match and gives the block columns two header rows (the aggregate over the folder). Also the
// cell text of a row, appending a folder whose captions fit, and the chart's plural flag.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"

namespace {

constexpr int kClosed = 10000;  // subtracted from the kind of a closed block's aggregate
const char* const kLineBreak = "\r\n";

// An aggregate of the newest block: no viewpoint, no derived column, its kind not lowered.
bool IsOpenAggregate(const CCapInfo* cap) { return cap && !cap->Viewpoint && !sumgraph::IsDerivedCap(cap) && cap->SumType >= 0; }

// The heading a caption shows for a block: the parent's name variant for that block, else the default.
AnsiString BlockHeading(const CCapInfo* parent, int block, const AnsiString& fallback) {
    AnsiString variant;
    return parent && parent->GetSumName(variant, block) ? variant : fallback;
}

// Exchanges two cells (texts and objects) and the accumulators at two positions of a row.
void ExchangeColumns(TStringList* row, CSumValList* values, int a, int b) {
    if (a < row->Count() && b < row->Count()) {
        const AnsiString text = row->Strings(a);
        void* object = row->Objects(a);
        row->Put(a, row->Strings(b));
        row->SetObject(a, row->Objects(b));
        row->Put(b, text);
        row->SetObject(b, object);
    }
    if (values && a < values->Count() && b < values->Count()) values->Exchange(a, b);
}

// The lines of a heading, split at its line breaks.
std::vector<AnsiString> HeadingLines(const AnsiString& heading) {
    std::vector<AnsiString> lines;
    const std::string& text = heading.str();
    size_t start = 0;
    for (size_t at; (at = text.find(kLineBreak, start)) != std::string::npos; start = at + 2)
        lines.emplace_back(text.substr(start, at - start));
    lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace

int CSummaryMod::AppendSum(const AnsiString& name) {
    ResetVisible();
    ResetTotal();
    ResetCross();
    ResetMix();
    if (!Caps) return 0;
    Sort();
    Sorted = false;
    if (Caps != PluralCaps) {
        // The first further folder: the captions become block 0 of a plural caption list of their own.
        auto* plural = new CCapInfoList(true);
        plural->ListKind = Caps->ListKind;
        for (int i = 0; i < Caps->Count(); ++i) {
            CCapInfo* cap = Caps->Get(i);
            CCapInfo* copy = cap->Clone();
            copy->Origin = cap;
            copy->DefName = cap->Viewpoint ? kLineBreak + cap->Name : Name + kLineBreak + cap->Name;
            copy->Name = BlockHeading(cap, copy->SumNameIndex, copy->DefName);
            plural->Add(copy);
        }
        delete PluralCaps;
        PluralCaps = plural;
        Caps = PluralCaps;
    }

    // Room for one more column per open aggregate, in the captions and in every row.
    int added = 0;
    for (int i = 0; i < Caps->Count(); ++i) added += IsOpenAggregate(Caps->Get(i)) ? 1 : 0;
    const int oldCount = Caps->Count();
    const int oldColCount = ColCount;
    for (int k = 0; k < added; ++k) Caps->TList::Add(nullptr);
    ColCount = oldColCount + added;
    if (CurDst)
        for (int r = 0; r < CurDst->Count(); ++r) {
            TStringList* row = CurDst->Get(r);
            if (!row) continue;
            while (row->Count() <= oldColCount) row->Add(AnsiString());
            CSumValList* values = static_cast<CSumValList*>(row->Objects(oldColCount));
            row->SetObject(oldColCount, nullptr);
            for (int k = 0; k < added; ++k) row->Add(AnsiString());
            row->SetObject(ColCount, values);
            if (values && values->Count() < ColCount) values->SetCount(ColCount);
        }

    // From the right: each open aggregate gets its new block column behind it and closes; every caption
    // moves right to make room, so an aggregate's blocks stay together.
    int target = oldCount + added - 1;
    for (int i = oldCount - 1; i >= 0; --i) {
        CCapInfo* cap = Caps->Get(i);
        if (IsOpenAggregate(cap)) {
            CCapInfo* next = MkAppendCap(cap, name);
            next->DstIndex = next->CellIndex = target;
            Caps->SetItem(target, next);
            cap->SumType -= kClosed;
            --target;
        }
        if (i != target) {
            Caps->SetItem(target, cap);
            Caps->SetItem(i, nullptr);
            const int from = cap->DstIndex;
            cap->DstIndex = cap->CellIndex = target;
            if (CurDst)
                for (int r = 0; r < CurDst->Count(); ++r)
                    if (TStringList* row = CurDst->Get(r)) ExchangeColumns(row, RowValues(row), from, target);
        }
        --target;
    }
    return AdjustCaps();
}

CCapInfo* CSummaryMod::MkAppendCap(CCapInfo* cap, const AnsiString& name) {
    if (!cap) return nullptr;
    CCapInfo* copy = cap->Clone();
    copy->RowNames.reset();
    copy->SumNameIndex = cap->SumNameIndex + 1;
    copy->DstIndex = -1;
    copy->DefName = cap->DefName;
    const std::string& def = cap->DefName.str();
    const size_t at = def.find(kLineBreak);
    if (at != std::string::npos) copy->DefName = name + AnsiString(def.substr(at));
    copy->Name = BlockHeading(copy->Origin, copy->SumNameIndex, copy->DefName);
    return copy;
}

int CSummaryMod::AdjustCaps() {
    if (!Caps) return 0;
    // Derived columns are made anew.
    for (int i = Caps->Count() - 1; i >= 0; --i)
        if (!Caps->Items(i) || sumgraph::IsDerivedCap(Caps->Get(i))) Caps->Delete(i);

    std::vector<CCapInfo*> made;  // the new caption list; derived captions have column position -1
    int spanEnd = 0;
    for (int i = 0; i < Caps->Count(); ++i) {
        CCapInfo* cap = Caps->Get(i);
        made.push_back(cap);
        if (cap->Viewpoint) continue;
        if (i >= spanEnd && (cap->Flags & CCapInfo::FlagSubtotal) && cap->SumNameIndex == 1) {
            // In front of the aggregate's block-0 column, which stands right before this one.
            made.insert(made.size() >= 2 ? made.end() - 2 : made.begin(), MkSubTotalCap(cap));
            spanEnd = i + Caps->GetColSpan(i - 1, 0);
        }
        if (cap->SumNameIndex > 0 && (cap->Flags & CCapInfo::FlagAddOnColumn))
            for (int kind = 0; kind < 3; ++kind)
                if (CCapInfo* derived = MkSlaveCap(cap, kind)) made.push_back(derived);
    }
    const int count = static_cast<int>(made.size());

    // Re-lay the rows: every column takes the cell and the accumulator of its caption's old position.
    if (CurDst)
        for (int r = 0; r < CurDst->Count(); ++r) {
            TStringList* row = CurDst->Get(r);
            if (!row) continue;
            CSumValList* values = RowValues(row);
            std::vector<std::pair<AnsiString, void*>> cells;
            for (int k = 0; k < row->Count() && k != ColCount; ++k) cells.emplace_back(row->Strings(k), row->Objects(k));
            std::vector<CSumVal*> old;
            if (values)
                for (int k = 0; k < values->Count(); ++k) old.push_back(values->Get(k));
            row->Clear();
            std::vector<CSumVal*> laid(static_cast<size_t>(count), nullptr);
            for (int k = 0; k < count; ++k) {
                const int from = made[static_cast<size_t>(k)]->DstIndex;
                const bool has = from >= 0 && from < static_cast<int>(cells.size());
                row->AddObject(has ? cells[static_cast<size_t>(from)].first : AnsiString(),
                               has ? cells[static_cast<size_t>(from)].second : nullptr);
                if (from >= 0 && from < static_cast<int>(old.size())) {
                    laid[static_cast<size_t>(k)] = old[static_cast<size_t>(from)];
                    old[static_cast<size_t>(from)] = nullptr;
                }
            }
            row->AddObject(AnsiString(), values);
            if (!values) continue;
            for (CSumVal* left : old) delete left;
            values->SetCount(count);
            for (int k = 0; k < count; ++k) values->SetItem(k, laid[static_cast<size_t>(k)]);
        }
    ColCount = count;
    Caps->TList::Clear();
    for (CCapInfo* cap : made) Caps->Add(cap);

    // Renumber; viewpoints and derived columns keep no accumulator, every other column has one.
    ViewIdx.clear();
    for (int k = 0; k < count; ++k) {
        CCapInfo* cap = Caps->Get(k);
        cap->DstIndex = cap->CellIndex = k;
        if (cap->Viewpoint) ViewIdx.push_back(k);
        if (!CurDst) continue;
        const bool keepsNone = cap->Viewpoint || sumgraph::IsDerivedCap(cap);
        for (int r = 0; r < CurDst->Count(); ++r) {
            CSumValList* values = RowValues(CurDst->Get(r));
            if (!values || k >= values->Count()) continue;
            if (keepsNone) {
                delete values->Get(k);
                values->SetItem(k, nullptr);
            } else if (!values->Get(k)) {
                values->SetItem(k, new CSumVal(cap));
            }
        }
    }
    if (Caps != &DispCaps) {
        DispCaps.Clear();
        for (int k = 0; k < count; ++k) DispCaps.Add(Caps->Get(k));
    }

    // Headings: a viewpoint shows its plain heading; a block or derived column shows the definition's
    // heading over its own line (the folder, a name variant, or the derived column's word).
    for (int k = 0; k < count; ++k) {
        CCapInfo* cap = Caps->Get(k);
        if (cap->Viewpoint) {
            const std::string& heading = cap->Name.str();
            const size_t at = heading.find(kLineBreak);
            if (at != std::string::npos)
                cap->Name = AnsiString(heading.substr(at + 2));
            else if (cap->Origin)
                cap->Name = cap->Origin->Name;
            continue;
        }
        if (!cap->Origin || cap->RowNames) continue;
        std::vector<AnsiString> lines = HeadingLines(cap->Name);
        while (lines.size() < 2) lines.emplace_back();
        if (!sumgraph::IsDerivedCap(cap)) std::swap(lines[0], lines[1]);
        auto rows = std::make_unique<TStringList>();
        for (const AnsiString& line : lines) rows->Add(line);
        rows->Put(0, cap->Origin->Name);
        rows->SetObject(0, cap->Origin);
        rows->SetObject(1, cap);
        cap->RowNames = std::move(rows);
    }
    return Caps->Count();
}

bool CSummaryMod::AppendSum_a(const AnsiString& name, CCapInfoList* sumCaps, CCapInfoList* srcCaps) {
    ResetTotal();
    ResetVisible();
    if (!sumCaps || !srcCaps || !AllCaps) return false;
    auto shownViewpoints = [](const CCapInfoList* caps) {
        int n = 0;
        for (int i = 0; i < caps->Count(); ++i) n += caps->Get(i)->Visible && caps->Get(i)->Viewpoint ? 1 : 0;
        return n;
    };
    if (shownViewpoints(AllCaps) < shownViewpoints(sumCaps)) return false;
    int shown = 0;
    for (int i = 0; i < sumCaps->Count(); ++i) {
        CCapInfo* cap = sumCaps->Get(i);
        if (!cap->Visible) continue;
        cap->CellIndex = cap->DstIndex = shown++;
        cap->SrcIndex = srcCaps->GetByDbName(cap->DbName);
    }
    AppendSum(name);
    if (!Caps) return true;

    // The viewpoints and the new block's aggregates read the appended folder's columns.
    int at = 0;
    auto nextShown = [&]() {
        while (at < sumCaps->Count() && !sumCaps->Get(at)->Visible) ++at;
        return at < sumCaps->Count();
    };
    for (int w = 0; w < Caps->Count(); ++w) {
        CCapInfo* cap = Caps->Get(w);
        if (cap->SumType < 0) continue;
        cap->SrcIndex = -1;
        if (!nextShown()) continue;
        if (cap->Viewpoint) {
            while (at < sumCaps->Count() && !sumCaps->Get(at)->Viewpoint) ++at;
            if (at < sumCaps->Count()) cap->SrcIndex = sumCaps->Get(at++)->SrcIndex;
        } else if (!sumCaps->Get(at)->Viewpoint) {
            const CCapInfo* source = sumCaps->Get(at++);
            cap->SrcIndex = source->SrcIndex;
            cap->SumType = source->SumType;
        }
    }
    return true;
}
