// Rebuilding a function call from the picker's boxes.
#include "editors/formula/FuncCallText.h"

// Builds the call from left to right: name, opening text, arguments with their separators, then
// closing text. The indexes used fix the layout of positions: 1 and 2 bound the opening text, 2j+2
// and 2j+3 bound argument j, and the last entry ends the call. For "f(a, b)" that is
// 0,1,2,3,5,6,7, so boxes x and y give "f(x, y)" with the found space kept.
AnsiString BuildFuncCall(const AnsiString& name, const std::vector<AnsiString>& boxes,
                         const std::vector<int>& positions, const AnsiString& source) {
    const int n = static_cast<int>(positions.size());
    // Copies the source bytes from one recorded position up to, not including, another. Both
    // arguments are indexes into positions and are not checked here, so callers must keep them
    // from 0 to n-1.
    auto between = [&](int from, int to) {
        int a = positions[static_cast<size_t>(from)];
        int b = positions[static_cast<size_t>(to)];
        // Offsets that are negative, reversed or past the end of source give an empty string;
        // equal offsets pass and also give empty text.
        if (a < 0 || b < a || b > source.Length()) return AnsiString();
        return AnsiString(source.c_str() + a, b - a);
    };
    AnsiString text = name;
    // Entries 1 and 2 exist only from three positions on; with fewer there is no opening text to
    // reuse.
    text += n < 3 ? AnsiString("(") : between(1, 2);
    // Index of the last box written. It starts at 0 so that empty boxes before the first filled
    // one still get their separators.
    int last = 0;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        if (boxes[static_cast<size_t>(i)].IsEmpty()) continue;
        // Adds one separator for each step from the last written box to this one, which keeps
        // skipped arguments in place: x, empty, z with no found call gives "x,,z". The text after
        // argument j lies between entries 2j+3 and 2j+4. The last entry is the end of the call, so
        // 2j+4 must stay below n-1: with n = 7, j = 0 reuses the found text and j = 1 falls back
        // to a comma.
        for (int j = last; j < i; ++j) text += 2 * j + 4 < n - 1 ? between(2 * j + 3, 2 * j + 4) : AnsiString(",");
        text += boxes[static_cast<size_t>(i)];
        // Moves only for filled boxes, so empty boxes at the end never reach the separator loop.
        last = i;
    }
    // Up to three positions there is no argument whose end could mark the start of the closing
    // text.
    if (n - 1 < 3) {
        text += ")";
    } else {
        // Runs from the end of the last found argument to the end of the call, so spaces before
        // the parenthesis survive even when the number of arguments has changed.
        AnsiString closing = between(n - 2, n - 1);
        // Pos counts from 1 and gives 0 when nothing matches. A found call without its closing
        // parenthesis is completed here.
        if (closing.Pos(")") == 0) closing += ")";
        text += closing;
    }
    return text;
}
