// TQvStrMacro_f: the formula editor's syntax check. It parses a whole text without evaluating it (only the
// grammar counts: an unknown function name passes) and tells where the first error lies.
#pragma once
#include "editors/formula/MacroScan.h"

class TQvStrMacro_f : public TQvStrMacroScan {
public:
    // Checks text (Shift_JIS). True when it parses; otherwise errorOffset receives the byte offset of the
    // token at which reading stopped and errorToken that token's text.
    virtual bool ScanExpr(const AnsiString& text, int& errorOffset, AnsiString& errorToken);
};
