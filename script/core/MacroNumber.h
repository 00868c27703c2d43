// Numbers in the formula language: how a text reads as a number or as true, and how a number is written.
// Every value of the language is text; these helpers decide per operation how that text is read.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/CScan.h"

// The arithmetic number test: reads the leading number of s as the C library's "%lg" reads it in the "C"
// locale (blanks, sign, digits, one point, an optional exponent; the rest of the text is ignored), but
// only in decimal form: "inf", "nan" and hexadecimal floats are no numbers. Out-of-range values read as
// an infinity or zero, as the C library gives them. False, out untouched, when no number starts s.
// This is CScanDouble; the name says where the language reads a text as a number.
inline bool QvScanDouble(const char* s, double& out) { return CScanDouble(s, out); }
inline bool QvScanDouble(const AnsiString& s, double& out) { return CScanDouble(s.c_str(), out); }

// The comparison number test's syntax: optional leading blanks, an optional sign, digits, and optionally a
// point with more digits followed by optional blanks; nothing else. Blanks or a sign alone pass here but
// not QvScanDouble. s[0..len).
bool QvIsNumberSyntax(const char* s, int len);

// The comparison number test: QvIsNumberSyntax and then QvScanDouble.
bool QvReadCompareNumber(const AnsiString& s, double& out);

// The number form: at most 15 significant digits, trailing zeros and a bare point removed, fixed notation
// for decimal exponents -4..14 (and zero), otherwise "1.5E-7" style; "INF" and "-INF" for infinities.
// Requires: v is not a NaN.
AnsiString QvNumberText(double v);

// The direct evaluator's truth test: false only when s reads completely as a 32-bit integer equal to zero
// ("0", "-0", " 0", "$0", "0x0"); every other text, the empty one included, is true.
bool QvTextIsTrue(const AnsiString& s);

// The compiled cells' text rule: true only when s reads completely as a non-zero 32-bit integer.
bool QvTextIsNonZeroInt(const AnsiString& s);

// The outcome of an arithmetic operator on two operands already read as numbers (NaN: not a number).
enum TQvCalcOutcome {
    calcNumber,  // result holds the number
    calcJoin,    // "+" of operands that are not both numbers: the texts are joined
    calcEmpty,   // the empty text: no numbers, division by zero, overflow or an invalid operation
};
// Applies op ("+", "-", "*", "/" or "%"). "%" takes the remainder of the operands truncated to integers,
// both within +-2147483647 and the divisor not zero. An overflow of finite operands and a NaN result fail.
TQvCalcOutcome QvCalc(double a, double b, int op, double& result);

// The text of a comparison given the order of its operands (<0, 0, >0): "1" or "0"; the empty text for
// LIKE, UNLIKE and any other operator.
AnsiString QvCompareResult(int order, const AnsiString& op);
