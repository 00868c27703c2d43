// The function picker's caret scan.
#include "editors/formula/QvStrMacro_c.h"

// Reports the calls around the caret to a sink. ScanExpr sets the text base and caret before
// ScanScript, whose parse reaches FuncNotify; there, positions become offsets from that base.
int TQvStrMacro_c::ScanExpr(TCallSink owner, const char* text, int caretOffset, int selLength) {
    Owner = std::move(owner);
    base_ = text ? text : "";
    CaretPos = caretOffset;
    SelEnd = caretOffset + selLength;
    found_ = 0;
    ScanScript(base_);
    return found_;
}

void TQvStrMacro_c::FuncNotify(const AnsiString& name, TStringList* args, TList* positions) {
    if (!positions || positions->Count() == 0 || !base_) return;
    auto offset = [&](int i) { return static_cast<int>(static_cast<const char*>(positions->Items(i)) - base_); };
    // Both ends count: positions 4 and 9 match carets 4 through 9.
    if (CaretPos < offset(0) || CaretPos > offset(1)) return;
    TFuncCallFound call;
    call.Name = name;
    if (args) call.Args = *args;
    for (int i = 0; i < positions->Count(); ++i) call.Positions.push_back(offset(i));
    ++found_;
    if (Owner) Owner(call);
}
