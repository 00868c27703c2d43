// The print settings text.
#include "cards/core/PrInfo.h"

#include <algorithm>
#include <cmath>

#include "rtl/CFormat.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"

AnsiString TPrInfo::ToText() const {
    TStringList items;
    for (double mm : {LeftMargin, TopMargin, RightMargin, BottomMargin}) items.Add(FloatToStr(mm));
    for (int v : {Orientation, Scale, SplitX, SplitY, SkipNum, RepeatNum}) items.Add(CFormat("%i", v));
    return items.CommaText();
}

void TPrInfo::FromText(const AnsiString& text) {
    TStringList items;
    items.SetCommaText(text);
    // Read everything first, so that a margin that is no number leaves the settings as they were.
    TPrInfo read = *this;
    double* margins[] = {&read.LeftMargin, &read.TopMargin, &read.RightMargin, &read.BottomMargin};
    // Each integer within what the print preview lets a person set (its scale list runs from 30 to 200
    // percent, its boxes from 1 or 0 to 99), so that no product of them overflows.
    struct IntItem {
        int* field;
        int fallback, low, high;
    } ints[] = {{&read.Orientation, 0, 0, 1}, {&read.Scale, 100, 30, 200}, {&read.SplitX, 1, 1, 99},
                {&read.SplitY, 1, 1, 99},      {&read.SkipNum, 0, 0, 99},   {&read.RepeatNum, 1, 1, 99}};
    for (int i = 0; i < items.Count() && i < 10; ++i) {
        if (i < 4) {
            const double mm = items.Strings(i).ToDouble();
            if (!std::isfinite(mm)) throw EConvertError("'" + items.Strings(i) + "' is not a margin");
            *margins[i] = std::clamp(mm, 0.0, kMaxMargin);
        } else {
            const IntItem& item = ints[i - 4];
            *item.field = std::clamp(StrToIntDef(items.Strings(i), item.fallback), item.low, item.high);
        }
    }
    *this = read;
}
