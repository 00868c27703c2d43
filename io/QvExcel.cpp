// The Excel product's workbook reader: the saved active sheet first, any sheet by name or index.
#include "io/QvExcel.h"

#include "rtl/CodePage.h"

// Opens a workbook and switches between its sheets by passing the chosen index to Measure,
// starting with the sheet saved as active. Until a book is open, the count is 0, names are empty
// and selecting fails with a message in lastError_.
bool CQvExcel::Open(const UnicodeString& path) {
    if (!LoadBook(path)) return false;
    Measure(book_.ActiveSheet());
    return true;
}

int CQvExcel::GetSheetCount() { return opened_ ? book_.SheetCount() : 0; }

UnicodeString CQvExcel::GetSheetName(int index) {
    return opened_ ? Utf8ToUtf16(book_.SheetName(index)) : UnicodeString();
}

bool CQvExcel::SetActiveSheet(const UnicodeString& name) {
    if (opened_) {
        const std::string wanted = Utf16ToUtf8(name);
        for (int i = 0; i < book_.SheetCount(); ++i) {
            // Names are compared exactly, case included, and the index overload does the
            // switching.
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
    Measure(index);
    return true;
}
