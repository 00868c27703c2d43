// True when two column descriptors hold the same stored settings, sub-columns included: what a descriptor
// read from a record must hold again after it was written and read back. The run-time fields (cell and
// list positions, origin, row names, mixed-view members) are not stored and not compared.
#pragma once
#include "folders/columns/CapInfo.h"

inline bool SameItems(const TStringList* a, const TStringList* b) {
    if (!a || !b) return !a == !b;
    if (a->Count() != b->Count()) return false;
    for (int i = 0; i < a->Count(); ++i)
        if ((*a)[i] != (*b)[i]) return false;
    return true;
}

inline bool SameStored(const CCapInfo& a, const CCapInfo& b);

inline bool SameColumns(const CCapInfoList* a, const CCapInfoList* b) {
    if (!a || !b) return !a == !b;
    if (a->Count() != b->Count()) return false;
    for (int i = 0; i < a->Count(); ++i)
        if (!SameStored(*a->Get(i), *b->Get(i))) return false;
    return true;
}

inline bool SameBands(const CObjList<CBorderInfo>* a, const CObjList<CBorderInfo>* b) {
    if (!a || !b) return !a == !b;
    if (a->Count() != b->Count()) return false;
    for (int i = 0; i < a->Count(); ++i) {
        const CBorderInfo &x = *a->Get(i), &y = *b->Get(i);
        if (x.HasBgColor != y.HasBgColor || x.BgColor != y.BgColor || x.FontColor != y.FontColor ||
            !(x.Start == y.Start || (x.Start != x.Start && y.Start != y.Start)))
            return false;
    }
    return true;
}

inline bool SameStored(const CCapInfo& a, const CCapInfo& b) {
    return a.Name == b.Name && a.DbName == b.DbName && a.Type == b.Type && a.SrcType == b.SrcType &&
           a.Width == b.Width && a.Ditto == b.Ditto && a.DittoMark == b.DittoMark && a.Align == b.Align &&
           a.ReservedA == b.ReservedA && a.SortAsc == b.SortAsc && a.Visible == b.Visible && a.Ruled == b.Ruled &&
           a.Editable == b.Editable && a.SortOrder == b.SortOrder && a.CardLeft == b.CardLeft &&
           a.CardTop == b.CardTop && a.CardWidth == b.CardWidth && a.CardHeight == b.CardHeight &&
           a.CardNewLine == b.CardNewLine && a.CardWordWrap == b.CardWordWrap && a.CardFont == b.CardFont &&
           a.CardLabel == b.CardLabel && a.CardColor == b.CardColor && a.Viewpoint == b.Viewpoint &&
           a.ReservedB == b.ReservedB && a.SumType == b.SumType && a.Format == b.Format && a.Flags == b.Flags &&
           a.Flags2 == b.Flags2 && a.UpMark == b.UpMark && a.DownMark == b.DownMark &&
           a.CompareWith == b.CompareWith && a.Formula == b.Formula && a.ColDefFlags == b.ColDefFlags &&
           a.ColDefText1 == b.ColDefText1 && a.ColDefText2 == b.ColDefText2 && SameItems(a.SumNames.get(), b.SumNames.get()) &&
           a.BandJudge == b.BandJudge && SameBands(a.Bands.get(), b.Bands.get()) && a.Decimals == b.Decimals &&
           a.CardAnchorX == b.CardAnchorX && a.CardAnchorY == b.CardAnchorY && a.BgColor == b.BgColor &&
           a.FontColor == b.FontColor && a.CardLabelColor == b.CardLabelColor && a.NonNumMark == b.NonNumMark &&
           a.ReservedC == b.ReservedC && SameColumns(a.SubCaps.get(), b.SubCaps.get());
}
