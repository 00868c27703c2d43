// The list's selection across a refill in place: the record-id keys of the rows marked as selected, and
// the marks put back on the rows that show the same records afterwards.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

class TFormMain;

// The record-id keys of the list rows marked as selected; empty off the list tab or without ids.
std::vector<AnsiString> SelectedRecordKeys(TFormMain& form);
// Marks the list rows of the records keyed (no other row), the current cell on the first; nothing changes
// when none of them is listed any more.
void SelectRecordKeys(TFormMain& form, const std::vector<AnsiString>& keys);
