// What the summary card reads and writes of a column descriptor, reached through functions: the
// descriptor's header brings the model's font type, which never meets the window layer's in one file.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;

namespace SumCardCaps {
// The card settings of a descriptor.
struct TCardPlace {
    int Left = -1, Top = -1;   // Top negative: not placed yet
    int Width = 64, Height = -1;  // Height negative: the box's own height
    bool NewLine = true, WordWrap = true, Label = true, Border = false;
};
TCardPlace PlaceOf(const CCapInfo* cap);
// Stores left, top and width as the descriptor's card place; the number of values that changed.
int StorePlace(CCapInfo* cap, int left, int top, int width);
bool IsViewpoint(const CCapInfo* cap);
// The position of the descriptor's cell in a row.
int CellIndex(const CCapInfo* cap);
// The descriptor that formats a cell: in the mixed view the one the cell's object names, else cap.
CCapInfo* FormatOf(CCapInfo* cap, const void* cellObject);
// Whether any descriptor of list carries a sort order.
bool AnySorted(const CCapInfoList* list);
// Puts the descriptors of copy into own's places and own's into copy's, position by position.
void ExchangeEntries(CCapInfoList* own, CCapInfoList* copy);
// A new owning list of copies of list's descriptors.
CCapInfoList* CopyList(const CCapInfoList* list);
void FreeList(CCapInfoList* list);
}  // namespace SumCardCaps
