// The shared part of the built-in workbook readers.
#include "io/SheetBookReader.h"

#include "rtl/CodePage.h"

bool CSheetBookReader::LoadBook(const UnicodeString& path) {
    Close();
    path_ = path;
    if (path.empty()) {
        lastError_ = u"ファイル名がありません。";
        return false;
    }
    if (!book_.Load(Utf16ToUtf8(path))) {
        lastError_ = Cp932ToUtf16(book_.GetError());
        return false;
    }
    opened_ = true;
    return true;
}

void CSheetBookReader::Close() {
    opened_ = false;
    colCount_ = rowCount_ = -1;
}

void CSheetBookReader::Measure(int sheet) {
    sheet_ = sheet;
    CSheetBook::Area area = book_.UsedArea(sheet_);
    rowCount_ = area.lastRow < 0 ? 0 : area.Rows();
    colCount_ = area.lastRow < 0 ? 0 : area.Cols();
}

bool CSheetBookReader::GetRow(int index, TStringList& row) {
    return opened_ && index >= 0 && index < rowCount_ && book_.GetRow(sheet_, index, row);
}
