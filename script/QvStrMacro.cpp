// TQvStrMacro: construction, context names, the "$(...)" text expansion and the entries that evaluate one
// expression or a script text.
#include "script/QvStrMacro.h"

#include <cstdint>
#include <cstring>

#include "rtl/CodePage.h"
#include "script/MacroVars.h"
#include "script/core/ScopedValue.h"

TQvStrMacro::TQvStrMacro() : localVars_(new CMacroVars) {}

TQvStrMacro::~TQvStrMacro() = default;

void TQvStrMacro::SetInFileName(const AnsiString& name) { InFileName = Cp932ToUtf16(name); }

int TQvStrMacro::GetMacroStr(AnsiString& text) { return GetMacroStrCom(text, ExpandMode::Final); }

int TQvStrMacro::GetMacroStrCond(AnsiString& text) { return GetMacroStrCom(text, ExpandMode::Condition); }

int TQvStrMacro::GetCount(const AnsiString& text) {
    AnsiString copy = text;
    return GetMacroStrCom(copy, ExpandMode::Count);
}

int TQvStrMacro::GetMacroStrCom(AnsiString& text, ExpandMode mode) {
    // Scan a copy: the expressions may run code that reaches the caller's text.
    const AnsiString src = text;
    const char* s = src.c_str();
    const int n = src.Length();
    const bool replace = mode != ExpandMode::Count;
    std::string result;
    int count = 0;
    bool changed = false;
    int doneUpTo = 0;  // end of the last replaced part
    char quote = 0;    // Condition: the quote of the literal the scan is in, 0 outside
    int i = 0;
    while (i < n) {
        const char* p = s + i;
        if (*p == '$' && i + 2 < n && p[1] == '$' && p[2] == '(') {
            // An escaped "$(": a value's own text. Kept for the later expansion of a condition's literals.
            if (mode == ExpandMode::Final) {
                result.append(s + doneUpTo, static_cast<size_t>(i - doneUpTo));
                result += "$(";
                doneUpTo = i + 3;
                changed = true;
            }
            i += 3;
            continue;
        }
        if (*p == '$' && i + 1 < n && p[1] == '(') {
            bool scanOnly = ScanOnly;
            AnsiString value;
            int length = 0;
            bool ok = GetMacroExpr_x(p + 2, length, value);
            ScanOnly = scanOnly;
            int close = i + 2 + length;
            if (ok && close < n && s[close] == ')') {
                if (replace) {
                    result.append(s + doneUpTo, static_cast<size_t>(i - doneUpTo));
                    if (mode == ExpandMode::Condition) value = quote ? CondEscape(value, quote) : MacroEscape(value);
                    result += value.str();
                    doneUpTo = close + 1;
                    changed = true;
                }
                ++count;
                i = close + 1;
            } else {
                ++i;  // the "$(" stays as written; go on at the "("
            }
            continue;
        }
        if (mode == ExpandMode::Condition && (*p == '\'' || *p == '"')) {
            if (!quote) {
                quote = *p;
            } else if (*p == quote) {
                if (i + 1 < n && p[1] == quote) ++i;  // a doubled quote stays inside
                else quote = 0;
            }
            ++i;
            continue;
        }
        // A double-byte character is passed whole; inside a literal a lead byte before its quote is alone,
        // as the condition lexer reads it.
        i += quote && i + 1 < n && p[1] == quote ? 1 : MbcsCharLen(p, s + n);
    }
    if (changed) {
        result.append(s + doneUpTo, static_cast<size_t>(n - doneUpTo));
        text = AnsiString(std::move(result));
    }
    return count;
}

bool TQvStrMacro::GetMacroExpr(const char* p, int& length, AnsiString& value) {
    bool scanOnly = ScanOnly;
    bool ok = GetMacroExpr_x(p, length, value);
    ScanOnly = scanOnly;
    return ok;
}

bool TQvStrMacro::GetMacroExpr(const AnsiString& text, int& length, AnsiString& value) {
    return GetMacroExpr(text.c_str(), length, value);
}

namespace {
// How far the reading of the text p got: up to pos, the lexer's place. A nested text (the script a
// function ran) that failed leaves the lexer inside its own text; the error then lies within the call that
// ran it, so the whole of p counts as read rather than a length measured between two different texts.
int ReadLength(const char* p, const char* pos) {
    const size_t whole = std::strlen(p);
    const auto from = reinterpret_cast<std::uintptr_t>(p);
    const auto at = reinterpret_cast<std::uintptr_t>(pos);
    return static_cast<int>(pos && at >= from && at - from <= whole ? at - from : whole);
}
}  // namespace

bool TQvStrMacro::GetMacroExpr_x(const char* p, int& length, AnsiString& value) {
    if (!p) p = "";
    ExitFlag = false;
    // A top-level evaluation reads through the token cache; a nested one (a script a function runs) reads
    // its text directly, the outer text's tokens left as they are.
    CScopedValue<const char*> tokenScope(tokenBase_, nesting_ == 0 ? TokenCacheFor(p) : nullptr);
    LexStart(p);
    if (TokenKind == LexEnd) {
        length = ReadLength(p, CurPos);
        return true;
    }
    AnsiString v;
    if (DoMacroExpr_a(v)) {
        value = std::move(v);
        // After an exit the whole rest counts as consumed, so a caller's script loop ends.
        length = ExitFlag ? static_cast<int>(std::strlen(p)) : ReadLength(p, CurPos);
        return true;
    }
    length = ReadLength(p, CurPos);
    value = AnsiString(p, length) + "<<--ERROR";
    return false;
}

bool TQvStrMacro::IsScriptSeparator(char c) { return c != 0 && std::strchr(" \r\n\t,;:", c) != nullptr; }

bool TQvStrMacro::GetMacroExpr_y(const AnsiString& text, int& length, AnsiString& value) {
    const char* base = text.c_str();
    const char* p = base;
    bool ok = false;
    while (*p) {
        bool scanOnly = ScanOnly;
        int n = 0;
        ok = GetMacroExpr_x(p, n, value);
        ScanOnly = scanOnly;
        if (!ok) break;
        p += n;
        while (IsScriptSeparator(*p)) ++p;
    }
    length = static_cast<int>(p - base);
    return ok;
}

bool TQvStrMacro::DoMacroExpr_scan(AnsiString& value) {
    bool scanOnly = ScanOnly;
    ScanOnly = true;
    bool ok = DoMacroExpr_a(value);
    ScanOnly = scanOnly;
    return ok;
}
