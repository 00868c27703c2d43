// The Excel product's workbook reader over CSheetBook.
#include "io/QvExcel.h"

#include "rtl/CodePage.h"

bool CQvExcel::Open(const UnicodeString& path) {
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
    sheet_ = book_.ActiveSheet();
    Measure();
    opened_ = true;
    return true;
}

void CQvExcel::Close() {
    opened_ = false;
    colCount_ = rowCount_ = -1;
}

void CQvExcel::Measure() {
    CSheetBook::Area area = book_.UsedArea(sheet_);
    rowCount_ = area.lastRow < 0 ? 0 : area.Rows();
    colCount_ = area.lastRow < 0 ? 0 : area.Cols();
}

bool CQvExcel::GetRow(int index, TStringList& row) {
    return opened_ && book_.GetRow(sheet_, index, row);
}

int CQvExcel::GetSheetCount() { return opened_ ? book_.SheetCount() : 0; }

UnicodeString CQvExcel::GetSheetName(int index) {
    return opened_ ? Utf8ToUtf16(book_.SheetName(index)) : UnicodeString();
}

bool CQvExcel::SetActiveSheet(const UnicodeString& name) {
    if (opened_) {
        const std::string wanted = Utf16ToUtf8(name);
        for (int i = 0; i < book_.SheetCount(); ++i) {
            if (book_.SheetName(i) == wanted) return SetActiveSheet(i);
        }
    }
    lastError_ = u"シート " + name + u" がありません。";
    return false;
}

bool CQvExcel::SetActiveSheet(int index) {
    if (!opened_ || index < 0 || index >= book_.SheetCount()) {
        lastError_ = u"指定のシートがありません。";
        return false;
    }
    sheet_ = index;
    Measure();
    return true;
}
