// CQvOOCalc: the Calc product's workbook reader behind CSheetReader. The document (.ods, .ots; an .xlsx as
// well) is read directly from the file through CSheetBook; Calc documents are always read from their first
// sheet, over its used area. ConvertToURL gives the file URL of a path.
#pragma once
#include "io/SheetBook.h"
#include "io/SheetReader.h"

class CQvOOCalc : public CSheetReader {
public:
    CQvOOCalc() = default;
    ~CQvOOCalc() override { Close(); }

    // Built in: always true.
    static bool IsInstalled() { return true; }
    // Reads the document and measures the first sheet's used area; false with the last error set.
    bool Open(const UnicodeString& path) override;
    void Close();
    int GetColCount() const { return colCount_; }
    int GetRowCount() override { return rowCount_; }
    // Appends the row's cell texts; false when not open or index is not below the row count.
    bool GetRow(int index, TStringList& row) override;
    // Sheet selection is the Excel product's: a Calc document offers none.
    int GetSheetCount() override { return 0; }
    UnicodeString GetSheetName(int) override { return UnicodeString(); }
    bool SetActiveSheet(const UnicodeString&) override { return false; }
    bool SetActiveSheet(int) override { return false; }
    UnicodeString GetLastError() override { return lastError_; }

    // "file://" and the absolute path, with a blank written "%20", '%' "%25" and a backslash '/'; a path
    // that names a network share ("//server/share/...") gives "file://server/share/...".
    static UnicodeString ConvertToURL(const UnicodeString& path);

private:
    CSheetBook book_;
    UnicodeString path_;
    UnicodeString lastError_;
    bool opened_ = false;
    int colCount_ = -1, rowCount_ = -1;
    // The used area's corners (0-based).
    int startCol_ = 0, startRow_ = 0, endCol_ = -1, endRow_ = -1;
};
