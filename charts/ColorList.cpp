// CColorList: the colour list, its style text and the default palette.
#include "charts/ColorList.h"

#include <cstdlib>

#include "charts/ChartPalette.h"
#include "rtl/CFormat.h"

// Keeps a cyclic colour list and turns it into a comma-ended text of its differences from a base
// list, and back. Since an empty piece leaves its entry alone, the list must already hold the
// base's colours (TakeBase) for the text to restore it.
TColor CColorList::At(int k) const { return ChartPalette::At(Items, k); }

void CColorList::FromStr(const AnsiString& text) {
    const char* p = text.c_str();
    const char* end = p + text.Length();
    int n = 0;
    while (p < end) {
        const char* comma = p;
        while (comma < end && *comma != ',') ++comma;
        if (comma == end) break;  // a piece without its comma is ignored
        const AnsiString piece(p, int(comma - p));
        if (!piece.IsEmpty() && n < Count()) {
            char* stop = nullptr;
            const unsigned long v = std::strtoul(piece.c_str(), &stop, 16);
            // strtoul itself would accept a leading sign or blank, so these are refused first; the
            // index is 1-based.
            if (stop && *stop == '\0' && piece[1] != '-' && piece[1] != '+' && piece[1] != ' ')
                Items[n] = static_cast<TColor>(static_cast<uint32_t>(v));
        }
        // Skipped pieces count too: ",80," leaves entry 0 and sets entry 1 to 0x80.
        ++n;
        p = comma + 1;
    }
}

AnsiString CColorList::ToStr(const CColorList& base) const {
    AnsiString text;
    for (int j = 0; j < base.Count(); ++j) {
        const TColor c = At(j);
        if (Items.empty() || c == base.Items[j]) text += ",";
        else text += CFormat("%x,", static_cast<unsigned>(c));
    }
    return text;
}

void CColorList::TakeBase(const CColorList& base) {
    for (int i = 0; i < Count() && i < base.Count(); ++i) Items[i] = base.Items[i];
}

void SetDefaultColors(CColorList& list) { list.Items = ChartPalette::Defaults(); }

TColor GraphColor(int i) { return ChartPalette::At(ChartPalette::Defaults(), i); }
