// The default chart palette.
#include "charts/ChartPalette.h"

namespace ChartPalette {

// Hands out one shared colour table, built on the first call and kept for the program's life, and
// picks colours from a list by wrapping the index.
const std::vector<TColor>& Defaults() {
    static const std::vector<TColor> colors = {
        0xCACAFF, 0x8E8EFF, 0x2F2FFF, 0x0000D9, 0xFFFFD0, 0xFFFF55, 0xCECE00, 0x888800,
        0xDBFED1, 0xA9FD91, 0x37E604, 0x259C03, 0x88FFFF, 0x00F0F0, 0x00CCCC, 0x00A8A8,
        0xF3E9E9, 0xE0C2C2, 0xC18888, 0xA55454, 0xFFE9D2, 0xFFC78E, 0xF77B00, 0xB05800,
        0xD0E8FF, 0x7DBEFF, 0x0080FF, 0x0069D2, 0xFFC8FF, 0xFF7DFF, 0xFB00FB, 0xBD00BD,
        0xFFCAE4, 0xFF9DCE, 0xFF359A, 0xBF0060, 0xFFC8C8, 0xFF9393, 0xFF4A4A, 0xEC0000,
    };
    return colors;
}

TColor At(const std::vector<TColor>& list, int i) {
    if (list.empty()) return clBlack;
    int n = static_cast<int>(list.size());
    // C++ keeps the dividend's sign: with 40 entries, i = -1 gives -1, then 39, so the index stays
    // in range.
    return list[((i % n) + n) % n];
}

}  // namespace ChartPalette
