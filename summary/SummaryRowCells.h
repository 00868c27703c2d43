// Cells of a summary row (a string list whose strings are the shown texts and whose objects are the value
// lists of the columns), read and written with their bounds checked, and the length-prefixed key piece a
// cell's text adds to a grouping key.
#pragma once
#include <cstdint>
#include <string>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CSumValList;

namespace sumrow {

// The text at pos, empty for no row or a position outside it.
inline const AnsiString& CellAt(const TStringList* row, int pos) {
    static const AnsiString empty;
    return row && pos >= 0 && pos < row->Count() ? row->Strings(pos) : empty;
}

// The value list at slot, or null.
inline CSumValList* ValuesAt(const TStringList* row, int slot) {
    if (!row || slot < 0 || slot >= row->Count()) return nullptr;
    return static_cast<CSumValList*>(row->Objects(slot));
}

// The value list of the row's last column, or null.
inline CSumValList* LastValues(const TStringList* row) {
    if (!row || row->Count() == 0) return nullptr;
    return static_cast<CSumValList*>(row->Objects(row->Count() - 1));
}

// Writes text at column when the row has it.
inline void PutCell(TStringList* row, int column, const AnsiString& text) {
    if (row && column >= 0 && column < row->Count()) row->Put(column, text);
}

// Appends text to key as its length and bytes, so no text can run into the next.
inline void AppendKey(std::string& key, const AnsiString& text) {
    const uint32_t n = static_cast<uint32_t>(text.Length());
    key.append(reinterpret_cast<const char*>(&n), sizeof n);
    key.append(text.data(), static_cast<size_t>(text.Length()));
}

}  // namespace sumrow
