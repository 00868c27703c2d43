// Table folder: restructuring. A table's columns change by building a work table with the wanted columns
// beside the old one; the caller copies the records into it along the mapping stored in the table update
// dialog and then swaps or keeps the files. This file makes the mapping, asks the dialog and builds the
// work table with its folder.
#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/workers/TableUpdDlg.h"
#include "query/conditions/Lexer.h"
#include "query/handle/DbHandle.h"
#include "query/handle/DbUserModel.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"

namespace {

// The number tried last when a new name is taken; it is used without a further test.
const int MaxNameNumber = 10000;
// The width every new column is added with.
const int kWorkNewColumnWidth = 16;

// The index of the first entry equal to name byte for byte; -1 when none.
int IndexOfName(const TStringList& names, const AnsiString& name) {
    for (int i = 0; i < names.Count(); ++i)
        if (names.Strings(i) == name) return i;
    return -1;
}

AnsiString UniqueName(const TStringList& names, const AnsiString& base) {
    if (IndexOfName(names, base) < 0) return base;
    for (int n = 1;; ++n) {
        const AnsiString name = CFormat("%s%i", base.c_str(), n);
        if (n >= MaxNameNumber || IndexOfName(names, name) < 0) return name;
    }
}

// The columns that name a record's owner user and group; the rights checks read them by these names.
const char* const kOwnerColumns[] = {"__PU_OWNER_ID__", "__PU_GROUP_ID__"};

bool IsOwnerColumn(const AnsiString& column) {
    for (const char* owner : kOwnerColumns)
        if (column == owner) return true;
    return false;
}

// Removes the work table's files after a failure, so that nothing half made stays on disk.
void DiscardWorkTable(CRuleFolderTbl& work) {
    if (work.DbHandle) work.DbHandle->DeleteTableFile(work.TableName);
}

}  // namespace

bool CRuleFolderTbl::CopyHeaderAccess(CRuleFolderTbl& work) {
    CDbHandle* from = GetDbHandle();
    CDbHandle* to = work.GetDbHandle();
    if (!from || !to) return false;
    AnsiString mode, acTable, owner, group;
    const bool hasMode = from->GetAccMode(TableName, mode);
    const bool hasIds = from->GetUserId(TableName, owner, group);
    const bool hasTable = from->GetAcTableId(TableName, acTable);
    if (!hasMode && mode.IsEmpty() && owner.IsEmpty() && group.IsEmpty() && acTable.IsEmpty()) return false;
    bool ok = true;
    if (hasTable) ok = to->SetAcTableId(work.TableName, acTable) && ok;
    if (hasIds) ok = to->SetUserId(work.TableName, owner, group) && ok;
    ok = to->SetAccMode(work.TableName, mode) && ok;
    return ok;
}

AnsiString CRuleFolderTbl::WorkColumnBase(const AnsiString& heading, int ordinal) {
    CLexer lexer(heading.c_str());
    lexer.Next();
    AnsiString base = lexer.Kind() == TK_NAME ? lexer.Text() : CFormat("カラム%i", ordinal);
    // Only single bytes can be ".": a trail byte of a double-byte character never is.
    for (int i = 1; i <= base.Length(); ++i)
        if (base[i] == '.') base[i] = '_';
    return base;
}

