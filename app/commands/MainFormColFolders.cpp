// TFormMain's commands that turn a column or a value of the result grid into folder definitions: a value
// into a search condition (added to the listed folder, or a new search folder), a column into an
// enumeration folder, a summary value into a condition on the pseudo table of summary columns, a grid cell
// or heading dropped on the tree; and the commands that add a column to the summary, hide a column or add
// a derived date column to the listed folder's display columns. Every new child folder asks the add right
// first; each change ends with the folder tree refreshed or the listed folder searched again.
#include <functional>
#include <memory>

#include "app/boxes/QvMessageBox.h"
#include "app/commands/CondDlgRunner.h"
#include "app/commands/ColumnFolderRules.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/views/GridCaps.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChartRange.h"
#include "editors/conditions/CondDlg.h"
#include "editors/folders/FolCreateDlg.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/RadioButton.h"
#include "views/GridUtil.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

std::function<int(TCondDlg* Dialog)> CondDlgRunner;

namespace {
}  // namespace

void TFormMain::BindColumnFolderCommands() {
    OpeColToSiten->OnExecute = [this](TObject* s) { OpeColToSitenExecute(s); };
    OpeColToFol->OnExecute = [this](TObject* s) { OpeColToFolExecute(s); };
    OpeColToEnumFol->OnExecute = [this](TObject* s) { OpeColToEnumFolExecute(s); };
    OpeColHide->OnExecute = [this](TObject* s) { OpeColHideExecute(s); };
    TAction* dates[] = {OpeColToYear, OpeColToMonth, OpeColToDay, OpeColToWeekDay,
                        OpeColToYearMonth, OpeColToBusiYear, OpeColToQuarter};
    for (int unit = 0; unit < 7; ++unit)
        dates[unit]->OnExecute = [this, unit](TObject* s) { OpeColToDateExecute(s, unit); };
    SCapAddFol->OnExecute = [this](TObject* s) { SCapAddFolExecute(s); };
    SCapAddEnumFol->OnExecute = [this](TObject* s) { SCapAddEnumFolExecute(s); };
    TreeDrops.MakeSearchFol = [this](CDbFolder* folder, CCapInfoList* caps, CCapInfo* column, const AnsiString& value,
                                     int position) { MakeSearchFol(folder, caps, column, value, position); };
    TreeDrops.MakeEnumFol = [this](CDbFolder* folder, CCapInfo* column, int position) {
        MakeEnumFol(folder, column, position);
    };
}

bool TFormMain::AddFolderAllowed(CRuleFolder* Definition) {
    if (!Definition || QvUserCheckAccess(Definition, AccAddFolder)) return Definition != nullptr;
    QvMessageBox(AnsiString("追加するアクセス権がありません。"), AnsiString("アクセス権なし"), 0, this);
    return false;
}

namespace {
// Shows the condition dialog on def with condition; the edited condition on OK (newFolder: the second
// choice was taken), empty otherwise.
AnsiString AskCondition(TFormMain* form, CRuleFolder* def, const AnsiString& condition, bool choice, bool& newFolder) {
    TCondDlg dlg(form);
    dlg.SetRuleFolder(def);
    dlg.Panel2->SetVisible(choice);
    dlg.ComboBox1->Clear();
    dlg.SetCondStr(condition);
    const int result = CondDlgRunner ? CondDlgRunner(&dlg) : dlg.ShowModal();
    if (result != mrOk) return AnsiString();
    newFolder = choice && dlg.RadioButton2->Checked();
    return dlg.GetCondStr();
}

// The shared rule: condition added to def itself, or (asked for, or def cannot take it) to a new search
// folder under def. The folder that got the condition; null when nothing changed.
CRuleFolder* ApplyCondition(TFormMain* form, CRuleFolder* def, const AnsiString& condition, bool newFolder) {
    if (!newFolder) {
        if (ColumnFolderRules::TakesCondition(def)) {
            if (!QvUserCheckAccess(def, AccEditFolder)) {
                QvMessageBox(AnsiString("変更するアクセス権がありません。"), AnsiString("アクセス権なし"), 0, form);
                return nullptr;
            }
            ColumnFolderRules::AddCondition(def, condition);
            return def;
        }
        QvMessageBox(AnsiString("選択中のフォルダに検索条件を加える事はできません。\n検索用のフォルダを新規作成します。"),
                     AnsiString("注意"), 0, form);
    }
    if (!form->AddFolderAllowed(def)) return nullptr;
    def->ModCountPlus(1);
    return ColumnFolderRules::NewSearchFolder(def, condition);
}
}  // namespace

void TFormMain::OpeColToSitenExecute(TObject*) {
    if (!ListedFolder() || !PopupCapInfo) return;
    // A number becomes a sum, anything else a viewpoint; the summary keeps its own copy.
    std::unique_ptr<CCapInfo, void (*)(CCapInfo*)> copy(GridCaps::SummaryColumnOf(PopupCapInfo), GridCaps::DeleteCap);
    CCapInfo* column = copy.get();
    RunSumColumnChange([this, column](int) { return SumMod->ColIns(-1, column); });
}

