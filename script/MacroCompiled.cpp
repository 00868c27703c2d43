// The compiled form: compiling an expression into a command list, running the list on a stack of value
// cells, and the compiled operations and special forms. A list is compiled once and then run per record
// without reading the text again; calls resolved on the first run are called directly later.
#include <cmath>
#include <vector>

#include "script/MacroGlobals.h"
#include "script/MacroNumber.h"
#include "script/QvStrMacro.h"

namespace {
const int kForPassLimit = 99999;

// Cells of st_RunCmdsHir_ar by command kind.
int KindCell(int32_t kind) {
    switch (kind) {
        case LexString:
        case LexNumber: return 1;
        case LexName: return 2;
        case LexCompare: return 3;
        case LexAnd:
        case LexOr:
        case LexNot: return 4;
        case CmdIf: return 5;
        case CmdFor: return 6;
        case CmdGet: return 7;
        case CmdCall:
        case CmdFolder: return 8;
        default: return 0;
    }
}

bool FitsInt32(double v) { return v >= -2147483647.0 && v <= 2147483647.0; }

// A cell's number for arithmetic: a number cell's own number, else the "%lg" reading of its text, else NaN.
double CalcNumber(const TSmCell& cell) {
    if (cell.HasNumber()) return cell.Number;
    double v;
    return QvScanDouble(cell.Text(), v) ? v : std::nan("");
}

// A cell's number for comparisons: a number cell's own number, else the comparison number test of its
// text. Function results and column texts such as "012" compare as numbers just as in direct evaluation.
bool CompareNumber(const TSmCell& cell, double& out) {
    if (cell.HasNumber()) {
        out = cell.Number;
        return true;
    }
    return QvReadCompareNumber(cell.Text(), out);
}

// Pops the top cell, or gives an empty text cell when the stack is empty.
TSmCell Pop(std::vector<TSmCell>& stack) {
    if (stack.empty()) return TSmCell();
    TSmCell c = std::move(stack.back());
    stack.pop_back();
    return c;
}

TSmCell& Top(std::vector<TSmCell>& stack) {
    if (stack.empty()) stack.emplace_back();
    return stack.back();
}

int ArgListCount(const TSmCmdInfo* cmd) { return cmd->ArgLists ? cmd->ArgLists->Count() : 0; }
}  // namespace

bool TQvStrMacro::GetMacroExpr_pre(const char* p, int& length, AnsiString& value, TSmCmdInfoList* list) {
    if (!list) return false;
    TSmCmdInfoList* target = CmdTarget;
    bool scanOnly = ScanOnly;
    int before = list->Count();
    CmdTarget = list;
    ScanOnly = true;
    bool ok = GetMacroExpr_x(p, length, value);
    CmdTarget = target;
    ScanOnly = scanOnly;
    // A text that does not compile leaves nothing behind, so a later run cannot take half a formula for a
    // compiled one: every later call compiles again and reports the same error.
    if (!ok) list->Truncate(before);
    return ok;
}

bool TQvStrMacro::GetMacroExpr_a(const char* p, int& length, AnsiString& value, TSmCmdInfoList* list) {
    QvStatAdd(st_QvStrMacro_ar, 0, 1);
    CQvStatTimer timer(st_QvStrMacro_ar, 1);
    ExitFlag = false;
    bool scanOnly = ScanOnly;
    bool ok;
    if (!list) {
        ok = GetMacroExpr_x(p, length, value);
    } else if (list->Count() == 0) {
        ok = GetMacroExpr_pre(p, length, value, list);
        if (ok) {
            ExitFlag = false;
            ok = RunCmdsHir(list, value);
        }
    } else {
        CQvStatTimer runTimer(st_QvStrMacro_ar, 2);
        ok = RunCmdsHir(list, value);
    }
    ScanOnly = scanOnly;
    return ok;
}

bool TQvStrMacro::RunCmds(TSmCmdInfoList* list, AnsiString& value) {
    ExitFlag = false;
    bool scanOnly = ScanOnly;
    bool ok = RunCmdsHir(list, value);
    ScanOnly = scanOnly;
    return ok;
}

