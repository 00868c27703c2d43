// CRuleMacro: construction, the hooks, compiling and running folder scripts, target columns.
#include "folders/binding/RuleMacro.h"

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "query/select/RecSelect.h"
#include "script/QvStrMacro.h"
#include "script/core/MacroGlobals.h"

std::atomic<int32_t> st_RuleMacro_ar[st_RuleMacro_ar_n];
std::atomic<int32_t> st_RuleFolder_ar[st_RuleFolder_ar_n];

CRuleMacro::CRuleMacro(CRuleFolder* folder) : Folder(folder), ColNames(&WorkTgtCols) {
    VarNames.SetCaseSensitive(true);
    if (!folder) return;
    CDbHandle* handle = folder->GetDbHandle();
    CRecFileList* files = handle ? handle->GetRecFileList() : nullptr;
    if (files) {
        RecSelect = std::make_unique<CRecSelect>(files);
        RecSelect->SetReportErrors(false);
        Macro = RecSelect->GetQvStrMacro();
    } else {
        ownMacro_ = std::make_unique<TQvStrMacro>();
        Macro = ownMacro_.get();
    }
    // The selector's column lookup is dropped: a folder script's names never reach it. Its functions stay
    // behind the folder's.
    savedFuncExec_ = Macro->OnFuncExec;
    Macro->OnColmValue = [this](AnsiString& result, const AnsiString& name) { result = GetColmValue(name); };
    Macro->OnFuncExec = [this](AnsiString& result, const AnsiString& name, TStringList* args) {
        result = QvFuncExec(name, args);
    };
    TabName = folder->GetTableName(0);
    Macro->SetTabName(TabName);
    Macro->SetFolName(folder->GetDbFolName());
    Macro->OnFolderExpr = [this](AnsiString& result, const AnsiString& path) { result = GetFolderExpr(path); };
    TQvStrMacro::SetNendoMD(folder->SearchNendoMD());
}

CRuleMacro::~CRuleMacro() = default;

AnsiString CRuleMacro::GetColmValue(const AnsiString& name) {
    return Folder ? Folder->RmGetColmValue(this, name) : AnsiString();
}

AnsiString CRuleMacro::QvFuncExec(const AnsiString& name, TStringList* args) {
    if (LinesFunc && (name == "cell" || name == "lines")) return LinesFunc(this, name, args);
    if (CsvFunc && (name == "setcsv" || name == "insertcsv")) return CsvFunc(this, name, args);
    if (Folder) {
        bool found = false;
        AnsiString result = Folder->RmFuncExec(this, found, name, args);
        if (found) return result;
    }
    AnsiString result;
    if (savedFuncExec_) savedFuncExec_(result, name, args);
    return result;
}

AnsiString CRuleMacro::GetFolderExpr(const AnsiString& path) {
    return Folder ? Folder->RmGetFolderExpr(this, path) : AnsiString();
}

bool CRuleMacro::GetMacroExpr(const char* text, int& consumed, AnsiString& value) {
    if (!Macro || !text) return false;
    return Macro->GetMacroExpr(text, consumed, value);
}

bool CRuleMacro::GetMacroExprKept(const AnsiString& text, AnsiString& value) {
    if (!Macro) return false;
    if (!exprRead_ || exprText_ != text) {
        exprText_ = text;
        exprCmds_.Clear();
        int length = 0;
        AnsiString ignored;
        exprRead_ = true;
        // Compiled only where the run gives what direct evaluation gives; any other text (or one that does
        // not compile) is evaluated directly every time.
        if (!Macro->GetMacroExpr_pre(exprText_.c_str(), length, ignored, &exprCmds_) ||
            !TQvStrMacro::RunsAsDirect(&exprCmds_))
            exprCmds_.Clear();
    }
    if (exprCmds_.Count() == 0) {
        int consumed = 0;
        return Macro->GetMacroExpr(exprText_.c_str(), consumed, value);
    }
    Macro->RunAsDirect(&exprCmds_, value);
    return true;
}

bool CRuleMacro::KeptQuotedCell(const AnsiString& text, AnsiString& fixed, int& cell) {
    AnsiString name;
    if (!Macro || !Folder || !CurRow || !exprRead_ || exprText_ != text ||
        !TQvStrMacro::QuotesOneName(&exprCmds_, fixed, name) || Macro->LocalVars().Exists(name))
        return false;
    // The name is read as CRuleFolder::RmGetColmValue reads it: the caption first, a variable only then.
    cell = ColumnIndex(name);
    return cell >= 0;
}

bool CRuleMacro::GetMacroExpr(const AnsiString* script, AnsiString& value) {
    if (!Macro || !script) return false;
    // The compiled form belongs to the text, not to the object holding it: a script changed in place is
    // compiled again.
    if (!compiled_ || CompiledText != *script) {
        CompiledText = *script;
        compiled_ = true;
        Cmds.Clear();
    }
    if (Cmds.Count() == 0) {
        const char* p = CompiledText.c_str();
        const char* end = p + CompiledText.Length();
        while (p < end) {
            int length = 0;
            AnsiString text;
            // An expression that consumes nothing cannot be stepped over: it fails like a syntax error.
            if (!Macro->GetMacroExpr_pre(p, length, text, &Cmds) || length <= 0) {
                Cmds.Clear();
                value = text;
                return false;
            }
            p += length;
            while (p < end && TQvStrMacro::IsScriptSeparator(*p)) ++p;
        }
    }
    const uint32_t start = QvStatTick();
    Macro->SetFlagExit(false);
    const bool ok = Macro->RunCmds(&Cmds, value);
    QvStatAdd(st_RuleMacro_ar, 0, 1);
    QvStatAdd(st_RuleMacro_ar, 1, static_cast<int32_t>(QvStatTick() - start));
    return ok;
}

void CRuleMacro::MakeWorkTgtCols() {
    WorkTgtCols.Clear();
    CCapInfoList* caps = GetCaps();
    for (int i = 0; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        const AnsiString db = cap ? cap->DbName : AnsiString();
        WorkTgtCols.Add(CCapInfo::TableName(db) == TabName ? CCapInfo::ColumnName(db) : db);
    }
    ColNames = &WorkTgtCols;
}

int CRuleMacro::ColumnIndex(const AnsiString& name) {
    CCapInfoList* caps = GetCaps();
    // A name without its table (no "." after the first byte) is a column of TabName.
    const size_t dot = name.str().find('.');
    const bool bare = dot == std::string::npos || dot == 0;
    if (Stage != RfCmdSumMenu) {
        // A look-up per row makes no text: the stored name is compared in its two parts.
        return bare ? caps->GetByDbName(TabName, name) : caps->GetByDbName(name);
    }
    // The summary menu names columns by their headings first; the later of two equal ones wins.
    const AnsiString full = bare ? TabName + "." + name : name;
    for (int i = caps->Count() - 1; i >= 0; --i)
        if (caps->Get(i) && caps->Get(i)->Name == name) return i;
    for (int i = caps->Count() - 1; i >= 0; --i)
        if (caps->Get(i) && caps->Get(i)->DbName == full) return i;
    return -1;
}
