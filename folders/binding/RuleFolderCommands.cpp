// Rule folder: the runners of the command stages. Each run builds a script binding for the call over the
// given captions and rows, runs the folder's script (or a given one) on one row and destroys the binding.
// Runs over many rows go through the confirm-and-run dialog.
#include <algorithm>

#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/CmdYesNoUnit.h"
#include "rtl/ErrorReport.h"
#include "script/QvStrMacro.h"

namespace {

// Prepares binding for row index of rows: the captions and their column names, the rows, their count,
// the row number, the current and setvalue row, the stage.
void Prepare(CRuleMacro& binding, RfCmdStage stage, CCapInfoList* caps, CStringsList* rows, int index, int rowCount,
             int rowNumber) {
    binding.Stage = stage;
    binding.SetCaps(caps);
    binding.MakeWorkTgtCols();
    binding.Rows = rows;
    binding.MaxCount = rowCount;
    binding.Count = rowNumber;
    binding.CurRow = binding.SetRow = rows && index >= 0 && index < rows->Count() ? rows->Get(index) : nullptr;
}


}  // namespace

uint32_t CRuleFolder::SceneBit(RfCmdStage stage) {
    switch (stage) {
        case RfCmdSearch: return 0x100;
        case RfCmdMenu: return 0x200;
        case RfCmdDrop: return 0x400;
        case RfCmdBeforeEdit: return 0x800;
        case RfCmdAfterEdit: return 0x1000;
        case RfCmdDelete: return 0x2000;
        default: return 0;
    }
}

bool CRuleFolder::DoCommand(RfCmdStage stage, CCapInfoList* caps, CStringsList* rows, int start, TStringGridEx* grid,
                            bool run) {
    const bool summary = stage == RfCmdSumMenu;
    if (summary) {
        if (SumCmdName.IsEmpty() || SumCmd.IsEmpty()) return false;
    } else {
        if (SearchCmdName.IsEmpty() || SearchCmd.IsEmpty()) return false;
        if (stage != RfCmdSearch && stage != RfCmdMenu && stage != RfCmdDrop) return false;
        if (!(SearchAction(ActSceneMask) & SceneBit(stage))) return false;
    }
    if (rows && rows->Count() <= start) return false;
    if (!run) return true;

    TCmdYesNoDlg dialog;
    dialog.SetParam(this, caps, rows, start, grid);
    dialog.OpFlags = 0x20;
    dialog.Folder2 = this;
    dialog.CmdName = summary ? SumCmdName : SearchCmdName;
    dialog.CmdMessage = summary ? SumCmdNote : SearchCmdNote;
    dialog.Target = summary ? SumCmdTarget : stage == RfCmdSearch ? 0 : SearchCmdTarget;
    dialog.Stage = stage;
    dialog.RowOp = [this](TCmdYesNoDlg*, TCmdYesNoDlgTh* worker) { return DoDrop_th(worker); };
    // Only a menu run over a listed folder can go on with the rest of its listing.
    dialog.CheckBox1Enabled = stage == RfCmdMenu && GetDbHandle();
    if (CommandMode) {
        // Batch: every row from start, here and now, nothing shown.
        CStringsList* all = dialog.Rows;
        CStringsList from;
        for (int i = std::max(start, 0); all && i < all->Count(); ++i) from.Add(all->Get(i));
        dialog.Rows = &from;
        const int count = DoDrop_a(nullptr, &dialog);
        dialog.Rows = all;
        from.Clear();  // the rows stay with their owner
        return count > 0;
    }
    if (SearchAction(ActSceneMask) & ActSceneNoConfirm) {
        dialog.FormShow();
        dialog.OKBtnClick_a();
        dialog.WaitForTh();
    } else if (dialog.ShowModal() == TCmdModalResult::Cancel) {
        return false;
    }
    return dialog.ProcessedCount() > 0;
}

bool CRuleFolder::DoCommand_a(RfCmdStage stage, CCapInfoList* caps, CStringsList* rows, int index, bool run) {
    if (SearchCmdName.IsEmpty() || SearchCmd.IsEmpty()) return false;
    if (rows && (index < 0 || index >= rows->Count())) return false;
    if (stage != RfCmdBeforeEdit && stage != RfCmdAfterEdit && stage != RfCmdDelete) return false;
    if (!(SearchAction(ActSceneMask) & SceneBit(stage))) return false;
    if (!run) return true;
    CRuleMacro binding(this);
    Prepare(binding, stage, caps, rows, index, 1, 1);
    QuietErrorsScope quiet;
    AnsiString result;
    const AnsiString script = SearchCmd;  // the script may change the folder it belongs to
    return binding.GetMacroExpr(&script, result);
}

bool CRuleFolder::DoCommand_b(RfCmdStage stage, const AnsiString& script, CCapInfoList* caps, CStringsList* rows,
                              int index, AnsiString& result) {
    if (!rows || index < 0 || index >= rows->Count()) return false;
    QuietErrorsScope quiet;
    CRuleMacro binding(this);
    Prepare(binding, stage, caps, rows, index, rows->Count(), index + 1);
    return CmdFunc_b(&binding, script, result);
}

bool CRuleFolder::CmdFunc(CCapInfoList* caps, CStringsList* rows, int index, AnsiString& result) {
    if (!rows || index < 0 || index >= rows->Count()) return false;
    CRuleMacro binding(this);
    Prepare(binding, RfCmdMenu, caps, rows, index, rows->Count(), index + 1);
    const AnsiString script = SearchCmd;
    return CmdFunc_b(&binding, script, result);
}

bool CRuleFolder::CmdFunc_a(CRuleMacro* macro, AnsiString& result) {
    if (!macro) return false;
    const AnsiString script = macro->Stage == RfCmdSumMenu ? SumCmd : SearchCmd;
    return macro->GetMacroExpr(&script, result);
}

bool CRuleFolder::CmdFunc_b(CRuleMacro* macro, const AnsiString& script, AnsiString& result) {
    if (!macro) return false;
    const AnsiString text = script;  // the script may change the text it was given in
    const char* p = text.c_str();
    const char* end = p + text.Length();
    while (p < end) {
        int length = 0;
        if (!macro->GetMacroExpr(p, length, result)) return false;
        if (length <= 0) return false;  // nothing read: the rest cannot be an expression
        p += length;
        while (p < end && TQvStrMacro::IsScriptSeparator(*p)) ++p;
    }
    return true;
}
