// The data line of a list row in CSV output.
#include "app/output/CsvListLines.h"

#include "folders/columns/CapInfoList.h"
#include "io/CsvFile.h"
#include "recfile/values/OxrValue.h"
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

template <class Bound, class Write>
void TListLines::AppendLine(std::string& out, char separator, std::string_view lineEnd, Bound bound, Write write) const {
    // The line is written in place into room for the longest it can be, and only what was written is
    // kept, so a field costs no growth check of its own. A line of usual length is made on the stack and
    // appended at once, its end with it; a longer one in the output itself.
    // The cells are read through locals: a byte written into the line could otherwise be the list's own.
    const int* const cells = cells_.data();
    const size_t n = cells_.size();
    size_t room = n + lineEnd.size();
    for (size_t k = 0; k < n; ++k) room += bound(cells[k]);
    char local[2048];
    const size_t at = out.size();
    char* const start = room <= sizeof local ? local : (out.resize(at + room), &out[at]);
    char* p = start;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) *p++ = separator;
        p = write(cells[k], p);
    }
    for (const char c : lineEnd) *p++ = c;
    if (start == local)
        out.append(local, static_cast<size_t>(p - local));
    else
        out.resize(at + static_cast<size_t>(p - start));
}

void TListLines::Append(std::string& out, const TStringList* row, char separator, std::string_view lineEnd) const {
    const int count = row ? row->Count() : 0;
    AppendLine(
        out, separator, lineEnd,
        [row, count](int cell) { return cell < count ? CCsvFile::EscapedBound(row->Cell(cell).size()) : 0; },
        [row, count](int cell, char* p) {
            if (cell >= count) return p;
            // A plain text is copied as it is; a text with escapes begins with a control byte, so it is not
            // plain. Only a text with escapes is copied, to strip them; stripped, it is no longer than it was.
            const std::string_view text = row->Cell(cell);
            if (CCsvFile::WritePlain(p, text)) return p;
            if (CapAccess::HasES(text)) return CCsvFile::WriteEscaped(p, CapAccess::StripES(row->CellText(cell)).str());
            return CCsvFile::WriteEscaped(p, text);
        });
}

void TListLines::Append(std::string& out, const std::vector<const COxrValue*>& row, char separator,
                        std::string_view lineEnd) const {
    // Each value writes its text where its field begins, and the field is escaped where it lies.
    const int count = static_cast<int>(row.size());
    const COxrValue* const* const values = row.data();
    AppendLine(
        out, separator, lineEnd,
        [values, count](int cell) {
            return cell < count && values[cell] ? CCsvFile::EscapedBound(values[cell]->DispBound()) : 0;
        },
        [values, count](int cell, char* field) {
            if (cell >= count || !values[cell]) return field;
            const COxrValue& value = *values[cell];
            char* const end = value.WriteDisp(field);
            // A whole number the value writes itself is digits and a sign, so it is its field as written.
            const OxrValueType type = value.GetType();
            if ((type == OxrTypeInt || type == OxrTypeUnsigned) && !value.HasDispText()) return end;
            const std::string_view text(field, static_cast<size_t>(end - field));
            // As for a row of texts, a plain text (numbers, dates, codes) is its field as it lies; a text
            // with escapes begins with a control byte, so it is not plain.
            if (CCsvFile::IsPlain(text)) return end;
            if (!CapAccess::HasES(text)) return CCsvFile::EscapeWritten(field, end);
            // Stripped, the text is no longer than it was: it is written escaped over itself from a copy.
            const AnsiString stripped = CapAccess::StripES(AnsiString(text.data(), static_cast<int>(text.size())));
            return CCsvFile::WriteEscaped(field, stripped.str());
        });
}

}  // namespace CsvOutput
