// CXlsxPackage: an .xlsx package put in the form the workbook filter reads. Libraries that write workbooks
// differ from the spreadsheet programs in ways the filter does not follow: relationships that name their
// parts by absolute path (Target="/xl/worksheets/sheet1.xml"), cells of inline strings (t="inlineStr" with
// <is><t>..</t></is>, or rich runs) in place of shared strings, and the active sheet told only by the
// workbook's activeTab. A package with absolute targets or inline strings is copied into a temporary folder
// of its own: every target made relative to its source part, every inline string made a shared string (a
// shared strings part added when the package has none). Parts that need no change are copied as they are,
// still compressed. The copy goes with the object.
#pragma once
#include <string>

#include "io/PackageCopy.h"
#include "rtl/AnsiString.h"

class CXlsxPackage {
public:
    CXlsxPackage() = default;
    CXlsxPackage(const CXlsxPackage&) = delete;
    CXlsxPackage& operator=(const CXlsxPackage&) = delete;

    // Examines the package at path (a zip whose parts CSheetBook::Check bounded) and writes the copy when
    // one is needed. False with error set (CP932) when a part cannot be read or the copy cannot be written.
    bool Prepare(const std::string& path, AnsiString& error);
    // The file for the filter: the copy, or the package itself when it needed none.
    const std::string& ReadPath() const { return copy_.Path().empty() ? path_ : copy_.Path(); }
    // The sheet index the workbook names active (workbookView activeTab); -1 when it names none.
    int ActiveTab() const { return activeTab_; }

private:
    std::string path_;
    CPackageCopy copy_;
    int activeTab_ = -1;
};
