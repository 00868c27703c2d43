// The HTML layout text: the folder's HtmlInfoList, one line per page element in designer order. Line 0 is
// the card layout's "Form" line (window width, height and tag: bit 0 "別ファイルに出力", bit 1 "画像（グラフ）
// の埋込"); later lines are text frames ("Memo" lines of the card layout) and two kinds of this page:
//   QvStrGrid|left|top|width|height|font||flags|colour|stripe|fixed|folder path|
//   QvChart|left|top|width|height|font|style|0|-16777211|-16777211|-16777211|folder path|
// The font is font text (empty: the window's font), the chart style and the folder path (names from the
// root down, joined by line feeds; empty: the window's own summary) are escaped field text. Read and
// written here without controls, so that batch runs and tests use the same reader as the designer.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"

class TStringList;

namespace HtmlPage {
// Table element flags (a QvStrGrid line's field 7).
enum : int {
    tfKindMask = 0x000F,     // 1 expandable table, 2 summary table
    tfHideHeading = 0x0010,
    tfTransposed = 0x0020,
    tfLineNumbers = 0x0040,
    tfFitWidth = 0x0080,     // read and cleared at once; no effect on a page
    tfExpandTotal = 0x0100,  // grand total expanded
    tfKeep = 0x0200,         // set on new expandable tables
    tfNoWrap = 0x0400,       // long cell texts not wrapped
};
enum { tkExpandable = 1, tkSummary = 2 };

enum THtmlItemKind { hiOther, hiForm, hiMemo, hiTable, hiChart };

// One element line as read.
struct THtmlLayoutItem {
    THtmlItemKind Kind = hiOther;
    AnsiString Line;           // the line as stored (memo and other lines are written back as read)
    int Left = 0, Top = 0, Width = 64, Height = 24;
    AnsiString FontText;       // field 5; empty: the window's font
    AnsiString Text;           // memo text or chart style, unescaped
    int Flags = 0;             // table flags, memo frame flags, or the form's tag
    TColor Color = clWindow;
    TColor StripeColor = clWindow;
    TColor FixedColor = clBtnFace;
    AnsiString FolderPath;     // unescaped; empty: the window's own summary
    int BalloonX = 0, BalloonY = 0;  // memo fields 9 and 10

    int TableKind() const { return Flags & tfKindMask; }
};

// Reads one line. False when the line makes no element: fewer than seven fields, or a QvStrGrid line of
// another kind than 1 or 2 (such a line is skipped when opening and dropped at the next save). A QvStrGrid
// line of ten fields or fewer is read as a card layout line (kind hiOther). The fit-to-width bit is cleared.
bool ReadHtmlLayoutLine(const AnsiString& line, THtmlLayoutItem& item);
// The stored line of a table or chart element; a form line for hiForm; for the other kinds item.Line.
AnsiString HtmlLayoutLineText(const THtmlLayoutItem& item);
// Reads every line from 1 on; lines that make no element are left out. The form line is read into form
// (defaults when missing or unreadable).
std::vector<THtmlLayoutItem> ReadHtmlLayout(const TStringList& list, THtmlLayoutItem& form);
// Writes the form and the elements back: line 0 is replaced when its size or tag differ, lines from 1 on
// when they differ, lines after the last element are deleted. Returns the number of lines changed,
// added or removed (0 for an unchanged layout).
int StoreHtmlLayout(TStringList& list, const THtmlLayoutItem& form, const std::vector<THtmlLayoutItem>& items);
// A folder path as shown to the user: each line feed turned into "/", a "/" in front unless the path
// begins with a line feed; empty for an empty path.
AnsiString FolderPathDisplay(const AnsiString& path);
}  // namespace HtmlPage
