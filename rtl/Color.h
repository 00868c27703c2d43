// TColor: the class library's 32-bit colour value (red in the low byte, blue in the high byte of the low
// three bytes; system colours have the high byte 0xFF) and the few named colours the model layers store.
#pragma once
#include <cstdint>

using TColor = int32_t;

// No colour chosen.
constexpr TColor clNone = 0x1FFFFFFF;
// The system's window background and window text colours.
constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
