// CSummaryMod derived columns of a cross table: a subtotal column in front of the columns of an aggregate
// that asks for one, and the separate mark, difference and ratio columns behind a crossed column that
// shows its additional information apart; and the captions those columns are made from.
#include <vector>

#include "summary/CroCap.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"

namespace {
// Cleared on each made caption along with its Formula, so that it does not pass for a formula
// column.
constexpr uint32_t kFormulaBits = CCapInfo::FlagExtension | CCapInfo::FlagSumExtension;

// Stored kinds of the derived captions: the derived method minus 10000.
constexpr int kKindMark = -9990;
// Adding 10000 gives back the derived method: -9989 is 11, the ratio 12 and the subtotal 13.
constexpr int kKindDifference = -9989;
constexpr int kKindRatio = -9988;
constexpr int kKindSubtotal = -9987;

bool HasCrLf(const AnsiString& text) { return text.str().find("\r\n") != std::string::npos; }

// A cross column copied from a made caption; header rows that named the made caption name the copy.
CCroCap* CopyMade(const CCapInfo* made) {
    // The callers delete made right after this, so a header row still pointing at it would dangle.
    // That is why such objects are turned to the copy.
    auto* copy = new CCroCap(made);
    if (copy->RowNames)
        for (int k = 0; k < copy->RowNames->Count(); ++k)
            if (copy->RowNames->Objects(k) == made) copy->RowNames->SetObject(k, copy);
    return copy;
}
}  // namespace

std::function<int(const AnsiString& text)> CSummaryMod::DefaultMeasureText;

int CSummaryMod::TextWidth(const AnsiString& text) const {
    const auto& measure = MeasureText ? MeasureText : DefaultMeasureText;
    // Without a measuring function each unit of Length counts 12 and no margin is added; with one,
    // the width of "AA" is the margin.
    if (!measure) return text.Length() * 12;
    return measure(text) + measure("AA");
}

// The caller owns the returned caption. A header of 売上, 東京, 1月 is cut to its first row and becomes
// 売上, 小計.
CCapInfo* CSummaryMod::MkSubTotalCap(CCapInfo* cap) {
    if (!cap) return nullptr;
    CCapInfo* copy = cap->Clone();
    if (cap->RowNames && cap->RowNames->Count() >= 1 && copy->RowNames) {
        while (copy->RowNames->Count() > 1) copy->RowNames->Delete(1);
        copy->RowNames->AddObject("小計", copy);
    }
    copy->Name = cap->Origin ? cap->Origin->Name + "\r\n小計" : AnsiString("小計");
    copy->Flags &= ~(kFormulaBits | CCapInfo::FlagDerived | CCapInfo::FlagSubtotal);
    copy->Flags |= CCapInfo::FlagDerived | CCapInfo::FlagSubtotal;
    copy->SumType = kKindSubtotal;
    copy->Formula = AnsiString();
    // No summary cell feeds this caption; AdjustCroCaps later gives its copy a position in the
    // cross table.
    copy->DstIndex = -1;
    if (copy->SumNames) copy->SumNames->Clear();
    return copy;
}

