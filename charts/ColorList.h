// CColorList: one of the chart settings window's colour lists (base, graph, line, line-point and the
// appearance mirror). Entry k of a list means entry k modulo its length. Its style text form is written
// against the base list: "," where the entry equals the base entry, else the colour in lower-case hex and
// ",". No Qt.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"

class CColorList {
public:
    CColorList() = default;  // empty
    int Count() const { return int(Items.size()); }
    // Entry k modulo the length (clBlack for an empty list).
    TColor At(int k) const;
    // Overlays entries from a text cut at ",": the n-th piece that reads as hexadecimal replaces entry n
    // (below the length only); an empty or unreadable piece, and a piece after the last ",", change nothing.
    void FromStr(const AnsiString& text);
    // The style field of this list against base (one piece per base entry).
    AnsiString ToStr(const CColorList& base) const;
    // Takes the base's entries for every index both lists have.
    void TakeBase(const CColorList& base);

    std::vector<TColor> Items;
};

// Empties a list and fills it with the 40 default colours.
void SetDefaultColors(CColorList& list);
// The default palette's colour i modulo 40.
TColor GraphColor(int i);
