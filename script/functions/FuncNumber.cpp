// Numeric functions of the formula language.
#include "script/functions/FuncNumber.h"

#include <cmath>
#include <ctime>

#include "recfile/values/Mt19937.h"
#include "rtl/FormatFloat.h"
#include "script/functions/FuncArgs.h"
#include "script/core/MacroNumber.h"
#include "script/QvStrMacro.h"

namespace {

// Evaluates the numeric script functions: mathematics, number formatting, picking numbers out of
// text, integer and number tests, and random numbers. A mathematical call, by name or through its
// own entry, ends in FuncMath_a, which reads the arguments, computes a double and turns it into
// text. NaN is the failure signal on this path: FuncMath_a turns it into false, and the single
// entries into the empty text. Random numbers come from one shared generator that FuncRandomize
// reseeds.
const double kPi = 3.141592653589793;

inline bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

// x (and y) of a mathematical function, and whether the function needs y.
bool ReadMathArgs(int index, TStringList* args, double& x, double& y) {
    // Pi returns before args is touched, so it works with a null or empty list.
    if (index == TQvFuncNumber::MathPi) return true;
    if (!ArgReal(args, 0, x)) return false;
    if (index == TQvFuncNumber::MathLog || index == TQvFuncNumber::MathPower) return ArgReal(args, 1, y);
    return true;
}

// The value, NaN when the operation would fault.
double MathValue(int index, double x, double y) {
    const double nan = std::nan("");
    switch (index) {
    case TQvFuncNumber::MathPi: return kPi;
    case TQvFuncNumber::MathSin: return std::sin(x);
    case TQvFuncNumber::MathCos: return std::cos(x);
    case TQvFuncNumber::MathTan: return std::tan(x);
    case TQvFuncNumber::MathAsin: return std::asin(x);
    case TQvFuncNumber::MathAcos: return std::acos(x);
    case TQvFuncNumber::MathAtan: return std::atan(x);
    case TQvFuncNumber::MathDegrees: {
        double v = x * 180 / kPi;
        // A finite x such as 1e307 overflows in the multiplication by 180 and counts as a failure,
        // while an infinite x keeps its infinite result.
        return std::isinf(v) && std::isfinite(x) ? nan : v;  // overflow
    }
    case TQvFuncNumber::MathRadians: {
        double v = x * kPi / 180;
        return std::isinf(v) && std::isfinite(x) ? nan : v;
    }
    case TQvFuncNumber::MathLn: return std::log(x);
    case TQvFuncNumber::MathLog10: return std::log10(x);
    case TQvFuncNumber::MathExp: return std::exp(x);
    case TQvFuncNumber::MathSqrt: return std::sqrt(x);  // NaN for a negative x
    case TQvFuncNumber::MathLog: {
        // y is the base: x = 8 and y = 2 give log(8) / log(2), about 3.
        double base = std::log(y);
        return base == 0 ? nan : std::log(x) / base;  // no logarithm to the base 1
    }
    case TQvFuncNumber::MathPower: return std::pow(x, y);
    }
    return nan;
}

AnsiString MathResult(int index, TStringList* args) {
    AnsiString r;
    TQvFuncNumber::FuncMath_a(index, args, r);
    return r;
}

}  // namespace

// FuncMath passes a name's position here as the index, so the order must match the Math constants
// used in MathValue.
const char* const TQvFuncNumber::MathFuncNames[MathFuncCount] = {
    "pi", "sin", "cos", "tan", "asin", "acos", "atan", "degrees", "radians", "ln", "log10", "exp", "sqrt", "log", "power"};

bool TQvFuncNumber::FuncMath_a(int index, TStringList* args, AnsiString& result) {
    double x = 0, y = 0;
    if (index < 0 || index >= MathFuncCount || !ReadMathArgs(index, args, x, y)) return false;
    double v = MathValue(index, x, y);
    // Domain errors such as asin(2) or ln(-1) end here as NaN; an infinity, such as ln(0), goes on
    // to QvNumberText.
    if (std::isnan(v)) return false;
    result = QvNumberText(v);
    return true;
}

bool TQvFuncNumber::FuncMath(const AnsiString& name, TStringList* args, AnsiString& result) {
    for (int i = 0; i < MathFuncCount; ++i)
        if (name == MathFuncNames[i]) return FuncMath_a(i, args, result);
    // False stands for an unknown name as well as for a failed calculation.
    return false;
}

AnsiString TQvFuncNumber::FuncFormatNum(TStringList* args) {
    if (ArgCount(args) < 2) return AnsiString();
    return FormatFloat(args->Strings(0), ArgRealDef(args, 1, 0));
}

