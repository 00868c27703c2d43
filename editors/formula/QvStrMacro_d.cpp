// The condition editor's search for the part under the caret.
#include "editors/formula/QvStrMacro_d.h"

bool TQvStrMacro_d::ScanExpr(TPartSink owner, const char* text, int caretOffset) {
    owner_ = std::move(owner);
    base_ = text ? text : "";
    caret_ = base_ + caretOffset;
    ScanScript(base_);
    return caret_ == nullptr;
}

void TQvStrMacro_d::Report(const TCondPartFound& part) {
    caret_ = nullptr;
    if (owner_) owner_(part);
}

void TQvStrMacro_d::LexScan() {
    TQvStrMacroScan::LexScan();
    if (!caret_ || TokenKind != LexString || !CurPos) return;
    if (caret_ < CurPos || caret_ >= CurPos + TokenLen) return;
    TCondPartFound part;
    part.Text = TokenText;
    part.Start = static_cast<int>(CurPos - base_);
    part.Length = TokenLen;
    // The lexer read one string token here, so the part is one quoted literal whatever its neighbours are.
    part.Quote = *CurPos;
    Report(part);
}

bool TQvStrMacro_d::DoMacroExpr_a(AnsiString& value) {
    const char* start = CurPos;
    bool ok = TQvStrMacro::DoMacroExpr_a(value);
    if (!ok || !caret_ || !start) return ok;
    // The part ends where the next token begins; blanks and comments before it are not part of it.
    const char* end = PrevPos ? PrevPos + PrevLen : CurPos;
    if (end < start) end = CurPos;
    if (caret_ >= start && caret_ < end) {
        TCondPartFound part;
        part.Start = static_cast<int>(start - base_);
        part.Length = static_cast<int>(end - start);
        part.Text = AnsiString(start, part.Length);
        Report(part);
    }
    return ok;
}
