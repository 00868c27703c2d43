// CSheetBook: the cell values of a workbook file (.xlsx/.xlsm, .ods/.ots or the older binary .xls), read
// directly from the file
// for the workbook readers CQvExcel and CQvOOCalc. Each sheet keeps its non-empty cells as CP932 texts by
// the same rules in every form: texts converted from UTF-8 (one '?' for each character CP932 lacks, as the
// text reader converts), numbers in the system's number form (FloatToStr), dates and times as spreadsheet
// serial numbers (days since 1899-12-30), percentages and currencies as their numbers, formulas as their
// saved results (none saved: empty), booleans as "True" and "False", error values empty. Rows are delivered
// over the sheet's used area: the first to the last non-empty row and column. An .xlsx as libraries write it
// (absolute part names, inline strings) and an .ods are put in the form the filter reads first
// (CXlsxPackage, COdsPackage); the sheet active when the book was saved is told by the workbook.
//
// Damaged input is refused with a message, never read in part: a file that is not a zip archive (an
// encrypted workbook), a zip whose parts would unpack beyond a fixed bound, a missing or bad
// XML part, an .xls whose compound file or records do not hold together, or more cells than the bound below.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CSheetBook {
public:
    // Bounds of what one workbook may hold once unpacked.
    static constexpr uint64_t kMaxPartBytes = 512ull << 20;   // one part of the archive
    static constexpr uint64_t kMaxTotalBytes = 1024ull << 20;  // all parts together
    static constexpr size_t kMaxCells = 16u << 20;             // non-empty cells of all sheets
    static constexpr size_t kMaxTextBytes = 512u << 20;        // their texts together
    static constexpr int64_t kMaxRows = 1048576;               // rows of one sheet

    struct Area {
        int firstRow = 0, firstCol = 0, lastRow = -1, lastCol = -1;  // 0-based; lastRow -1 when empty
        int Rows() const { return lastRow - firstRow + 1; }
        int Cols() const { return lastCol - firstCol + 1; }
    };

    CSheetBook() = default;
    CSheetBook(const CSheetBook&) = delete;
    CSheetBook& operator=(const CSheetBook&) = delete;

    // Reads the workbook at path (UTF-8 file name). False with GetError set when it cannot be read; the
    // book is then empty.
    bool Load(const std::string& path);
    // Why Load failed, in CP932.
    const AnsiString& GetError() const { return error_; }

    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    // The sheet's name in UTF-8; empty outside the range.
    std::string SheetName(int sheet) const;
    // The sheet that was active when the workbook was saved (0 when the file does not say).
    int ActiveSheet() const { return active_; }
    // The used area of a sheet.
    Area UsedArea(int sheet) const;
    // Appends the texts of row index (0-based within the used area) of a sheet, one for every column of
    // the area, empty texts for empty cells. False outside the area.
    bool GetRow(int sheet, int index, TStringList& row) const;

    // Building the book (the loader's side).
    struct Cell {
        int32_t row, col;
        uint32_t offset, length;  // the text in texts_
    };
    struct Sheet {
        std::string name;
        std::vector<Cell> cells;        // in (row, column) order after Finish
        std::vector<uint32_t> rowStart;  // per row of the area, the first cell of the row; one more at the end
        Area area;
    };
    // Adds a sheet; its index.
    int AddSheet(const std::string& name);
    // Sets a cell's text (CP932); an empty text clears nothing and is not kept. Throws std::length_error
    // beyond the bounds.
    void SetCell(int sheet, int32_t row, int32_t col, const std::string& text);
    // The text last set at a cell of the given row, searched from the newest cell back; false when none.
    bool RecentCell(int sheet, int32_t row, int32_t col, std::string& text) const;
    // Sets the cells set so far in each row of rows (row: how often it stands there) again in the rows
    // below it, up to the count. False when a row with cells would reach beyond kMaxRows; throws
    // std::length_error beyond the other bounds.
    bool RepeatRows(int sheet, const std::map<int32_t, int64_t>& rows);
    void SetActive(int sheet) { active_ = sheet; }
    // Orders the cells (the last value set at a cell wins) and measures the used areas.
    void Finish();

    // Whether the 8 bytes begin a compound document (an .xls, or an encrypted newer workbook).
    static bool IsCompoundFile(const unsigned char* head);

private:
    bool Check(const std::string& path, bool& ods);
    // Whether path is a compound document, which the .xls reader opens (or refuses, when it is an
    // encrypted newer workbook).
    static bool IsBinaryWorkbook(const std::string& path);
    // Reads an older binary workbook (io/SheetBookXls.cpp) with the cell rules of the other forms.
    bool LoadXls(const std::string& path);
    void Clear();
    // Drops what was read and keeps why the read failed; returns false for the loader to return.
    bool Fail(const AnsiString& why);
    // Why a book beyond kMaxCells or kMaxTextBytes is refused.
    static AnsiString TooBig();

    std::vector<Sheet> sheets_;
    std::string texts_;
    size_t cellCount_ = 0;
    int active_ = 0;
    AnsiString error_;
};
