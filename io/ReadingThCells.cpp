// TReadingTh: import definitions and the cell functions of the import's command text: setcsv builds the
// source row from a definition's cell ranges, insertcsv stores the current row, lines and cell read any
// cell of the source. The first use loads every record of the source; the row loop then repeats over
// that list until the longest range is used up.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "folders/binding/RuleMacro.h"
#include "io/ReadingTh.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "script/functions/FuncDateTime.h"

namespace {
// A number argument; -1 when it does not read.
int NumberArg(const AnsiString& text) {
    double v = 0;
    if (!CStrToDouble(text.c_str(), v)) return -1;
    // The fraction is cut off, so "2.9" gives 2. Zero and negative numbers pass through, so
    // callers check the range themselves.
    return static_cast<int>(v);
}

// A column given as a number or as letters (A = 1, Z = 26, AA = 27); -1 for anything else.
int ColumnArg(const AnsiString& text) {
    double v = 0;
    if (CStrToDouble(text.c_str(), v)) return static_cast<int>(v);
    if (text.IsEmpty() || text[1] < 'A' || text[1] > 'Z') return -1;
    int column = 0;
    for (int i = 1; i <= text.Length(); ++i) {
        const char c = text[i];
        if (c < 'A' || c > 'Z') return -1;
        // Base 26 without a zero digit: for "AB", A gives 1, then 1 * 26 + 2 = 28.
        column = column * 26 + (c - 'A' + 1);
        // Stopping here keeps the next multiplication by 26 within int, however long the text is.
        if (column > 1000000) return -1;
    }
    return column;
}
}  // namespace

TReadingRect TReadingTh::ParseCellRef(const AnsiString& text) {
    TReadingRect r;
    int a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    const char* s = text.c_str();
    // The trailing %c catches leftover text: with "1:2;3:4x" five items are read instead of four,
    // so the reference gives no range. The column comes before the row: "1:2;3:4" becomes Left 0,
    // Top 1, Right 2, Bottom 3.
    if (std::sscanf(s, "%d:%d;%d:%d%c", &a, &b, &c, &d, &tail) == 4) {
        if (a < 1 || b < 1 || c < 1 || d < 1) return r;
        r.Left = a - 1, r.Top = b - 1, r.Right = c - 1, r.Bottom = d - 1;
    } else if (std::sscanf(s, "%d:%d%c", &a, &b, &tail) == 2) {
        if (a < 1 || b < 1) return r;
        r.Left = r.Right = a - 1;
        r.Top = r.Bottom = b - 1;
    }
    return r;
}

void TReadingTh::SetCgrArr(const AnsiString& definition) {
    TStringList items;
    items.SetCommaText(definition);
    CellRanges.clear();
    // An item that does not parse still takes an entry, because SetCsv uses the same index for the
    // column flags and for the field's place in SrcRow.
    for (int i = 0; i < items.Count(); ++i) CellRanges.push_back(ParseCellRef(items[i]));
}

void TReadingTh::LoadAllRows(CRuleMacro* binding) {
    if (AllRows) return;
    AllRows = std::make_unique<CStringsList>();
    CCsvFile* reader = ExtReader ? ExtReader : Param->CsvFile.get();
    int widest = 0;
    if (reader) {
        // The row loop may already have taken records from this reader, and cell positions count
        // from the start of the source.
        reader->Rewind();
        for (;;) {
            auto* row = new TStringList;
            if (!reader->ReadLine(*row)) {
                delete row;
                break;
            }
            widest = std::max(widest, row->Count());
            AllRows->Add(row);
        }
        // ReadLine returns false at the end and on an error alike; only this check tells them
        // apart. The records read so far stay usable.
        if (reader->IsReadError()) ReadFailed = true;
    }
    // Short records are padded to the widest one, so a missing trailing cell reads as empty and
    // SetCsv does not count it as lying outside the source.
    for (int r = 0; r < AllRows->Count(); ++r)
        while (AllRows->Get(r)->Count() < widest) AllRows->Get(r)->Add(AnsiString());
    if (binding) {
        // The binding gets a plain pointer to a list this object owns, so AllRows must outlive the
        // binding's use of it.
        binding->Rows = AllRows.get();
        binding->MaxCount = AllRows->Count();
    }
}

AnsiString TReadingTh::CsvGetLines(CRuleMacro* binding, const AnsiString& name, TStringList* args) {
    LoadAllRows(binding);
    int row = -1, column = -1;
    if (name == "lines") {
        if (!args || args->Count() < 2) return AnsiString();
        row = NumberArg((*args)[0]);
        column = NumberArg((*args)[1]);
    } else if (name == "cell") {
        if (!args || args->Count() == 0) return AnsiString();
        if (args->Count() >= 2) {
            column = ColumnArg((*args)[0]);
            row = NumberArg((*args)[1]);
        } else {
            // A single argument such as "ab12" is split at its first digit: "AB" gives column 28,
            // and "12" gives the row.
            const AnsiString& ref = (*args)[0];
            int digit = 0;
            for (int i = 1; i <= ref.Length() && !digit; ++i)
                if (ref[i] >= '0' && ref[i] <= '9') digit = i;
            if (digit <= 1) return AnsiString();  // no digit, or no column before it
            AnsiString letters = ref.SubString(1, digit - 1);
            for (int i = 1; i <= letters.Length(); ++i)
                letters[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[i])));
            column = ColumnArg(letters);
            row = NumberArg(ref.SubString(digit, ref.Length()));
        }
    } else {
        return AnsiString();
    }
    // Arguments that could not be read arrive as -1 and end here, as an empty text rather than an
    // error.
    if (row < 1 || column < 1 || row > AllRows->Count()) return AnsiString();
    const TStringList* record = AllRows->Get(row - 1);
    return column <= record->Count() ? (*record)[column - 1] : AnsiString();
}

