// True when two column descriptors hold the same stored settings, sub-columns included: what a descriptor
// read from a record must hold again after it was written and read back. The run-time fields (cell and
// list positions, origin, row names, mixed-view members) are not stored and not compared. Compare with a
// descriptor the writer never saw (a second reading of the same input), so that a writer changing what it
// writes from is caught; only the unset name variants it trims from the end are let pass.
#pragma once
#include "Differs.h"
#include "folders/columns/CapInfo.h"

inline bool SameItems(const TStringList* a, const TStringList* b) {
    if (!a || !b) return !a == !b;
    if (a->Count() != b->Count()) return false;
    for (int i = 0; i < a->Count(); ++i)
        if ((*a)[i] != (*b)[i]) return false;
    return true;
}

// Lists the stream keeps as their lines only: no list and an empty list are written alike.
inline bool SameLines(const TStringList* a, const TStringList* b) {
    static const TStringList none;
    return SameItems(a ? a : &none, b ? b : &none);
}

// Name variants: a variant is set when it holds "1" and a heading; the unset ones at the end name
// nothing and are not written.
inline bool SameNames(const TStringList* a, const TStringList* b) {
    auto setCount = [](const TStringList* l) {
        int n = l ? l->Count() : 0;
        while (n > 0 && !((*l)[n - 1].Length() >= 2 && (*l)[n - 1][1] == '1')) --n;
        return n;
    };
    const int n = setCount(a);
    if (n != setCount(b)) return false;
    for (int i = 0; i < n; ++i)
        if ((*a)[i] != (*b)[i]) return false;
    return true;
}

inline bool SameStored(const CCapInfo& a, const CCapInfo& b);

// Column lists and band lists compare by their entries: the stream writes an empty list as no list (a
// folder's empty list of its own is known only from its settings).
inline bool SameColumns(const CCapInfoList* a, const CCapInfoList* b) {
    const int na = a ? a->Count() : 0, nb = b ? b->Count() : 0;
    if (na != nb) return Differs("column count");
    for (int i = 0; i < na; ++i)
        if (!SameStored(*a->Get(i), *b->Get(i))) return false;
    return true;
}

inline bool SameBands(const CObjList<CBorderInfo>* a, const CObjList<CBorderInfo>* b) {
    const int na = a ? a->Count() : 0, nb = b ? b->Count() : 0;
    if (na != nb) return false;
    for (int i = 0; i < na; ++i) {
        const CBorderInfo &x = *a->Get(i), &y = *b->Get(i);
        if (x.HasBgColor != y.HasBgColor || x.BgColor != y.BgColor || x.FontColor != y.FontColor ||
            !(x.Start == y.Start || (x.Start != x.Start && y.Start != y.Start)))
            return false;
    }
    return true;
}

inline bool SameStored(const CCapInfo& a, const CCapInfo& b) {
    SAME_SETTING(Name);
    SAME_SETTING(DbName);
    SAME_SETTING(Type);
    SAME_SETTING(SrcType);
    SAME_SETTING(Width);
    SAME_SETTING(Ditto);
    SAME_SETTING(DittoMark);
    SAME_SETTING(Align);
    SAME_SETTING(ReservedA);
    SAME_SETTING(SortAsc);
    SAME_SETTING(Visible);
    SAME_SETTING(Ruled);
    SAME_SETTING(Editable);
    SAME_SETTING(SortOrder);
    SAME_SETTING(CardLeft);
    SAME_SETTING(CardTop);
    SAME_SETTING(CardWidth);
    SAME_SETTING(CardHeight);
    SAME_SETTING(CardNewLine);
    SAME_SETTING(CardWordWrap);
    SAME_SETTING(CardFont);
    SAME_SETTING(CardLabel);
    SAME_SETTING(CardColor);
    SAME_SETTING(Viewpoint);
    SAME_SETTING(ReservedB);
    SAME_SETTING(SumType);
    SAME_SETTING(Format);
    SAME_SETTING(Flags);
    SAME_SETTING(Flags2);
    SAME_SETTING(UpMark);
    SAME_SETTING(DownMark);
    SAME_SETTING(CompareWith);
    SAME_SETTING(Formula);
    SAME_SETTING(ColDefFlags);
    SAME_SETTING(ColDefText1);
    SAME_SETTING(ColDefText2);
    SAME_SETTING(BandJudge);
    SAME_SETTING(Decimals);
    SAME_SETTING(CardAnchorX);
    SAME_SETTING(CardAnchorY);
    SAME_SETTING(BgColor);
    SAME_SETTING(FontColor);
    SAME_SETTING(CardLabelColor);
    SAME_SETTING(NonNumMark);
    SAME_SETTING(ReservedC);
    if (!SameNames(a.SumNames.get(), b.SumNames.get())) return Differs("SumNames");
    if (!SameBands(a.Bands.get(), b.Bands.get())) return Differs("Bands");
    return SameColumns(a.SubCaps.get(), b.SubCaps.get());
}
