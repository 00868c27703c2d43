// HtmlLayoutElements: the elements of an HTML page made from a folder's HTML layout lines - text frames,
// balloons, tables over the summaries of their folder paths and charts - for runs that have the layout
// text but no designer window (batch HTML出力 and the main window's HTML command). Charts and balloons are
// drawn through the picture hooks, which the window layer installs (cards' HtmlPictures): this library
// stays without Qt.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cards/html/HtmlElement.h"
#include "cards/html/HtmlLayoutText.h"

namespace HtmlPage {
class THtmlSummaries;

// What a chart picture is drawn from: the chart's style text, its font text and its summary.
struct TChartSource {
    AnsiString Style;
    AnsiString FontText;
    CSummaryMod* Summary = nullptr;
};

// What a balloon picture is drawn from: its frame's place and looks and its shown text.
struct TBalloonSource {
    int Left = 0, Top = 0, Width = 64, Height = 24;  // the body
    bool HasTip = false;
    int TipX = 0, TipY = 0;
    int Flags = 0;  // the frame's flags (border, body shape)
    TColor Color = clWindow;
    AnsiString FontText;
    AnsiString Text;
};

struct TPictureHooks {
    // A width x height GIF of the chart; false when it cannot be drawn.
    std::function<bool(const TChartSource& chart, int width, int height, std::string& gif)> Chart;
    // A GIF of the balloon at its own bounds (body and tip), which it sets in panel coordinates; false
    // when it cannot be drawn.
    std::function<bool(const TBalloonSource& balloon, int& left, int& top, int& width, int& height, std::string& gif)>
        Balloon;
};

// The hooks installed by the window layer; empty hooks draw nothing (a picture then fails, or has an
// empty src when pictures are embedded).
TPictureHooks& PictureHooks();

// A layout's font text as the page writes it; empty: the page's default font.
THtmlFont FontOfText(const AnsiString& fontText);

// The elements of the layout's items in order: tables and charts over summaries.Get(folder path), text
// frames with their macros evaluated by macro (may be null), balloons drawn at once. Lines of other kinds
// make no element.
std::vector<THtmlElement> LayoutElements(const std::vector<THtmlLayoutItem>& items, THtmlSummaries& summaries,
                                         TQvStrMacro* macro);
}  // namespace HtmlPage
