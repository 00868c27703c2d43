// What the card window reads and writes of a column descriptor, as plain values: the descriptor's header
// brings the model's font type, which never meets the window layer's in one source file, so the card
// reaches descriptors only through these functions.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"

class CCapInfo;
class CCapInfoList;

// The card fields of a descriptor and the few others the card reads.
struct TCardCapFields {
    AnsiString Name;    // display name: the caption
    AnsiString DbName;  // stored table.column name
    int CellIndex = -1; // the value's position in a record row; -1 none
    int LinkIndex = -1; // a candidate column: the position of its column in the edited record; -1 none
    bool Editable = true;
    int Align = 0;      // 0 left, 1 centred, 2 right
    int Width = 64;     // display width
    int CardLeft = -1, CardTop = -1, CardWidth = -1, CardHeight = -1;
    bool CardNewLine = true;
    bool CardWordWrap = true;
    AnsiString CardFont;  // font string (comma text); empty: the card's own font
    bool CardLabel = true;
    TColor CardColor = clWindow;
    TColor CardLabelColor = clWindowText;
    uint32_t Flags = 0;
    int AnchorX = 0, AnchorY = 0;  // balloon point
};

namespace CardCap {
// Flag bits the card reads.
constexpr uint32_t Comma = 0x1;
constexpr uint32_t Border = 0x80;
constexpr uint32_t KindMask = 0xF00;
constexpr uint32_t Hidden = 0x200000;
constexpr uint32_t Document = 0x1000000;

TCardCapFields Read(const CCapInfo* cap);
// Stores the card fields (card place and size, font, caption, colours, alignment, balloon point and the
// flag bits of fields.Flags) into cap; the other fields stay.
void WriteCard(CCapInfo* cap, const TCardCapFields& fields);
// The display form of a stored value, and the stored form of an edited display text.
AnsiString Cooked(const CCapInfo* cap, const AnsiString& value);
AnsiString UnCooked(const CCapInfo* cap, const AnsiString& text);
// A new owning list of clones of list's descriptors.
CCapInfoList* CloneList(const CCapInfoList* list);
// Exchanges the descriptors of a and b position by position (as far as both reach).
void ExchangeItems(CCapInfoList* a, CCapInfoList* b);
// The descriptor of a name: a name with a table part by stored name, a plain name by column part, then by
// display name; null when none.
CCapInfo* Find(const CCapInfoList* list, const AnsiString& name);
}  // namespace CardCap
