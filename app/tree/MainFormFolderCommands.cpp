// The folder commands of the tree's pop-up and the "フォルダ" menu: create through the editors' dialog, copy,
// paste (a table's folder pasted where there is no table becomes a shortcut), cut and delete, part paste
// and clear of single setting groups, folder definition files (".flx"), deleting the display format. Each
// asks its right first; each that changed a definition ends with the save-state step. A copy or cut puts the
// copy into the buffer before anything is removed, and a paste takes a new copy of the buffer, so a failed
// step leaves the source folder or the buffer as they were.
#include <memory>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "app/views/KeptFocus.h"
#include "app/main/UserHooks.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/Clipboard.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TreeView.h"

namespace {

bool IsTable(const CRuleFolder* def) { return def && def->GetClassNameW() == "table"; }

// A refused right, said in a box titled "アクセス権なし".
void NoRight(const char* text, QWidget* owner) { QvMessageBox(AnsiString(text), AnsiString("アクセス権なし"), QvMbOk, owner); }

// The setting group of a part-paste or clear item's tag: its mask and its caption in the questions.
struct TPartGroup {
    int Tag;
    int Mask;
    const char* Paste;
    const char* Clear;
};
const TPartGroup kGroups[] = {
    {8, CRuleFolder::PartCondition, "検索・列挙条件を貼り付けます。よろしいですか？", "検索・列挙条件をクリアします。よろしいですか？"},
    {1, CRuleFolder::PartDisplay, "表示書式を貼り付けます。よろしいですか？", "表示書式をクリアします。よろしいですか？"},
    {2, CRuleFolder::PartSummary, "集計書式を貼り付けます。よろしいですか？", "集計書式をクリアします。よろしいですか？"},
    {3, CRuleFolder::PartCard, "カード書式を貼り付けます。よろしいですか？", "カード書式をクリアします。よろしいですか？"},
    {4, CRuleFolder::PartSummaryCard, "集計カード書式を貼り付けます。よろしいですか？", "集計カード書式をクリアします。よろしいですか？"},
    {10, CRuleFolder::PartChartCard, "グラフカード書式を貼り付けます。よろしいですか？", "グラフカード書式をクリアします。よろしいですか？"},
    {9, CRuleFolder::PartChartStyle, "グラフスタイルを貼り付けます。よろしいですか？", "グラフスタイルをクリアします。よろしいですか？"},
    {11, CRuleFolder::PartHtml, "HTML出力形式を貼り付けます。よろしいですか？", "HTML出力形式をクリアします。よろしいですか？"},
    {12, CRuleFolder::PartBoard, "フォルダまとめて表示の形式を貼り付けます。よろしいですか？", "フォルダまとめて表示の形式をクリアします。よろしいですか？"},
    {5, CRuleFolder::PartSearchScript, "検索時処理を貼り付けます。よろしいですか？", "検索時処理をクリアします。よろしいですか？"},
    {6, CRuleFolder::PartSummaryScript, "集計時処理を貼り付けます。よろしいですか？", "集計時検索時処理をクリアします。よろしいですか？"},
    {7, 0, "アクセス制御を貼り付けます。よろしいですか？", nullptr},
};

const TPartGroup* GroupOfTag(intptr_t tag) {
    for (const TPartGroup& g : kGroups)
        if (g.Tag == tag) return &g;
    return nullptr;
}

bool Filled(const std::unique_ptr<TStringList>& lines) { return lines && lines->Count() > 0; }
}  // namespace

void TFormMain::FolderSaveState() {
    UpdateFileSaveFol();
    if (FileSaveFol->Enabled()) TopFolder->WriteCurrent();
}

void TFormMain::PopupTV1Click(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item || !TopFolder) return;
    switch (item->Tag) {
        case 1:
            // The root's change callback rebuilds the tree with the new table folder.
            TopFolder->TableCreate();
            break;
        case 3:
            if (TopFolder->TableRead(AnsiString())) RefreshTreeView(nullptr);
            break;
        case 4:
            TopFolder->TableWrite();
            break;
        default:
            break;
    }
}

void TFormMain::FolCreateExecute(TObject* Sender) {
    CDbFolder* folder = CommandFolder(Sender);
    if (folder && folder->RuleFolder && folder->RuleFolder->GetTableName().IsEmpty()) FolCreateNExecute(Sender, 1);
}

void TFormMain::FolCreateNExecute(TObject* Sender, int Kind) {
    // The widget that had the keys has them again once the dialog closed and the tree was refreshed.
    CKeptFocus focus(this);
    CDbFolder* folder = CommandFolder(Sender);
    if (!folder || !folder->RuleFolder || !FolderCreateDialog) return;
    if (!QvUserCheckAccess(folder->RuleFolder, AccAddFolder)) {
        NoRight("追加するアクセス権がありません。", this);
        return;
    }
    if (FolderCreateDialog(folder, Kind) <= 0) return;
    TreeRefreshOff = true;
    PopupTreeNode = nullptr;
    RefreshTreeView(nullptr);
    TreeRefreshOff = false;
}

