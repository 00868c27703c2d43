// Floating-point steps that raise EOverflow as the class library's arithmetic does: when finite operands
// give a result beyond the range of a double. An infinite operand passes through without a raise, and
// nothing here guards a division by zero (callers test the divisor first).
#pragma once
#include <cmath>

#include "rtl/Exceptions.h"

[[noreturn]] inline void RaiseFloatOverflow() { throw EOverflow("Floating point overflow"); }

inline double CheckedAdd(double a, double b) {
    const double r = a + b;
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) RaiseFloatOverflow();
    return r;
}

inline double CheckedSub(double a, double b) {
    const double r = a - b;
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) RaiseFloatOverflow();
    return r;
}

inline double CheckedMul(double a, double b) {
    const double r = a * b;
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) RaiseFloatOverflow();
    return r;
}

inline double CheckedDiv(double a, double b) {
    const double r = a / b;
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b) && b != 0) RaiseFloatOverflow();
    return r;
}
