// The sort keys of the main view: the list's keys taken from the captions' sort priorities, the rows
// sorted by them, and the summary's keys that follow them. Kept apart from the window code, whose window
// layer has a font type of its own that never meets the descriptor's.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class CStringsList;

// Fills keys (a list that does not own its items) from caps: every caption with a sort priority above 0,
// before the first key of a higher priority (equal priorities keep caption order), its reversed mark
// cleared so that its column's direction applies.
void FillSortCaps(CCapInfoList* keys, CCapInfoList* caps);
// Sorts rows (cells in caps order) by keys in order: the first key that tells two rows apart decides.
void SortResultRows(CStringsList* rows, CCapInfoList* keys, CCapInfoList* caps);
// The summary's keys: its displayed captions with a priority, as FillSortCaps orders them, then every
// viewpoint without one once for each list key on its column.
void FillSumSortCaps(CCapInfoList* sumKeys, CCapInfoList* dispCaps, CCapInfoList* listKeys);
// The sort keys as the status bar tells them: "ソート: " and, for each key, its name (the first heading
// row, further ones in "[" "]") with "△" for ascending in effect or "▽" for descending; two blanks
// between keys. Empty without keys.
AnsiString SortKeyText(CCapInfoList* keys);
// The mark of cap among keys as the status bar shows it ("△" or "▽"); empty when cap is no key.
AnsiString SortMark(CCapInfoList* keys, const CCapInfo* cap);
