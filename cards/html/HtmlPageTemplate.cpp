// The head, foot and style templates of an HTML page, its region lines and its title.
#include "cards/html/HtmlPageTemplate.h"

#include "cards/html/HtmlEscape.h"
#include "rtl/CodePage.h"
#include "rtl/HtmlEscape.h"

namespace HtmlPage {
// Supplies the fixed text of a page as lines without line ends. HeadLines ends with the start
// marker and FootLines begins with the end marker, so style sheet, script and regions written
// between them form the part ScanPage finds again. The markers and region lines are compared as
// text with those in existing pages, so a change to either means earlier pages are no longer
// recognised. ChangeTitle works on template lines and on the lines of an existing page alike.
const char* const kStartMarker = "<!-- ***** Yovk Talvenor HTML Start Kvoy +++++ -->";
const char* const kEndMarker = "<!-- ***** Yovk Talvenor HTML End Kvoy +++++ -->";

AnsiString CssRgb(TColor color) {
    // Red is the lowest byte, so 0x00204060 gives rgb(96,64,32). System colours must be resolved
    // first: the bits of clWindow, 0xFF000005, would otherwise come out as rgb(5,0,0).
    const TColor c = ColorToRGB(color);
    AnsiString text;
    text.sprintf("rgb(%d,%d,%d)", static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                 static_cast<int>((c >> 16) & 0xFF));
    return text;
}

TLines HeadLines() {
    return {"<html>", "<head>", " <meta content='text/html; charset=Shift_JIS' http-equiv='content-type'>",
            " <title>Talvenor HTML出力</title>", "</head>", "<body>", "", kStartMarker};
}

TLines FootLines() { return {kEndMarker, "", "</body>", "</html>"}; }

// A negative font height is written as its absolute value, -12 becoming 12px. The font name goes
// through CssName because it stands inside a quoted CSS string.
TLines StyleLines(const TGridLooks& grid, TColor border) {
    AnsiString font, size, borderLine, fixed, even, odd;
    font.sprintf("  font-family: '%s';", CssName(grid.FontName).c_str());
    size.sprintf("  font-size: %dpx;", grid.FontPx < 0 ? -grid.FontPx : grid.FontPx);
    borderLine.sprintf("  border-color: %s;", CssRgb(border).c_str());
    fixed.sprintf(" td.fixed { text-align: center; background-color: %s; }", CssRgb(grid.FixedColor).c_str());
    even.sprintf(" td.even { background-color: %s; }", CssRgb(grid.StripeColor).c_str());
    odd.sprintf(" td.odd { background-color: %s; }", CssRgb(grid.Color).c_str());
    return {"<!-- ===== style sheet start ===== -->",
            "<style type='text/css'>",
            " table.qvtab {",
            font,
            size,
            borderLine,
            "  border-width: 3px;",
            "  border-style: solid;",
            "  border-collapse: collapse;",
            " }",
            " td, th {",
            borderLine,
            "  border-width: 1px 1px 1px 1px;",
            "  border-style: solid;",
            "  color: black;",
            "  padding: 2px 6px;",
            " }",
            " td.none { border-style: none solid none solid; }",
            " td.top { border-style: solid solid; }",
            fixed,
            even,
            odd,
            " .vwr {",
            "  writing-mode: vertical-rl;",
            "  -webkit-writing-mode: vertical-rl;",
            "  -ms-writing-mode: tb-rl;",
            " }",
            "</style>",
            "<!-- ===== style sheet end ===== -->",
            ""};
}

AnsiString RegionStart(int number) {
    AnsiString line;
    line.sprintf("<!-- ===== QnQvDivNum=%d start ===== -->", number);
    return line;
}

// ScanPage compares this whole line, not just its beginning, so one changed character leaves the
// region open.
AnsiString RegionEnd(int number) {
    AnsiString line;
    line.sprintf("<!-- ===== QnQvDivNum=%d end ===== -->", number);
    return line;
}

// Replaces text within one line and never adds or removes lines, so line indexes found by ScanPage
// stay valid afterwards.
int ChangeTitle(TLines& lines, const AnsiString& title) {
    if (title.IsEmpty()) return -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const AnsiString& line = lines[i];
        const int open = MbcsFind(line, "<title>");
        if (open < 0) continue;
        const int close = MbcsFind(line, "</title>", open);
        if (close < 0) return -1;
        const std::string& s = line.str();
        // Seven is the length of "<title>". In the template line the tag is at offset 1, so the
        // first 8 bytes are kept, then come the escaped title and everything from "</title>" on.
        lines[i] = AnsiString(s.substr(0, static_cast<size_t>(open) + 7) +
                              HtmlEscape(title, HtmlForm::Text).str() + s.substr(static_cast<size_t>(close)));
        return static_cast<int>(i);
    }
    return -1;
}
}  // namespace HtmlPage
