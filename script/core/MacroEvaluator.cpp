// The expression evaluator: precedence levels from OR down to primaries, calls and their argument lists,
// comparisons and arithmetic on texts, bare names, and the quoting helpers for condition texts. While
// CmdTarget is set (always together with ScanOnly) each construct also appends its commands in postfix
// order, which is how a formula is compiled.
#include <cmath>
#include <memory>
#include <utility>

#include "rtl/CodePage.h"
#include "script/core/MacroCallLists.h"
#include "script/core/MacroGlobals.h"
#include "script/core/MacroNumber.h"
#include "script/core/ScopedValue.h"
#include "script/MacroVars.h"
#include "script/QvStrMacro.h"

// Counts one level of recursive reading for its lifetime; Exceeded() when the text nests too deeply.
class CMacroNestingGuard {
public:
    // The level is counted even when it is one too many; the destructor takes it back on each
    // return path, so the count balances after a failure as well.
    explicit CMacroNestingGuard(TQvStrMacro& m) : m_(m) { ++m_.nesting_; }
    ~CMacroNestingGuard() { --m_.nesting_; }
    CMacroNestingGuard(const CMacroNestingGuard&) = delete;
    CMacroNestingGuard& operator=(const CMacroNestingGuard&) = delete;
    bool Exceeded() const { return m_.nesting_ > TQvStrMacro::MaxNesting; }

private:
    TQvStrMacro& m_;
};

namespace {
// The compiled kind of a call: a special form by one of its names, otherwise an ordinary call.
int32_t CallKind(const AnsiString& name) {
    if (name == "分岐") return CmdIf;
    if (name == "反復") return CmdFor;
    if (name == "フォルダ") return CmdFolder;
    // The longest English name, GETVALUE, has 8 bytes, so a longer name cannot match and the
    // comparisons are spared.
    if (name.Length() > 8) return CmdCall;
    // The English names in any case; a name with a double-byte character is none of them.
    auto is = [&name](const char* upper) {
        const std::string& s = name.str();
        size_t i = 0;
        for (; i < s.size() && upper[i]; ++i) {
            char c = s[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != upper[i]) return false;
        }
        // Both texts must end together: "IFX" stops at the end of "IF" with a byte left over, and
        // "I" ends too early.
        return i == s.size() && upper[i] == '\0';
    };
    if (is("IF")) return CmdIf;
    if (is("GET") || is("GETVALUE")) return CmdGet;
    if (is("FOR")) return CmdFor;
    if (is("FOLDER")) return CmdFolder;
    return CmdCall;
}

int CompareBytes(const AnsiString& a, const AnsiString& b) { return a.str().compare(b.str()); }
}  // namespace

// Returns null when nothing is being compiled, so callers test the result before filling it in.
// The target list owns the command; the pointer is lent.
TSmCmdInfo* TQvStrMacro::AddCmd(int32_t kind, const AnsiString& text) {
    if (!CmdTarget) return nullptr;
    TSmCmdInfo* cmd = new TSmCmdInfo;
    cmd->Kind = kind;
    cmd->Text = text;
    CmdTarget->AddCmd(cmd);
    return cmd;
}

void TQvStrMacro::AddNumberCmd(const AnsiString& text) {
    TSmCmdInfo* cmd = AddCmd(LexNumber, text);
    double v;
    // A literal that does not read as a number keeps the default NaN.
    if (cmd && QvReadCompareNumber(text, v)) cmd->Number = v;
}

// Reads one or more AND levels joined by OR. The right side is read by recursion, so in "a OR b OR
// c" a true a skips "b OR c" as a whole. The result is the deciding operand's own text, not "1":
// "2 OR 3" gives "2".
bool TQvStrMacro::DoMacroExpr_a(AnsiString& value) {
    CMacroNestingGuard guard(*this);
    if (guard.Exceeded()) return false;
    const char* start = CurPos;
    AnsiString left;
    if (!DoMacroExpr_b(left)) return false;
    if (TokenKind == LexOr) {
        // The OR command follows the left operand's commands, while the right side is compiled
        // into its sub-list. The runner can thus leave that sub-list unrun when the left value is
        // true.
        TSmCmdInfo* cmd = AddCmd(LexOr, "OR");
        TSmCmdInfoList* sub = nullptr;
        if (cmd) {
            cmd->ArgLists = new TSmCmdInfoListList;
            sub = cmd->ArgLists->AddList();
        }
        LexNext();
        // The scope puts the old target back on every return, failed ones included. Without it,
        // commands after this expression would land in the sub-list.
        CScopedValue<TSmCmdInfoList*> scope(CmdTarget, sub ? sub : CmdTarget);  // not compiling: unchanged
        AnsiString right;
        if (!QvTextIsTrue(left)) {
            if (!DoMacroExpr_a(right)) return false;
            left = std::move(right);
        } else if (!DoMacroExpr_scan(right)) {
            return false;
        }
    }
    // A skipped expression yields its own source text, blanks and comments up to the next token included;
    // after an exit the value computed so far.
    if (ScanOnly && !ExitFlag)
        value = AnsiString(start, static_cast<int>(CurPos - start));
    else
        value = std::move(left);
    return true;
}

