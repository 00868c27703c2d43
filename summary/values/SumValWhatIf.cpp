// CSumVal what-if editing: setting or scaling the shown value of an accumulator so that its aggregate
// shows the number the user typed, keeping what the editing mode asks to keep (the average, the count);
// and the one-line dump in which edited accumulators are kept as text.
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "recfile/values/CardEscape.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/FloatOverflow.h"
#include "summary/values/SumVal.h"

namespace {
// A count from a computed number: truncated toward zero, NaN 0, clamped to the int range.
int TruncCount(double x) {
    if (std::isnan(x)) return 0;
    if (x >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (x <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(x));
}
}  // namespace

void CSumVal::Modify(const CCapInfo* cap, double oldValue, double newValue, int mode) {
    if (!cap) return;
    if (Saved) {
        Assign(Saved.get());
        Saved.reset();
    }
    MergedInto = nullptr;
    const double r = newValue / oldValue;
    const bool scalable = oldValue != 0;  // a NaN old value counts as scalable
    switch (SumMethod(cap->SumType)) {
        case 0: {
            int target = (Count != 0 && scalable) ? TruncCount(CheckedMul(r, Count)) : TruncCount(newValue);
            if (target <= 0) target = 1;
            Modify(cap, target, mode);
            break;
        }
        case 1:
            if (Num && scalable) Num->Min = CheckedMul(Num->Min, r);
            break;
        case 2:
            if (Num && scalable) Num->Max = CheckedMul(Num->Max, r);
            break;
        case 4:
            if (Num) Modify(cap, (Count != 0 && scalable) ? CheckedMul(r, Num->Sum) : newValue, mode);
            break;
        case 5:
            if (Num) Modify(cap, (Count != 0 && scalable) ? CheckedMul(r, Num->Sum / Num->Count) : newValue, mode);
            break;
        default: break;
    }
}

void CSumVal::Modify(const CCapInfo* cap, double value, int mode) {
    if (!cap) return;
    if (Saved) {
        Saved->Modify(cap, value, mode);
        Assign(Saved.get());
        Saved.reset();
        return;
    }
    MergedInto = nullptr;
    ApplyModify(cap, value, mode);
}

void CSumVal::ApplyModify(const CCapInfo* cap, double value, int mode) {
    switch (SumMethod(cap->SumType)) {
        case 0: {
            const int oldNumbers = Num ? Num->Count : 0;
            Count = TruncCount(value);
            if (Num) {
                // Keep the average: the sum follows the new count.
                if (mode > 2 && oldNumbers > 0) Num->Sum = CheckedMul(Count, Num->Sum / oldNumbers);
                Num->Count = Count;
            }
            break;
        }
        case 1:
            if (Num) Num->Min = value;
            break;
        case 2:
            if (Num) Num->Max = value;
            break;
        case 4:
            if (!Num) break;
            if ((mode == 2 || mode == 3 || mode == 5) && Num->Count > 0 && Num->Sum != 0) {
                // Keep the average: as many values as the new sum needs.
                Num->Count = TruncCount(value / (Num->Sum / Num->Count));
                Count = Num->Count;
            }
            Num->Sum = value;
            break;
        case 5:
            if (!Num) break;
            if ((mode == 0 || mode == 2 || mode == 3) && value != 0) {
                // Keep the sum as near as whole counts allow.
                Num->Count = TruncCount(Num->Sum / value);
                Count = Num->Count;
            }
            Num->Sum = CheckedMul(Num->Count, value);
            break;
        default: break;
    }
}

UnicodeString CSumVal::GetDump() const {
    AnsiString dump;
    if (Num) {
        dump = CFormat("1|%lg|%lg|%lg|%lg|", static_cast<double>(Count), Num->Min, Num->Max, Num->Sum);
    } else if (Text) {
        // The texts are escaped so that '|' and line breaks survive.
        dump = CFormat("2|%lg|", static_cast<double>(Count)) + CardEscapeStr(Text->Min) + "|" +
               CardEscapeStr(Text->Max) + "|";
    } else {
        dump = CFormat("0|%lg|", static_cast<double>(Count));
    }
    return Cp932ToUtf16(dump);
}

void CSumVal::SetDump(const UnicodeString& text) {
    Num.reset();
    Text.reset();
    // The fields, each ended by '|'; what follows the last '|' is no field.
    const AnsiString dump = Utf16ToCp932(text);
    std::vector<AnsiString> fields;
    int start = 1;
    for (int i = 1; i <= dump.Length(); ++i) {
        if (dump[i] != '|') {
            if (IsLeadByte(static_cast<unsigned char>(dump[i]))) ++i;
            continue;
        }
        fields.push_back(dump.SubString(start, i - start));
        start = i + 1;
    }
    auto readNumber = [&](size_t index, double& number) {
        if (index < fields.size()) std::sscanf(fields[index].c_str(), "%lg", &number);
    };
    if (!fields.empty()) {
        if (fields[0] == "1") Num = std::make_unique<NumPart>();
        if (fields[0] == "2") Text = std::make_unique<TextPart>();
    }
    double count = Count;
    readNumber(1, count);
    Count = TruncCount(count);
    if (Num) {
        Num->Count = Count;
        readNumber(2, Num->Min);
        readNumber(3, Num->Max);
        readNumber(4, Num->Sum);
    }
    if (Text) {
        if (fields.size() > 2) Text->Min = CardUnescapeStr(fields[2]);
        if (fields.size() > 3) Text->Max = CardUnescapeStr(fields[3]);
    }
}
