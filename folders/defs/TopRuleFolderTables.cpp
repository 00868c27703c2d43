// The root's table operations: creating a table from the table editor, writing one table folder's
// definition to a table definition file (".tld") and reading such a file back as a new table. Creating
// and reading ask the right to add a folder to the root before any dialog shows.
#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TableEditor.h"
#include "folders/defs/TableRights.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/handle/DbHandle.h"
#include "query/handle/DbUserModel.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/FileContents.h"
#include "rtl/FileSystem.h"
#include "rtl/Files.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"

namespace {

// Brings tables into the folder tree and carries single definitions out to files. The editor path
// and the file path both go through MakeTable2, which checks the names, asks the user, creates the
// table file and hands back a folder that is not yet in the tree. The callers then add a folder
// with AddChild, write the column infos, fire OnChange and log. A definition read from a file is
// held in a unique_ptr until its contents, scripts and table have been dealt with, so every
// earlier return frees it. MakeTable is the shorter way from a bare table name and file name.
constexpr int kTopNewColumnWidth = 16;
// Stages of the search-time script that run it without the user starting it.
constexpr uint32_t AutoRunStages = 0x100 | CRuleFolder::ActSceneNoConfirm;

// True only when a user model exists and reports itself valid. MakeTable2 writes access info and
// TableRead takes over the current ids only in that case.
bool UsersActive() {
    CDbUserModel* users = GetDbUserModel();
    return users && users->GetValid();
}

// Column info texts of the created table, then its display columns.
void WriteColumnInfos(CRuleFolderTbl* folder, TStringList* names, TStringList* infos) {
    // Without a handle or without names the infos are skipped, but the display columns are still
    // refreshed.
    if (CDbHandle* handle = folder->GetDbHandle())
        if (names->Count() > 0) handle->SetColInfos(folder->TableName, names, infos);
    folder->UpdateCapInfoList();
}

void LogTable(const AnsiString& table, const AnsiString& operation, const AnsiString& text) {
    FolderOperationLog("ログ", table, operation, text);
}

// Lists the scripts of folder's subtree into text and, when clear, removes them; the stages that run a
// script unasked are switched off everywhere.
void CollectScripts(CRuleFolder* folder, AnsiString& text, bool clear) {
    // In the listing pass a script that is set adds one line with the folder's name and the kind;
    // in the clearing pass it is emptied in place and text stays as it was.
    auto take = [&](AnsiString& script, const char* kind) {
        if (script.IsEmpty()) return;
        if (clear)
            script = AnsiString();
        else
            text += CFormat("%s（%s）\n", folder->Name.c_str(), kind);
    };
    take(folder->SearchCmd, "検索時スクリプト");
    take(folder->SumCmd, "集計時スクリプト");
    take(folder->CsvParam, "取り込み設定");
    if (folder->CsvDefList && folder->CsvDefList->Count() > 0) {
        if (clear)
            folder->CsvDefList.reset();
        else
            text += CFormat("%s（取り込み定義）\n", folder->Name.c_str());
    }
    if (folder->MultiInfoList && folder->MultiInfoList->Count() > 0) {
        if (clear)
            folder->MultiInfoList.reset();
        else
            text += CFormat("%s（ボタン）\n", folder->Name.c_str());
    }
    // This runs in both passes, so the listing pass alone already switches the stages off, and
    // trusting the scripts later does not bring them back.
    folder->ActionFlags &= ~AutoRunStages;
    for (int i = 0; i < folder->Children.Count(); ++i) CollectScripts(folder->Children.Get(i), text, clear);
}

}  // namespace

