// Fuzzes the print settings text: any text read over the defaults either throws EConvertError and changes
// nothing, or leaves every setting within what the print preview offers; the text written back reads back
// to the same settings, and a card print planned from them counts its pages without overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cards/core/CardPrPlan.h"
#include "cards/core/PrInfo.h"
#include "rtl/Exceptions.h"

namespace {
bool InRange(const TPrInfo& p) {
    for (double mm : {p.LeftMargin, p.TopMargin, p.RightMargin, p.BottomMargin})
        if (!(mm >= 0 && mm <= TPrInfo::kMaxMargin)) return false;
    return p.Orientation >= 0 && p.Orientation <= 1 && p.Scale >= 30 && p.Scale <= 200 && p.SplitX >= 1 &&
           p.SplitX <= 99 && p.SplitY >= 1 && p.SplitY <= 99 && p.SkipNum >= 0 && p.SkipNum <= 99 &&
           p.RepeatNum >= 1 && p.RepeatNum <= 99;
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
    if (!InRange(info)) std::abort();
    TPrInfo again;
    again.FromText(info.ToText());
    if (again.ToText() != info.ToText()) std::abort();
    for (int cards : {0, 1, 1000, 2147483647}) {
        TCardPrPlan plan;
        plan.SplitX = info.SplitX;
        plan.SplitY = info.SplitY;
        plan.SkipNum = info.SkipNum;
        plan.RepeatNum = info.RepeatNum;
        plan.Cards = cards;
        const int pages = plan.PageCount();
        if (pages < 0 || plan.LastPage(0) != pages) std::abort();
        if (cards > 0 && plan.CardAt(plan.PlaceCount()) < 1) std::abort();
    }
    return 0;
}
