// Fuzzes the card layout text and the grid text of card grids. Layout lines: any line reads without
// fault, its positions, sizes, show mode and body are read without fault, and a text frame's text
// exchanged into the line reads back. Grid text: any text reads into
// columns and rows, and the text written from them reads back to the same captions, widths and rows and
// is stable from its first writing on (texts without NUL bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LoneLeadByte.h"
#include "cards/core/CardLayoutText.h"
#include "cards/core/QvGridText.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "recfile/values/CardLayoutLine.h"
#include "rtl/StringList.h"

namespace {
void Layout(const AnsiString& line) {
    TCardLayoutLine read;
    if (!ReadCardLayoutLine(line, read)) return;
    for (int i = 0; i < static_cast<int>(read.Fields.size()) + 1; ++i) {
        read.Coordinate(i, 0);
        read.Number(i, 0);
    }
    read.ShowMode();
    CardBodyOfFlags(read.Flags);
    TCMShowMode coded = cmText;
    TQvBalloon::TBody body = TQvBalloon::bdRoundRect;
    CardModeOfKindCode((read.Flags >> 8) & 15, coded, body);
    AnsiString exchanged;
    if (line.str().find('\0') == std::string::npos && ExchCardLineText(line, read.Text, exchanged)) {
        TCardLayoutLine again;
        if (!ReadCardLayoutLine(exchanged, again) || again.Text != read.Text) std::abort();
    }
}

// The captions, widths and rows a grid text reads to.
struct Grid {
    CCapInfoList caps;
    CStringsList rows;
    explicit Grid(const AnsiString& text) { ReadGridText(text, caps, rows); }
    AnsiString Text() const { return WriteGridText(caps, rows); }
};

// Whether the grid holds only what its text can carry: no item ending in a lone lead byte and no lone CR
// inside a row (the writing changes both).
bool Carried(const Grid& g) {
    for (int i = 0; i < g.caps.Count(); ++i)
        if (EndsInLoneLeadByte(g.caps.Get(i)->Name)) return false;
    for (int r = 0; r < g.rows.Count(); ++r) {
        const TStringList* row = g.rows.Get(r);
        for (int c = 0; row && c < row->Count(); ++c)
            if (EndsInLoneLeadByte((*row)[c]) || (*row)[c].str().find('\r') != std::string::npos) return false;
    }
    return true;
}

bool SameGrid(const Grid& a, const Grid& b) {
    if (a.caps.Count() != b.caps.Count() || a.rows.Count() != b.rows.Count()) return false;
    for (int i = 0; i < a.caps.Count(); ++i)
        if (a.caps.Get(i)->Name != b.caps.Get(i)->Name || a.caps.Get(i)->Width != b.caps.Get(i)->Width) return false;
    for (int r = 0; r < a.rows.Count(); ++r) {
        const TStringList *x = a.rows.Get(r), *y = b.rows.Get(r);
        if (!x || !y) {
            if ((x && x->Count()) || (y && y->Count())) return false;
            continue;
        }
        if (x->Count() != y->Count()) return false;
        for (int c = 0; c < x->Count(); ++c)
            if ((*x)[c] != (*y)[c]) return false;
    }
    return true;
}

void GridRoundTrip(const AnsiString& text) {
    const Grid read(text);
    const AnsiString first = read.Text();
    // The lines are written with the C formatter, which ends a text at a NUL byte (no window puts one in).
    if (text.str().find('\0') != std::string::npos) return;
    // The grid written and read back holds the captions, widths and rows that were read, and the text is
    // stable from its first writing on.
    const Grid back(first);
    if (Carried(read) && !SameGrid(read, back)) std::abort();
    if (back.Text() != first) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString text(std::string(reinterpret_cast<const char*>(data), size));
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count() && i < 64; ++i) Layout(lines[i]);
    GridRoundTrip(text);
    return 0;
}
