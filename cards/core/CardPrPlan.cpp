// The places of a card print on its sheets.
#include "cards/core/CardPrPlan.h"

#include <algorithm>

int TCardPrPlan::PageCount() const {
    const int per = std::max(1, PlacesPerPage());
    return (PlaceCount() + per - 1) / per;
}

int TCardPrPlan::CardAt(int p) const {
    if (p <= SkipNum) return 0;
    return (p - SkipNum - 1) / std::max(1, RepeatNum) + 1;
}

int TCardPrPlan::LastPage(int toPage) const {
    const int pages = PageCount();
    return toPage >= 1 && toPage <= pages ? toPage : pages;
}
