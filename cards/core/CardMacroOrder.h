// The order in which a card evaluates its macro frames: a frame whose macros read no other frame first,
// and a frame before the frames whose macros read its state (getchecked, getdroplist). The relation is not
// a total order, so the order is decided by one fixed selection procedure, not by a sort of the library.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"

// What the ordering reads of one entry: whether it still has its frame, the frame's control name and the
// names its macros read, one per line.
struct TCardMacroEntry {
    bool HasFrame = false;
    AnsiString ControlName;
    AnsiString Deps;
};

// True when name is one of the lines of deps (exact, case-sensitive).
bool CardDepsHave(const AnsiString& deps, const AnsiString& name);
// -1 when i goes before j, 1 when after, 0 when the relation says nothing: an entry without a frame goes
// last, one reading no names first, then a frame whose name the other reads goes before it.
int CardMacroCmp(const TCardMacroEntry& i, const TCardMacroEntry& j);
// The selection procedure over count entries compared by cmp(i, j) at their current places: for b from
// the last place down to 1, the place m among 0..b that wins (cmp(m, k) < 0 moves m to k, scanning k from
// b - 1 down) is exchanged with b (exchange(m, b)) when it differs.
void SortCardMacros(int count, const std::function<int(int, int)>& cmp, const std::function<void(int, int)>& exchange);
