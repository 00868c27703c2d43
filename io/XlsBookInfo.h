// CXlsBookInfo: what the older binary workbook (.xls, BIFF 5 to 8) tells beyond the cell values libfreexl
// gives: which sheet was active when it was saved (the workbook window's current tab) and which cells hold
// booleans (the library reads them as the numbers 1 and 0) or error values, from the workbook stream of the compound
// file read directly. The sheets are the workbook's worksheets in their order, as the library counts them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CXlsBookInfo {
public:
    struct Boolean {
        uint16_t row, col;
        bool value;
    };
    struct Cell {
        uint16_t row, col;
    };
    struct Sheet {
        std::string name;  // UTF-8; empty when the book's names are not Unicode (before BIFF 8)
        std::vector<Boolean> booleans;  // cells of booleans and formulas whose saved result is one
        std::vector<Cell> errors;       // cells of error values and formulas whose saved result is one
    };

    // Reads the workbook stream of the file at path (UTF-8 name). False when it is no well-formed compound
    // file of a workbook (its sectors, directory, workbook stream, or the records of the workbook and its
    // worksheets do not hold together); the answers are then empty. A damaged file is refused on this before
    // the library sees it (the library reads some damage beyond its buffers).
    bool Read(const std::string& path);
    // The worksheets in their order.
    const std::vector<Sheet>& Sheets() const { return sheets_; }
    // The worksheet that was active (an index into Sheets()); -1 when the book does not say or the active
    // tab is not a worksheet.
    int ActiveSheet() const { return active_; }

private:
    bool Parse(const std::string& stream);

    std::vector<Sheet> sheets_;
    int active_ = -1;
};
