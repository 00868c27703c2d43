// CWorkbookSink: what the workbook filter module (io/workbooks/) hands the cells of an .xlsx or .ods file
// to, and the conversions it asks for. The module is opened only when a workbook is read, so it reaches
// the rest of the program through this interface alone: its calls are virtual, and neither side links
// a name of the other.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class CWorkbookSink {
public:
    // Adds a sheet of that UTF-8 name as the next one; its index.
    virtual int AddSheet(std::string_view name) = 0;
    virtual int SheetCount() const = 0;
    // A sheet's UTF-8 name; empty outside the range.
    virtual std::string SheetName(int sheet) const = 0;
    // The sheet that was active when the workbook was saved.
    virtual void SetActive(int sheet) = 0;
    // The system's (CP932) text of a UTF-8 text, a number and a date and time (its serial number).
    virtual std::string Text(std::string_view utf8) const = 0;
    virtual std::string Number(double value) const = 0;
    virtual std::string DateTime(int year, int month, int day, int hour, int minute, double second) const = 0;
    // Sets a cell's system text; throws std::length_error beyond the book's bounds.
    virtual void SetCell(int sheet, int32_t row, int32_t col, const std::string& text) = 0;
    // The text last set at a cell of the row, searched from the newest cell back; false when none.
    virtual bool RecentCell(int sheet, int32_t row, int32_t col, std::string& text) const = 0;

protected:
    ~CWorkbookSink() = default;
};

// The module's one entry: reads the workbook at path (an .ods when ods, else an .xlsx) into sink. Throws
// what the filter or the sink throws (std::exception) when the workbook cannot be read.
using ReadWorkbookFunc = void (*)(const char* path, bool ods, CWorkbookSink* sink);
// The name the module exports it under.
inline constexpr const char* kReadWorkbookName = "TalvenorReadWorkbook";
