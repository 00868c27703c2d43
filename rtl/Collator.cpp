// The process-wide Japanese collator over ICU.
#include "rtl/Collator.h"

#include <unicode/ucol.h>

#include <mutex>
#include <vector>

#include "rtl/CodePage.h"

namespace {
// ICU collators may be shared between threads for comparisons once opened.
UCollator* Open() {
    UErrorCode err = U_ZERO_ERROR;
    UCollator* c = ucol_open("ja", &err);
    if (U_FAILURE(err)) {
        err = U_ZERO_ERROR;
        c = ucol_open("", &err);
    }
    // Texts equal at every level but whose code points differ still compare unequal, so distinct texts
    // never collate equal.
    if (c) ucol_setStrength(c, UCOL_IDENTICAL);
    return c;
}

UCollator* Collator() {
    static UCollator* c = Open();
    return c;
}

// The case-blind comparison folds letters to lower case first and keeps every other difference
// (half-width against full-width kana among them), as the platform's case-blind comparison does.
UnicodeString Prepare(const AnsiString& a, bool ignoreCase) { return Cp932ToUtf16(ignoreCase ? a.LowerCase() : a); }

int Compare(const AnsiString& a, const AnsiString& b, bool ignoreCase) {
    UnicodeString ua = Prepare(a, ignoreCase), ub = Prepare(b, ignoreCase);
    UCollationResult r = ucol_strcoll(Collator(), reinterpret_cast<const UChar*>(ua.data()),
                                      static_cast<int32_t>(ua.size()), reinterpret_cast<const UChar*>(ub.data()),
                                      static_cast<int32_t>(ub.size()));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::string Key(const AnsiString& a, bool ignoreCase) {
    UnicodeString u = Prepare(a, ignoreCase);
    std::vector<uint8_t> buf(u.size() * 4 + 16);
    for (;;) {
        int32_t n = ucol_getSortKey(Collator(), reinterpret_cast<const UChar*>(u.data()),
                                    static_cast<int32_t>(u.size()), buf.data(), static_cast<int32_t>(buf.size()));
        if (n <= static_cast<int32_t>(buf.size())) {
            // The key ends in a NUL that memcmp order does not need.
            return std::string(reinterpret_cast<const char*>(buf.data()), n > 0 ? static_cast<size_t>(n - 1) : 0);
        }
        buf.resize(static_cast<size_t>(n));
    }
}
}  // namespace

int CompareLocale(const AnsiString& a, const AnsiString& b) { return Compare(a, b, false); }
int CompareLocaleNoCase(const AnsiString& a, const AnsiString& b) { return Compare(a, b, true); }
std::string CollationKey(const AnsiString& a) { return Key(a, false); }
std::string CollationKeyNoCase(const AnsiString& a) { return Key(a, true); }
