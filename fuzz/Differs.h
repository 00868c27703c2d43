// Reporting of a round-trip difference: names the setting that came back changed on the error output, so
// that a failed property says which field the writer or reader lost, and answers false.
#pragma once
#include <cstdio>

inline bool Differs(const char* setting) {
    std::fprintf(stderr, "round trip changed: %s\n", setting);
    return false;
}

// Returns false from the enclosing function, naming the setting, when a.setting and b.setting differ.
#define SAME_SETTING(setting) \
    if (!(a.setting == b.setting)) return Differs(#setting)
