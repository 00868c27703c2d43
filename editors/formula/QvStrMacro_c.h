// TQvStrMacro_c: the function picker's caret scan. It parses a text without evaluating it and hands every
// function call whose name holds the caret (both ends of the name included) to its owner, inner calls
// before the calls around them. Positions are byte offsets into the scanned text.
#pragma once
#include <functional>
#include <vector>

#include "editors/formula/MacroScan.h"
#include "rtl/StringList.h"

// One call found by the scan. positions: name start, name end, first argument's start, then per further
// argument the end of the one before and its own start, the end of the last argument, the end of the call
// (2N + 3 entries for N arguments; four without arguments). args: the arguments' raw source texts.
struct TFuncCallFound {
    AnsiString Name;
    TStringList Args;
    std::vector<int> Positions;
};

class TQvStrMacro_c : public TQvStrMacroScan {
public:
    using TCallSink = std::function<void(const TFuncCallFound& call)>;
    TCallSink Owner;
    int CaretPos = 0;
    int SelEnd = 0;  // caret plus selection length; kept, not consulted
    // Scans text with the caret at caretOffset (bytes); each call the caret is on goes to owner. Returns the
    // number of calls reported.
    virtual int ScanExpr(TCallSink owner, const char* text, int caretOffset, int selLength);

protected:
    void FuncNotify(const AnsiString& name, TStringList* args, TList* positions) override;

private:
    const char* base_ = nullptr;
    int found_ = 0;
};
