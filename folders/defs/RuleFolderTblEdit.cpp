// Editing a table folder in the table editor and applying the result to the folder and its table file.
#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TableEditor.h"
#include "folders/defs/TableRights.h"
#include "query/handle/DbHandle.h"
#include "query/handle/DbUserModel.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "rtl/StringList.h"

namespace {

constexpr int NewColumnWidth = 16;

CRuleFolder* RootOf(CRuleFolder* folder) {
    while (folder->Parent) folder = folder->Parent;
    return folder;
}

// The data files of a file text (one per line), blank lines left out.
void SplitFiles(const AnsiString& text, TStringList& files) {
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i)
        if (!lines.Strings(i).Trim().IsEmpty()) files.Add(lines.Strings(i).Trim());
}

}  // namespace

int CRuleFolderTbl::Edit() {
    CDbHandle* handle = GetDbHandle();
    if (!handle) return -1;
    std::unique_ptr<CTableEditor> editor = NewTableEditor();
    if (!editor) return 0;
    TStringList tables;
    RootOf(this)->GetTableNameList(&tables);
    editor->SetItems(this, CapInfoList.get());
    editor->SetTableNames(&tables);
    if (!editor->Execute()) return 0;
    // The editor offers its OK only to a user who may change the table; nothing changes for any other.
    if (ReportRefusal(TableChangeRefusal(this))) return 0;

    // The editor writes into a stand-in that starts as this folder and shares its children, so that the
    // folder changes only once every question was answered.
    CRuleFolderTbl def(nullptr);
    struct Lent {  // the children stay this folder's: the stand-in lets go of them on every way out
        CRuleFolderList& list;
        ~Lent() { list.Clear(); }
    } lent{def.Children};
    for (int i = 0; i < Children.Count(); ++i) def.Children.Add(Children.Get(i));
    def.Name = Name;
    def.TableName = TableName;
    def.FileName = FileName;
    def.ActionFlags = ActionFlags;
    def.AcTableId = AcTableId;
    def.OwnerId = OwnerId;
    def.GroupId = GroupId;
    def.AccMode = AccMode;
    TStringList names, types, infos, pairs;
    editor->GetItems4(&def, &names, &types, &infos, &pairs);

    // The files: a missing first file is the table to create, further missing ones are confirmed.
    TStringList files, missing;
    SplitFiles(def.FileName, files);
    for (int i = 0; i < files.Count(); ++i)
        if (!COxrValue::IsRemoteFile(files.Strings(i)) && !FileExists(files.Strings(i))) missing.Add(files.Strings(i));
    const bool create = files.Count() > 0 && missing.IndexOf(files.Strings(0)) == 0;
    if (create) {
        if (QvMessageBox(CFormat("ファイル %s を作成します。よろしいですか？", files.Strings(0).c_str()), "作成の確認",
                         MB_YESNO) != IDYES)
            return 0;
        missing.Delete(0);
    }
    if (missing.Count() > 0) {
        AnsiString list;
        for (int i = 0; i < missing.Count(); ++i) list += missing.Strings(i) + "\n";
        if (QvMessageBox(CFormat("以下のファイルが存在しません。\n%s続けますか？", list.c_str()), "継続の確認", MB_YESNO) !=
            IDYES)
            return 0;
    }

    // The names and files.
    ChangeTableName(def.TableName);
    ChangeFileName(def.FileName);
    if (!InitTable()) {
        PrintErr("表が作成できません。表名やファイル名を確認してください。");
        return 0;
    }
    if (create && !handle->CreateTable(TableName)) {
        PrintErr("表が作成できません。");
        return 0;
    }

    // The folder's settings as the editor left them.
    Name = def.Name;
    CloseImage = def.CloseImage;
    OpenImage = def.OpenImage;
    FontColor = def.FontColor;
    BackColor = def.BackColor;
    ActionFlags = def.ActionFlags;
    RelPairs = def.RelPairs;
    RelSubsts = def.RelSubsts;
    AcTableId = def.AcTableId;
    OwnerId = def.OwnerId;
    GroupId = def.GroupId;
    AccMode = def.AccMode;
    for (int i = 0; i < def.Children.Count() && i < Children.Count(); ++i) Children.SetItem(i, def.Children.Get(i));

    // The columns: new ones added (a column the file has is passed over), then every info and pair text.
    TStringList stored;
    handle->GetCols3(TableName, &stored, nullptr, nullptr);
    for (int i = 0; i < names.Count(); ++i)
        if (stored.IndexOf(names.Strings(i)) < 0)
            handle->AddColumn(TableName, names.Strings(i), CCapInfo::TypeString(static_cast<int>(names.Tag(i))),
                              NewColumnWidth);
    if (names.Count() > 0) {
        handle->SetColInfos(TableName, &names, &infos);
        handle->SetPairInfos(TableName, &names, &pairs);
    }
    UpdateAllCaps(handle);

    CDbUserModel* users = GetDbUserModel();
    if (users && users->GetValid() && users->CheckAccess(handle, TableName, 0x08)) SetDbhAccInfo();
    ModCountPlus(1);
    CRuleFolder* root = RootOf(this);
    if (root->OnChange) root->OnChange(root);
    return 1;
}