// Works like DoMacroExpr_a one level tighter. A false left side is itself the result and the rest
// is skipped: "0 AND f(1)" gives "0" without calling f, and "2 AND 3" gives "3".
bool TQvStrMacro::DoMacroExpr_b(AnsiString& value) {
    CMacroNestingGuard guard(*this);
    if (guard.Exceeded()) return false;
    AnsiString left;
    if (!DoMacroExpr_c(left)) return false;
    if (TokenKind == LexAnd) {
        TSmCmdInfo* cmd = AddCmd(LexAnd, "AND");
        TSmCmdInfoList* sub = nullptr;
        if (cmd) {
            cmd->ArgLists = new TSmCmdInfoListList;
            sub = cmd->ArgLists->AddList();
        }
        LexNext();
        CScopedValue<TSmCmdInfoList*> scope(CmdTarget, sub ? sub : CmdTarget);  // not compiling: unchanged
        AnsiString right;
        if (QvTextIsTrue(left)) {
            if (!DoMacroExpr_b(right)) return false;
            left = std::move(right);
        } else {
            bool scanOnly = ScanOnly;
            // The skipped side must still be read to find where it ends and to catch syntax
            // errors. With ScanOnly set, names and functions yield empty text instead of being
            // looked up or called.
            ScanOnly = true;
            bool ok = DoMacroExpr_b(right);
            ScanOnly = scanOnly;
            if (!ok) return false;
        }
    }
    value = std::move(left);
    return true;
}

bool TQvStrMacro::DoMacroExpr_c(AnsiString& value) {
    CMacroNestingGuard guard(*this);
    if (guard.Exceeded()) return false;
    if (TokenKind == LexNot) {
        LexNext();
        AnsiString operand;
        // Recursing to this same level makes NOT cover a whole comparison that follows it, not
        // just the first operand.
        if (!DoMacroExpr_c(operand)) return false;
        AddCmd(LexNot, "NOT");
        value = QvTextIsTrue(operand) ? "0" : "1";
        return true;
    }
    AnsiString left;
    if (!DoMacroExpr(left)) return false;
    if (TokenKind == LexCompare) {
        // The operator is copied before LexNext, which replaces the token text.
        AnsiString op = TokenText;
        LexNext();
        AnsiString right;
        // The right side may hold a further comparison, so a chain groups from the right: the
        // first operand is compared with the "0" or "1" of the rest.
        if (!DoMacroExpr_c(right)) return false;
        AddCmd(LexCompare, op);
        value = DoBoolean(left, right, op);
        return true;
    }
    value = std::move(left);
    return true;
}

// Sums group from the left: "7-2-1" first makes 5, then 4. Each operator's command is added after
// both operands, giving 7 2 - 1 - in the list.
bool TQvStrMacro::DoMacroExpr(AnsiString& value) {
    AnsiString left;
    if (!DoMulexpr(left)) return false;
    while (TokenKind == '+' || TokenKind == '-') {
        int op = TokenKind;
        LexNext();
        AnsiString right;
        if (!DoMulexpr(right)) return false;
        AddCmd(op, AnsiString(static_cast<char>(op)));
        left = DoCalc(left, right, op);
    }
    value = std::move(left);
    return true;
}

// Products are finished before DoMacroExpr sees the next sign, so "2+3*4" compiles to 2 3 4 * +.
bool TQvStrMacro::DoMulexpr(AnsiString& value) {
    AnsiString left;
    if (!DoPrim(left)) return false;
    while (TokenKind == '*' || TokenKind == '/' || TokenKind == '%') {
        int op = TokenKind;
        LexNext();
        AnsiString right;
        if (!DoPrim(right)) return false;
        AddCmd(op, AnsiString(static_cast<char>(op)));
        left = DoCalc(left, right, op);
    }
    value = std::move(left);
    return true;
}

