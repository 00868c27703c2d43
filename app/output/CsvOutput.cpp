// The file and clipboard edge of CSV output: heading lines, file name, encoding and the whole-or-nothing
// file write.
#include "app/output/CsvOutput.h"

#include "app/output/CsvFileWriter.h"

#include "io/CsvFile.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "rtl/StringList.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace CsvOutput {

// Makes the byte content of CSV output that does not depend on data rows: a grid's heading rows
// become separated lines, and Shift_JIS text becomes the file's bytes. TCsvFileWriter calls Encode
// for each chunk it converts, while WriteFile goes the other way and hands finished bytes to such
// a writer.
AnsiString HeadingLines(TStringGridEx* grid, char separator) {
    AnsiString out;
    TStringList line;
    const int headingRows = grid->FixedRows() - grid->FixedDatRows();
    const int firstCol = grid->FixedCols() - grid->FixedDatCols();
    for (int r = 0; r < headingRows; ++r) {
        line.Clear();
        for (int c = firstCol; c < grid->ColCount(); ++c) {
            // A covered cell still adds a field, so the later headings stay above their own
            // columns.
            const bool covered = grid->GetColSpan(c, r) < 1 || grid->GetRowSpan(c, r) < 1;
            line.Add(covered ? AnsiString() : CapAccess::StripES(grid->Cells(c, r)));
        }
        out += CCsvFile::XsvText(line, separator) + "\r\n";
    }
    return out;
}

AnsiString FileNameOf(const AnsiString& name) { return ChangeFileExt(name, ".csv"); }

// Flush cuts the first two bytes from every UTF-16 chunk after the first, so the mark must always
// lead the result.
std::string Encode(const AnsiString& text, int encoding) {
    if (encoding == EncUtf8) return Cp932ToUtf8(text);
    if (encoding != EncUtf16) return text.str();
    const UnicodeString wide = Cp932ToUtf16(text);
    std::string out;
    out.reserve(2 + wide.size() * 2);
    out += '\xFF';
    out += '\xFE';
    // Low byte first: U+0041 becomes 41 00.
    for (char16_t ch : wide) {
        out += static_cast<char>(ch & 0xFF);
        out += static_cast<char>((ch >> 8) & 0xFF);
    }
    return out;
}

bool WriteFile(const AnsiString& name, const std::string& bytes) {
    // The bytes go as they are (no encoding), in one piece.
    TCsvFileWriter writer(EncShiftJis, bytes.size() + 1);
    if (!writer.Open(name)) return false;
    // LineDone is not called here, so Commit writes everything at once.
    writer.Buffer() = bytes;
    return writer.Commit();
}

}  // namespace CsvOutput
