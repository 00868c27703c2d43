// CQvOOCalc: the Calc product's workbook reader behind CSheetReader. The document (.ods, .ots; an .xlsx as
// well) is read directly from the file (CSheetBookReader); Calc documents are always read from their first
// sheet, over its used area. ConvertToURL gives the file URL of a path.
#pragma once
#include "io/SheetBookReader.h"

class CQvOOCalc : public CSheetBookReader {
public:
    CQvOOCalc() = default;
    ~CQvOOCalc() override { Close(); }

    // Reads the document and measures the first sheet's used area; false with the last error set.
    bool Open(const UnicodeString& path) override;
    // Sheet selection is the Excel product's: a Calc document offers none.
    int GetSheetCount() override { return 0; }
    UnicodeString GetSheetName(int) override { return UnicodeString(); }
    bool SetActiveSheet(const UnicodeString&) override { return false; }
    bool SetActiveSheet(int) override { return false; }

    // "file://" and the absolute path, with a blank written "%20", '%' "%25" and a backslash '/'; a path
    // that names a network share ("//server/share/...") gives "file://server/share/...".
    static UnicodeString ConvertToURL(const UnicodeString& path);
};
