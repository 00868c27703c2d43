// Column lists and fields for the display-format editor's tests, made and read where the descriptor's
// header may be seen.
#pragma once
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfoList;

// A list of shown columns; names ending in "__REC__ID__" are hidden.
std::unique_ptr<CCapInfoList> MakeDisplayList(const std::vector<const char*>& dbNames);
// The stored names of a list in order.
std::vector<AnsiString> StoredNames(const CCapInfoList* list);
AnsiString HeadingAt(const CCapInfoList* list, int index);
bool ShownAt(const CCapInfoList* list, int index);
// Marks column index a shown summary column (heading heading) of a summary list.
void SetHeading(CCapInfoList* list, int index, const char* heading);
