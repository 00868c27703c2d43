// Column names: valid stored names made from headings, default headings of summary and viewpoint
// columns, the name variants of derived columns, and the group texts of a viewpoint's date bucket.
#include "folders/columns/CapInfo.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"

namespace {

// Aggregate names by kind 0..12, and the heading suffix each kind gives an unnamed column ("の" + name;
// kinds without a suffix of their own take "の集計").
const char16_t* const SumTypeNames[] = {u"件数", u"最小", u"最大", u"範囲", u"合計", u"平均", u"拡張",
                                        u"列挙数", u"分散", u"標準偏差", u"増減", u"差分", u"比率"};
// Has to equal the number of entries in SumTypeNames, since GetSumTypeStr uses it as the bound
// before indexing.
constexpr int SumTypeCount = 13;
constexpr int SumTypeExtension = 6;
// Caps the index in SetSumName, which pads the list up to it, so a stray large index cannot grow
// the list beyond 128 entries.
constexpr int MaxSumNameIndex = 127;

const char* AggregateSuffix(int sumType) {
    switch (sumType) {
        case 1: return "の最小";
        case 2: return "の最大";
        case 3: return "の範囲";
        case 4: return "の合計";
        case 5: return "の平均";
        case 7: return "の列挙数";
        case 8: return "の分散";
        case 9: return "の標準偏差";
        default: return "の集計";
    }
}

// A bucket without a suffix here gives the empty text, so SetNameDef leaves the bare column name
// as heading.
const char* ViewpointSuffix(int bucket) {
    switch (bucket) {
        case CCapInfo::BucketYear: return "の年";
        case CCapInfo::BucketMonth: return "の月";
        case CCapInfo::BucketDay: return "の日";
        case CCapInfo::BucketWeekday: return "の曜日";
        case CCapInfo::BucketYearMonth: return "の年月";
        case CCapInfo::BucketFiscalYear: return "の年度";
        case CCapInfo::BucketQuarter: return "の四半期";
        default: return "";
    }
}

// Setting bit 0x20 folds capitals onto small letters, so one range test covers both cases.
bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

const char* const ReservedWords[] = {"AND", "OR", "NOT", "LIKE", "UNLIKE"};
// Starts with Sunday because ConvertDate indexes it by the day count modulo 7: day 7 gives 0 (日),
// day 1 gives 1 (月).
const char* const BucketWeekdayKanji[] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const EmptyPart = "_空_";

}  // namespace

// Turns a heading into a name usable as one part of DbName. "A-1 B" becomes "A_1_B", "2024"
// becomes "_024" and "and" becomes "and_"; an empty text stays empty and is left to the caller.
AnsiString CCapInfo::DbNameStr(const AnsiString& text) {
    if (text.IsEmpty()) return text;
    AnsiString result = text;
    bool allDigits = true;
    const char* begin = text.c_str();
    const char* end = begin + text.Length();
    for (const char* p = begin; p < end;) {
        // Steps by whole characters, because the second byte of a double-byte character can equal
        // an ASCII sign such as the backslash, and replacing it would break the character.
        const int width = MbcsCharLen(p, end);
        const unsigned char c = static_cast<unsigned char>(*p);
        if (width == 1) {
            if (c < '0' || c > '9') allDigits = false;
            // Besides ASCII letters, digits and "_", the single-byte half-width katakana range
            // 0xA1 to 0xDF is kept.
            const bool keep = c == '_' || IsAsciiAlnum(c) || (c >= 0xA1 && c <= 0xDF);
            if (!keep) result[static_cast<int>(p - begin) + 1] = '_';
        } else {
            allDigits = false;
        }
        p += width;
    }
    // The first digit is replaced, not preceded, so the length stays the same. AnsiString indexes
    // start at 1.
    if (allDigits) result[1] = '_';
    // Only the whole name is compared, in any letter case: "Or" gets the underscore, "Order" does
    // not.
    const AnsiString upper = result.UpperCase();
    for (const char* word : ReservedWords)
        if (upper == word) {
            result += '_';
            break;
        }
    return result;
}

// Both parts are cleaned before joining, so a dot inside a heading becomes "_" and the separator
// stays the only dot. An empty part takes the placeholder, so neither side of the dot is ever
// blank.
void CCapInfo::MakeDbName(const AnsiString& table) {
    const AnsiString t = DbNameStr(table);
    const AnsiString c = DbNameStr(Name);
    DbName = (t.IsEmpty() ? AnsiString(EmptyPart) : t) + "." + (c.IsEmpty() ? AnsiString(EmptyPart) : c);
}

// A given name wins; otherwise the heading comes from DbName, which therefore has to be set first.
// SumType is read as a date bucket for a viewpoint and as an aggregate kind otherwise, and a count
// does not mention its column.
void CCapInfo::SetNameDef(const AnsiString& name) {
    if (!name.IsEmpty()) {
        Name = name;
        return;
    }
    const AnsiString column = ColumnName(DbName);
    if (Viewpoint)
        Name = column + ViewpointSuffix(SumType);
    else if (SumType == 0)
        Name = "件数";
    else
        Name = column + AggregateSuffix(SumType);
}