// Builds a folder of its own from def and makes sure its table file exists. The caller owns the
// result and has to add it to the tree or free it. Null comes back on a missing or duplicate name,
// on a failure and on a No to creating the file.
CRuleFolderTbl* CTopRuleFolder::MakeTable2(CRuleFolderTbl* def, TStringList* names) {
    if (def->TableName.IsEmpty()) {
        PrintErr("表名がありません。");
        return nullptr;
    }
    if (def->FileName.IsEmpty()) {
        PrintErr("ファイル名がありません。");
        return nullptr;
    }
    // A name already in use is refused here, before a table file can be created or deleted.
    TStringList tables;
    GetTableNameList(&tables);
    for (int i = 0; i < tables.Count(); ++i)
        if (tables.Strings(i) == def->TableName) {
            PrintErr("表 %s は既に存在します。", def->TableName.c_str());
            return nullptr;
        }

    std::unique_ptr<CRuleFolderTbl> folder(new CRuleFolderTbl(this));
    folder->Name = def->Name;
    folder->TableName = def->TableName;
    folder->FileName = def->FileName;
    folder->CapInfoList = std::make_unique<CCapInfoList>();
    folder->SumCapInfoList = std::make_unique<CCapInfoList>();
    folder->CloseImage = def->CloseImage;
    folder->OpenImage = def->OpenImage;
    // What the editor showed is what the table gets: colours, folder flags and substitutes as well.
    folder->FontColor = def->FontColor;
    folder->BackColor = def->BackColor;
    // TableActionFlags are added to what def holds, so the new folder has them even when def lacks
    // them.
    folder->ActionFlags = def->ActionFlags | CRuleFolderTbl::TableActionFlags;
    folder->RelPairs = def->RelPairs;
    folder->RelSubsts = def->RelSubsts;
    AnsiString id;
    if (def->GetAcTableId(id)) folder->SetAcTableId(id);
    if (def->GetOwnerId(id)) folder->SetOwnerId(id);
    if (def->GetGroupId(id)) folder->SetGroupId(id);
    int masks[3];
    // The group text is taken over only together with the three masks; a def without masks leaves
    // both as the constructor set them.
    if (def->GetAccMode(masks)) {
        folder->SetAccMode(masks);
        AnsiString groups;
        if (def->GetAccModeEx(groups)) folder->SetAccModeEx(groups);
    }

    if (!folder->InitTable()) {
        PrintErr("表が作成できません。表名やファイル名を確認してください。");
        return nullptr;
    }
    CDbHandle* handle = folder->GetDbHandle();
    if (!handle) {
        PrintErr("表が作成できません。");
        return nullptr;
    }
    const AnsiString table = folder->TableName;
    // There are three ways on: an existing file is kept as it is, an existing file is deleted and
    // made anew, or a missing file is created. Only the first goes without CreateTable, and all
    // three go on to add the columns.
    if (handle->TableExists(table)) {
        const AnsiString question =
            CFormat("ファイル %s は既に存在します。削除して作り直しますか？", folder->FileName.c_str());
        if (QvMessageBox(question, "確認", MB_YESNO) != IDYES) {
            // The existing file stays with its records; its header's owners and rights win.
            AnsiString owner, group;
            if (handle->GetUserId(table, owner, group)) {
                // An empty owner, group or table id in the header does not wipe out the one copied
                // from def; only ids that are filled in replace it.
                if (!owner.IsEmpty()) folder->SetOwnerId(owner);
                if (!group.IsEmpty()) folder->SetGroupId(group);
            }
            if (handle->GetAcTableId(table, id) && !id.IsEmpty()) folder->SetAcTableId(id);
            if (handle->GetAccMode(table, masks)) folder->SetAccMode(masks);
        } else {
            if (!handle->DeleteTableFile(table)) {
                PrintErr("ファイルが削除できません。");
                return nullptr;
            }
            // The handle fetched above is used again right after this second InitTable, so
            // InitTable has to keep the same handle object.
            folder->InitTable();
            if (!handle->CreateTable(table)) {
                PrintErr("表が作成できません。");
                return nullptr;
            }
        }
    } else {
        const AnsiString question = CFormat("ファイル %s を作成します。よろしいですか？", folder->FileName.c_str());
        if (QvMessageBox(question, "作成の確認", MB_YESNO) != IDYES) return nullptr;
        if (!handle->CreateTable(table)) {
            PrintErr("表が作成できません。");
            return nullptr;
        }
    }

    // A column the table file refuses (one it already has) is passed over.
    for (int i = 0; i < names->Count(); ++i)
        handle->AddColumn(table, names->Strings(i), CCapInfo::TypeString(names->Tag(i)), kTopNewColumnWidth);
    if (UsersActive()) folder->SetDbhAccInfo();
    folder->UpdateCapInfoList();
    return folder.release();
}

bool CTopRuleFolder::TableCreate() {
    if (ReportRefusal(TableCreateRefusal(this))) return false;
    std::unique_ptr<CTableEditor> editor = NewTableEditor();
    if (!editor) return false;
    TStringList tables;
    GetTableNameList(&tables);
    editor->SetItems(nullptr, nullptr);
    editor->SetCreateMode(true);
    editor->SetTableNames(&tables);
    if (!editor->Execute()) return false;
    return TableCreate_a(editor.get()) != nullptr;
}

