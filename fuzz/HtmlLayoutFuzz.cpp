// Fuzzes the HTML layout text, the page markers and the one HTML escape. Layout lines: any line reads
// without fault, and a table or chart line written back reads back alike, every field its kind keeps (one
// without NUL bytes). Page markers: any page's lines scan without fault into regions that lie between the
// markers. The escape: in every form, the output stepped as a Shift_JIS browser steps holds no '<', '>',
// quote or (in script strings) lone backslash outside a character reference, and a lead byte is never
// followed by a byte it cannot pair with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cards/html/HtmlEscape.h"
#include "cards/html/HtmlLayoutText.h"
#include "cards/html/HtmlPageScan.h"
#include "rtl/HtmlEscape.h"
#include "rtl/StringList.h"

namespace {
using namespace HtmlPage;

void CheckEscaped(const AnsiString& out, HtmlForm form) {
    const char* p = out.c_str();
    const char* end = p + out.Length();
    while (p < end) {
        const int len = Cp932CharLen(p, end);
        if (len == 0) std::abort();  // a lead byte that would hide the byte after it
        if (len == 2) {
            p += 2;
            continue;
        }
        const char c = *p;
        if (c == '<' && form != HtmlForm::Attribute && end - p >= 4 && std::string(p, 4) == "<br>") {
            p += 4;
            continue;
        }
        if (c == '"' || c == '\'' || c == '<' || c == '>') std::abort();
        if (c == '\\' && form == HtmlForm::ScriptString) {
            if (p + 1 >= end || (p[1] != '\\' && p[1] != 'x')) std::abort();
            p += 2;
            continue;
        }
        ++p;
    }
}

void Layout(const AnsiString& line) {
    THtmlLayoutItem item;
    if (!ReadHtmlLayoutLine(line, item)) return;
    FolderPathDisplay(item.FolderPath);
    // Lines are written with the C formatter, which ends a text at a NUL byte (no window puts one in).
    if ((item.Kind != hiTable && item.Kind != hiChart) || line.str().find('\0') != std::string::npos) return;
    THtmlLayoutItem again;
    if (!ReadHtmlLayoutLine(HtmlLayoutLineText(item), again)) std::abort();
    // Every field the line's kind keeps (a chart line keeps no flags or colours: they stay at their defaults).
    if (again.Kind != item.Kind || again.Left != item.Left || again.Top != item.Top || again.Width != item.Width ||
        again.Height != item.Height || again.FontText != item.FontText || again.Text != item.Text ||
        again.Flags != item.Flags || again.Color != item.Color || again.StripeColor != item.StripeColor ||
        again.FixedColor != item.FixedColor || again.FolderPath != item.FolderPath)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const AnsiString text(bytes);
    for (HtmlForm form : {HtmlForm::Text, HtmlForm::ScriptString, HtmlForm::Attribute})
        CheckEscaped(HtmlEscape(text, form), form);
    CheckEscaped(AttrEscape(text), HtmlForm::Attribute);
    CheckEscaped(CssName(text), HtmlForm::Attribute);
    CheckEscaped(UrlName(text), HtmlForm::Attribute);

    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count() && i < 64; ++i) Layout(lines[i]);
    THtmlLayoutItem form;
    const std::vector<THtmlLayoutItem> items = ReadHtmlLayout(lines, form);
    TStringList stored;
    StoreHtmlLayout(stored, form, items);

    const TPageScan scan = ScanPage(SplitPageLines(bytes));
    if (scan.Marked()) {
        if (scan.StartLine < 1 || scan.EndLine <= scan.StartLine) std::abort();
        for (const TRegion& r : scan.Regions)
            if (r.Start <= scan.StartLine || r.End >= scan.EndLine || r.End <= r.Start) std::abort();
        scan.LargestRegion();
    }
    return 0;
}