bool TQvStrMacro::DoPrim(AnsiString& value) {
    CMacroNestingGuard guard(*this);
    if (guard.Exceeded()) return false;
    switch (TokenKind) {
        case LexString:
            // The text is copied into the command before the next line moves it away.
            AddCmd(LexString, TokenText);
            value = std::move(TokenText);  // the next scan sets the token text anew
            LexNext();
            return true;
        case LexNumber:
            AddNumberCmd(TokenText);
            value = TokenText;
            LexNext();
            return true;
        case '(': {
            LexNext();
            AnsiString inner;
            if (!DoMacroExpr_a(inner)) return false;
            if (TokenKind != ')') return false;
            LexNext();
            value = std::move(inner);
            return true;
        }
        case '+':
            // A sign before a number literal only; the literal's text is the value.
            LexNext();
            if (TokenKind != LexNumber) return false;
            AddNumberCmd(TokenText);
            value = TokenText;
            LexNext();
            return true;
        case '-': {
            LexNext();
            AnsiString operand;
            // The minus takes a whole primary, such as a name, a call or a bracket, and may be
            // repeated. It is computed as a product with -1: "-3" compiles to 3 -1 * and gives
            // "-3".
            if (!DoPrim(operand)) return false;
            AddNumberCmd("-1");
            AddCmd('*', "*");
            value = DoCalc(operand, "-1", '*');
            return true;
        }
        case '$': {
            const char* start = CurPos;
            if (start[1] != '(') return false;  // only a "(" right after the "$" makes it a call
            LexNext();
            return DoCall("$", start, start + 1, value);
        }
        case LexName: {
            // The name and its two ends are saved before LexNext moves on to the next token. The
            // end therefore marks the name itself, even if blanks come before the "(".
            AnsiString name = std::move(TokenText);
            const char* start = CurPos;
            const char* end = CurPos + TokenLen;
            LexNext();
            if (TokenKind == '(') return DoCall(name, start, end, value);
            AddCmd(LexName, name);
            value = GetColmValue(name);
            return true;
        }
        default:
            return false;
    }
}

// A call: the current token is the "(" after the name.
bool TQvStrMacro::DoCall(const AnsiString& name, const char* nameStart, const char* nameEnd, AnsiString& value) {
    // DoCommaList compares this count before and after an expression to learn whether it held a
    // call, at any depth.
    ++CallCount;
    LexNext();
    int32_t kind = name == "$" ? CmdCall : CallKind(name);
    // The command is added before its arguments are read; they go to lists of their own, so the
    // order in the enclosing list is kept.
    TSmCmdInfo* cmd = AddCmd(kind, name);
    if (cmd) cmd->ArgLists = new TSmCmdInfoListList;
    // The special forms read their own arguments. While scanning or compiling they take the common
    // path below instead, which gives each argument a list, and FuncExec then returns empty text.
    if (!ScanOnly) {
        switch (kind) {
            case CmdIf: return DoFuncIf(name, value);
            case CmdGet: return DoFuncGet(name, value);
            case CmdFor: return DoFuncFor(name, value);
            case CmdFolder: return DoFuncFolder(name, value);
            default: break;
        }
    }
    CCallLists lists(*this);
    TStringList& args = lists.Args();
    TList& positions = lists.Positions();
    // For "f(1,2)" the positions are offsets 0 and 1 for the name, 2 and 3 for the first argument,
    // 4 and 5 for the second, and 6 just past the bracket.
    positions.Add(const_cast<char*>(nameStart));
    positions.Add(const_cast<char*>(nameEnd));
    positions.Add(const_cast<char*>(CurPos));
    if (!DoCommaList(&args, &positions, cmd ? cmd->ArgLists : nullptr)) return false;
    positions.Add(const_cast<char*>(CurPos + TokenLen));
    FuncNotify(name, &args, &positions);
    if (TokenKind != ')') return false;
    if (name == "$") {
        // "$(...)" inside an expression stands for its own source text; its arguments were still evaluated.
        value = AnsiString(nameStart, static_cast<int>(CurPos + TokenLen - nameStart));
        LexNext();
        return true;
    }
    LexNext();
    value = FuncExec(name, &args, nullptr);
    return true;
}