// Makes the table from an editor that has already been confirmed. The right is asked here as well,
// so a caller that brings its own editor gets the same check; coming from TableCreate it is the
// second time.
CRuleFolder* CTopRuleFolder::TableCreate_a(CTableEditor* editor) {
    if (ReportRefusal(TableCreateRefusal(this))) return nullptr;
    // A mere carrier for the editor's values: MakeTable2 copies what it needs into a new folder,
    // so def may end with this method. The column types reach MakeTable2 as the Tag of each entry
    // in names, not through types.
    CRuleFolderTbl def(nullptr);
    TStringList names, types, infos, pairs;
    editor->GetItems4(&def, &names, &types, &infos, &pairs);
    CRuleFolderTbl* folder = MakeTable2(&def, &names);
    if (!folder) return nullptr;
    AddChild(folder);  // counts the one modification of the tree
    WriteColumnInfos(folder, &names, &infos);
    folder->UpdateSumCapInfoListHir();
    // Fired after the columns and infos are in place, so a listener sees the finished folder.
    if (OnChange) OnChange(this);
    LogTable(folder->TableName, "表作成", CFormat("表 %s を作成。", folder->TableName.c_str()));
    return folder;
}

void CTopRuleFolder::TableWrite() {
    auto& dialog = TableEditHooks().WriteDialog;
    AnsiString file;
    int index = -1;
    if (!dialog || !dialog(this, file, index)) return;
    TList folders;
    GetTableFolderList(&folders);
    // The index counts within the list of GetTableFolderList, so the dialog has to number the
    // tables in that same order. It starts at -1, so a dialog that returns true without setting it
    // writes nothing.
    if (index < 0 || index >= folders.Count()) return;
    auto* folder = static_cast<CRuleFolder*>(folders.Items(index));
    // The definition is written whole to a temporary file that then replaces the old one.
    TMemoryStream stream;
    // When WriteStream fails, the || skips the replacement and the old file is left alone.
    if (!folder->WriteStream(&stream) || !ReplaceFileContents(FileSystem::Default(), file, stream.Bytes())) {
        PrintErr("表 %s の書き出しに失敗しました。", folder->Name.c_str());
        return;
    }
    const AnsiString table = folder->GetTableName(0);
    LogTable(table, "表定義の書き出し", CFormat("表 %s をファイル %s に書き出し。", table.c_str(), file.c_str()));
}