CRuleFolderTbl* CRuleFolderTbl::CreateWork(TTableUpdDlg* dialog, CCapInfoList* columns) {
    if (!dialog || !columns) return nullptr;

    // The column mapping.
    TStringList sources, names, types, infos, oldNames, oldTypes, oldInfos;
    if (DbHandle) DbHandle->GetCols3(TableName, &oldNames, &oldTypes, &oldInfos);
    for (int i = 0; i < columns->Count(); ++i) {
        const CCapInfo* cap = columns->Get(i);
        if (!cap || !cap->Visible || CCapInfo::ColumnName(cap->DbName) == oxr::kRecIdColumn) continue;
        const bool owner = CCapInfo::TableName(cap->DbName) == TableName && IsOwnerColumn(CCapInfo::ColumnName(cap->DbName));
        names.Add(owner ? CCapInfo::ColumnName(cap->DbName)
                        : UniqueName(names, WorkColumnBase(cap->Name, names.Count() + 1)));
        sources.Add(cap->DbName);
        // The source's own type: a keyword column stays keyword, a real shown as integer stays real.
        types.Add(CCapInfo::TypeString(cap->SrcType));
        AnsiString info;
        if (CCapInfo::TableName(cap->DbName) == TableName) {
            const int at = IndexOfName(oldNames, CCapInfo::ColumnName(cap->DbName));
            if (at >= 0 && at < oldInfos.Count()) info = oldInfos.Strings(at);
        }
        infos.Add(info);
    }
    // The record owner columns go along, shown or not: every record keeps its owners, and with them the
    // rights of the users on it.
    for (const char* owner : kOwnerColumns) {
        const int at = IndexOfName(oldNames, owner);
        if (at < 0 || IndexOfName(names, owner) >= 0) continue;
        names.Add(owner);
        sources.Add(TableName + "." + owner);
        types.Add(at < oldTypes.Count() ? oldTypes.Strings(at) : AnsiString("int"));
        infos.Add(at < oldInfos.Count() ? oldInfos.Strings(at) : AnsiString());
    }

    // The dialog.
    dialog->SetParam(this, &sources, &names);
    if (dialog->ShowModal() != TTableUpdDlg::ResultOk) return nullptr;
    const AnsiString backup = dialog->GetBakFileName();
    if (!backup.IsEmpty() && FileExists(backup) &&
        QvMessageBox(CFormat("バックアップ用のファイル %s は既に存在します。削除してよろしいですか？", backup.c_str()),
                     "確認", MB_YESNO) != IDYES)
        return nullptr;

    // The work table folder beside this one, not entered into the tree.
    std::unique_ptr<CRuleFolderTbl> work(new CRuleFolderTbl(Parent));
    work->TableName = dialog->GetWorkTableName();
    work->FileName = dialog->GetWorkFileName();
    work->Name = work->TableName;
    work->CapInfoList = std::make_unique<CCapInfoList>();
    work->SumCapInfoList = std::make_unique<CCapInfoList>();
    work->CloseImage = CloseImage;
    work->OpenImage = OpenImage;
    // The folder's own access settings as they are, the extra group rights with them.
    work->AssignAccInfo(this);
    work->InitTable();

    if (work->DbHandle->TableExists(work->TableName)) {
        const AnsiString question =
            CFormat("ファイル %s は既に存在します。削除して作り直しますか？", work->FileName.c_str());
        if (QvMessageBox(question, "確認", MB_YESNO) != IDYES) return nullptr;
        if (!work->DbHandle->DeleteTableFile(work->TableName)) {
            PrintErr("ファイルが削除できません。");
            return nullptr;
        }
        work->InitTable();
    }
    if (!work->DbHandle->CreateTable(work->TableName)) {
        DiscardWorkTable(*work);
        PrintErr("表が作成できません。");
        return nullptr;
    }
    // The new table is the old one rebuilt: its header keeps the old owners and every right on it.
    if (!CopyHeaderAccess(*work)) {
        if (CDbUserModel* users = GetDbUserModel())
            if (users->GetValid()) work->SetDbhAccInfo();
    }
    for (int i = 0; i < names.Count(); ++i) {
        if (!work->DbHandle->AddColumn(work->TableName, names.Strings(i), types.Strings(i), kWorkNewColumnWidth)) {
            DiscardWorkTable(*work);
            PrintErr("カラム %s を追加できません。", names.Strings(i).c_str());
            return nullptr;
        }
    }
    if (names.Count() > 0 && work->DbHandle->SetColInfos(work->TableName, &names, &infos) < 0) {
        DiscardWorkTable(*work);
        PrintErr("表が作成できません。");
        return nullptr;
    }

    // The definitions of this folder, moved to the new columns.
    if (CapInfoList) work->CapInfoList->Assign(CapInfoList.get());
    if (SumCapInfoList) work->SumCapInfoList->Assign(SumCapInfoList.get());
    for (int i = 0; i < Children.Count(); ++i) work->AddChild(Children.Get(i)->Clone(work.get()));
    sources.Add(TableName + "." + oxr::kRecIdColumn);
    names.Add(oxr::kRecIdColumn);
    for (int i = 0; i < names.Count(); ++i) names.Put(i, work->TableName + "." + names.Strings(i));
    work->ChangeColNames(TableName, &sources, &names);
    work->UpdateAllCaps(work->DbHandle.get());

    dialog->OldColNames = sources;
    dialog->NewColNames = names;
    return work.release();
}
