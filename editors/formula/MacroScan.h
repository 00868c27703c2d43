// TQvStrMacroScan: the interpreter in parse-only mode walking a whole script text, the common ground of the
// editors' scans (the syntax check, the function picker's call scan and the condition editor's search).
// Nothing is computed and no function or command runs; subclasses watch the parse through the
// interpreter's hooks.
#pragma once
#include "script/QvStrMacro.h"

class TQvStrMacroScan : public TQvStrMacro {
public:
    // Parses text (NUL-terminated) expression by expression, stepping over the script separators
    // " \r\n\t,;:" between them, up to the end or the first expression that does not parse. True when the
    // whole text parses; otherwise FailPos/FailToken tell where it stopped.
    bool ScanScript(const char* text);
    // After a failed ScanScript: the position of the token at which reading stopped, and that token's text.
    const char* FailPos() const { return failPos_; }
    const AnsiString& FailToken() const { return failToken_; }

protected:
    // Notes a string literal that runs to the end of the text without its closing quote: the lexer reads
    // it as a string, the check takes it as the error.
    void LexScan() override;

private:
    const char* unclosed_ = nullptr;
    AnsiString unclosedToken_;
    const char* failPos_ = nullptr;
    AnsiString failToken_;
};
