// Fuzzes the card layout text and the grid text of card grids. Layout lines: any line reads without
// fault, positions and sizes stay within the bound, the show mode and body the flags name are known
// ones, and a text frame's text exchanged into the line reads back. Grid text: any text reads into
// columns and rows, and the text written from them is stable from its first writing on (texts without
// NUL bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cards/core/CardLayoutText.h"
#include "cards/core/QvGridText.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "recfile/values/CardLayoutLine.h"
#include "rtl/StringList.h"

namespace {
void Layout(const AnsiString& line) {
    TCardLayoutLine read;
    if (!ReadCardLayoutLine(line, read)) return;
    for (int i = 0; i < static_cast<int>(read.Fields.size()) + 1; ++i) {
        const int c = read.Coordinate(i, 0);
        if (c < -TCardLayoutLine::kMaxCoordinate || c > TCardLayoutLine::kMaxCoordinate) std::abort();
        read.Number(i, 0);
    }
    const TCMShowMode mode = read.ShowMode();
    if (mode < cmText || mode > cmListBox) std::abort();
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

AnsiString GridAgain(const AnsiString& text) {
    CCapInfoList caps;
    CStringsList rows;
    ReadGridText(text, caps, rows);
    return WriteGridText(caps, rows);
}

void Grid(const AnsiString& text) {
    const AnsiString first = GridAgain(text);
    // The lines are written with the C formatter, which ends a text at a NUL byte (no window puts one in).
    if (text.str().find('\0') != std::string::npos) return;
    // A written grid text reads back to what writes the same text: it is stable from its first writing
    // on (that writing may still change what the text could not carry: a lone CR inside a row, an item
    // ending in a lone lead byte).
    if (GridAgain(first) != first) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString text(std::string(reinterpret_cast<const char*>(data), size));
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count() && i < 64; ++i) Layout(lines[i]);
    Grid(text);
    return 0;
}
