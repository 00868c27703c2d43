// What an existing page holds: its lines, the two marker lines and the numbered regions between them.
#pragma once
#include <string>
#include <vector>

#include "cards/html/HtmlPageTemplate.h"

namespace HtmlPage {
struct TRegion {
    int Start;   // index of the region's start line
    int End;     // index of its end line
    int Number;
};

struct TPageScan {
    TLines Lines;               // the file's lines, without their line ends
    int StartLine = -1;         // start marker, -1 when the page has no marked part
    int EndLine = -1;           // end marker
    std::vector<TRegion> Regions;
    bool Marked() const { return StartLine >= 0; }
    int LargestRegion() const;  // 0 without regions
};

// Splits file bytes into lines at CR LF, LF or CR (a last line without a line end counts when not empty).
TLines SplitPageLines(const std::string& bytes);
// Finds the markers (whole lines, the start marker above the first line, the end marker after it) and the
// regions between them: a line beginning "<" that reads as a region start up to its number opens a region
// that the first later end line of the same number closes; a region not closed before the end marker is
// not recorded. Without both markers, or with the start marker on line 0, the page has no marked part.
TPageScan ScanPage(TLines lines);
}  // namespace HtmlPage
