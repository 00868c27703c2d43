// The compiled form: compiling an expression into a command list, running the list on a stack of value
// cells, and the compiled operations and special forms. A list is compiled once and then run per record
// without reading the text again; calls resolved on the first run are called directly later.
#include <cmath>
#include <utility>
#include <vector>

#include "script/core/MacroCallLists.h"
#include "script/core/MacroGlobals.h"
#include "script/core/MacroNumber.h"
#include "script/core/MacroRunStack.h"
#include "script/QvStrMacro.h"

namespace {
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

// Makes sure the stack holds at least n cells: missing operands count as empty text cells below them.
void NeedCells(std::vector<TSmCell>& stack, size_t n) {
    while (stack.size() < n) stack.insert(stack.begin(), TSmCell());
}

// True for an integer written exactly as the number form writes it: an optional "-", no leading zero, at
// most 15 digits ("12", "-3", "0"; not "012", "-0", "+1").
bool IsPlainInteger(const AnsiString& text) {
    const char* p = text.c_str();
    const int n = text.Length();
    int i = p[0] == '-' ? 1 : 0;
    int digits = n - i;
    if (digits < 1 || digits > 15) return false;
    if (p[i] == '0') return n == 1;
    for (; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

TSmCell& Top(std::vector<TSmCell>& stack) {
    if (stack.empty()) stack.emplace_back();
    return stack.back();
}

int ArgListCount(const TSmCmdInfo* cmd) { return cmd->ArgLists ? cmd->ArgLists->Count() : 0; }

// True when no text that begins with text reads as a number by the "%lg" reading: past the blanks it
// skips comes a byte that no number, infinity or NaN begins with.
bool NeverReadsAsNumber(const AnsiString& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    const char c = *p;
    if (c == '\0' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) return false;
    return c != 'i' && c != 'I' && c != 'n' && c != 'N';
}

// A string literal or a name: runs to the text direct evaluation gives it (a name's cell is a number only
// where its text is the number's own form).
bool RunsToItsText(const TSmCmdInfo* cmd) { return cmd && (cmd->Kind == LexString || cmd->Kind == LexName); }
}  // namespace

bool TQvStrMacro::RunsAsDirect(const TSmCmdInfoList* list) {
    // A literal, then operands each added by "+": the left side of every "+" begins with the literal, so
    // it never reads as a number and every "+" joins texts, as directly. Each operand is a literal, a name
    // or a call (not "$") whose every argument is a literal or a name: its arguments are the same texts, as
    // many as directly, and its name resolves as directly.
    const int n = list ? list->Count() : 0;
    if (n == 0 || n % 2 == 0 || list->Cmd(0)->Kind != LexString || !NeverReadsAsNumber(list->Cmd(0)->Text))
        return false;
    for (int i = 1; i < n; i += 2) {
        const TSmCmdInfo* operand = list->Cmd(i);
        if (list->Cmd(i + 1)->Kind != '+') return false;
        if (RunsToItsText(operand)) continue;
        if (operand->Kind != CmdCall || operand->Text == "$" || ArgListCount(operand) == 0) return false;
        for (int a = 0; a < ArgListCount(operand); ++a) {
            const TSmCmdInfoList* arg = operand->ArgLists->List(a);
            if (!arg || arg->Count() != 1 || !RunsToItsText(arg->Cmd(0))) return false;
        }
    }
    return true;
}

bool TQvStrMacro::QuotesOneName(const TSmCmdInfoList* list, AnsiString& fixed, AnsiString& name) {
    if (!RunsAsDirect(list) || list->Count() != 3) return false;
    const TSmCmdInfo* call = list->Cmd(1);
    // Only a call the run resolved to the built-in quoting function: a name answered elsewhere (an
    // interpreter of its own, a hook) may quote otherwise.
    if (call->Kind != CmdCall || call->Func != &TQvStrMacro::FuncCondStr || ArgListCount(call) != 1) return false;
    const TSmCmdInfoList* arg = call->ArgLists->List(0);
    if (arg->Cmd(0)->Kind != LexName) return false;
    fixed = list->Cmd(0)->Text;
    name = arg->Cmd(0)->Text;
    return true;
}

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

void TQvStrMacro::RunAsDirect(TSmCmdInfoList* list, AnsiString& value) {
    ExitFlag = false;
    const bool scanOnly = ScanOnly;
    // Every "+" joins texts (RunsAsDirect): the operands' texts are appended in order, without cells.
    std::string joined = list->Cmd(0)->Text.str();
    for (int i = 1; i < list->Count() && !ExitFlag; i += 2) {
        TSmCmdInfo* operand = list->Cmd(i);
        if (operand->Kind == LexString) {
            joined += operand->Text.str();
        } else if (operand->Kind == LexName) {
            joined += GetColmValue(operand->Text).str();
        } else {
            TSmCell cell;
            FuncExecCmd(cell, operand);
            joined += cell.Text().str();
        }
    }
    // After an exit a direct evaluation gives the empty text for every later "+", and each call is followed
    // by one.
    value = ExitFlag ? AnsiString() : AnsiString(std::move(joined));
    ScanOnly = scanOnly;
}

bool TQvStrMacro::RunCmds(TSmCmdInfoList* list, AnsiString& value) {
    ExitFlag = false;
    bool scanOnly = ScanOnly;
    bool ok = RunCmdsHir(list, value);
    ScanOnly = scanOnly;
    return ok;
}

bool TQvStrMacro::RunCmdsHir(TSmCmdInfoList* list, AnsiString& value) {
    CRunStack held(*this);
    std::vector<TSmCell>& stack = held.Cells();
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
                NeedCells(stack, 2);
                TSmCell& left = stack[stack.size() - 2];
                DoCalc(left, left, stack.back(), cmd->Kind);  // the result takes the left operand's place
                stack.pop_back();
                break;
            }
            case LexCompare: {
                NeedCells(stack, 2);
                TSmCell& left = stack[stack.size() - 2];
                left.SetText(DoBoolean(left, stack.back(), cmd->Text));
                stack.pop_back();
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
        value = stack.back().TakeText();  // the stack is emptied next
    return !ExitFlag;
}

void TQvStrMacro::DoCalc(TSmCell& result, const TSmCell& left, const TSmCell& right, int op) {
    // result may be the left operand itself: both operands are read before it is written.
    double r;
    TQvCalcOutcome outcome = ScanOnly ? calcEmpty : QvCalc(CalcNumber(left), CalcNumber(right), op, r);
    if (outcome == calcNumber) {
        result.SetNumber(r);
    } else if (outcome == calcJoin) {
        result.SetText(left.Text() + right.Text());
    } else {
        result.SetText(AnsiString());
    }
}

AnsiString TQvStrMacro::DoBoolean(const TSmCell& left, const TSmCell& right, const AnsiString& op) {
    if (ScanOnly) return AnsiString();
    QvStatAdd(st_QvStrMacro_ar, 8, 1);
    CQvStatTimer timer(st_QvStrMacro_ar, 9);
    double a, b;
    int order;
    if (CompareNumber(left, a) && CompareNumber(right, b))
        order = a < b ? -1 : (a > b ? 1 : 0);
    else
        order = left.Text().str().compare(right.Text().str());
    return QvCompareResult(order, op);
}

void TQvStrMacro::GetColmCell(const AnsiString& name, TSmCell& cell) {
    AnsiString text = GetColmValue(name);
    // A number cell only when the text is exactly the number form of its value ("12", "-3.5"); "012",
    // "12.0" and "1,000" stay texts, so the cell's text never changes.
    double v;
    if (QvReadCompareNumber(text, v) && (IsPlainInteger(text) || QvNumberText(v) == text)) {
        cell.SetLiteral(LexNumber, text, v);
        return;
    }
    cell.SetText(text);
}

void TQvStrMacro::FuncExecCmd(TSmCell& cell, TSmCmdInfo* cmd) {
    CCallLists lists(*this);
    TStringList& args = lists.Args();
    {
        CQvStatTimer timer(st_QvStrMacro_ar, 17);
        for (int i = 0; i < ArgListCount(cmd); ++i) {
            const TSmCmdInfoList* arg = cmd->ArgLists->List(i);
            // A lone name runs to its text as read: a cell made a number only where its text is the
            // number's own form, so it gives that text back.
            if (arg->Count() == 1 && arg->Cmd(0)->Kind == LexName && !ExitFlag) {
                args.Add(GetColmValue(arg->Cmd(0)->Text));
                continue;
            }
            AnsiString v;
            RunCmdsHir(cmd->ArgLists->List(i), v);
            args.Add(std::move(v));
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
        for (int pass = 0; pass < MaxForPasses; ++pass) {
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