// A given file name skips the file dialog. Each return of false comes before AddChild, so the tree
// has no new folder then; after AddChild the method can only return true.
bool CTopRuleFolder::TableRead(AnsiString file) {
    if (ReportRefusal(TableCreateRefusal(this))) return false;
    if (file.IsEmpty() && !FolderFileDialog(false, "表定義の読み込み", AnsiString(), TableFileFilter, file)) return false;

    // Read whole first: a damaged, cut or foreign file creates nothing.
    std::unique_ptr<CRuleFolderTbl> read(new CRuleFolderTbl(nullptr));
    TMemoryStream stream;
    // Reading without an error is not enough: the definition must also use up the file. If it ends
    // at byte 500 of a file of 520, Position and Size differ and the file is refused, as is a
    // definition without a table name.
    const bool ok = ReadFileContents(FileSystem::Default(), file, stream.Bytes()) && read->ReadStream(&stream) &&
                    read->ReadFaults == 0 && stream.Position() == stream.Size() && !read->TableName.IsEmpty();
    if (!ok) {
        PrintErr("ファイル %s の読み込みに失敗しました。", file.c_str());
        return false;
    }

    // Scripts from elsewhere run only when the user trusts them.
    AnsiString scripts;
    CollectScripts(read.get(), scripts, false);
    auto& trust = TableEditHooks().TrustScripts;
    // The second pass clears unless the user said yes, and a missing hook counts as a No. When the
    // first pass listed nothing, the user is not asked and the clearing finds nothing to remove.
    CollectScripts(read.get(), scripts, scripts.IsEmpty() || !trust || !trust(scripts));

    TStringList tables;
    GetTableNameList(&tables);
    // The read table's own name is in the list while RemoveOtherCaps runs and is taken out again
    // before the editor gets the list. A name that was there beforehand stays in.
    const bool known = tables.IndexOf(read->TableName) >= 0;
    if (!known) tables.Add(read->TableName);
    read->RemoveOtherCaps(&tables);
    if (!known) tables.Delete(tables.IndexOf(read->TableName));

    std::unique_ptr<CTableEditor> editor = NewTableEditor();
    if (!editor) return false;
    read->Parent = this;
    AnsiString acTable, user, group;
    auto& current = TableEditHooks().CurrentIds;
    // The ids stored in the file are not kept. They become the current ones, or all three are
    // emptied when no user model is valid or the hook is missing or fails, even if it had filled
    // in some of them.
    if (!(UsersActive() && current && current(acTable, user, group))) acTable = user = group = AnsiString();
    read->AcTableId = acTable;
    read->OwnerId = user;
    read->GroupId = group;

    // The listed columns come from the read descriptors, not from a file the read handle might know.
    std::unique_ptr<CDbHandle> handle = std::move(read->DbHandle);
    editor->SetItems(read.get(), read->CapInfoList.get());
    read->DbHandle = std::move(handle);
    editor->SetCaption("表定義の読み込み");
    editor->SetTableNames(&tables);
    if (!editor->Execute()) return false;

    // Only the names, the files and the child order of the editor apply.
    TStringList names, types, infos, pairs;
    {
        // Borrows the child pointers, so that GetItems4 can apply the editor's child order while
        // the other fields of read stay untouched.
        CRuleFolderTbl temp(nullptr);
        for (int i = 0; i < read->Children.Count(); ++i) temp.Children.Add(read->Children.Get(i));
        editor->GetItems4(&temp, &names, &types, &infos, &pairs);
        read->Children.Clear();
        for (int i = 0; i < temp.Children.Count(); ++i) read->Children.Add(temp.Children.Get(i));
        // Emptied before temp goes out of scope, so its destructor finds no children and they stay
        // with read alone.
        temp.Children.Clear();
        read->Name = temp.Name;
        read->ChangeTableName(temp.TableName);
        read->ChangeFileName(temp.FileName);
    }
    read->InitTable();
    // Called for its checks, its questions and the table file. The folder it returns lacks the
    // children, scripts and column lists of the definition, so it is dropped and read itself goes
    // into the tree.
    std::unique_ptr<CRuleFolderTbl> made(MakeTable2(read.get(), &names));
    if (!made) {
        PrintErr("表が作成できません。表名やファイル名を確認してください。");
        return false;
    }
    made.reset();
    CRuleFolderTbl* folder = read.release();
    AddChild(folder);  // counts the one modification of the tree
    folder->InitTable();
    WriteColumnInfos(folder, &names, &infos);
    folder->UpdateSumCapInfoListHir();
    if (OnChange) OnChange(this);
    LogTable(folder->TableName, "表作成", CFormat("表定義を読み込み、表 %s を作成。", folder->TableName.c_str()));
    return true;
}

// Adds a folder whose name and table name are both table. An existing file is taken over without a
// question; a missing one is created after a Yes. On every false the new folder is freed and the
// tree stays as it was.
bool CTopRuleFolder::MakeTable(const AnsiString& table, const AnsiString& file) {
    if (table.IsEmpty()) {
        PrintErr("表名がありません。");
        return false;
    }
    if (file.IsEmpty()) {
        PrintErr("ファイル名がありません。");
        return false;
    }
    std::unique_ptr<CRuleFolderTbl> folder(new CRuleFolderTbl(this));
    folder->Name = table;
    folder->TableName = table;
    folder->FileName = file;
    folder->CapInfoList = std::make_unique<CCapInfoList>();
    folder->SumCapInfoList = std::make_unique<CCapInfoList>();
    CDbHandle* handle = folder->GetDbHandle();
    if (!folder->InitTable() || !handle) {
        PrintErr("表が作成できません。表名やファイル名を確認してください。");
        return false;
    }
    if (!handle->TableExists(table)) {
        if (QvMessageBox(CFormat("ファイル %s を作成します。よろしいですか？", file.c_str()), "作成の確認", MB_YESNO) != IDYES)
            return false;
        if (!handle->CreateTable(table)) {
            PrintErr("表が作成できません。");
            return false;
        }
    }
    folder->UpdateCapInfoList();
    AddChild(folder.release());
    return true;
}
