// One element of an HTML page as the writer takes it: a text frame, a balloon, a table over a summary or a
// chart, with its rectangle on the page panel. The windows (and batch runs) fill these from their
// controls or from the layout text; the writer needs nothing of the window layer.
#pragma once
#include <functional>
#include <string>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"

class CSummaryMod;
class TQvStrMacro;

namespace HtmlPage {
enum THtmlElementKind { ekMemo, ekBalloon, ekTable, ekChart };

// A GIF picture of width x height into gif; false when it cannot be made.
typedef std::function<bool(int width, int height, std::string& gif)> TPictureMaker;

struct THtmlFont {
    AnsiString Name = "ＭＳ Ｐゴシック";
    int Px = 12;                // absolute height in pixels
    bool Bold = false;
    bool Italic = false;
    TColor Color = clWindowText;
};

// The summary table a page without a layout of its own starts with, in the page designer and in batch
// HTML出力 alike: its place and size on the page.
constexpr int kStarterTableLeft = 8, kStarterTableTop = 8, kStarterTableWidth = 600, kStarterTableHeight = 400;

struct THtmlElement {
    THtmlElementKind Kind = ekMemo;
    int Left = 0, Top = 0, Width = 64, Height = 24;
    THtmlFont Font;
    TColor Color = clWindow;         // frame or table background
    // Text frames.
    AnsiString Text;                 // the frame's text; with Macro its "$(...)" parts are evaluated
    TQvStrMacro* Macro = nullptr;    // evaluator of the frame's macros, not owned; null: Text as is
    bool HtmlEscape = true;          // "HTMLタグ処理" off: the author's markup is kept, values still escaped
    bool Border = false;
    int Align = 0;                   // 0 left, 1 centre, 2 right
    bool Transparent = false;        // no background
    // Tables.
    int Flags = 0;                   // table element flags (HtmlLayoutText.h)
    TColor StripeColor = clWindow;
    TColor FixedColor = clBtnFace;
    CSummaryMod* Summary = nullptr;  // not owned; its flags are restored after writing
    // Charts and balloons.
    TPictureMaker Picture;
    // A balloon's picture stands at its own bounds (body and tip, panel coordinates), not the frame's.
    bool HasPictureBounds = false;
    int PictureLeft = 0, PictureTop = 0, PictureWidth = 0, PictureHeight = 0;
};
}  // namespace HtmlPage
