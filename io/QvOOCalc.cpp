// The Calc product's workbook reader: the first sheet, and the file URL of a path.
#include "io/QvOOCalc.h"

#include "rtl/CodePage.h"
#include "rtl/Files.h"

// Loads the document through the shared book reader and measures sheet 0; a failed load returns
// before any measuring.
bool CQvOOCalc::Open(const UnicodeString& path) {
    if (!LoadBook(path)) return false;
    Measure(0);
    return true;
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
            // Escaping '%' keeps a literal "%20" in a file name apart from a blank: it becomes
            // "%2520", while a blank becomes "%20".
            url += u"%25";
        } else if (c == u'\\') {
            url += u'/';
        } else {
            url += c;
        }
    }
    return url;
}
