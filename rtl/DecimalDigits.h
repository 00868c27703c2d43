// The decimal digits of a real number as the class library reads reals (18 significant digits), and their
// rounding half away from zero to fewer digits: the one rounding that FloatToStr and FormatFloat share.
#pragma once
#include <string>

// Decimal digits of a non-negative value: digits[0] is the most significant, and pointPos digits stand
// before the decimal point (pointPos may be negative or exceed the digits, meaning zeros).
struct DecimalDigits {
    std::string digits;
    int pointPos = 0;
};

// The 18 significant digits of av. Requires: av >= 0 and finite.
DecimalDigits ToDecimalDigits(double av);
// Keeps the first `keep` digits, rounding half away from zero on the next one (a carry past the first
// digit moves pointPos up by one); keep < 0 clears the digits.
void RoundDigits(DecimalDigits& d, int keep);