// Each entry is "1" plus the heading when set and "0" when not, so positions before k can stay
// unset. Setting "X" at 2 in an empty list gives "0", "0", "1X".
void CCapInfo::SetSumName(const AnsiString& name, int k) {
    if (k < 0) k = 0;
    if (k > MaxSumNameIndex) k = MaxSumNameIndex;
    if (!SumNames) SumNames = std::make_unique<TStringList>();
    while (SumNames->Count() <= k) SumNames->Add("0");
    SumNames->Put(k, name.IsEmpty() ? AnsiString("0") : "1" + name);
    // Unset entries at the end are dropped, so clearing the last set variant also removes the
    // padding before it. The list may end up empty but is not reset to null.
    while (SumNames->Count() > 0) {
        const AnsiString& last = SumNames->Strings(SumNames->Count() - 1);
        if (!last.IsEmpty() && last[1] == '1') break;
        SumNames->Delete(SumNames->Count() - 1);
    }
}

// On false, out keeps its earlier value.
bool CCapInfo::GetSumName(AnsiString& out, int k) const {
    if (!SumNames || k < 0 || k >= SumNames->Count()) return false;
    const AnsiString& entry = SumNames->Strings(k);
    if (entry.IsEmpty() || entry[1] != '1') return false;
    out = entry.SubString(2, entry.Length() - 1);
    return true;
}

// The variants are stored in the origin column, and this column picks one by its SumNameIndex.
// Without an origin or a set variant, the heading returns to DefName.
void CCapInfo::ChangeSumName() {
    AnsiString variant;
    if (Origin && Origin->GetSumName(variant, SumNameIndex))
        Name = variant;
    else
        Name = DefName;
}

UnicodeString CCapInfo::GetSumTypeStr() const {
    if (SumType < 0 || SumType >= SumTypeCount) return UnicodeString();
    // The extension kind is shown as 式 and does not use its entry in the table.
    if (SumType == SumTypeExtension) return u"式";
    return SumTypeNames[SumType];
}

void CCapInfo::SumTypeStrings(TStringList* list) {
    if (list) list->SetCommaText("件数,最小,最大,範囲,合計,平均,空白");
}

UnicodeString CCapInfo::ConvertDate(const UnicodeString& value, const UnicodeString& fiscalStart) {
    // Values of ordinary columns, and of viewpoints whose SumType is not a date bucket, pass
    // through unchanged.
    if (!Viewpoint || SumType <= 100 || SumType > BucketFiscalWeek) return value;
    const AnsiString date = Utf16ToCp932(value);
    TStringList args;
    args.Add(date);
    bool ok = false;
    const int days = TQvStrMacro::Days_a(ok, true, &args);
    if (!ok) return value;
    // Reached only once the value has been read as a date, so a value that is no date leaves Flags
    // as they were.
    Flags &= ~FlagSortKindMask;
    int year = 0, month = 0, day = 0;
    TQvStrMacro::days2ymd(days, year, month, day);

    // The fiscal pieces take the list (fiscal start, date).
    TStringList fiscalArgs;
    // The order matters: fiscal start first, then the date, unlike args, which holds the date
    // alone.
    fiscalArgs.Add(Utf16ToCp932(fiscalStart));
    fiscalArgs.Add(date);
    auto fiscalYear = [&] { return TQvStrMacro::FuncNendo(&fiscalArgs) + "年度"; };
    auto quarter = [&] { return TQvStrMacro::FuncSihanki(&fiscalArgs); };
    // Quarters 1 and 2 give "1H", 3 and 4 give "2H".
    auto half = [&] { return AnsiString(StrToIntDef(quarter(), 0) < 3 ? "1H" : "2H"); };

    AnsiString text;
    switch (SumType) {
        // Years and months are padded with zeros so that text order is also date order: March 2024
        // gives "202403" as year and month, ahead of "202410".
        case BucketYear: text = CFormat("%04d", year); break;
        case BucketMonth: text = CFormat("%02d", month); break;
        case BucketDay: text = CFormat("%02d", day); break;
        case BucketWeekday:
            // Day 1 (0001/01/01) was a Monday, so the count modulo 7 indexes from Sunday.
            text = BucketWeekdayKanji[((days % 7) + 7) % 7];
            // This is the only bucket that sets a sort kind; the others leave those bits cleared.
            Flags |= FlagSortWeekday;
            break;
        case BucketYearMonth: text = CFormat("%04d%02d", year, month); break;
        case BucketFiscalYear: text = fiscalYear(); break;
        case BucketHalf: text = half(); break;
        case BucketQuarter: text = quarter() + "Q"; break;
        case BucketFiscalHalf: text = fiscalYear() + half(); break;
        case BucketFiscalQuarter: text = fiscalYear() + quarter() + "Q"; break;
        case BucketFiscalMonth: text = fiscalYear() + TQvStrMacro::FuncNendoTuki(&fiscalArgs) + "M"; break;
        case BucketFiscalWeek: text = fiscalYear() + TQvStrMacro::FuncNendoShuu(&fiscalArgs) + "W"; break;
    }
    return Cp932ToUtf16(text);
}