// Scans the text once with a small state machine and returns the nth number as written, sign
// included. In "a12.5b-3" the b ends "12.5" as number 1, and "-3" is number 2, found after the
// loop.
AnsiString TQvFuncNumber::FuncNumStr(TStringList* args) {
    AnsiString text = ArgStr(args, 0);
    int nth = ArgInt(args, 1, 1);
    if (nth <= 0) nth = 1;
    enum State { Outside, Sign, Integer, Fraction } state = Outside;
    const char* s = text.c_str();
    int len = text.Length(), start = 0, count = 0;
    for (int i = 0; i < len;) {
        char c = s[i];
        switch (state) {
        case Outside:
            if (c == '+' || c == '-') state = Sign;
            else if (IsDigitByte(c)) state = Integer;
            else if (c == '.') state = Fraction;
            if (state != Outside) start = i;
            ++i;
            continue;
        case Sign:
            // A sign counts only directly before a digit: "+-5" loses both signs and gives "5".
            state = IsDigitByte(c) ? Integer : Outside;
            ++i;  // a byte that drops the candidate is not looked at again
            continue;
        case Integer:
            if (c == '.') state = Fraction;
            if (c == '.' || IsDigitByte(c)) {
                ++i;
                continue;
            }
            // This break leaves the switch for the end-of-number step below; the continue above
            // stays inside the number.
            break;
        case Fraction:
            if (IsDigitByte(c)) {
                ++i;
                continue;
            }
            break;
        }
        // The number ends before byte i; the byte that ended it is not looked at again.
        if (++count == nth) return AnsiString(s + start, i - start);
        // Since the ending byte is skipped, "1-2" holds the numbers 1 and 2, not 1 and -2.
        state = Outside;
        ++i;
    }
    // A number that reaches the end of the text has no ending byte, so it is counted here; a lone
    // sign at the end is not.
    if ((state == Integer || state == Fraction) && ++count == nth) return AnsiString(s + start, len - start);
    return AnsiString();
}

AnsiString TQvFuncNumber::FuncInt(TStringList* args) {
    if (ArgCount(args) == 0) return AnsiString();
    int v;
    return TruncToInt(ArgRealDef(args, 0, 0), v) ? IntToStr(v) : AnsiString();
}

AnsiString TQvFuncNumber::FuncIsDigit(TStringList* args) {
    // Without this check an empty list would pass the loop and give 1.
    if (ArgCount(args) == 0) return "0";
    for (int i = args->Count() - 1; i >= 0; --i)
        if (!TQvStrMacro::IsNumber(args->Strings(i))) return "0";
    return "1";
}

AnsiString TQvFuncNumber::FuncMathPi(TStringList* args) { return MathResult(MathPi, args); }
AnsiString TQvFuncNumber::FuncMathSin(TStringList* args) { return MathResult(MathSin, args); }
AnsiString TQvFuncNumber::FuncMathCos(TStringList* args) { return MathResult(MathCos, args); }
AnsiString TQvFuncNumber::FuncMathTan(TStringList* args) { return MathResult(MathTan, args); }
AnsiString TQvFuncNumber::FuncMathAsin(TStringList* args) { return MathResult(MathAsin, args); }
AnsiString TQvFuncNumber::FuncMathAcos(TStringList* args) { return MathResult(MathAcos, args); }
AnsiString TQvFuncNumber::FuncMathAtan(TStringList* args) { return MathResult(MathAtan, args); }
AnsiString TQvFuncNumber::FuncMathDegrees(TStringList* args) { return MathResult(MathDegrees, args); }
AnsiString TQvFuncNumber::FuncMathRadians(TStringList* args) { return MathResult(MathRadians, args); }
AnsiString TQvFuncNumber::FuncMathLn(TStringList* args) { return MathResult(MathLn, args); }
AnsiString TQvFuncNumber::FuncMathLog10(TStringList* args) { return MathResult(MathLog10, args); }
AnsiString TQvFuncNumber::FuncMathExp(TStringList* args) { return MathResult(MathExp, args); }
AnsiString TQvFuncNumber::FuncMathSqrt(TStringList* args) { return MathResult(MathSqrt, args); }
AnsiString TQvFuncNumber::FuncMathLog(TStringList* args) { return MathResult(MathLog, args); }
AnsiString TQvFuncNumber::FuncMathPower(TStringList* args) { return MathResult(MathPower, args); }

AnsiString TQvFuncNumber::FuncRandomize(TStringList* args) {
    // The seed is the clock in whole seconds, so two calls within the same second restart the same
    // sequence.
    init_genrand(static_cast<uint32_t>(std::time(nullptr)));
    return AnsiString();
}

AnsiString TQvFuncNumber::FuncRandom(TStringList* args) {
    int r = genrand_int31();
    int m = ArgInt(args, 0, 0);
    // A bound of 0 means no bound, which also avoids a division by zero. The sign of m has no
    // effect: 17 % -5 is 2.
    return IntToStr(m != 0 ? r % m : r);  // r is not negative, so the remainder is 0 to |m| - 1
}
