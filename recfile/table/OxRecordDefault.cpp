// COxRecord: the default-value rules of columns and the ten-digit date form.
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/DateTime.h"
#include "rtl/StringList.h"
#include "script/QvStrMacro.h"

namespace {

// Applies a column's default rule to a value: CheckDefValue lets the column's flags rule the
// default out first, then builds a text by the rule's kind, from the clock, the column or the
// value itself, and stores it through FromDisp. True means that the value was set, even if to the
// same content.
AnsiString NowText(bool withTime) {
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
    if (text.IsEmpty()) return text;
    // The formula language's date reader decides what is a date (with folding of full-width forms).
    TStringList args;
    args.Add(text);
    bool isDate = false;
    TQvStrMacro::Days_a(isDate, true, &args);
    // Text that is not a date comes back as it was, so kDefDate10 keeps it.
    return isDate ? TQvStrMacro::FuncDate(&args) : text;
}

bool COxRecord::CheckDefValue(COxrValue& value, int position, bool update) {
    COxrColInfo* column = columns_ ? columns_->Get(position) : nullptr;
    if (!column) return false;
    unsigned kind = column->DefKind();
    if (kind == oxr::kDefNone) return false;
    if (update && !(column->Flags & oxr::kFlagDefOnUpdate)) return false;
    if ((column->Flags & oxr::kFlagDefIfEmpty) && !value.IsNull()) return false;
    AnsiString text;
    switch (kind) {
        case oxr::kDefIdNumber:
            // Tested before NextIdNumber, so an update or a value already given asks for no
            // number.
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
            text = FormatDate(value.ToDisp());
            break;
        default:  // kinds 12 and 14 have no rule
            break;
    }
    bool appends = kind == oxr::kDefDate || kind == oxr::kDefDateTime || kind == oxr::kDefFixed;
    // With DefText "b", a value shown as "a" becomes "a,b"; if the rule also runs on updates, the
    // next one makes it "a,b,b". Under kFlagDefIfEmpty a filled value has already returned above.
    if ((column->Flags & oxr::kFlagDefAppend) && appends && !value.IsNull()) text = value.ToDisp() + "," + text;
    value.FromDisp(text);
    return true;
}
