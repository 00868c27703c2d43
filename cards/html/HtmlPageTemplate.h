// The fixed parts of an HTML page: the head and foot templates with their two marker lines, the style
// sheet made from the record grid's looks, the region lines, and the title put into a head line.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"

namespace HtmlPage {
typedef std::vector<AnsiString> TLines;

extern const char* const kStartMarker;  // "<!-- ***** Yovk Talvenor HTML Start Kvoy +++++ -->"
extern const char* const kEndMarker;    // "<!-- ***** Yovk Talvenor HTML End Kvoy +++++ -->"

// The looks of the record grid that the style sheet takes.
struct TGridLooks {
    AnsiString FontName = "ＭＳ Ｐゴシック";
    int FontPx = 12;                   // absolute font height in pixels
    TColor Color = clWindow;
    TColor FixedColor = clBtnFace;
    TColor StripeColor = clWindow;
};

// "rgb(r,g,b)" of a colour, system colours resolved.
AnsiString CssRgb(TColor color);
// The 8 head lines, the start marker last; the 4 foot lines, the end marker first.
TLines HeadLines();
TLines FootLines();
// The style sheet (30 lines) with the grid's font and colours and the border colour.
TLines StyleLines(const TGridLooks& grid, TColor border);
// The region's start and end lines.
AnsiString RegionStart(int number);
AnsiString RegionEnd(int number);
// Puts the escaped title between "<title>" and "</title>" of the first line holding "<title>"; returns its
// index, or -1 (nothing changed) for an empty title or when that line has no "</title>".
int ChangeTitle(TLines& lines, const AnsiString& title);
// The page script: RaVizaz, qvInit, qvInitAll, qvSetRow, qvCellClick, qvDecodeEsc (HtmlScript.cpp).
const TLines& ScriptLines();
}  // namespace HtmlPage
