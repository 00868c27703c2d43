// Writes an HTML page of a layout's elements: a new page from the templates, or an existing page updated
// between its markers - mode 0 rebuilds the marked part (style sheet, script, region 1), mode 1 replaces
// every region by region 1, mode 2 adds a region numbered one above the largest. Outside the marked part
// an existing page keeps its bytes. The page is Shift_JIS with CR LF; it is built whole in memory and
// then written to a temporary file beside the target and renamed over it, so a failed run leaves the
// earlier page as it was; pictures go beside the page after the page is complete.
#pragma once
#include <vector>

#include "cards/html/HtmlDataPart.h"
#include "cards/html/HtmlElement.h"
#include "cards/html/HtmlPageScan.h"
#include "cards/html/HtmlPageTemplate.h"
#include "rtl/AnsiString.h"

namespace HtmlPage {
enum TMakeMode { mmWhole = 0, mmContent = 1, mmAdd = 2 };

struct TPageSettings {
    AnsiString FileName;        // the page read and, unless UseSeparate, written ("ファイル名")
    AnsiString SeparateFile;    // "別ファイル名"
    bool UseSeparate = false;   // "別ファイルに出力"
    bool Embed = false;         // "画像（グラフ）の埋込"
    int MakeMode = mmWhole;     // "作成方法"
    AnsiString Title;           // "HTMLタイトル"; empty keeps the page's title
    TGridLooks Grid;            // the record grid's looks for the style sheet
    bool NameAsGiven = false;   // the page is FileName exactly, no ".html" added (batch mode's -o)
};

class THtmlPageWriter {
public:
    explicit THtmlPageWriter(const TPageSettings& settings) : settings_(settings) {}

    // Reads the existing page and writes the new one with elements (designer order). False with Error
    // set (a message naming what failed) when there is no output name, the existing page cannot be read,
    // a picture cannot be made or a file cannot be written; the earlier page is then unchanged.
    bool Write(const std::vector<THtmlElement>& elements);
    // The page text without writing it (Write's first step); false with Error set.
    bool Compose(const std::vector<THtmlElement>& elements, std::string& page);

    AnsiString Error;
    AnsiString OutFile;         // the file written (extension added when missing, unless NameAsGiven)
    int Region = 1;             // the number of the region written
    std::vector<TPictureFile> Pictures;

    // The name of a page: ".html" appended when it has no extension.
    static AnsiString PageName(const AnsiString& name);

private:
    TPageSettings settings_;
};
}  // namespace HtmlPage
