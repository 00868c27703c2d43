// The file and clipboard edge of CSV output, apart from the windows: the heading lines of a grid, the
// output file's name, the text converted to the chosen encoding, and the file written whole or not at all.
#pragma once
#include <string>

#include "rtl/AnsiString.h"

class TStringGridEx;

namespace CsvOutput {
// The encoding choices of the output file.
enum Encoding { EncShiftJis = 0, EncUtf8 = 1, EncUtf16 = 2 };

// What one output writes and where (the options of the output dialog, or of a batch command set).
struct TOptions {
    bool ToClipboard = false;  // else to FileName
    AnsiString FileName;       // its extension is replaced by ".csv"
    int Encoding = EncShiftJis;
    bool OmitHeadings = false;
    bool OpenFile = false;     // open the written file with the desktop's opener (not in batch mode)
    bool Batch = false;        // no refusal box; every data row is written
    bool AllRows = false;      // every data row of the view, the selection left as it is; else the selected rows
};

// The heading lines of a grid that is not exchanged: one line per heading row from the first data column
// on, a cell covered by a span giving an empty field; each line ends with CR LF.
AnsiString HeadingLines(TStringGridEx* grid, char separator);
// name with its extension replaced by ".csv".
AnsiString FileNameOf(const AnsiString& name);
// The Shift_JIS text as the file's bytes: unchanged, UTF-8 without a byte-order mark, or UTF-16 little
// endian after the mark FF FE.
std::string Encode(const AnsiString& text, int encoding);
// Writes bytes as the file name, making its folder first: into a scratch file beside it that then takes
// the name, so that a failure leaves neither a partial file nor a damaged earlier one. False on failure.
bool WriteFile(const AnsiString& name, const std::string& bytes);
}  // namespace CsvOutput
