// Context functions of the formula language that need no interpreter object.
#include "script/functions/FuncContext.h"

#include "recfile/values/EscapeStr.h"
#include "script/functions/FuncArgs.h"
#include "script/QvStrMacro.h"

namespace {
// Calls f(begin, length) for each line of text; returns the number of lines.
template <typename F>
int ForEachLine(const AnsiString& text, F f) {
    const char* s = text.c_str();
    int n = text.Length(), count = 0, begin = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] != '\r' && s[i] != '\n') continue;
        // Numbers passed to f start at 1. When f returns false the walk ends early, and the result
        // is then the number of lines visited, not of all lines.
        if (!f(++count, begin, i - begin)) return count;
        // CR LF is one line end; without this step "a\r\nb" would count three lines instead of
        // two.
        if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    // Only a non-empty rest counts as a last line: "a\n" has one line, "a\nb" has two.
    if (begin < n) f(++count, begin, n - begin);
    return count;
}
}  // namespace

AnsiString TQvFuncContext::FuncIf(TStringList* args) {
    if (ArgCount(args) < 3) return AnsiString();
    return ArgInt(args, 0, 1) != 0 ? args->Strings(1) : args->Strings(2);
}

AnsiString TQvFuncContext::FuncResultCnt(TStringList* args) {
    return IntToStr(ForEachLine(ArgStr(args, 0), [](int, int, int) { return true; }));
}

AnsiString TQvFuncContext::FuncResultCsv(TStringList* args) {
    int line = ArgInt(args, 1, 1);
    if (ArgCount(args) < 2 || line < 1) return AnsiString();
    AnsiString text = args->Strings(0), found;
    ForEachLine(text, [&](int number, int begin, int length) {
        if (number != line) return true;
        found = AnsiString(text.c_str() + begin, length);
        return false;
    });
    return found.IsEmpty() ? AnsiString() : UnescapeStr(found);
}

AnsiString TQvFuncContext::FuncGSet(TStringList* args) {
    // A last name without a value is ignored.
    for (int i = 0; i + 1 < ArgCount(args); i += 2) TQvStrMacro::GlobalSet(args->Strings(i), args->Strings(i + 1));
    return AnsiString();
}

AnsiString TQvFuncContext::FuncGGet(TStringList* args) {
    AnsiString value;
    // The default applies only when GlobalGet returns false, so a variable that is found wins even
    // if its value is empty.
    if (ArgCount(args) > 0 && TQvStrMacro::GlobalGet(args->Strings(0), value)) return value;
    return ArgStr(args, 1);
}
