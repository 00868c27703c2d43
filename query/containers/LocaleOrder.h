// The order of the system's sorted string lists: the process's Japanese collator (case-sensitive), with
// identical texts equal at once and the empty text before every other. Items are compared by their
// collation keys, which a per-thread cache keeps, so a text is converted for the collator once rather than
// on every comparison; the order is exactly CompareLocale's.
#pragma once
#include <string>

#include "rtl/AnsiString.h"

namespace LocaleOrder {
// <0, 0 or >0 as a sorts before, equal to or after b.
int Compare(const AnsiString& a, const AnsiString& b);

// A key prepared once for comparing one text against many.
class Needle {
public:
    explicit Needle(const AnsiString& text);
    // <0, 0 or >0 as item sorts before, equal to or after the needle's text.
    int CompareItem(const AnsiString& item) const;
    const AnsiString& Text() const { return text_; }

private:
    AnsiString text_;
    std::string key_;
};
}  // namespace LocaleOrder
