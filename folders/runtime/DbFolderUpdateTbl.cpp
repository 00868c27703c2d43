// CDbFolder::UpdateTbl: restructuring the table behind a node to the columns shown for it. The table folder
// prepares a work table with the new columns (asking the table update dialog), the records are copied into
// it, and the files get their new names: with a backup the old file takes the backup's name; when updating
// in place the work file takes the old file's name. The old data file is only ever moved aside, never
// deleted, until the work file stands in its place, so that a failed rename loses no record. The user needs
// the rights of a table change before the dialog shows, and the new table keeps the old one's owners and
// rights.
#include <memory>

#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TableRights.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/TableCopy.h"
#include "folders/workers/TableUpdDlg.h"
#include "query/handle/DbHandle.h"
#include "query/util/QvuText.h"
#include "recfile/engine/Orvex.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/FileSystem.h"

namespace {

bool Exists(const AnsiString& name) { return FileSystem::Default().Exists(name); }
bool Rename(const AnsiString& from, const AnsiString& to) { return COrvex::Rename(from.c_str(), to.c_str()) == 0; }

// A name beside file that no file has, for moving file aside.
AnsiString AsideName(const AnsiString& file) {
    for (int n = 1;; ++n) {
        const AnsiString name = CFormat("%s.old%d", file.c_str(), n);
        if (!Exists(name)) return name;
    }
}

// The table folder's names as one value, to give them back.
struct TableNames {
    AnsiString Table, File, Folder;
    static TableNames Of(const CRuleFolderTbl& folder) { return {folder.TableName, folder.FileName, folder.Name}; }
    void GiveTo(CRuleFolderTbl& folder) const {
        folder.ChangeTableName(Table);
        folder.ChangeFileName(File);
        folder.Name = Folder;
    }
};

}  // namespace

bool CDbFolder::UpdateTbl(CCapInfoList* caps, CStringsList* /*rows*/) {
    if (!caps || caps != GetCapInfoList()) return false;
    CRuleFolder* found = RuleFolder;
    while (found && found->GetClassNameW() != "table") found = found->Parent;
    if (!found) return false;
    auto* table = static_cast<CRuleFolderTbl*>(found);
    // The rebuild rewrites the table as the table editor changes it and changes the tree: it asks the
    // rights of both first.
    if (ReportRefusal(TableRebuildRefusal(table))) return false;
    TTableUpdDlg& dialog = TableUpdDialog();
    std::unique_ptr<CRuleFolderTbl> work(table->CreateWork(&dialog, caps));
    if (!work) return false;

    // Failure: the work table goes with its file; the existing table is as the steps left it.
    const auto fail = [&work] {
        if (work->DbHandle) work->DbHandle->DeleteTableFile(work->TableName);
        work.reset();
        return false;
    };

    ListEnd();
    CTableCopyResult copied;
    if (dialog.TargetData != TTableUpdDlg::DataNone) {
        CTableCopyJob job;
        job.Source = this;
        job.Target = work.get();
        job.OldNames = &dialog.OldColNames;
        job.NewNames = &dialog.NewColNames;
        job.MatchingOnly = dialog.TargetData == TTableUpdDlg::DataMatching;
        RunTableCopy(job, copied);
    }
    QvMessageBox(CFormat("保存成功 %s 件、エラー %s 件\n合計 %s ミリ秒、読込 %s ミリ秒、保存 %s ミリ秒",
                         QvuCommaIntStr(copied.Saved).c_str(), QvuCommaIntStr(copied.Errors).c_str(),
                         QvuCommaIntStr(static_cast<int>(copied.TotalMs)).c_str(),
                         QvuCommaIntStr(static_cast<int>(copied.ReadMs)).c_str(),
                         QvuCommaIntStr(static_cast<int>(copied.SaveMs)).c_str()),
                 "表の更新 / 作成", MB_OK);
    if (copied.Errors != 0) return fail();

    // The files are renamed below: no handle keeps the old table open meanwhile.
    table->ListEnd();
    if (table->DbHandle) table->DbHandle->ClearTable();
    if (work->DbHandle) work->DbHandle->ClearTable();

    const TableNames original = TableNames::Of(*table);
    const AnsiString backupFile = dialog.GetBakFileName();
    const bool backup = !dialog.GetBakTableName().IsEmpty();
    if (backup) {
        if (Exists(backupFile)) COrvex::Unlink(backupFile.c_str());
        if (!Rename(table->FileName, backupFile)) {
            PrintErr("バックアップ用のファイル名に名前変更ができません。");
            table->InitTable();
            return fail();
        }
        TableNames{dialog.GetBakTableName(), backupFile, dialog.GetBakFolName()}.GiveTo(*table);
    }

    if (dialog.GetWorkTableName() != dialog.GetTableName()) {
        // A file standing at the resulting name (the live table itself when no backup is kept) is moved
        // aside, and deleted only once the work file has taken its name.
        const AnsiString resultFile = dialog.GetFileName();
        AnsiString aside;
        bool renamed = true;
        if (Exists(resultFile)) {
            aside = AsideName(resultFile);
            renamed = Rename(resultFile, aside);
        }
        renamed = renamed && Rename(work->FileName, resultFile);
        if (!renamed) {
            PrintErr("ファイル名の変更ができません。");
            if (!aside.IsEmpty() && Exists(aside) && !Rename(aside, resultFile)) {
                PrintErr("ファイル %s を %s に戻せません。", aside.c_str(), resultFile.c_str());
                // The work file may now hold the only full copy of the records: it stays on disk.
                work.reset();
                table->InitTable();
                return false;
            }
            if (backup && Exists(backupFile) && !Exists(resultFile) && Rename(backupFile, resultFile))
                original.GiveTo(*table);
            table->InitTable();
            return fail();
        }
        if (!aside.IsEmpty()) COrvex::Unlink(aside.c_str());
        TableNames{dialog.GetTableName(), resultFile, dialog.GetFolName()}.GiveTo(*work);
    }

    // The work table folder takes the old one's place in the tree.
    CRuleFolder* parent = table->Parent;
    int position = parent ? parent->Children.IndexOf(table) : -1;
    if (dialog.IsUpdate() && !backup && parent) {
        parent->DeleteChild(table);
        table = nullptr;
    }
    CRuleFolderTbl* placedFolder = work.release();
    if (parent) {
        const int added = parent->AddChild(placedFolder);
        if (position >= 0 && added >= 0 && position < parent->Children.Count()) parent->Children.Move(added, position);
    }
    if (table) table->InitTable();
    placedFolder->InitTable();
    return true;
}
