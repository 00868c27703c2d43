// Rule folder: result rows dropped on a folder of the tree. The drop is decided here from four facts (rows
// of another table, a relation to it, values the target's condition fixes, a process that runs on drops),
// the user chooses in popups where the facts leave a choice, and the confirm-and-run dialog states and runs
// it (RuleFolderDropWork.cpp does the work row by row).
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RecordOps.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/CmdYesNoUnit.h"
#include "query/conditions/Lexer.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "script/StringMacro.h"

// Works out what a drop of result rows means for a folder, then has a dialog and its worker carry
// it out. IsDropOK and Drop share DropCom; its perform argument decides whether popups may open
// and whether DoDrop runs. The findings travel as bits in one flags value, from which DoDrop
// builds the dialog's texts and which it hands on in OpFlags. Column names and their values go
// along as two parallel lists. DropConfirm is shared by every folder, and a check box in the
// dialog can switch it off for later drops.
bool CRuleFolder::DropConfirm = true;

namespace {

constexpr int kSrcKeyword = 3;  // CCapInfo::SrcType of a keyword column

// Reads one "name = literal" term at the lexer (its first token not read yet): false for any other shape.
// The literal's "$(...)" parts are expanded; an escaped "$$(" comes back as the literal "$(".
bool ReadTerm(CLexer& lexer, AnsiString& name, AnsiString& value) {
    lexer.Next();
    if (lexer.Kind() != TK_NAME) return false;
    name = lexer.Text();
    lexer.Next();
    if (lexer.Kind() != TK_OPE || lexer.Text() != "=") return false;
    lexer.Next();
    if (lexer.Kind() != TK_STR && lexer.Kind() != TK_NUM) return false;
    value = lexer.Text();
    // Only a string literal is expanded; a number is taken as written.
    if (lexer.Kind() == TK_STR) StringMacro(value);
    return true;
}

}  // namespace

// All or nothing: "A = 1 AND B = 2" gives two names, qualified with the table, and the values 1
// and 2. "A = 1 OR B = 2" or "A > 1" fixes no single value, so the result is false. An empty
// condition fails too, as its first token is not a name.
bool CRuleFolder::GetDropParams(CDbFolder* node, TStringList* names, TStringList* values) {
    names->Clear();
    values->Clear();
    if (!node) return false;
    const AnsiString cond = node->Cond;
    const AnsiString table = GetTableName(0);
    CLexer lexer(cond.c_str());
    for (;;) {
        AnsiString name, value;
        if (!ReadTerm(lexer, name, value)) break;
        names->Add(db_name(table, name));
        values->Add(value);
        lexer.Next();
        if (lexer.Kind() == TK_END) return true;
        if (lexer.Kind() != TK_AND) break;
    }
    // Terms read before the failing one are dropped as well, so the caller never sees part of a
    // condition.
    names->Clear();
    values->Clear();
    return false;
}

// Reads just the first term and ignores what follows; the name comes back as written, without the
// table added.
bool CRuleFolder::GetDropParam(CDbFolder* node, AnsiString& name, AnsiString& value) {
    if (!node) return false;
    const AnsiString cond = node->Cond;
    CLexer lexer(cond.c_str());
    return ReadTerm(lexer, name, value);
}

// Counts the columns of this folder's table that the shown columns could fill, matched by the
// source's qualified name or by plain name. A column matching both ways counts once, and the
// record id is left out. DropCom only asks whether the count is above 0.
int CRuleFolder::CountCopyCol(CCapInfoList* caps, CRuleFolder* source) {
    CDbHandle* handle = GetDbHandle();
    if (!handle || !caps) return 0;
    const AnsiString sourceTable = source ? source->GetTableName(0) : AnsiString();
    TStringList cols;
    handle->GetCols2(GetTableName(0), &cols, nullptr);
    int count = 0;
    for (int i = 0; i < cols.Count(); ++i) {
        const AnsiString& col = cols.Strings(i);
        if (col == oxr::kRecIdColumn) continue;
        if (caps->GetByDbName(sourceTable + "." + col) >= 0 || caps->GetByName(col) >= 0) ++count;
    }
    return count;
}

int CRuleFolder::SelCopyMode() {
    // The member holds -1 while the menu is open. DropCom takes 1 as copy, 2 as move and any other
    // result as a cancel.
    CopyModeChoice = -1;
    CopyModeChoice = FolderPopupMenu({{"コピー", 1}, {"移動", 2}, {"キャンセル", 0}});
    return CopyModeChoice;
}

