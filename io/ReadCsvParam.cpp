// The import parameter text: writing it, and reading it field by field with double-byte stepping.
#include "io/ReadCsvParam.h"

#include <string>

#include "recfile/values/CardEscape.h"
#include "rtl/CodePage.h"

namespace {
constexpr int kFields = 14;
}  // namespace

AnsiString CReadCsvParam::ToStr() const {
    AnsiString sheets;
    if (WorkSheets && WorkSheets->Count() > 0) sheets = WorkSheets->CommaText();
    // Joined, not formatted: a text holding a NUL byte is written whole, as it reads back.
    std::string text;
    auto field = [&text](const AnsiString& value) { text += value.str() + "|"; };
    field(CardEscapeStr(FileDir));
    for (int n : {StartRow, ReadCount, Kind, Operation}) field(IntToStr(n));
    for (const AnsiString& t : {Condition, Command, Patterns.Text()}) field(CardEscapeStr(t));
    for (int n : {Interval, JudgeTime, PostProcess, Periodic, EncodeType}) field(IntToStr(n));
    field(sheets);
    return AnsiString(text);
}

void CReadCsvParam::FromStr(const AnsiString& text) {
    // The fields up to each '|'; a '|' that is the trail byte of a double-byte character ends none.
    std::vector<AnsiString> fields;
    const char* p = text.data();
    const char* end = p + text.Length();
    const char* start = p;
    while (p < end && static_cast<int>(fields.size()) < kFields) {
        int n = MbcsCharLen(p, end);
        if (n == 1 && *p == '|') {
            fields.emplace_back(start, static_cast<int>(p - start));
            start = p + 1;
        }
        p += n;
    }
    struct Number {
        int index;
        int* field;
        int fallback;
    } const numbers[] = {{1, &StartRow, 1},  {2, &ReadCount, -1},  {3, &Kind, 0},      {4, &Operation, 0},
                         {8, &Interval, 60}, {9, &JudgeTime, 5},    {10, &PostProcess, 0}, {11, &Periodic, 0},
                         {12, &EncodeType, 0}};
    const int count = static_cast<int>(fields.size());
    if (count > 0) FileDir = CardUnescapeStr(fields[0]);
    if (count > 5) Condition = CardUnescapeStr(fields[5]);
    if (count > 6) Command = CardUnescapeStr(fields[6]);
    if (count > 7) Patterns.SetText(CardUnescapeStr(fields[7]));
    for (const Number& n : numbers) {
        if (n.index < count) *n.field = fields[static_cast<size_t>(n.index)].ToIntDef(n.fallback);
    }
    if (count > 13 && !fields[13].IsEmpty()) {
        if (!WorkSheets) WorkSheets = std::make_unique<TStringList>();
        WorkSheets->SetCommaText(fields[13]);
    } else {
        WorkSheets.reset();
    }
}