bool TQvStrMacro::RunCmdsHir(TSmCmdInfoList* list, AnsiString& value) {
    std::vector<TSmCell> stack;
    const int n = list ? list->Count() : 0;
    stack.reserve(static_cast<size_t>(n < 8 ? 8 : n));
    uint32_t tick = QvStatTick();
    for (int i = 0; i < n && !ExitFlag; ++i) {
        TSmCmdInfo* cmd = list->Cmd(i);
        switch (cmd->Kind) {
            case '%':
            case '*':
            case '+':
            case '-':
            case '/': {
                TSmCell right = Pop(stack);
                TSmCell left = Pop(stack);
                stack.emplace_back();
                DoCalc(stack.back(), left, right, cmd->Kind);
                break;
            }
            case LexCompare: {
                TSmCell right = Pop(stack);
                TSmCell left = Pop(stack);
                stack.emplace_back();
                stack.back().SetText(DoBoolean(left, right, cmd->Text));
                break;
            }
            case LexString:
            case LexNumber:
                stack.emplace_back();
                stack.back().SetLiteral(cmd->Kind, cmd->Text, cmd->Number);
                break;
            case LexName:
                stack.emplace_back();
                GetColmCell(cmd->Text, stack.back());
                break;
            case LexAnd: {
                if (!Top(stack).IsTrue()) break;
                if (ArgListCount(cmd) == 0) {
                    stack.back().SetText("0");
                    break;
                }
                AnsiString v;
                RunCmdsHir(cmd->ArgLists->List(0), v);
                stack.back().SetText(v);
                break;
            }
            case LexOr: {
                if (Top(stack).IsTrue() || ArgListCount(cmd) == 0) break;
                AnsiString v;
                RunCmdsHir(cmd->ArgLists->List(0), v);
                stack.back().SetText(v);
                break;
            }
            case LexNot: {
                TSmCell& top = Top(stack);
                top.SetText(top.IsTrue() ? "0" : "1");
                break;
            }
            case CmdCall:
            case CmdIf:
            case CmdFor:
            case CmdGet:
            case CmdFolder: {
                TSmCell cell;
                if (cmd->Kind == CmdCall)
                    FuncExecCmd(cell, cmd);
                else if (cmd->Kind == CmdIf)
                    DoCmdIf(cell, cmd);
                else if (cmd->Kind == CmdFor)
                    DoCmdFor(cell, cmd);
                else if (cmd->Kind == CmdGet)
                    DoCmdGet(cell, cmd);
                else
                    DoCmdFolder(cell, cmd);
                stack.push_back(std::move(cell));
                break;
            }
            default:
                break;  // any other single-character kind is skipped
        }
        uint32_t now = QvStatTick();
        QvStatAdd(st_RunCmdsHir_ar, KindCell(cmd->Kind), static_cast<int32_t>(now - tick));
        tick = now;
    }
    if (stack.empty())
        value = AnsiString();
    else if (stack.back().HasNumber())
        value = QvNumberText(stack.back().Number);  // a literal "007" runs to "7"
    else
        value = stack.back().Text();
    return !ExitFlag;
}

void TQvStrMacro::DoCalc(TSmCell& result, const TSmCell& left, const TSmCell& right, int op) {
    result.SetText(AnsiString());
    if (ScanOnly) return;
    double a = CalcNumber(left), b = CalcNumber(right);
    bool numbers = !std::isnan(a) && !std::isnan(b);
    double r;
    switch (op) {
        case '+':
            if (!numbers) {
                result.SetText(left.Text() + right.Text());
                return;
            }
            r = a + b;
            break;
        case '-':
            if (!numbers) return;
            r = a - b;
            break;
        case '*':
            if (!numbers) return;
            r = a * b;
            break;
        case '/':
            if (!numbers || b == 0) return;
            r = a / b;
            break;
        case '%': {
            if (!numbers || !FitsInt32(a) || !FitsInt32(b)) return;
            int ia = static_cast<int>(a), ib = static_cast<int>(b);
            if (ib == 0) return;
            result.SetNumber(ia % ib);
            return;
        }
        default:
            return;
    }
    // An invalid operation or an overflow of finite operands fails like any other arithmetic failure.
    if (std::isnan(r) || (std::isinf(r) && std::isfinite(a) && std::isfinite(b))) return;
    result.SetNumber(r);
}

