// The function dispatcher: a call's name is looked up among the built-in handlers, then among the
// interpreter-bound names, then handed to the function hook; without a hook it yields "name()". A compiled
// call keeps how its name was resolved, so later runs go straight to the handler or the hook.
#include <algorithm>
#include <cstring>
#include <vector>

#include "script/core/MacroFuncTable.h"
#include "script/core/MacroGlobals.h"
#include "script/QvStrMacro.h"

namespace {
// Resolution marks kept in a compiled call: bit 0 set skips FuncNameTable, bit 1 set skips FuncCodeList.
const int32_t kResolvedName = -2;
const int32_t kResolvedCode = -3;
const int32_t kResolvedHook = -5;
// Codes above this one are not interpreter-bound functions and go on to the hook.
const int kLastFuncCode = 63;

int CompareNames(const char* a, const char* b) {
    return std::strcmp(a, b);  // strcmp compares as unsigned bytes
}

// The name table in byte order, built once on first use (thread-safe).
const std::vector<const TQvFuncName*>& SortedFuncNames() {
    static const std::vector<const TQvFuncName*> sorted = [] {
        std::vector<const TQvFuncName*> v;
        for (int i = 0; i < FuncNameTableCount; ++i) v.push_back(&FuncNameTable[i]);
        std::stable_sort(v.begin(), v.end(), [](const TQvFuncName* a, const TQvFuncName* b) {
            return CompareNames(a->Name, b->Name) < 0;
        });
        return v;
    }();
    return sorted;
}

// The interpreter's list of bound names: sorted by bytes, not by the collator, so look-ups are exact.
class TFuncCodeList : public TStringList {
public:
    TFuncCodeList() {
        SetCaseSensitive(true);
        SetDuplicates(dupIgnore);
        SetSorted(true);
    }
    int CompareStrings(const AnsiString& a, const AnsiString& b) const override {
        return a.str().compare(b.str());
    }
};
}  // namespace

TQvFuncHandler QvFindFuncName(const AnsiString& name) {
    const auto& sorted = SortedFuncNames();
    auto it = std::lower_bound(sorted.begin(), sorted.end(), name.c_str(),
                               [](const TQvFuncName* e, const char* key) { return CompareNames(e->Name, key) < 0; });
    if (it != sorted.end() && CompareNames((*it)->Name, name.c_str()) == 0) return (*it)->Handler;
    return nullptr;
}

void TQvStrMacro::FillFuncCodeList() {
    if (FuncCodeList && FuncCodeList->Count() > 0) return;
    if (!FuncCodeList) FuncCodeList.reset(new TFuncCodeList);
    for (const TQvFuncCode* e = FuncCodeTable; e->Name; ++e) {
        int i = FuncCodeList->Add(e->Name);
        FuncCodeList->SetTag(i, e->Code);
    }
}

AnsiString TQvStrMacro::FuncExec(const AnsiString& name, TStringList* args, TSmCmdInfo* cmd) {
    return FuncExec_a(name, args, cmd);
}

AnsiString TQvStrMacro::FuncExec_a(const AnsiString& name, TStringList* args, TSmCmdInfo* cmd) {
    if (ScanOnly) return AnsiString();
    FillFuncCodeList();
    int32_t mark = cmd ? cmd->Resolve : 0;
    uint32_t start = QvStatTick();
    if (!(mark & 1)) {
        // The built-in table never changes: the name found last is not sought again.
        TQvFuncHandler handler = lastFunc_ && name == lastFuncName_ ? lastFunc_ : QvFindFuncName(name);
        if (handler && handler != lastFunc_) {
            lastFuncName_ = name;
            lastFunc_ = handler;
        }
        if (handler) {
            QvStatAdd(st_QvStrMacro_ar, 12, 1);
            QvStatAdd(st_QvStrMacro_ar, 13, static_cast<int32_t>(QvStatTick() - start));
            if (cmd) {
                cmd->Func = handler;
                cmd->Resolve = kResolvedName;
            }
            return handler(args);
        }
    }
    if (!(mark & 2)) {
        uint32_t searchStart = QvStatTick();
        int index;
        if (FuncCodeList->Find(name, index)) {
            QvStatAdd(st_QvStrMacro_ar, 14, static_cast<int32_t>(QvStatTick() - searchStart));
            if (cmd) {
                cmd->Func = nullptr;
                cmd->Resolve = kResolvedCode;
            }
            int code = static_cast<int>(FuncCodeList->Tag(index));
            AnsiString result;
            if (code <= kLastFuncCode && FuncCodeExec(code, name, args, result)) return result;
        }
    }
    if (cmd) {
        cmd->Hook = OnFuncExec;
        cmd->Resolve = kResolvedHook;
    }
    if (OnFuncExec) {
        CQvStatTimer timer(st_QvStrMacro_ar, 15);
        AnsiString result;
        OnFuncExec(result, name, args);
        return result;
    }
    return name + "()";
}
