// The parse-only walk over a script text.
#include "editors/formula/MacroScan.h"

#include "rtl/CodePage.h"

// Walks a script expression by expression without running it. ScanScript clears the failure state
// and drives GetMacroExpr, while LexScan notes the first string left unclosed during that parse.
// ScanScript reports such a string ahead of the parser's own result.
void TQvStrMacroScan::LexScan() {
    TQvStrMacro::LexScan();
    if (unclosed_ || TokenKind != LexString || !CurPos || TokenLen < 1) return;
    const char quote = *CurPos;
    const char* end = CurPos + TokenLen;
    const char* p = CurPos + 1;
    while (p < end) {
        if (*p == quote) {
            if (p + 1 < end && p[1] == quote) {
                // A doubled quote belongs to the string: 'a''b' closes at its fourth quote, not
                // its second.
                p += 2;
                continue;
            }
            return;  // closed
        }
        p += MbcsCharLen(p, end);
    }
    unclosed_ = CurPos;
    unclosedToken_ = AnsiString(CurPos, TokenLen);
}

bool TQvStrMacroScan::ScanScript(const char* text) {
    failPos_ = nullptr;
    failToken_ = AnsiString();
    unclosed_ = nullptr;
    const char* p = text ? text : "";
    while (IsScriptSeparator(*p)) ++p;
    while (*p) {
        ScanOnly = true;
        int length = 0;
        AnsiString value;
        bool ok = GetMacroExpr(p, length, value);
        if (unclosed_) {
            failPos_ = unclosed_;
            failToken_ = unclosedToken_;
            return false;
        }
        // An expression that reads nothing cannot move the walk on; it is a syntax error where it stands.
        if (!ok || length <= 0) {
            // Falls back to the start of the expression when the lexer has no position.
            failPos_ = CurPos ? CurPos : p;
            failToken_ = TokenText;
            return false;
        }
        p += length;
        while (IsScriptSeparator(*p)) ++p;
    }
    return true;
}