AnsiString TQvStrMacro::DoBoolean(const TSmCell& left, const TSmCell& right, const AnsiString& op) {
    if (ScanOnly) return AnsiString();
    QvStatAdd(st_QvStrMacro_ar, 8, 1);
    CQvStatTimer timer(st_QvStrMacro_ar, 9);
    double a, b;
    int c;
    if (CompareNumber(left, a) && CompareNumber(right, b))
        c = a < b ? -1 : (a > b ? 1 : 0);
    else
        c = left.Text().str().compare(right.Text().str());
    if (op == "<") return c < 0 ? "1" : "0";
    if (op == "<=") return c <= 0 ? "1" : "0";
    if (op == "=") return c == 0 ? "1" : "0";
    if (op == ">=") return c >= 0 ? "1" : "0";
    if (op == ">") return c > 0 ? "1" : "0";
    if (op == "<>" || op == "!=") return c != 0 ? "1" : "0";
    return AnsiString();
}

void TQvStrMacro::GetColmCell(const AnsiString& name, TSmCell& cell) {
    AnsiString text = GetColmValue(name);
    // A number cell only when the text is exactly the number form of its value ("12", "-3.5"); "012",
    // "12.0" and "1,000" stay texts, so the cell's text never changes.
    double v;
    if (QvReadCompareNumber(text, v) && QvNumberText(v) == text) {
        cell.SetLiteral(LexNumber, text, v);
        return;
    }
    cell.SetText(text);
}

void TQvStrMacro::FuncExecCmd(TSmCell& cell, TSmCmdInfo* cmd) {
    TStringList args;
    {
        CQvStatTimer timer(st_QvStrMacro_ar, 17);
        for (int i = 0; i < ArgListCount(cmd); ++i) {
            AnsiString v;
            RunCmdsHir(cmd->ArgLists->List(i), v);
            args.Add(v);
        }
    }
    AnsiString result;
    {
        CQvStatTimer timer(st_QvStrMacro_ar, 18);
        // After an exit nothing is called, as in direct evaluation.
        if (ScanOnly)
            result = AnsiString();
        else if (cmd->Func)
            result = cmd->Func(&args);
        else if (cmd->Hook)
            cmd->Hook(result, cmd->Text, &args);
        else
            result = FuncExec(cmd->Text, &args, cmd);
    }
    cell.SetText(result);
    CQvStatTimer timer(st_QvStrMacro_ar, 19);
    args.Clear();
}

void TQvStrMacro::DoCmdIf(TSmCell& cell, TSmCmdInfo* cmd) {
    int lists = ArgListCount(cmd);
    if (lists == 0) return;
    AnsiString v;
    RunCmdsHir(cmd->ArgLists->List(0), v);
    bool cond = QvTextIsNonZeroInt(v);
    v = AnsiString();
    if (cond && lists > 1)
        RunCmdsHir(cmd->ArgLists->List(1), v);
    else if (!cond && lists > 2)
        RunCmdsHir(cmd->ArgLists->List(2), v);
    cell.SetText(v);
}

void TQvStrMacro::DoCmdGet(TSmCell& cell, TSmCmdInfo* cmd) {
    QvStatAdd(st_QvStrMacro_ar, 10, 1);
    CQvStatTimer timer(st_QvStrMacro_ar, 11);
    if (ArgListCount(cmd) == 0) return;
    AnsiString name;
    RunCmdsHir(cmd->ArgLists->List(0), name);
    GetColmCell(name, cell);
}

void TQvStrMacro::DoCmdFor(TSmCell& cell, TSmCmdInfo* cmd) {
    if (ArgListCount(cmd) < 3) return;
    TSmCmdInfoListList& lists = *cmd->ArgLists;
    AnsiString v;
    if (RunCmdsHir(lists.List(0), v)) {
        for (int pass = 0; pass < kForPassLimit; ++pass) {
            if (!RunCmdsHir(lists.List(1), v) || !QvTextIsTrue(v)) break;
            if (!RunCmdsHir(lists.List(2), v)) break;
        }
    }
    cell.SetText(AnsiString());
}

void TQvStrMacro::DoCmdFolder(TSmCell& cell, TSmCmdInfo* cmd) {
    if (ArgListCount(cmd) == 0) return;
    AnsiString name;
    RunCmdsHir(cmd->ArgLists->List(0), name);
    cell.SetText(name);
    if (name.IsEmpty() || !OnFolderExpr) return;
    AnsiString out;
    RunFolderScript(name, out);
    cell.SetText(out);
}