void TFormMain::OpeColToFolExecute(TObject*) {
    CDbFolder* folder = ListedFolder();
    if (!folder || !folder->RuleFolder || !PopupCapInfo) return;
    CRuleFolder* def = folder->RuleFolder;
    // The value under the mouse when it lies on a data cell; "0" otherwise.
    AnsiString value = "0";
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    TStringGridEx* g = StringGridEx1;
    int col = -1, row = -1;
    g->MouseToCell(MouseX, MouseY, col, row);
    if (GetGridInfo(caps, rows) && col >= g->FixedCols() && row >= g->FixedRows() && col < g->ColCount() &&
        row < g->RowCount()) {
        const int dataIndex = GridExchanged ? GridUtil->DataIndexOf(col) : GridUtil->DataIndexOf(row);
        const int cell = caps->IndexOf(PopupCapInfo);
        if (dataIndex >= 0 && dataIndex < rows->Count() && cell >= 0) value = rows->Get(dataIndex, cell);
    }
    bool newFolder = false;
    const AnsiString condition =
        AskCondition(this, def, CRuleFolder::mk_condstr(CapAccess::DbName(PopupCapInfo), CRuleFolder::CondEquals, value), true,
                     newFolder);
    if (condition.IsEmpty()) return;
    if (ApplyCondition(this, def, condition, newFolder)) RuleFolderChange(def);
}

void TFormMain::OpeColToEnumFolExecute(TObject*) {
    CDbFolder* folder = ListedFolder();
    if (!folder || !folder->RuleFolder || !PopupCapInfo || !AddFolderAllowed(folder->RuleFolder)) return;
    CRuleFolder* def = folder->RuleFolder;
    def->ModCountPlus(1);
    ColumnFolderRules::NewEnumFolder(def, PopupCapInfo, def->GetTableName());
    RuleFolderChange(def);
}

void TFormMain::OpeColHideExecute(TObject*) {
    CDbFolder* folder = ListedFolder();
    if (!folder || !folder->RuleFolder || !PopupCapInfo) return;
    if (!QvUserCheckAccess(folder->RuleFolder, AccEditFolder)) {
        QvMessageBox(AnsiString("変更するアクセス権がありません。"), AnsiString("アクセス権なし"), 0, this);
        return;
    }
    const AnsiString text = "カラム「" + GridCaps::DisplayName(PopupCapInfo) + "」を非表示にします。よろしいですか？";
    if (QvMessageBox(text, AnsiString("非表示の確認"), 1, this) != IDOK) return;
    CapAccess::SetVisible(PopupCapInfo, false);
    PopupCapInfo = nullptr;
    folder->RuleFolder->ModCountPlus(1);
    CapInfoListChange(folder);
}

void TFormMain::OpeColToDateExecute(TObject*, int Unit) {
    CDbFolder* folder = ListedFolder();
    if (!folder || !folder->RuleFolder || !PopupCapInfo) return;
    if (!QvUserCheckAccess(folder->RuleFolder, AccEditFolder)) {
        QvMessageBox(AnsiString("変更するアクセス権がありません。"), AnsiString("アクセス権なし"), 0, this);
        return;
    }
    CCapInfo* source = PopupCapInfo;
    PopupCapInfo = nullptr;
    if (folder->RuleFolder->ColAdd(source, Unit) > 0) CapInfoListChange(folder);
}

bool TFormMain::SCapAddFolCheck(TAction* Action) {
    if (CurTab != 1 && CurTab != -1) return false;
    if (!SumMod->GetDispCaps() || !PopupSumCap) return false;
    const bool viewpoint = GridCaps::IsViewpoint(GridCaps::LinkedOrSelf(PopupSumCap));
    if (Action == SCapAddFol ? viewpoint : !viewpoint) return false;
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def || def == TopFolder || def->Type == CRuleFolder::TypeLink) return false;
    return !def->GetTableName().IsEmpty() && def->SearchCapInfoList() != nullptr;
}

void TFormMain::SCapAddEnumFolExecute(TObject*) {
    if (!SCapAddFolCheck(SCapAddEnumFol)) return;
    CRuleFolder* def = ListedFolder()->RuleFolder;
    if (!AddFolderAllowed(def)) return;
    def->ModCountPlus(1);
    ColumnFolderRules::NewEnumFolder(def, GridCaps::LinkedOrSelf(PopupSumCap), def->GetTableName());
    RuleFolderChange(def);
}

