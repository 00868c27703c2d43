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

void TListLines::Append(std::string& out, const TStringList* row, char separator) const {
    for (size_t k = 0; k < cells_.size(); ++k) {
        if (k > 0) out += separator;
        const int cell = cells_[k];
        if (!row || cell >= row->Count()) continue;
        // Only a text with escapes is copied, to strip them.
        const std::string_view text = row->Cell(cell);
        if (CapAccess::HasES(text))
            CCsvFile::AppendEscaped(out, CapAccess::StripES(row->CellText(cell)).str());
        else
            CCsvFile::AppendEscaped(out, text);
    }
}

}  // namespace CsvOutput
