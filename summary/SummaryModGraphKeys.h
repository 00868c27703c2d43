// Small caption and key helpers shared by the chart data, the filters, the change classes and the what-if
// editing: the caption tests they read (viewpoint ordinals, formula, derived and numeric columns, blocks of
// one column), a row's cell, and the "_" join of key texts.
#pragma once
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

namespace sumgraph {

// Caption index of the n-th viewpoint caption (from 0), or -1.
inline int NthViewpoint(const CCapInfoList* caps, int n) {
    if (!caps || n < 0) return -1;
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->Viewpoint && n-- == 0) return i;
    return -1;
}

// A formula column of the summary.
inline bool IsFormulaCap(const CCapInfo* cap) { return (cap->Flags & CCapInfo::FlagSumExtension) != 0; }

// A derived column without accumulator (the add-on columns of cross and plural summaries).
inline bool IsDerivedCap(const CCapInfo* cap) { return (cap->Flags & CCapInfo::FlagDerived) != 0; }

// A count (own or frozen) or an integer or real column.
inline bool IsNumericCap(const CCapInfo* cap) {
    return cap->SumType == 0 || cap->SumType == -10000 || cap->Type == CCapInfo::TypeInteger ||
           cap->Type == CCapInfo::TypeReal;
}

// Both captions are blocks of one column: they have the same parent.
inline bool SameBlock(const CCapInfo* a, const CCapInfo* b) { return a->Origin && a->Origin == b->Origin; }

// Cell i of a row, empty when the row has none.
inline AnsiString CellAt(const TStringList* row, int i) {
    return row && i >= 0 && i < row->Count() ? row->Strings(i) : AnsiString();
}

// Appends text to key after "_", or takes it alone while key is empty.
inline void JoinKey(AnsiString& key, const AnsiString& text) {
    if (key.IsEmpty())
        key = text;
    else
        key = key + "_" + text;
}

// The row's texts at columns with "_" between every two, empty ones included.
inline AnsiString PlainJoin(const TStringList* row, const std::vector<int>& columns) {
    AnsiString out;
    for (size_t k = 0; k < columns.size(); ++k) out = k == 0 ? CellAt(row, columns[k]) : out + "_" + CellAt(row, columns[k]);
    return out;
}

// The heading without a leading block name: the text after the first "\r\n", or the whole heading.
inline AnsiString HeadingPart(const AnsiString& heading) {
    const size_t at = heading.str().find("\r\n");
    return at == std::string::npos ? heading : AnsiString(heading.str().substr(at + 2).c_str());
}

}  // namespace sumgraph
