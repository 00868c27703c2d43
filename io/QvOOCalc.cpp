// The Calc product's workbook reader over CSheetBook.
#include "io/QvOOCalc.h"

#include "rtl/CodePage.h"
#include "rtl/Files.h"

bool CQvOOCalc::Open(const UnicodeString& path) {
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
    CSheetBook::Area area = book_.UsedArea(0);
    startCol_ = area.firstCol;
    startRow_ = area.firstRow;
    endCol_ = area.lastCol;
    endRow_ = area.lastRow;
    colCount_ = endRow_ < 0 ? 0 : endCol_ - startCol_ + 1;
    rowCount_ = endRow_ < 0 ? 0 : endRow_ - startRow_ + 1;
    opened_ = true;
    return true;
}

void CQvOOCalc::Close() {
    opened_ = false;
    colCount_ = rowCount_ = -1;
}

bool CQvOOCalc::GetRow(int index, TStringList& row) {
    if (!opened_ || index < 0 || index >= rowCount_) return false;
    return book_.GetRow(0, index, row);
}

UnicodeString CQvOOCalc::ConvertToURL(const UnicodeString& path) {
    auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    const bool share = path.size() >= 2 && separator(path[0]) && separator(path[1]);
    UnicodeString full = share ? path : Cp932ToUtf16(ExpandFileName(Utf16ToCp932(path)));
    UnicodeString url = share ? u"file:" : u"file://";
    for (char16_t c : full) {
        if (c == u' ') {
            url += u"%20";
        } else if (c == u'%') {
            url += u"%25";
        } else if (c == u'\\') {
            url += u'/';
        } else {
            url += c;
        }
    }
    return url;
}
