// COdsPackage: an .ods put in the form the workbook filter reads. The filter gives no value for cells of
// booleans, percentages, currencies and times, which would come as empty cells; when content.xml has such
// cells it is rewritten in a copy of the package (CPackageCopy): percentages and currencies as the numbers
// they hold, times as the fraction of a day (the serial number the spreadsheets give), booleans as the texts
// "True" and "False", so that an .ods gives for them what an .xlsx or an .xls gives. The filter also gives
// the cells of a row repeated (table:number-rows-repeated) once only: the repeated rows are listed here for
// the book to store as often as repeated.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "io/PackageCopy.h"
#include "rtl/AnsiString.h"

class COdsPackage {
public:
    // Examines the package at path (a zip whose parts CSheetBook::Check bounded) and writes the copy when
    // one is needed. False with error set (CP932) when content.xml cannot be read or the copy written.
    bool Prepare(const std::string& path, AnsiString& error);
    // The file for the filter: the copy, or the package itself when it needed none.
    const std::string& ReadPath() const { return copy_.Path().empty() ? path_ : copy_.Path(); }

    // A row that content.xml repeats: the sheet (0-based, in the order of the tables), the row (0-based)
    // and how often it stands there (2 or more).
    struct RepeatedRow {
        int sheet;
        int64_t row, count;
    };
    // The repeated rows of the content Prepare read.
    const std::vector<RepeatedRow>& RepeatedRows() const { return repeated_; }

    // A floor under the cells with a value that the content Prepare read stands for: each cell with a value
    // type as often as its columns and its row are repeated, the row's repeats within the sheet's rows
    // (at most 2^62).
    uint64_t ValueCells() const { return valueCells_; }

    // The cells of content.xml rewritten so; false when it has none to rewrite.
    static bool RewriteCells(std::string& content);
    // The rows of content.xml's tables that are repeated. False, with the attribute's text in bad, when a
    // repeat count is not a count: anything but ASCII digits of a number from 1 up (the filter would read
    // "+5", " 5" or "5e0" its own way, and 0 or a negative count would drop rows). valueCells: as ValueCells.
    static bool FindRepeatedRows(const std::string& content, std::vector<RepeatedRow>& rows, std::string& bad,
                                 uint64_t& valueCells);

private:
    std::string path_;
    CPackageCopy copy_;
    std::vector<RepeatedRow> repeated_;
    uint64_t valueCells_ = 0;
};
