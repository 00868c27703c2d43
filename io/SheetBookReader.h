// CSheetBookReader: what the built-in workbook readers CQvExcel and CQvOOCalc share: a workbook read from
// its file into a CSheetBook, one sheet of it read over its used area, and the message of the last
// failure. The products differ in which sheet they read and whether another can be chosen.
#pragma once
#include "io/SheetBook.h"
#include "io/SheetReader.h"

class CSheetBookReader : public CSheetReader {
public:
    // Built in: always true.
    static bool IsInstalled() { return true; }
    // Forgets the workbook; the counts become -1.
    void Close();
    // The used area's column and row counts; -1 before a successful open.
    int GetColCount() const { return colCount_; }
    int GetRowCount() override { return rowCount_; }
    // Appends the row's cell texts, one for every column of the area; false when not open or index is
    // outside the area.
    bool GetRow(int index, TStringList& row) override;
    UnicodeString GetLastError() override { return lastError_; }

protected:
    // Reads the workbook at path; false with the last error set.
    bool LoadBook(const UnicodeString& path);
    // Makes sheet the one read and measures its used area.
    void Measure(int sheet);

    CSheetBook book_;
    int sheet_ = 0;
    UnicodeString path_;
    UnicodeString lastError_;
    bool opened_ = false;
    int colCount_ = -1, rowCount_ = -1;
};
