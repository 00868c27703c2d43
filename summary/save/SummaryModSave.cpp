// CSummaryMod::SaveSum and MkTable: the rows of the summary saved as records of a table chosen by the user,
// or of a new table fitted to the summary and created through the table editor.
#include <memory>

#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TableEditor.h"
#include "folders/defs/TableRights.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/handle/DbHandle.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "summary/SummaryMod.h"
#include "summary/save/SaveTableCaps.h"
#include "summary/save/SumSaveHooks.h"

// One function-local instance, built on first use and shared by every caller. SaveSum reaches the
// dialogs and the row writer through it, and MkTable runs as a callback from inside SelectTable.
// Until the three functions are assigned they are empty, which SaveSum tests before calling them.
TSumSaveHooks& SumSaveHooks() {
    static TSumSaveHooks hooks;
    return hooks;
}

namespace {
// Null for a null folder as well as for one without a handle, so callers need a single test.
CRecFileList* RecFilesOf(CRuleFolder* folder) {
    CDbHandle* handle = folder ? folder->GetDbHandle() : nullptr;
    return handle ? handle->GetRecFileList() : nullptr;
}
}  // namespace

// SaveTop is set before anything else because MkTable, called back during SelectTable, reads it
// from there. False means that no rows were handed to SaveRows; true only that the run took place,
// even if rows failed or the user stopped it.
bool CSummaryMod::SaveSum(CTopRuleFolder* top, TStringGridEx* /*grid*/) {
    SaveTop = top;
    TSumSaveHooks& hooks = SumSaveHooks();
    if (!top || !hooks.SelectTable || !hooks.MapColumns || !hooks.SaveRows) return false;
    CRuleFolder* chosen = hooks.SelectTable(top, [this](TObject* sender) { return MkTable(sender); });
    if (!chosen || !RecFilesOf(chosen)) return false;
    // The rows become records of the chosen table: the user must be one who may add them.
    if (ReportRefusal(RecordAddRefusal(chosen))) return false;
    std::unique_ptr<CSumSaveDialog> dialog = hooks.MapColumns(top, chosen, Caps, CurDst);
    if (!dialog) return false;
    CRuleFolder* target = dialog->Target();
    // The target is read anew from the dialog and may be null; the test on files covers that case
    // before target is dereferenced.
    CRecFileList* files = RecFilesOf(target);
    if (!files) return false;
    int saved = 0, failed = 0;
    AnsiString stopNote;
    hooks.SaveRows(dialog->Mapping(), target->GetTableName(), files, CurDst, saved, failed, stopNote);
    const AnsiString counts = CFormat("保存成功 %d 件、エラー %d 件", saved, failed);
    QvMessageBox(stopNote.IsEmpty() ? counts : stopNote + "\n" + counts, "集計結果の保存", MB_OK);
    return true;
}

CRuleFolder* CSummaryMod::MkTable(TObject* /*sender*/) {
    if (!SaveTop || !Caps) return nullptr;
    CRuleFolderTbl* source = nullptr;
    // Climbs from the summary's own folder to the nearest "table" ancestor; a folder whose cast
    // fails leaves source null, so the climb goes on.
    for (CRuleFolder* f = RuleFolder; f && !source; f = f->Parent)
        if (f->GetClassNameW() == "table") source = dynamic_cast<CRuleFolderTbl*>(f);
    if (!source) return nullptr;
    if (ReportRefusal(TableCreateRefusal(SaveTop))) return nullptr;

    // The new table's definition, detached from the tree until the editor's OK creates it.
    CRuleFolderTbl fresh(nullptr);
    fresh.DbHandle.reset();
    fresh.TableName = source->TableName + "の集計";
    // The old extension is dropped before the suffix is added: "a.oxr" becomes "aの集計.oxr".
    fresh.FileName = ChangeFileExt(source->FileName, "") + "の集計.oxr";
    fresh.Name = source->Name + "の集計";
    fresh.CloseImage = source->CloseImage;
    fresh.OpenImage = source->OpenImage;

    CCapInfoList columns;
    std::vector<AnsiString> messages;
    SaveTableCaps::Make(*Caps, fresh.TableName, columns, messages);
    for (const AnsiString& text : messages) QvMessageBox(text, SaveTableCaps::MessageTitle, MB_OK);

    std::unique_ptr<CTableEditor> editor = NewTableEditor();
    if (!editor) return nullptr;
    AnsiString acTable, user, group;
    const auto& ids = TableEditHooks().CurrentIds;
    // Without the hook, or when it answers false, the ids of fresh stay as constructed.
    if (ids && ids(acTable, user, group)) {
        fresh.AcTableId = acTable;
        fresh.OwnerId = user;
        fresh.GroupId = group;
    }
    TStringList tables;
    if (RuleFolder) RuleFolder->GetTableNameList(&tables);
    editor->SetCreateMode(true);
    editor->SetTableNames(&tables);
    editor->SetItems(&fresh, &columns);
    editor->SetCaption(SaveTableCaps::MessageTitle);
    if (!editor->Execute()) return nullptr;
    CRuleFolder* made = SaveTop->TableCreate_a(editor.get());
    if (!made) return nullptr;
    // Apply finds each column's origin through the SrcIndex that Make stored, an index into Caps,
    // so Caps must keep its order between the two calls.
    SaveTableCaps::Apply(*Caps, columns, made, made->GetTableName());
    return made;
}