// Here 0 is a real choice, replacing the keyword, so only a result other than 0, 1 and 2 cancels
// the drop.
int CRuleFolder::SelKeyChgMode() {
    KeyChgModeChoice = -1;
    KeyChgModeChoice = FolderPopupMenu({{"キーワード追加", 1}, {"キーワード置換", 0}, {"キーワード消去", 2}});
    return KeyChgModeChoice;
}

bool CRuleFolder::IsDropOK(CDbFolder* target, CDbFolder* source, CCapInfoList* caps, CStringsList* rows,
                           TStringGridEx* grid, bool copyKey) {
    return DropCom(target, source, caps, rows, grid, copyKey, false);
}

bool CRuleFolder::Drop(CDbFolder* target, CDbFolder* source, CCapInfoList* caps, CStringsList* rows,
                       TStringGridEx* grid, bool copyKey) {
    // The outcome is not passed on: the caller gets false whether the drop ran, was cancelled or
    // did not apply.
    DropCom(target, source, caps, rows, grid, copyKey, true);
    return false;
}

bool CRuleFolder::DropCom(CDbFolder* target, CDbFolder* source, CCapInfoList* caps, CStringsList* rows,
                          TStringGridEx* grid, bool copyKey, bool perform) {
    CDbHandle* handle = GetDbHandle();
    if (!handle) return false;
    CRuleFolder* from = source ? source->RuleFolder : nullptr;
    int flags = 0;
    bool copy = false;
    AnsiString relation;
    // Equal handles count as the same table; such rows can only have values set or go to the
    // process, not be copied or moved.
    if (from && from->GetDbHandle() != handle) {
        // A relation takes precedence over copying: related records are then made without asking
        // for copy or move.
        relation = GetRelCondDi(GetTableName(0), from->GetTableName(0));
        if (!relation.IsEmpty()) {
            flags |= DropOtherTable | DropRelated;
        } else if (caps && CountCopyCol(caps, from) > 0) {
            flags |= DropOtherTable;
            // A mere query must not open a popup, and copyKey already answers the question, so
            // both skip the menu.
            if (perform && !copyKey) {
                switch (SelCopyMode()) {
                    case 1: copy = true; break;
                    case 2: flags |= DropMove; break;
                    default: flags |= DropCancelled; break;
                }
            } else {
                copy = copyKey;
            }
        }
    }

    TStringList names, values;
    if (GetDropParams(target, &names, &values)) {
        // A column the result shows but does not let the user edit is not set by a drop either.
        for (int i = names.Count() - 1; caps && i >= 0; --i) {
            // Going backwards keeps the lower indexes valid while entries are deleted, and both
            // lists lose the same index so the pairs stay aligned. A column the result does not
            // show is kept.
            const int c = caps->GetByDbName(names.Strings(i));
            if (c >= 0 && !caps->Get(c)->Editable) {
                names.Delete(i);
                values.Delete(i);
            }
        }
        if (names.Count() > 0) {
            flags |= DropSetValues;
            // Walks from the end, so with several keyword columns the one nearest the end of the
            // condition is asked about. The answer is a bit in flags and therefore holds for the
            // whole drop.
            for (int i = names.Count() - 1; caps && perform && i >= 0; --i) {
                const int c = caps->GetByDbName(names.Strings(i));
                if (c < 0 || caps->Get(c)->SrcType != kSrcKeyword) continue;
                switch (SelKeyChgMode()) {
                    case 1: flags |= DropAddKeyword; break;
                    case 2: flags |= DropEraseKeyword; break;
                    // Replacing needs no bit of its own: DropSetValues without the add or erase
                    // bit means the value is set.
                    case 0: break;
                    default: flags |= DropCancelled; break;
                }
                break;  // only the first keyword column is asked about
            }
        }
    }
    if (rows && rows->Count() > 0 && DoCommand(RfCmdDrop, caps, rows, 0, grid, false)) flags |= DropProcess;

    // A cancel in either popup stops the whole drop, even when other bits, such as DropProcess,
    // are set.
    const bool ok = flags != 0 && !(flags & DropCancelled);
    if (ok && perform)
        DoDrop(flags | (copy ? DropCopy : 0), target, source, caps, rows, grid, relation, &names, &values);
    return ok;
}

