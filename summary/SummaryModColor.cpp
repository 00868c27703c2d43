// CSummaryMod cell colours: a column's colour bands (ascending start values, the first open below) give
// each cell whose judged number falls in a band that band's background and font colour escapes, in front
// of the cell's text. The judged number is the ratio, the ratio in percent, the difference or the value
// of the cell's accumulator (its group head when merged), and only when that number is set.
#include "folders/columns/CapInfo.h"
#include "query/select/RecSelect.h"
#include "rtl/Exceptions.h"
#include "rtl/FloatOverflow.h"
#include "summary/SummaryMod.h"
#include "summary/values/OverflowReport.h"

namespace {
// Judge kinds of a column's bands (CCapInfo::BandJudge).
enum { kJudgeRatio = 0, kJudgePercent = 1, kJudgeDifference = 2, kJudgeValue = 3 };

// The number a band is chosen by; false when the accumulator does not hold it.
bool JudgedNumber(const CSumVal* val, int judge, double& x) {
    switch (judge) {
        case kJudgeRatio:
        case kJudgePercent:
            if (!(val->Flags & CSumVal::FlagRatioSet)) return false;
            x = judge == kJudgePercent ? CheckedMul(val->Ratio, 100.0) : val->Ratio;
            return true;
        case kJudgeDifference:
            if (!(val->Flags & CSumVal::FlagDiffSet)) return false;
            x = val->Diff;
            return true;
        case kJudgeValue:
            if (!(val->Flags & CSumVal::FlagValueSet)) return false;
            x = val->Value;
            return true;
        default:
            return false;
    }
}

// The escape a colour escape function makes of a chosen colour, written as red, green, blue in six
// hexadecimal digits; empty for no colour.
AnsiString ColorEscape(TColor color, AnsiString (*escape)(TStringList*)) {
    if (color == clNone) return AnsiString();
    const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
    const uint32_t red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
    TStringList args;
    AnsiString hex;
    hex.sprintf("%06X", red * 65536 + green * 256 + blue);
    args.Add(hex);
    return escape(&args);
}
}  // namespace

void CSummaryMod::SetColColor(CStringsList* rows, CCapInfoList* caps) {
    try {
        SetColColor_g(rows, caps);
    } catch (const EOverflow&) {
        ReportSumOverflow("SetColColor");
    }
}

void CSummaryMod::SetColColor_g(CStringsList* rows, CCapInfoList* caps) {
    if (!caps || !rows) return;
    for (int i = 0; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        const CObjList<CBorderInfo>* bands = cap->Bands.get();
        // One band colours everything alike; it is worth writing only with a background.
        if (!bands || bands->Count() == 0) continue;
        if (bands->Count() == 1 && !(bands->Get(0) && bands->Get(0)->HasBgColor)) continue;
        for (int r = 0; r < rows->Count(); ++r) {
            TStringList* row = rows->Get(r);
            if (!row || row->Count() == 0 || i >= row->Count() - 1) continue;
            const auto* values = static_cast<const CSumValList*>(row->Objects(row->Count() - 1));
            const CSumVal* val = values ? values->Get(i) : nullptr;
            double x = 0;
            if (!val || !JudgedNumber(val->Head(), cap->BandJudge, x)) continue;
            const CBorderInfo* band = bands->Get(0);
            for (int k = 1; k < bands->Count(); ++k) {
                const CBorderInfo* next = bands->Get(k);
                if (!next || next->Start > x) break;
                band = next;
            }
            if (!band) continue;
            const AnsiString background =
                band->HasBgColor ? ColorEscape(band->BgColor, &CRecSelect::QvFuncBgColor) : AnsiString();
            const AnsiString font = ColorEscape(band->FontColor, &CRecSelect::QvFuncFontColor);
            if (!background.IsEmpty() || !font.IsEmpty()) row->Put(i, background + font + row->Strings(i));
        }
    }
}
