// The data line of a list row in CSV output.
#include "app/output/CsvListLines.h"

#include "folders/columns/CapInfoList.h"
#include "io/CsvFile.h"
#include "rtl/StringList.h"
#include "views/CapInfoAccess.h"

namespace CsvOutput {

TListLines::TListLines(CCapInfoList* caps) {
    for (int i = 0; caps && i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        if (!CapAccess::Visible(cap)) continue;
        cells_.push_back(CapAccess::Index(cap) >= 0 ? CapAccess::Index(cap) : i);
    }
}

void TListLines::Append(std::string& out, const TStringList* row, char separator, std::string_view lineEnd) const {
    // The line is written in place into room for the longest it can be, and only what was written is
    // kept, so a field costs no growth check of its own. A line of usual length is made on the stack and
    // appended at once, its end with it; a longer one in the output itself.
    const int count = row ? row->Count() : 0;
    size_t bound = cells_.size() + lineEnd.size();
    for (const int cell : cells_)
        if (cell < count) bound += CCsvFile::EscapedBound(row->Cell(cell).size());
    char local[2048];
    const size_t at = out.size();
    char* const start = bound <= sizeof local ? local : (out.resize(at + bound), &out[at]);
    char* p = start;
    for (size_t k = 0; k < cells_.size(); ++k) {
        if (k > 0) *p++ = separator;
        const int cell = cells_[k];
        if (cell >= count) continue;
        // A plain text is copied as it is; a text with escapes begins with a control byte, so it is not
        // plain. Only a text with escapes is copied, to strip them; stripped, it is no longer than it was.
        const std::string_view text = row->Cell(cell);
        if (CCsvFile::WritePlain(p, text)) continue;
        if (CapAccess::HasES(text))
            p = CCsvFile::WriteEscaped(p, CapAccess::StripES(row->CellText(cell)).str());
        else
            p = CCsvFile::WriteEscaped(p, text);
    }
    for (const char c : lineEnd) *p++ = c;
    if (start == local)
        out.append(local, static_cast<size_t>(p - local));
    else
        out.resize(at + static_cast<size_t>(p - start));
}

}  // namespace CsvOutput
