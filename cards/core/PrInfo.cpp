// The print settings text.
#include "cards/core/PrInfo.h"

#include "rtl/CFormat.h"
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
    struct IntItem {
        int* field;
        int fallback;
    } ints[] = {{&read.Orientation, 0}, {&read.Scale, 100}, {&read.SplitX, 1},
                {&read.SplitY, 1},      {&read.SkipNum, 0}, {&read.RepeatNum, 1}};
    for (int i = 0; i < items.Count() && i < 10; ++i) {
        if (i < 4)
            *margins[i] = items.Strings(i).ToDouble();
        else
            *ints[i - 4].field = StrToIntDef(items.Strings(i), ints[i - 4].fallback);
    }
    *this = read;
}