// Returns null unless the flags of cap ask for this kind; the mark also needs a difference or a
// ratio to go with. The caller owns the result.
CCapInfo* CSummaryMod::MkSlaveCap(CCapInfo* cap, int kind) {
    if (!cap) return nullptr;
    const uint32_t f = cap->Flags;
    AnsiString heading;
    int width = 0, align = 0, stored = 0;
    switch (kind) {
    case 0:
        if (!(f & CCapInfo::FlagUpDownMark) || !(f & (CCapInfo::FlagDifference | CCapInfo::FlagRatio))) return nullptr;
        heading = "増減";
        width = TextWidth(heading);
        align = 1;
        stored = kKindMark;
        break;
    case 1:
        if (!(f & CCapInfo::FlagDifference)) return nullptr;
        heading = "差分";
        // Integer arithmetic, multiplied first: a width of 81 gives 243 / 4 = 60.
        width = cap->Width * 3 / 4;
        align = cap->Align;
        stored = kKindDifference;
        break;
    case 2:
        if (!(f & CCapInfo::FlagRatio)) return nullptr;
        heading = (f & CCapInfo::FlagPercent) ? "比率(%)" : "比率";
        width = TextWidth(heading);
        align = 2;
        stored = kKindRatio;
        break;
    default: return nullptr;
    }
    CCapInfo* copy = cap->Clone();
    // The header rows of cap would name the wrong column; AdjustCroCaps builds new ones on the
    // copy.
    copy->RowNames.reset();
    // The leading line break keeps the word on the second line beside a two-line heading.
    copy->Name = HasCrLf(cap->Name) ? "\r\n" + heading : heading;
    copy->Flags &= ~(kFormulaBits | CCapInfo::FlagDerived);
    copy->Flags |= CCapInfo::FlagDerived;
    copy->SumType = stored;
    copy->Formula = AnsiString();
    copy->DstIndex = -1;
    copy->Align = align;
    copy->Width = width;
    if (copy->SumNames) copy->SumNames->Clear();
    return copy;
}

// Derived columns of an earlier run are deleted and made afresh, so repeated calls do not pile
// them up. The new order is gathered in kept while CrossCaps keeps its positions, which the loop
// and GetColSpan count by.
void CSummaryMod::AdjustCroCaps() {
    std::vector<CCroCap*> kept;
    int subtotalEnd = 0;
    for (int i = 0; i < CrossCaps.Count(); ++i) {
        CCroCap* cap = CrossCaps.Get(i);
        if (sumgraph::IsDerivedCap(cap) && !cap->Viewpoint) {
            delete cap;
            CrossCaps.SetItem(i, nullptr);
            continue;
        }
        if (cap->Viewpoint) {
            kept.push_back(cap);
            continue;
        }
        // MkCroCapsSub is started with sequence 1 for each aggregate, so index 1 marks its first
        // combination. With a span of 6 at column 2, subtotalEnd is 8 and columns 3 to 7 open no
        // further subtotal.
        if (i >= subtotalEnd && (cap->Flags & CCapInfo::FlagSubtotal) && cap->SumNameIndex == 1) {
            CCapInfo* made = MkSubTotalCap(cap);
            kept.push_back(CopyMade(made));
            delete made;
            subtotalEnd = i + CrossCaps.GetColSpan(i, 0);
        }
        kept.push_back(cap);
        if (cap->SumNameIndex > 0 && (cap->Flags & CCapInfo::FlagAddOnColumn)) {
            for (int kind = 0; kind <= 2; ++kind) {
                CCapInfo* made = MkSlaveCap(cap, kind);
                if (!made) continue;
                CCroCap* copy = CopyMade(made);
                if (cap->RowNames && cap->RowNames->Count() > 0) {
                    AnsiString heading = made->Name;
                    // SubString counts from 1, so starting at 3 drops the two line-break
                    // characters.
                    if (HasCrLf(heading)) heading = heading.SubString(3, heading.Length() - 2);
                    copy->RowNames = std::make_unique<TStringList>();
                    copy->RowNames->Assign(*cap->RowNames);
                    // The last header row gives way to the word: 売上, 東京 becomes 売上, 差分.
                    copy->RowNames->Put(copy->RowNames->Count() - 1, heading);
                    copy->RowNames->SetObject(copy->RowNames->Count() - 1, copy);
                }
                kept.push_back(copy);
                delete made;
            }
        }
    }
    // Drops only the pointers; the columns live on in kept and are added back below.
    CrossCaps.TList::Clear();
    for (CCroCap* cap : kept) {
        const int index = CrossCaps.Add(cap);
        cap->CellIndex = index;
        // Must come before DstIndex is overwritten, as it saves the position the column came with,
        // -1 for one made here.
        cap->SrcIndex = cap->DstIndex;
        cap->DstIndex = index;
    }
}

void CSummaryMod::ChangeCroCaps(TObject* sender) {
    // Runs before the handler, so that it sees the derived columns and the final indexes.
    AdjustCroCaps();
    if (OnChangeCaps) OnChangeCaps(sender);
}
