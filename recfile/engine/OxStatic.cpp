// GetStatic_OX: the engine's tunables and statistics arrays as text for the debug log.
#include <algorithm>
#include <cstring>
#include <string>

#include "recfile/engine/OxMaint.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/Tunables.h"
#include "rtl/CFormat.h"

namespace {

// v in decimal with a comma between groups of three digits, the sign before the first group.
std::string Grouped(int v) {
    // Widened before the sign is dropped, because negating the lowest int would overflow.
    std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The digits still to come decide the comma: 1234567 gets one with 6 left and one with 3
        // left, giving 1,234,567. The test on i keeps 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// Pairs each array with its own length, so that one loop can print arrays of different sizes.
struct StatArray {
    const char* name;
    const int* values;
    int count;
};

}  // namespace

extern "C" void GetStatic_OX(char* buf, int size) {
    // Without room for even the terminator, buf is left untouched.
    if (!buf || size <= 0) return;
    std::string text;
    text += CFormat("UpdBufMax_OX=%d\r\n", UpdBufMax_OX).c_str();
    text += CFormat("UpdSearchMethod_OX=%d\r\n", UpdSearchMethod_OX).c_str();
    text += CFormat("UpdCashRead_OX=%d\r\n", UpdCashRead_OX).c_str();
    text += CFormat("AskRecMethod_OX=%d\r\n", AskRecMethod_OX).c_str();
    text += CFormat("AskKeyAMethod_OX=%d\r\n", AskKeyAMethod_OX).c_str();
    text += CFormat("UpdDebugNoWrite=%d\r\n", UpdDebugNoWrite).c_str();
    const StatArray arrays[] = {
        {"st_AddRec_OX_ar", st_AddRec_OX_ar, st_AddRec_OX_ar_n},
        {"st_OX_add_i_rec_ar", st_OX_add_i_rec_ar, st_OX_add_i_rec_ar_n},
        {"st_OX_read_blk_ar", st_OX_read_blk_ar, st_OX_read_blk_ar_n},
        {"st_OX_upd_xxx_ar", st_OX_upd_xxx_ar, st_OX_upd_xxx_ar_n},
        {"st_OX_f_io_ar", st_OX_f_io_ar, st_OX_f_io_ar_n},
        {"st_OX_err_check_ar", st_OX_err_check_ar, st_OX_err_check_ar_n},
    };
    for (const StatArray& a : arrays) {
        text += a.name;
        // A value of 1234 at index 0 prints as " [0:1,234]".
        for (int i = 0; i < a.count; ++i) text += " [" + std::to_string(i) + ":" + Grouped(a.values[i]) + "]";
        text += "\r\n";
    }
    // One byte is kept for the terminator, so a size of 10 takes at most 9 characters and longer
    // text is cut off.
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
}
