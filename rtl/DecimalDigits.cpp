// Decimal digits of reals and their rounding (see DecimalDigits.h).
#include "rtl/DecimalDigits.h"

#include <cstdlib>

#include "rtl/CFormat.h"

// Prints a real in exponent form, one digit before the point and 17 after, and gathers the digits
// and the exponent; 123.45 ends in e+02, so pointPos is 3. RoundDigits then shortens that result
// in place.
DecimalDigits ToDecimalDigits(double av) {
    char buf[64];
    CFormatBuf(buf, sizeof buf, "%.17e", av);
    DecimalDigits d;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    d.pointPos = std::atoi(p + 1) + 1;
    if (av == 0) d.pointPos = 1;
    return d;
}

void RoundDigits(DecimalDigits& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (!up) return;
    int i = keep - 1;
    for (; i >= 0; --i) {
        if (d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
        } else {
            ++d.digits[static_cast<size_t>(i)];
            break;
        }
    }
    // The carry ran through every kept digit: 9.96 kept to 2 digits becomes "00", then "100" with
    // pointPos 2, one digit more than keep.
    if (i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.pointPos;
    }
}
