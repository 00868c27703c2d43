// COxRecord: the default-value rules of columns and the ten-digit date form.
#include <cstdio>

#include "recfile/OxRecord.h"
#include "recfile/OxrLayout.h"
#include "recfile/OxrValue.h"
#include "rtl/DateTime.h"
#include "rtl/StringList.h"

namespace {

AnsiString NowText(bool withTime) {
    // The clock is read once, so date and time belong to the same moment even around midnight.
    TDateTime now = Now();
    int y, m, d, h, n, s, ms;
    DecodeDate(now, y, m, d);
    AnsiString text;
    if (!withTime) return text.sprintf("%04d/%02d/%02d", y, m, d);
    DecodeTime(now, h, n, s, ms);
    return text.sprintf("%04d/%02d/%02d %02d:%02d:%02d", y, m, d, h, n, s);
}

}  // namespace

AnsiString COxRecord::FormatDate(const AnsiString& text) {
    // Until the formula language's date reader is linked here, plain year/month/day texts ("2024/1/5",
    // "2024-01-05") are read; anything else stays as it is.
    if (text.IsEmpty()) return text;
    int y = 0, m = 0, d = 0;
    char s1 = 0, s2 = 0, rest = 0;
    TDateTime serial = 0;
    // Exactly five conversions means that nothing follows the day: "2024/1/5" gives 5, while
    // "2024/1/5 10:00" also fills rest and gives 6. Mixed separators such as "2024/1-5" are
    // refused, and TryEncodeDate serves only as the validity test, its serial being unused.
    if (std::sscanf(text.c_str(), "%d%c%d%c%d%c", &y, &s1, &m, &s2, &d, &rest) != 5 || s1 != s2 ||
        (s1 != '/' && s1 != '-' && s1 != '.') || !TryEncodeDate(y, m, d, serial))
        return text;
    return AnsiString().sprintf("%04d/%02d/%02d", y, m, d);
}

// The early returns leave value untouched. Past them the rule's text is built first and then
// replaces the value through FromDisp.
bool COxRecord::CheckDefValue(COxrValue& value, int position, bool update) {
    COxrColInfo* column = columns_ ? columns_->Get(position) : nullptr;
    if (!column) return false;
    unsigned kind = column->DefKind();
    if (kind == oxr::kDefNone) return false;
    // Changing an existing record applies a rule only when the column asks for it by flag.
    if (update && !(column->Flags & oxr::kFlagDefOnUpdate)) return false;
    if ((column->Flags & oxr::kFlagDefIfEmpty) && !value.IsNull()) return false;
    AnsiString text;
    switch (kind) {
        case oxr::kDefIdNumber:
            // Whatever the flags say, a number is drawn only for a new record without a value, so
            // an existing ID is kept.
            if (update || !value.IsNull()) return false;
            text = NextIdNumber(position);
            break;
        case oxr::kDefDate:
            text = NowText(false);
            break;
        case oxr::kDefDateTime:
            text = NowText(true);
            break;
        case oxr::kDefFixed:
            text = column->DefText;
            break;
        case oxr::kDefDate10:
            // This rule reformats the value's own text, so appending it below would double the
            // date.
            text = FormatDate(value.ToDisp());
            break;
        default:  // kinds 12 and 14 have no rule
            break;
    }
    bool appends = kind == oxr::kDefDate || kind == oxr::kDefDateTime || kind == oxr::kDefFixed;
    // A value "A" with the fixed text "B" becomes "A,B"; a null value takes "B" alone. With
    // kFlagDefIfEmpty set this never joins, as values that are not null have already returned.
    if ((column->Flags & oxr::kFlagDefAppend) && appends && !value.IsNull()) text = value.ToDisp() + "," + text;
    value.FromDisp(text);
    return true;
}
