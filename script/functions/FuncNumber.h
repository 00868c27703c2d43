// Numeric functions of the formula language: picture formatting, the n-th number of a text, the integer
// part, the number test, fifteen mathematical functions and random numbers from the process-wide MT19937.
// Arguments are read as numbers by scanning a leading real ("%lg"); results are written in the number form.
// No function traps: an operation that would fault (square root of a negative number, a logarithm to the
// base 1, an integer part beyond 32 bits) gives the empty text.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class TQvFuncNumber {
public:
    // Indexes of the mathematical functions in MathFuncNames.
    enum { MathPi, MathSin, MathCos, MathTan, MathAsin, MathAcos, MathAtan, MathDegrees, MathRadians, MathLn,
           MathLog10, MathExp, MathSqrt, MathLog, MathPower, MathFuncCount };
    // "pi", "sin", ... "power", by index.
    static const char* const MathFuncNames[MathFuncCount];

    // Computes mathematical function index of args (x [, y]); true with result set, false with result
    // untouched when an argument is missing or no number, or the value is no number.
    static bool FuncMath_a(int index, TStringList* args, AnsiString& result);
    // FuncMath_a by name; false for a name that is none of MathFuncNames.
    static bool FuncMath(const AnsiString& name, TStringList* args, AnsiString& result);

    // formatnum(picture, number (0)): FormatFloat of the number; empty with fewer than two arguments.
    static AnsiString FuncFormatNum(TStringList* args);
    // numstr(text [, n (1)]): the n-th number found in the text as written there; empty when none.
    static AnsiString FuncNumStr(TStringList* args);
    // int(number (0)): the value truncated toward zero "%i"; empty without arguments or beyond 32 bits.
    static AnsiString FuncInt(TStringList* args);
    // isdigit(texts...): "1" when every argument passes the comparison number test, else "0".
    static AnsiString FuncIsDigit(TStringList* args);
    static AnsiString FuncMathPi(TStringList* args);
    static AnsiString FuncMathSin(TStringList* args);
    static AnsiString FuncMathCos(TStringList* args);
    static AnsiString FuncMathTan(TStringList* args);
    static AnsiString FuncMathAsin(TStringList* args);
    static AnsiString FuncMathAcos(TStringList* args);
    static AnsiString FuncMathAtan(TStringList* args);
    static AnsiString FuncMathDegrees(TStringList* args);
    static AnsiString FuncMathRadians(TStringList* args);
    static AnsiString FuncMathLn(TStringList* args);
    static AnsiString FuncMathLog10(TStringList* args);
    static AnsiString FuncMathExp(TStringList* args);
    static AnsiString FuncMathSqrt(TStringList* args);
    static AnsiString FuncMathLog(TStringList* args);    // log(x, base)
    static AnsiString FuncMathPower(TStringList* args);  // power(x, y)
    // randomize(...): seeds the process-wide generator with the current time in seconds; the empty text.
    static AnsiString FuncRandomize(TStringList* args);
    // random([modulus]): the generator's next 31-bit number, taken modulo |m| for a non-zero integer m.
    static AnsiString FuncRandom(TStringList* args);
};
