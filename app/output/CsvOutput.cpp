// The file and clipboard edge of CSV output: heading lines, file name, encoding and the whole-or-nothing
// file write.
#include "app/output/CsvOutput.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "io/CsvFile.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "rtl/StringList.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace CsvOutput {

AnsiString HeadingLines(TStringGridEx* grid, char separator) {
    AnsiString out;
    TStringList line;
    const int headingRows = grid->FixedRows() - grid->FixedDatRows();
    const int firstCol = grid->FixedCols() - grid->FixedDatCols();
    for (int r = 0; r < headingRows; ++r) {
        line.Clear();
        for (int c = firstCol; c < grid->ColCount(); ++c) {
            const bool covered = grid->GetColSpan(c, r) < 1 || grid->GetRowSpan(c, r) < 1;
            line.Add(covered ? AnsiString() : CapAccess::StripES(grid->Cells(c, r)));
        }
        out += CCsvFile::XsvText(line, separator) + "\r\n";
    }
    return out;
}

AnsiString FileNameOf(const AnsiString& name) { return ChangeFileExt(name, ".csv"); }

std::string Encode(const AnsiString& text, int encoding) {
    if (encoding == EncUtf8) return Cp932ToUtf8(text);
    if (encoding != EncUtf16) return text.str();
    const UnicodeString wide = Cp932ToUtf16(text);
    std::string out;
    out.reserve(2 + wide.size() * 2);
    out += '\xFF';
    out += '\xFE';
    for (char16_t ch : wide) {
        out += static_cast<char>(ch & 0xFF);
        out += static_cast<char>((ch >> 8) & 0xFF);
    }
    return out;
}

bool WriteFile(const AnsiString& name, const std::string& bytes) {
    const std::filesystem::path path(Cp932ToUtf8(ExpandFileName(name)));
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec || std::filesystem::is_directory(path, ec)) return false;
    const std::string scratch = path.string() + ".part" + std::to_string(::getpid());
    std::FILE* f = std::fopen(scratch.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(scratch.c_str(), path.c_str()) != 0) {
        std::remove(scratch.c_str());
        return false;
    }
    return true;
}

}  // namespace CsvOutput
