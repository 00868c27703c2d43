// CListTexts: presence of texts in a string list that grows at its end.
#include "query/containers/ListTexts.h"

bool CListTexts::Holds(const TStringList& list, const AnsiString& text) {
    // A sorted list inserts in the middle, and finds by halving anyway.
    if (list.Sorted()) return list.IndexOf(text) >= 0;
    const int count = list.Count();
    if (&list != list_ || count < taken_ || (taken_ > 0 && list[taken_ - 1].str() != last_)) {
        Clear();
        list_ = &list;
    }
    for (; taken_ < count; ++taken_) texts_.insert(list[taken_].str());
    if (taken_ > 0) last_ = list[taken_ - 1].str();
    return texts_.count(text.str()) != 0;
}

void CListTexts::Clear() {
    list_ = nullptr;
    taken_ = 0;
    last_.clear();
    texts_.clear();
}