void TFormMain::SCapAddFolExecute(TObject* Sender) {
    if (ChartEditDlg && Sender == ChartEditDlg) {
        ChartRangeToCondition();
        return;
    }
    if (!SCapAddFolCheck(SCapAddFol)) return;
    CRuleFolder* def = ListedFolder()->RuleFolder;
    CCapInfo* column = GridCaps::LinkedOrSelf(PopupSumCap);
    TStringGridEx* g = StringGridEx1;
    int col = -1, row = -1;
    g->MouseToCell(MouseX, MouseY, col, row);
    AnsiString value = "0";
    // The nearest filled cell of the column from the row upwards: an empty subtotal takes the one above.
    for (int r = row; col >= g->FixedCols() && col < g->ColCount() && r >= g->FixedRows() && r < g->RowCount(); --r)
        if (!g->Cells(col, r).IsEmpty()) {
            value = ColumnFolderRules::SummaryValue(g->Cells(col, r));
            break;
        }
    std::unique_ptr<CCapInfo, void (*)(CCapInfo*)> pseudo(GridCaps::ListColumnOfSummary(column), GridCaps::DeleteCap);
    bool newFolder = false;
    const AnsiString condition = AskCondition(this, def, CapAccess::DbName(pseudo.get()) + " >= " + value, true, newFolder);
    if (condition.IsEmpty()) return;
    CRuleFolder* got = ApplyCondition(this, def, condition, newFolder);
    if (!got) return;
    if (ColumnFolderRules::AddPseudoColumn(def, pseudo.release())) {
        RuleFolderChange(def);
    } else if (got != def) {
        // The present result is summarised again for the new folder's node, without a search.
        const bool noSearch = NoSearchEdit;
        NoSearchEdit = true;
        TreeRefreshOff = true;
        RuleFolderChange(def);
        TreeRefreshOff = false;
        NoSearchEdit = noSearch;
    } else {
        RuleFolderChange(def);
    }
}

void TFormMain::ChartRangeToCondition() {
    // The chart's range, as the chart window writes it, becomes a condition of the listed folder (or of a
    // new search folder under it); no condition window is shown.
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def || !ChartEditDlg) return;
    const AnsiString condition = ChartEditDlg->GetRangeCond();
    if (condition.IsEmpty()) return;
    if (!ApplyCondition(this, def, condition, false)) return;
    // Summary columns the condition compares are shown as display columns of the summary table.
    CCapInfoList* sums = def->SearchSumCapInfoList();
    for (const AnsiString& operand : ChartRange::SumOperands(condition)) {
        const int i = sums ? sums->GetByName(CCapInfo::ColumnName(operand)) : -1;
        if (i < 0) continue;
        CCapInfo* pseudo = GridCaps::ListColumnOfSummary(sums->Get(i));
        pseudo->DbName = operand;
        ColumnFolderRules::AddPseudoColumn(def, pseudo);
    }
    RuleFolderChange(def);
}

void TFormMain::MakeSearchFol(CDbFolder* Target, CCapInfoList* Captions, CCapInfo* Column, const AnsiString& Value,
                              int Position) {
    if (!Target || !Target->RuleFolder || !Column) return;
    CRuleFolder* parent = Position == 2 ? Target->RuleFolder : Target->RuleFolder->Parent;
    if (!parent || !AddFolderAllowed(parent)) return;
    std::unique_ptr<CCapInfo, void (*)(CCapInfo*)> pseudo(nullptr, GridCaps::DeleteCap);
    if (Captions && Captions->ListKind == CCapInfoList::KindSummary) pseudo.reset(GridCaps::ListColumnOfSummary(Column));
    const AnsiString source = pseudo ? CapAccess::DbName(pseudo.get()) : CapAccess::DbName(Column);
    bool newFolder = false;
    const AnsiString condition =
        AskCondition(this, parent, CRuleFolder::mk_condstr(source, CRuleFolder::CondEquals, Value), false, newFolder);
    if (condition.IsEmpty()) return;
    parent->ModCountPlus(1);
    CRuleFolder* child = ColumnFolderRules::NewSearchFolder(parent, condition);
    ColumnFolderRules::PlaceBeside(parent, child, Target->RuleFolder, Position);
    if (pseudo) ColumnFolderRules::AddPseudoColumn(child, pseudo.release());
    RuleFolderChange(parent);
}

void TFormMain::MakeEnumFol(CDbFolder* Target, CCapInfo* Column, int Position) {
    if (!Target || !Target->RuleFolder || !Column) return;
    CRuleFolder* target = Target->RuleFolder;
    CRuleFolder* parent = Position == 2 ? target : target->Parent;
    if (!parent || !AddFolderAllowed(parent)) return;
    parent->ModCountPlus(1);
    CRuleFolder* folder = ColumnFolderRules::NewEnumFolder(parent, Column, target->GetTableName());
    if (!(Position == 2 && parent->Type == CRuleFolder::TypeEnum)) {
        // Wrapped in a condition folder of the same name, placed beside the target.
        CRuleFolder* wrapper = ColumnFolderRules::WrapInConditionFolder(parent, folder);
        ColumnFolderRules::PlaceBeside(parent, wrapper, target, Position);
    }
    RuleFolderChange(target);
}