bool CRuleFolder::DoDrop(int flags, CDbFolder* target, CDbFolder* source, CCapInfoList* caps, CStringsList* rows,
                         TStringGridEx* grid, const AnsiString& relation, TStringList* names, TStringList* values) {
    (void)target;
    CRuleFolder* from = source ? source->RuleFolder : nullptr;
    const AnsiString table = GetTableName(0);
    const AnsiString sourceTable = from ? from->GetTableName(0) : AnsiString();
    TCmdYesNoDlg dialog;
    dialog.SetParam(this, caps, rows, 0, grid);
    dialog.SetOnDone([this](TCmdYesNoDlg* d) { DropDone(d); });
    dialog.OpFlags = flags;
    dialog.Folder2 = from;
    dialog.TextParam = relation;
    dialog.ListParam1 = names;
    dialog.ListParam2 = values;
    dialog.Stage = RfCmdSearch;
    dialog.RowOp = [this](TCmdYesNoDlg*, TCmdYesNoDlgTh* worker) { return DoDrop_th(worker); };
    dialog.Target = 1;
    dialog.EditVisible = false;

    AnsiString title, message;
    // Joins the operation names with "、": a move that also sets values is titled "レコードの移動、内容の変更".
    auto part = [&title](const AnsiString& text) { title += (title.IsEmpty() ? "" : "、") + text; };
    if (flags & (DropOtherTable | DropCopy)) {
        // Move and related do not meet: DropCom offers the move only when it found no relation.
        if (flags & DropMove) {
            part("レコードの移動");
            message += CFormat("表「%s」のレコードを\r\n表「%s」に移動します。\r\n", sourceTable.c_str(), table.c_str());
        } else if (flags & DropRelated) {
            part("関連付いたレコードの作製");
            message += CFormat("表「%s」にレコードを作り\r\n表「%s」と関連付けします。\r\n", table.c_str(),
                               sourceTable.c_str());
        } else {
            part("レコードの複写");
            message += CFormat("表「%s」のレコードを\r\n表「%s」に複写します。\r\n", sourceTable.c_str(), table.c_str());
        }
    }
    if (flags & DropSetValues) {
        part("内容の変更");
        // Each of the three formats takes the column name first and the value second, the order in
        // which the loop below passes them.
        const char* line = flags & DropAddKeyword     ? "カラム「%s」の内容に「%s」を追加します。\r\n"
                           : flags & DropEraseKeyword ? "カラム「%s」の内容から「%s」を消去します。\r\n"
                                                      : "カラム「%s」の内容を「%s」にします。\r\n";
        for (int i = 0; names && values && i < names->Count() && i < values->Count(); ++i)
            message += CFormat(line, CCapInfo::ColumnName(names->Strings(i)).c_str(), values->Strings(i).c_str());
    }
    if (flags & DropProcess) {
        part(SearchCmdName);
        message += SearchCmdNote;
    }
    dialog.CmdName = title;
    dialog.CmdMessage = message;

    // The dialog is skipped when the user has switched confirmation off or the search script's
    // scene flags ask for none. FormShow and OKBtnClick_a are then called directly in place of
    // showing the window and pressing OK.
    if (!DropConfirm || (SearchAction(ActSceneMask) & ActSceneNoConfirm)) {
        dialog.FormShow();
        dialog.OKBtnClick_a();
        // The dialog is a local object, and names and values point to lists in DropCom, so the
        // worker has to finish before this method returns.
        dialog.WaitForTh();
        return false;
    }
    dialog.CheckBox2Visible = true;
    dialog.ShowModal();
    // Taken over however the dialog was closed, since the result of ShowModal is not looked at.
    DropConfirm = !dialog.CheckBox2Checked;
    return false;
}

// Runs on behalf of the worker through RowOp; without a worker there is nothing to do and the
// result is 0.
int CRuleFolder::DoDrop_th(TCmdYesNoDlgTh* worker) { return worker ? DoDrop_a(worker, worker->Dialog) : 0; }

// Called through SetOnDone; writes two log rows under this folder's table, first the dialog's own
// log text, then the number of records handled.
void CRuleFolder::DropDone(TCmdYesNoDlg* dialog) {
    if (!dialog) return;
    const AnsiString table = GetTableName(0);
    FolderOperationLog("ログ", table, "データドロップ", dialog->LogText());
    FolderOperationLog("ログ", table, "データドロップ", CFormat("処理したレコードは %s 件。", dialog->CountText.c_str()));
}