void TFormMain::FolDelCapInfoExecute(TObject* Sender) {
    CDbFolder* folder = CommandFolder(Sender);
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def) return;
    if (!QvUserCheckAccess(def, AccEditFolder)) {
        NoRight("削除するアクセス権がありません。", this);
        return;
    }
    if (QvMessageBox(AnsiString("フォルダ ") + def->Name + " の表示書式を削除します。よろしいですか？",
                     AnsiString("削除の確認"), QvMbOkCancel, this) != IDOK)
        return;
    if (!def->CapInfoList) return;
    def->Clear(CRuleFolder::PartDisplay);
    FolderSaveState();
    CapInfoListChange(folder);
}

void TFormMain::FolCopyExecute(TObject* Sender) {
    CDbFolder* folder = CommandFolder(Sender);
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def) return;
    // The copy is made before the old buffer goes.
    std::unique_ptr<CRuleFolder> copy(def->Clone(nullptr));
    CopyFolder = std::move(copy);
    CopyTableName = def->GetTableName();
    CopyFolderName = folder->Name;
    CopyFolderPath = folder->GetFullName(true);
    Clipboard()->SetAsText(CopyFolderPath);
    PopupMenuTVPopup(nullptr);
}

void TFormMain::FolPasteExecute(TObject* Sender) {
    CDbFolder* folder = CommandFolder(Sender);
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def || !CopyFolder) return;
    if (!QvUserCheckAccess(def, AccAddFolder)) {
        NoRight("追加するアクセス権がありません。", this);
        return;
    }
    // A table folder is never pasted as a second table folder over the same record file: like a folder of a
    // table pasted where there is no table, it becomes a shortcut to the copied folder.
    const bool asShortcut = !CopyTableName.IsEmpty() && (def->GetTableName().IsEmpty() || IsTable(CopyFolder.get()));
    std::unique_ptr<CRuleFolder> pasted;
    if (!asShortcut) {
        pasted.reset(CopyFolder->Clone(def));
    } else {
        if (QvMessageBox(AnsiString("ショートカットとして貼り付けます。よろしいですか？"), AnsiString("貼り付けの確認"),
                         QvMbYesNo, this) != IDYES)
            return;
        pasted = std::make_unique<CRuleFolder>(def);
        pasted->Type = CRuleFolder::TypeLink;
        pasted->Name = CopyFolderName + "のショートカット";
        pasted->LinkPath = CopyFolderPath;
    }
    CRuleFolder* added = pasted.get();
    if (def->AddChild(pasted.get()) < 0) return;  // not taken: the copy goes, the buffer stays
    pasted.release();
    if (!asShortcut) {
        const AnsiString table = added->GetTableName();
        if (!table.IsEmpty() && table != CopyTableName) added->ExchangeTableName(CopyTableName, table);
        added->UpdateCapInfoList();
    }
    def->ModCountPlus(1);
    PopupTreeNode = nullptr;
    RuleFolderChange(def);
}

void TFormMain::FolDeleteExecute(TObject* Sender, bool Cut) {
    // The widget that had the keys has them again once the question closed and the tree was refreshed.
    CKeptFocus focus(this);
    CDbFolder* folder = CommandFolder(Sender);
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def) return;
    CRuleFolder* parent = def->Parent;
    if (!QvUserCheckAccess(def, AccDeleteFolder)) {
        NoRight("削除するアクセス権がありません。", this);
        return;
    }
    if (Cut) {
        // 1. One question; the copy is in the buffer before the folder goes.
        if (QvMessageBox(AnsiString("フォルダ ") + def->Name + " を切り取ります。よろしいですか？",
                         AnsiString("切り取りの確認"), QvMbOkCancel, this) != IDOK)
            return;
        FolCopyExecute(nullptr);
    } else {
        // 2.
        if (def->GetTableName().IsEmpty() && def->Children.Count() > 0) {
            QvMessageBox(AnsiString("フォルダが空でないので削除できません。"), AnsiString("削除不可"), QvMbOk, this);
            return;
        }
        if (QvMessageBox(AnsiString("フォルダ ") + def->Name + " を削除します。よろしいですか？", AnsiString("削除の確認"),
                         QvMbOkCancel, this) != IDOK)
            return;
    }
    if (!parent) return;  // the root stays
    // 3.
    const AnsiString table = IsTable(def) ? def->GetTableName() : AnsiString();
    // 4. What the window shows of the folder's subtree goes first, so that nothing reads a freed definition.
    // The selected node is noted only to be compared.
    TTreeNode* selected = TreeView1->Selected();
    bool cleared = false;
    if (TTreeNode* node = FindRuleNode(def, TreeView1->Items()->GetFirstNode()))
        if (NodeInSubtree(ListedTreeNode, node) || NodeInSubtree(selected, node)) {
            ClearSearchState();
            cleared = true;
        }
    parent->ModCountPlus(1);
    if (!parent->DeleteChild(def)) return;
    folder->RuleFolder = nullptr;
    if (PopupFolder == folder) PopupFolder = nullptr;
    if (QvLog) QvLog->SetRuleFolder(parent);
    if (QvUser) QvUser->CheckAccTable();
    RuleFolderChange(parent);
    if (!table.IsEmpty() && QvLog) QvLog->Print("ログ", table.c_str(), "表削除", "表 %s を削除。", table.c_str());
    // 5. The folder the tree shows now is listed: the deleted one's listing is gone (the old node may
    // share its address with a new one, so it is not compared).
    if (cleared || TreeView1->Selected() != selected) TreeView1Change(TreeView1, TreeView1->Selected());
}

