// The places of a card print on its sheets.
#include "cards/core/CardPrPlan.h"

#include <algorithm>
#include <climits>

namespace {
// A count computed wide and held at INT_MAX, so that no settings overflow it.
int Held(long long n) { return static_cast<int>(std::min<long long>(n, INT_MAX)); }
}  // namespace

int TCardPrPlan::PlaceCount() const { return Held(static_cast<long long>(SkipNum) + 1LL * Cards * RepeatNum); }

int TCardPrPlan::PlacesPerPage() const { return Held(1LL * SplitX * SplitY); }

int TCardPrPlan::PageCount() const {
    const long long per = std::max(1, PlacesPerPage());
    return Held((PlaceCount() + per - 1) / per);
}

int TCardPrPlan::CardAt(int p) const {
    if (p <= SkipNum) return 0;
    return (p - SkipNum - 1) / std::max(1, RepeatNum) + 1;
}

int TCardPrPlan::LastPage(int toPage) const {
    const int pages = PageCount();
    return toPage >= 1 && toPage <= pages ? toPage : pages;
}