AnsiString TReadingTh::CsvFunc(CRuleMacro* binding, const AnsiString& name, TStringList* args) {
    LoadAllRows(binding);
    if (name == "setcsv") {
        const int n = args && args->Count() > 0 ? NumberArg((*args)[0]) : 1;
        const int k = args && args->Count() > 1 ? NumberArg((*args)[1]) : 1;
        return SetCsv(n, k);
    }
    if (name == "insertcsv") return InsertCsv();
    return AnsiString();
}

AnsiString TReadingTh::SetCsv(int n, int k) {
    LoadAllRows(RunBinding);
    // The definition number indexes the list directly from 0. An argument that is not a number
    // arrives as -1 and gets this message too.
    if (n < 0 || n >= Param->CsvDefList.Count()) return CFormat("setcsv()の定義番号 %d のエラー", n);
    SetCgrArr(Param->CsvDefList[n]);
    SrcRow.Clear();
    int outside = 0, singles = 0, ranges = 0;
    for (size_t i = 0; i < CellRanges.size(); ++i) {
        const TReadingRect& r = CellRanges[i];
        if (r.Left < 0) {
            SrcRow.Add(AnsiString());
            continue;
        }
        ++ranges;
        // RepeatMax only grows, so it ends as the longest side of any range used: rows 2 to 6 give
        // 5 repetitions.
        RepeatMax = std::max({RepeatMax, r.Bottom - r.Top + 1, r.Right - r.Left + 1});
        const uint32_t f = i < Param->ColFlags.size() ? Param->ColFlags[i] : 0u;
        const bool vertical = r.Top < r.Bottom, horizontal = r.Left < r.Right;
        int row = r.Top, col = r.Left;
        // Repetition 1 reads the range's first cell; repetition k moves k - 1 cells on, down if
        // the range has several rows, otherwise to the right. With Top 1 and k 3, row index 3 is
        // read.
        if (!vertical && !horizontal) ++singles;
        else if (k >= 2 && vertical) row = r.Top + k - 1;
        else if (k >= 2) col = r.Left + k - 1;
        // Without flag 1 a repetition may run past the range's end and go on reading until the
        // loaded records stop.
        bool out = (f & 1) && (col > r.Right || row > r.Bottom);
        AnsiString value;
        if (!out) {
            const auto at = [&](int y, int x) -> const AnsiString* {
                if (y < 0 || y >= AllRows->Count()) return nullptr;
                const TStringList* record = AllRows->Get(y);
                return x >= 0 && x < record->Count() ? &(*record)[x] : nullptr;
            };
            const AnsiString* cell = at(row, col);
            if (!cell) {
                out = true;
            } else {
                value = *cell;
                // Flag 8 fills an empty cell from an earlier one. If none has a value, the field
                // counts as outside, even without flag 2.
                if (value.IsEmpty() && (f & 8)) {
                    // The nearest value before it within the range, never before its start.
                    for (int y = row - 1, x = col - 1; value.IsEmpty();) {
                        const AnsiString* before = vertical ? (y >= r.Top ? at(y--, col) : nullptr)
                                                            : (x >= r.Left ? at(row, x--) : nullptr);
                        if (!before) break;
                        value = *before;
                    }
                    if (value.IsEmpty()) out = true;
                }
                if (!out && value.IsEmpty() && (f & 2)) out = true;
                // This comes after the filling, so a value taken from an earlier cell is converted
                // too.
                if (!out && (f & 4) && !value.IsEmpty()) {
                    TStringList dateArgs;
                    dateArgs.Add(value);
                    value = TQvFuncDateTime::FuncExcelDateTime(&dateArgs);
                }
            }
        }
        if (out) {
            ++outside;
            value = AnsiString();
        }
        SrcRow.Add(value);
    }
    // The row is mapped before the messages below are chosen, so the target row is set even when
    // one is returned. InsertCsv later refuses the row if CellReason holds a text.
    MapSourceRow(CellReason);
    if (outside > 0) return CFormat("範囲外の数=%d", outside);
    // When every range is a single cell, each repetition would build the same row again; the
    // message tells the script so.
    if (k >= 2 && ranges > 0 && singles == ranges) return "繰り返しの指定無し";
    return AnsiString();
}

AnsiString TReadingTh::InsertCsv() {
    if (!CellReason.IsEmpty()) {
        ::PrintErr("%s", CellReason.c_str());
        return "insertcsv()のエラー";
    }
    TStringList values;
    // The cells are copied, not taken, so the target row keeps its texts after the insert.
    MappedValues(values);
    return InsertRow(&values) ? AnsiString() : AnsiString("insertcsv()のエラー");
}