void TFormMain::PartPasteClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    CDbFolder* folder = CommandFolder(Sender);
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    CRuleFolder* buffer = CopyFolder.get();
    if (!item || !def || !buffer) return;
    if (!QvUserCheckAccess(def, AccEditFolder)) {
        NoRight("変更するアクセス権がありません。", this);
        return;
    }
    const TPartGroup* group = GroupOfTag(item->Tag);
    if (!group) return;
    switch (group->Tag) {
        case 1: case 3: case 4: case 10:
            if (!buffer->CapInfoList) return;
            break;
        case 2:
            if (!buffer->SumCapInfoList) return;
            break;
        case 11:
            if (!buffer->HtmlInfoList) return;
            break;
        case 12:
            if (!buffer->MultiInfoList) return;
            break;
        default:
            break;
    }
    if (QvMessageBox(AnsiString(group->Paste), AnsiString("貼り付けの確認"), QvMbOkCancel, this) != IDOK) return;
    switch (group->Tag) {
        case 1: case 2: case 3: case 4: case 10:
            def->PasteFrom(buffer, group->Mask);
            FolderSaveState();
            CapInfoListChange(folder);
            break;
        case 7:
            def->AssignAccInfo(buffer);
            def->ModCountPlus(1);
            FolderSaveState();
            break;
        case 8:
            def->PasteFrom(buffer, group->Mask);
            RuleFolderChange(def);
            break;
        default:
            def->PasteFrom(buffer, group->Mask);
            FolderSaveState();
            // The process command of the tool bar and menus names what the folder holds now.
            SetOpeEnabled();
            break;
    }
}

void TFormMain::PartClearClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    CDbFolder* folder = CommandFolder(Sender);
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!item || !def) return;
    if (!QvUserCheckAccess(def, AccEditFolder)) {
        NoRight("変更するアクセス権がありません。", this);
        return;
    }
    const TPartGroup* group = GroupOfTag(item->Tag);
    if (!group || !group->Clear) return;
    if (QvMessageBox(AnsiString(group->Clear), AnsiString("クリアの確認"), QvMbOkCancel, this) != IDOK) return;
    switch (group->Tag) {
        case 1: case 2:
            def->Clear(group->Mask);
            FolderSaveState();
            CapInfoListChange(folder);
            break;
        case 11: case 12:
            if (!Filled(group->Tag == 11 ? def->HtmlInfoList : def->MultiInfoList)) return;
            def->Clear(group->Mask);
            FolderSaveState();
            break;
        case 8:
            def->Clear(group->Mask);
            RuleFolderChange(def);
            break;
        default:
            def->Clear(group->Mask);
            FolderSaveState();
            // The process command of the tool bar and menus names what the folder holds now.
            SetOpeEnabled();
            break;
    }
}

void TFormMain::FolFolWriteExecute(TObject* Sender) {
    CDbFolder* folder = CommandFolder(Sender);
    if (folder && folder->RuleFolder) folder->RuleFolder->WriteFile(AnsiString());
}

void TFormMain::FolFolReadExecute(TObject* Sender) {
    CDbFolder* folder = CommandFolder(Sender);
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def) return;
    if (!QvUserCheckAccess(def, AccAddFolder)) {
        NoRight("追加するアクセス権がありません。", this);
        return;
    }
    // A damaged or unreadable file makes no folder (the reader says what failed).
    std::unique_ptr<CRuleFolder> read(def->ReadFile(AnsiString()));
    if (!read || def->AddChild(read.get()) < 0) return;
    read.release();
    def->ModCountPlus(1);
    FolderSaveState();
    PopupTreeNode = nullptr;
    RuleFolderChange(def);
}