// Reads arguments up to the ")", which stays the current token for DoCall to check. Without
// argLists, nextSlot does nothing and the target is unchanged.
bool TQvStrMacro::DoCommaList(TStringList* args, TList* positions, TSmCmdInfoListList* argLists) {
    CScopedValue<TSmCmdInfoList*> scope(CmdTarget, CmdTarget);  // the slots below move it
    auto nextSlot = [&]() {
        if (argLists) CmdTarget = argLists->AddList();
    };
    auto addPosition = [&](const char* p) {
        if (positions) positions->Add(const_cast<char*>(p));
    };
    nextSlot();
    bool firstInSlot = true;
    for (;;) {
        if (TokenKind == ')') return true;
        if (TokenKind == ',') {
            // A comma where an argument should start stands for an empty one: "f(a,,b)" passes
            // "a", "" and "b".
            args->Add(AnsiString());  // an empty argument
            nextSlot();
            LexNext();
            addPosition(CurPos);
            firstInSlot = true;
            continue;
        }
        const char* exprStart = CurPos;
        int calls = CallCount;
        AnsiString v;
        if (!DoMacroExpr_a(v)) return false;
        // Several expressions may share a slot only when each contains a call: "f(g(1) h(2))".
        if (CallCount == calls) {
            if (!firstInSlot) {
                // Steps back so that the last token of the refused expression is current again: in
                // "f(g(1) 2)" that is the 2, not the bracket.
                CurPos = PrevPos;
                LexScan();
                return false;
            }
            // An expression without a call must end its slot, so "f(1 g(2))" is refused.
            if (TokenKind != ')' && TokenKind != ',') return false;
        }
        // The current token is already the one after the expression, so the end is taken from the
        // previous token, leaving out blanks between them.
        const char* exprEnd = PrevPos + PrevLen;
        addPosition(exprEnd);
        // The text from DoMacroExpr_a runs up to the next token; for "f(a , b)" it would be "a "
        // while the argument is "a".
        if (ScanOnly) v = AnsiString(exprStart, static_cast<int>(exprEnd - exprStart));
        args->Add(std::move(v));
        firstInSlot = false;
        if (TokenKind == ',') {
            nextSlot();
            LexNext();
            addPosition(CurPos);
            firstInSlot = true;  // "f(a,)": a ")" right after the comma adds no argument
        }
    }
}

// Numbers are compared by value only if both sides read as numbers; otherwise the bytes decide. So
// "10" is above "9", but below "b".
AnsiString TQvStrMacro::DoBoolean(const AnsiString& left, const AnsiString& right, const AnsiString& op) {
    if (ScanOnly) return AnsiString();
    double a, b;
    int order;
    if (QvReadCompareNumber(left, a) && QvReadCompareNumber(right, b))
        order = a < b ? -1 : (a > b ? 1 : 0);
    else
        order = CompareBytes(left, right);
    return QvCompareResult(order, op);
}

AnsiString TQvStrMacro::DoCalc(const AnsiString& left, const AnsiString& right, int op) {
    if (ScanOnly) return AnsiString();
    QvStatAdd(st_QvStrMacro_ar, 6, 1);
    CQvStatTimer timer(st_QvStrMacro_ar, 7);
    double a, b;
    // NaN tells QvCalc that an operand is no number; QvCalc then chooses between a number, joined
    // texts and an empty result.
    if (!QvScanDouble(left, a)) a = std::nan("");
    if (!QvScanDouble(right, b)) b = std::nan("");
    double r;
    switch (QvCalc(a, b, op, r)) {
        case calcNumber: return QvNumberText(r);
        case calcJoin: return left + right;
        default: return AnsiString();
    }
}

// Local variables come first, then the handler. The handler's answer is final even when empty; the
// name stands for itself only if no handler is set.
AnsiString TQvStrMacro::GetColmValue(const AnsiString& name) {
    if (ScanOnly) return AnsiString();
    AnsiString value;
    if (localVars_->Find(name, value)) return value;
    if (OnColmValue) {
        OnColmValue(value, name);
        return value;
    }
    return name;
}

void TQvStrMacro::FuncNotify(const AnsiString&, TStringList*, TList*) {}

bool TQvStrMacro::IsNumber(const AnsiString& s) { return QvIsNumberSyntax(s.c_str(), s.Length()); }

bool TQvStrMacro::IsNumber(const UnicodeString& s) {
    // The test only accepts ASCII; any other code unit makes the text no number.
    std::string narrow;
    for (char16_t c : s) {
        // A zero unit is refused too, since it would end the narrow text early for a reader of C
        // strings.
        if (c == 0 || c > 0x7F) return false;
        narrow += static_cast<char>(c);
    }
    return QvIsNumberSyntax(narrow.c_str(), static_cast<int>(narrow.size()));
}

// On failure *out is left as it was; a null out asks only whether the text reads as a number.
bool TQvStrMacro::Str2Double(const AnsiString& s, double* out) {
    double v;
    if (!QvReadCompareNumber(s, v)) return false;
    if (out) *out = v;
    return true;
}

bool TQvStrMacro::Str2Double(const UnicodeString& s, double* out) {
    if (!IsNumber(s)) return false;
    // IsNumber has let through ASCII units only, so narrowing each to one byte loses nothing.
    std::string narrow(s.begin(), s.end());
    double v;
    if (!QvScanDouble(narrow.c_str(), v)) return false;
    if (out) *out = v;
    return true;
}
