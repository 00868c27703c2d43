// CQvExcel: the Excel product's workbook reader behind CSheetReader. Linux has no spreadsheet automation,
// so the workbook (.xlsx, .xlsm; an .ods as well) is read directly from the file through CSheetBook: the
// sheet read is the one active when the workbook was saved, and any sheet can be chosen by name or index.
// Rows are those of the sheet's used area, each as long as the area.
#pragma once
#include "io/SheetBook.h"
#include "io/SheetReader.h"

class CQvExcel : public CSheetReader {
public:
    // Counts -1 until a workbook is open.
    CQvExcel() = default;
    ~CQvExcel() override { Close(); }

    // Built in: always true.
    static bool IsInstalled() { return true; }
    // Reads the workbook and measures the active sheet's used area; false with the last error set.
    bool Open(const UnicodeString& path) override;
    // Forgets the workbook.
    void Close();
    int GetColCount() const { return colCount_; }
    int GetRowCount() override { return rowCount_; }
    bool GetRow(int index, TStringList& row) override;
    // The number of sheets, 0 without a workbook.
    int GetSheetCount() override;
    UnicodeString GetSheetName(int index) override;
    // Makes a sheet the one read and measures its used area; false (last error set) for an unknown one.
    bool SetActiveSheet(const UnicodeString& name) override;
    bool SetActiveSheet(int index) override;
    UnicodeString GetLastError() override { return lastError_; }

private:
    void Measure();

    CSheetBook book_;
    int sheet_ = 0;
    UnicodeString path_;
    UnicodeString lastError_;
    bool opened_ = false;
    int colCount_ = -1, rowCount_ = -1;
};
