// What the condition windows read of column descriptors, through functions: the descriptor's header brings
// the model's font type, which never meets the window layer's in one file.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;

namespace CondCaps {
// The stored name "table.column" and the display name.
AnsiString DbName(const CCapInfo* cap);
AnsiString Name(const CCapInfo* cap);
// A value typed or shown in the column, in its stored form.
AnsiString UnCooked(const CCapInfo* cap, const AnsiString& text);
// The table part and the column part of a stored name.
AnsiString TablePart(const AnsiString& name);
AnsiString ColumnPart(const AnsiString& name);
// The descriptor at index of a list (null outside it), and the list's length.
CCapInfo* At(const CCapInfoList* caps, int index);
int Count(const CCapInfoList* caps);
// The comparison that a result grid's cell makes: "table.column = 'value'" for the record list of a folder,
// "__集計表__.name = 'value'" for a summary; the value in stored form, quoted the one way.
AnsiString CellCondition(const CCapInfoList* caps, const CCapInfo* cap, const AnsiString& cellText);
}  // namespace CondCaps
