// The formula editor's syntax check.
#include "editors/formula/QvStrMacro_f.h"

// Runs the inherited scan and, when it fails, turns its stop position into an offset from the
// text's start.
bool TQvStrMacro_f::ScanExpr(const AnsiString& text, int& errorOffset, AnsiString& errorToken) {
    errorOffset = 0;
    errorToken = AnsiString();
    if (ScanScript(text.c_str())) return true;
    errorOffset = static_cast<int>(FailPos() - text.c_str());
    errorToken = FailToken();
    return false;
}
