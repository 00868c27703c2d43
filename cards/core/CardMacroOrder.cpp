// The evaluation order of card macro frames.
#include "cards/core/CardMacroOrder.h"

// A carriage return before the line feed is not part of a line, so "a\r\nb" holds "a" and "b".
// Empty deps match nothing, not even an empty name, but a blank line between names does match one.
bool CardDepsHave(const AnsiString& deps, const AnsiString& name) {
    const char* p = deps.c_str();
    const char* end = p + deps.Length();
    while (p < end) {
        const char* e = p;
        while (e < end && *e != '\n') ++e;
        const char* last = e;
        if (last > p && last[-1] == '\r') --last;
        if (AnsiString(p, static_cast<int>(last - p)) == name) return true;
        p = e + 1;
    }
    return false;
}

// The result depends on the order of the checks and of the arguments: two entries without a frame
// give 1 either way round, two that read no names give -1. Swapping the arguments therefore need
// not flip the sign.
int CardMacroCmp(const TCardMacroEntry& i, const TCardMacroEntry& j) {
    if (!i.HasFrame) return 1;
    if (!j.HasFrame) return -1;
    if (i.Deps.IsEmpty()) return -1;
    if (j.Deps.IsEmpty()) return 1;
    if (!i.ControlName.IsEmpty() && CardDepsHave(j.Deps, i.ControlName)) return -1;
    if (!j.ControlName.IsEmpty() && CardDepsHave(i.Deps, j.ControlName)) return 1;
    return 0;
}

// Each pass settles place b with an entry that goes after the others. A result of 0 leaves m
// alone, and exchange must really swap what cmp sees at the two places.
void SortCardMacros(int count, const std::function<int(int, int)>& cmp, const std::function<void(int, int)>& exchange) {
    for (int b = count - 1; b >= 1; --b) {
        int m = b;
        for (int k = b - 1; k >= 0; --k)
            if (cmp(m, k) < 0) m = k;
        if (m != b) exchange(m, b);
    }
}
