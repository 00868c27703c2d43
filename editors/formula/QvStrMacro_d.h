// TQvStrMacro_d: the condition editor's search. It parses a text without evaluating it and reports the
// innermost string literal or expression that holds the caret: a quoted string from its opening quote
// (inclusive) to its end (exclusive), else the innermost (sub)expression from its first token (inclusive)
// to the position after it (exclusive). At most one part is reported.
#pragma once
#include <functional>

#include "editors/formula/MacroScan.h"

struct TCondPartFound {
    AnsiString Text;     // a literal's value (quotes taken off, doubled quotes made single), else the source
    int Start = 0;       // byte offset of the part in the scanned text
    int Length = 0;      // bytes of the part's source, quotes included
    char Quote = 0;      // the quote of a string literal read by the lexer as one string token; 0 otherwise
};

class TQvStrMacro_d : public TQvStrMacroScan {
public:
    using TPartSink = std::function<void(const TCondPartFound& part)>;
    // Scans text with the caret at caretOffset (bytes) and reports the part found to owner. True when a part
    // was reported.
    virtual bool ScanExpr(TPartSink owner, const char* text, int caretOffset);

protected:
    void LexScan() override;
    bool DoMacroExpr_a(AnsiString& value) override;

private:
    void Report(const TCondPartFound& part);
    TPartSink owner_;
    const char* base_ = nullptr;
    const char* caret_ = nullptr;  // null once a part was reported
};
