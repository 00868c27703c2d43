// Fuzzes the print settings text: any text read over the defaults either throws EConvertError and changes
// nothing, or the text written back reads back to the same settings (margins to the digits the text keeps),
// and a card print planned from them has pages enough for every place and no page more, with the last card
// on the last place.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cards/core/CardPrPlan.h"
#include "cards/core/PrInfo.h"
#include "rtl/Exceptions.h"

namespace {
// A margin written as text and read back: the text keeps 15 significant digits.
bool SameMargin(double a, double b) { return std::fabs(a - b) <= 1e-13 * std::max(1.0, std::fabs(a)); }

bool Same(const TPrInfo& a, const TPrInfo& b) {
    return SameMargin(a.LeftMargin, b.LeftMargin) && SameMargin(a.TopMargin, b.TopMargin) &&
           SameMargin(a.RightMargin, b.RightMargin) && SameMargin(a.BottomMargin, b.BottomMargin) &&
           a.Orientation == b.Orientation && a.Scale == b.Scale && a.SplitX == b.SplitX && a.SplitY == b.SplitY &&
           a.SkipNum == b.SkipNum && a.RepeatNum == b.RepeatNum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString text(std::string(reinterpret_cast<const char*>(data), size));
    TPrInfo info;
    const AnsiString before = info.ToText();
    try {
        info.FromText(text);
    } catch (const EConvertError&) {
        if (info.ToText() != before) std::abort();
        return 0;
    }
    TPrInfo again;
    again.FromText(info.ToText());
    if (!Same(again, info) || again.ToText() != info.ToText()) std::abort();
    for (int cards : {0, 1, 1000, 2147483647}) {
        TCardPrPlan plan;
        plan.SplitX = info.SplitX;
        plan.SplitY = info.SplitY;
        plan.SkipNum = info.SkipNum;
        plan.RepeatNum = info.RepeatNum;
        plan.Cards = cards;
        const int pages = plan.PageCount();
        // The places the print fills, and a sheet's places, reckoned here without the plan's arithmetic.
        const long long places = info.SkipNum + 1LL * cards * info.RepeatNum;
        const long long perPage = 1LL * info.SplitX * info.SplitY;
        if (places >= INT_MAX) {
            if (pages < 1) std::abort();
            continue;
        }
        if (plan.PlaceCount() != places || 1LL * pages * perPage < places || (pages - 1LL) * perPage >= places)
            std::abort();
        // The first unskipped place holds card 1, the last place the last card.
        if (cards > 0 && (plan.CardAt(info.SkipNum + 1) != 1 || plan.CardAt(static_cast<int>(places)) != cards))
            std::abort();
    }
    return 0;
}
