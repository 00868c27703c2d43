// CQvExcel: the Excel product's workbook reader behind CSheetReader. Linux has no spreadsheet automation,
// so the workbook (.xlsx, .xlsm; an .ods as well) is read directly from the file (CSheetBookReader): the
// sheet read is the one active when the workbook was saved, and any sheet can be chosen by name or index.
#pragma once
#include "io/SheetBookReader.h"

class CQvExcel : public CSheetBookReader {
public:
    CQvExcel() = default;
    ~CQvExcel() override { Close(); }

    // Reads the workbook and measures the active sheet's used area; false with the last error set.
    bool Open(const UnicodeString& path) override;
    // The number of sheets, 0 without a workbook.
    int GetSheetCount() override;
    UnicodeString GetSheetName(int index) override;
    // Makes a sheet the one read and measures its used area; false (last error set) for an unknown one.
    bool SetActiveSheet(const UnicodeString& name) override;
    bool SetActiveSheet(int index) override;
};
