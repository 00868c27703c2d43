// The default chart palette: 40 colours in ten hues of four shades, light to dark; a list's colour i is
// entry i modulo the list's length.
#pragma once
#include <vector>

#include "rtl/Color.h"

namespace ChartPalette {
const std::vector<TColor>& Defaults();
// Entry i of list modulo its length (clBlack for an empty list).
TColor At(const std::vector<TColor>& list, int i);
}  // namespace ChartPalette
