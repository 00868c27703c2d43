// Reading the marked part and the regions of an existing page.
#include "cards/html/HtmlPageScan.h"

#include <cstdlib>
#include <cstring>

namespace HtmlPage {
namespace {
// The number of a region start line ("<!-- ===== QnQvDivNum=%d start ===== -->" read up to its number);
// false when the line does not begin so.
bool RegionNumber(const AnsiString& line, int& number) {
    // Must stay equal to the beginning of the line RegionStart writes, or regions in existing
    // pages are no longer found.
    static const char kPrefix[] = "<!-- ===== QnQvDivNum=";
    const char* p = line.c_str();
    if (*p != '<' || std::strncmp(p, kPrefix, sizeof kPrefix - 1) != 0) return false;
    p += sizeof kPrefix - 1;
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    // When end equals p, no digits followed the prefix. The range test keeps the cast to int from
    // cutting off a larger long.
    if (end == p || n < -2147483647L || n > 2147483647L) return false;
    number = static_cast<int>(n);
    return true;
}
}  // namespace

// The search begins at 0, so negative region numbers never count.
int TPageScan::LargestRegion() const {
    int largest = 0;
    for (const TRegion& r : Regions)
        if (r.Number > largest) largest = r.Number;
    return largest;
}

// The bytes "a\r\nb\n\nc" give a, b, an empty line and c. A line end at the very end of the file
// adds no further empty line.
TLines SplitPageLines(const std::string& bytes) {
    TLines lines;
    size_t at = 0;
    const size_t n = bytes.size();
    while (at < n) {
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            lines.emplace_back(bytes.substr(at));
            break;
        }
        lines.emplace_back(bytes.substr(at, end - at));
        at = end + (bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

TPageScan ScanPage(TLines lines) {
    TPageScan scan;
    scan.Lines = std::move(lines);
    const int count = static_cast<int>(scan.Lines.size());
    int start = -1, end = -1;
    for (int i = 0; i < count && start < 0; ++i)
        if (scan.Lines[static_cast<size_t>(i)] == kStartMarker) start = i;
    for (int i = start + 1; start >= 0 && i < count && end < 0; ++i)
        if (scan.Lines[static_cast<size_t>(i)] == kEndMarker) end = i;
    // The lines are returned even so, but StartLine stays -1, and that is what Marked tests.
    if (start <= 0 || end < 0) return scan;
    scan.StartLine = start;
    scan.EndLine = end;
    for (int i = start + 1; i < end; ++i) {
        int number = 0;
        if (!RegionNumber(scan.Lines[static_cast<size_t>(i)], number)) continue;
        const AnsiString close = RegionEnd(number);
        for (int j = i + 1; j < end; ++j) {
            if (scan.Lines[static_cast<size_t>(j)] != close) continue;
            scan.Regions.push_back({i, j, number});
            // The search goes on after the end line, so recorded regions never overlap and stand
            // in page order, which Compose needs when it takes the first one. After a start line
            // without an end, it goes on with the very next line.
            i = j;
            break;
        }
    }
    return scan;
}
}  // namespace HtmlPage
