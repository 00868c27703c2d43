// The folder tree's pop-up menu: which of the four design menus it copies for the clicked folder, which of
// the folder commands it enables (rights aside, the folder's own lock bits and the paste buffer decide),
// and which folder a command of the main menu works on.
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "app/main/MainForm.h"
#include "app/tree/TreeNodeData.h"
#include "editors/folders/FolCreateDlg.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TreeView.h"

namespace {
// The lock bits of a definition's own action flags.
constexpr uint32_t kLockEdit = 0x01, kLockEditCapInfo = 0x02, kLockDelete = 0x04, kLockDelCapInfo = 0x08,
                   kLockCreate = 0x10, kLockCopy = 0x20, kLockCut = 0x40;

bool IsPopupTable(const CRuleFolder* def) { return def && def->GetClassNameW() == "table"; }
bool PopupFilled(const std::unique_ptr<TStringList>& lines) { return lines && lines->Count() > 0; }

// Whether the paste item of a tag may paste from buffer into a folder (target: the definition, null when
// none; table: the target is a table folder).
bool PasteItemEnabled(int tag, CRuleFolder* buffer, CRuleFolder* target, bool table, bool root) {
    switch (tag) {
        case 1: return buffer->CapInfoList != nullptr;
        case 2: return buffer->SumCapInfoList && buffer->SumCapInfoList->Count() > 0;
        case 3: return buffer->CapInfoList && PopupFilled(buffer->CardInfoList);
        case 4: return buffer->CapInfoList && PopupFilled(buffer->SumCardInfoList);
        case 10: return buffer->CapInfoList && PopupFilled(buffer->GraCardInfoList);
        case 5: return !table && !buffer->SearchCmd.IsEmpty();
        case 6: return !table && !buffer->SumCmd.IsEmpty();
        case 8: return !table && !buffer->Cond.IsEmpty();
        case 7: return !table;
        case 9: return target && !buffer->ChartStyle.IsEmpty();
        case 11: return target && PopupFilled(buffer->HtmlInfoList);
        case 12: return target && !root && target->Type != CRuleFolder::TypeLink && PopupFilled(buffer->MultiInfoList);
        default: return false;
    }
}

// Whether the folder's own group of a tag holds anything to clear.
bool ClearItemEnabled(int tag, CRuleFolder* def) {
    switch (tag) {
        case 1: return def->CapInfoList != nullptr;
        case 2: return def->SumCapInfoList && def->SumCapInfoList->Count() > 0;
        case 3: return PopupFilled(def->CardInfoList);
        case 4: return PopupFilled(def->SumCardInfoList);
        case 10: return PopupFilled(def->GraCardInfoList);
        case 11: return PopupFilled(def->HtmlInfoList);
        case 12: return PopupFilled(def->MultiInfoList);
        case 5: return !def->SearchCmd.IsEmpty();
        case 6: return !def->SumCmd.IsEmpty();
        case 8: return !def->Cond.IsEmpty();
        case 9: return !def->ChartStyle.IsEmpty();
        default: return false;
    }
}

void EnableItems(TMenuItem* menu, bool on) {
    for (int i = 0; i < menu->Count(); ++i) menu->Items(i)->SetEnabled(on);
    menu->SetEnabled(on);
}

// The item of menu with the tag; null when none.
TMenuItem* ItemOfTag(TMenuItem* menu, intptr_t tag) {
    for (int i = 0; i < menu->Count(); ++i)
        if (menu->Items(i)->Tag == tag) return menu->Items(i);
    return nullptr;
}

// Gives target's items the enabled states of source's, position by position (surplus items disabled).
void CopyEnabling(TMenuItem* source, TMenuItem* target) {
    target->SetEnabled(source->Enabled());
    for (int i = 0; i < target->Count(); ++i)
        target->Items(i)->SetEnabled(i < source->Count() && source->Items(i)->Enabled());
}
}  // namespace

void TFormMain::BindFolderCommands() {
    for (TTreeView* view : {TreeView1, TreeView2}) {
        view->PopupMenu = PopupMenuTV.get();
        // The node under the pop-up: the selected one (a right click selects), of the working tree.
        view->OnContextPopup = [this, view](TObject*, const TPoint&, bool&) {
            TTreeNode* node = view->Selected();
            PopupTreeNode = view == TreeView2 ? MirroredNode(node) : node;
        };
    }
    PopupMenuTV->OnPopup = [this](TObject* s) { PopupMenuTVPopup(s); };
    for (int i = 0; i < PopupMenuTV1->Items()->Count(); ++i) {
        TMenuItem* item = PopupMenuTV1->Items()->Items(i);
        if (!item->LinkedAction() && item->Tag != 0) item->OnClick = [this](TObject* s) { PopupTV1Click(s); };
    }
    for (TMenuItem* menu : {Paste2, Paste4, Paste2MM2})
        for (int i = 0; i < menu->Count(); ++i) menu->Items(i)->OnClick = [this](TObject* s) { PartPasteClick(s); };
    for (TMenuItem* menu : {Clear1, Clear4, Clear1MM2})
        for (int i = 0; i < menu->Count(); ++i) menu->Items(i)->OnClick = [this](TObject* s) { PartClearClick(s); };
    FolCreate->OnExecute = [this](TObject* s) { FolCreateExecute(s); };
    FolEdit->OnExecute = [this](TObject* s) { FolEditExecute(s); };
    InstallFolCreateHook(true, ImageList1.get());
    FolderCreateDialog = [](CDbFolder* node, int tag) { return node->Create(tag); };
    FolEditCapInfo->OnExecute = [this](TObject* s) {
        CDbFolder* folder = CommandFolder(s);
        if (folder && folder->RuleFolder && folder->RuleFolder->EditCapInfo(nullptr) > 0) CapInfoListChange(folder);
    };
    TAction* creates[] = {FolCreate1, FolCreate2, FolCreate3, FolCreate4, FolCreate5, FolCreate6, FolCreate7};
    for (int kind = 1; kind <= 7; ++kind)
        creates[kind - 1]->OnExecute = [this, kind](TObject* s) { FolCreateNExecute(s, kind); };
    FolDelCapInfo->OnExecute = [this](TObject* s) { FolDelCapInfoExecute(s); };
    FolCopy->OnExecute = [this](TObject* s) { FolCopyExecute(s); };
    FolPaste->OnExecute = [this](TObject* s) { FolPasteExecute(s); };
    FolDelete->OnExecute = [this](TObject* s) { FolDeleteExecute(s, false); };
    FolCut->OnExecute = [this](TObject* s) { FolDeleteExecute(s, true); };
    FolFolWrite->OnExecute = [this](TObject* s) { FolFolWriteExecute(s); };
    FolFolRead->OnExecute = [this](TObject* s) { FolFolReadExecute(s); };
    FileTblList->OnExecute = [this](TObject*) { FileTblListExecute(); };
}

CDbFolder* TFormMain::FindActionFolder(TObject* Sender) {
    TObject* component = Sender;
    if (auto* action = dynamic_cast<TAction*>(Sender)) component = action->ActionComponent;
    auto* item = dynamic_cast<TMenuItem*>(component);
    if (!item) return nullptr;
    // The top item of the main menu the item lies in; none for a pop-up's item.
    TMenuItem* top = nullptr;
    for (TMenuItem* it = item; it && it->Parent(); it = it->Parent())
        if (it->Parent() == MainMenu2->Items() || it->Parent() == MainMenu1->Items()) top = it;
    if (!top) return nullptr;
    CDbFolder* folder = NodeFolder(ListedTreeNode);
    if (top != TableMM2) return folder;
    while (folder && !IsPopupTable(folder->RuleFolder)) folder = folder->Parent;
    return folder;
}

CDbFolder* TFormMain::CommandFolder(TObject* Sender) {
    if (CDbFolder* folder = FindActionFolder(Sender)) PopupFolder = folder;
    return PopupFolder;
}

TMenuItem* TFormMain::CopyMenuItem(TMenuItem* Item) {
    auto* copy = new TMenuItem;
    copy->Name = Item->Name;
    copy->Tag = Item->Tag;
    copy->RadioItem = Item->RadioItem;
    copy->GroupIndex = Item->GroupIndex;
    copy->SetChecked(Item->Checked());
    if (TAction* action = Item->LinkedAction()) {
        copy->SetAction(action);
    } else {
        copy->SetCaption(Item->Caption());
        copy->OnClick = Item->OnClick;
        copy->SetEnabled(Item->Enabled());
        copy->SetVisible(Item->Visible());
    }
    for (int i = 0; i < Item->Count(); ++i) copy->Add(CopyMenuItem(Item->Items(i)));
    return copy;
}

void TFormMain::PopupMenuTVPopup(TObject* Sender) {
    TAction* creates[] = {FolCreate, FolCreate1, FolCreate2, FolCreate3, FolCreate4, FolCreate5, FolCreate6, FolCreate7};
    // 1. Every folder action the pop-up governs, as far as its command is there.
    std::vector<TAction*> actions(std::begin(creates), std::end(creates));
    for (TAction* a : {FolEdit, FolCut, FolCopy, FolPaste, FolAssist, FolDelete, FolFolWrite, FolFolRead,
                       FolEditCapInfo, FolDelCapInfo})
        actions.push_back(a);
    for (TAction* a : actions) EnableCommand(a, true);
    // 2. The node.
    TTreeNode* node = PopupTreeNode;
    if (!Sender) {
        node = TreeView1->Selected();
        PopupTreeNode = node;
    }
    // 3. The folder, its design menu and its lock bits.
    CDbFolder* folder = NodeFolder(node);
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    TPopupMenu* design = PopupMenuTV2.get();
    if (def) {
        PopupFolder = folder;
        PopupTreeNode = nullptr;
        const bool root = def == TopFolder || !def->Parent;
        if (root) design = PopupMenuTV1.get();
        else if (def->Type == CRuleFolder::TypeLink) design = PopupMenuTV3a.get();
        else if (def->GetTableName().IsEmpty()) design = PopupMenuTV3.get();
        const uint32_t locks = def->ActionFlags;
        auto lock = [](TAction* a, bool locked) {
            if (locked) a->SetEnabled(false);
        };
        lock(FolEditCapInfo, (locks & kLockEditCapInfo) || !def->SearchCapInfoList());
        lock(FolDelCapInfo, (locks & kLockDelCapInfo) || !def->CapInfoList);
        lock(FolEdit, locks & kLockEdit);
        lock(FolCreate, locks & kLockCreate);
        lock(FolCopy, locks & kLockCopy);
        lock(FolPaste, (locks & kLockCreate) || !CopyFolder ||
                           (CopyFolder->Type == CRuleFolder::TypeLink && !def->GetTableName().IsEmpty()));
        lock(FolDelete, locks & kLockDelete);
        lock(FolCut, locks & kLockCut);
        const bool table = IsPopupTable(def);
        PartitionMI->SetVisible(table);
        for (TAction* a : {FolRelKensa, FolChkDat, FolEditSiki}) a->SetVisible(table);
        PartitionMI2->SetVisible(!table);
        FolFolWrite->SetVisible(!table);
        FolFolRead->SetVisible(!table);
        FolFast->SetEnabled(def->AddPairIndex(false));
        // 4. Part paste from the buffer.
        if (FolPaste->Enabled()) {
            for (int i = 0; i < Paste2->Count(); ++i) {
                TMenuItem* item = Paste2->Items(i);
                item->SetEnabled(PasteItemEnabled(static_cast<int>(item->Tag), CopyFolder.get(), def, table, root));
            }
            Paste2->SetEnabled(true);
        } else {
            EnableItems(Paste2, false);
        }
        // 5. Clear of the folder's own groups.
        if (FolDelete->Enabled()) {
            for (int i = 0; i < Clear1->Count(); ++i) {
                TMenuItem* item = Clear1->Items(i);
                item->SetEnabled(ClearItemEnabled(static_cast<int>(item->Tag), def));
            }
            Clear1->SetEnabled(true);
        } else {
            EnableItems(Clear1, false);
        }
    } else {
        PopupFolder = nullptr;
        for (TAction* a : actions) a->SetEnabled(false);
        FolFast->SetEnabled(false);
        EnableItems(Paste2, false);
        EnableItems(Clear1, false);
    }
    // 6. The board layout items of the folders above the tables follow their namesakes.
    for (auto [menu, source] : {std::pair<TMenuItem*, TMenuItem*>{Paste4, Paste2}, {Clear4, Clear1}}) {
        bool any = false;
        for (int i = 0; i < menu->Count(); ++i) {
            TMenuItem* same = ItemOfTag(source, menu->Items(i)->Tag);
            menu->Items(i)->SetEnabled(same && same->Enabled());
            any = any || menu->Items(i)->Enabled();
        }
        menu->SetEnabled(source->Enabled() && any);
    }
    // 7. What the design menu does not offer is off.
    std::vector<TAction*> kept;
    if (design == PopupMenuTV1.get()) {
        kept = {FolCreate1, FolCreate5, FolEdit, FolPaste};
        EnableItems(Paste2, false);
        EnableItems(Clear1, false);
    } else if (design == PopupMenuTV3.get()) {
        kept = {FolCreate, FolCreate1, FolCreate5, FolEdit, FolCut, FolCopy, FolPaste, FolDelete};
        for (TMenuItem* menu : {Paste2, Clear1})
            for (int i = 0; i < menu->Count(); ++i)
                if (menu->Items(i)->Tag != 12) menu->Items(i)->SetEnabled(false);
    } else if (design == PopupMenuTV3a.get()) {
        kept = {FolEdit, FolCut, FolCopy, FolDelete};
        EnableItems(Paste2, false);
        EnableItems(Clear1, false);
    } else {
        kept = actions;
    }
    for (TAction* a : actions)
        if (std::find(kept.begin(), kept.end(), a) == kept.end()) a->SetEnabled(false);
    // 8. The "フォルダ" menu's copies.
    CopyEnabling(Paste2, Paste2MM2);
    CopyEnabling(Clear1, Clear1MM2);
    // 9. The pop-up becomes a copy of the design menu; the folder reports its changes to this window.
    if (!Sender) return;
    PopupMenuTV->Items()->Clear();
    for (int i = 0; i < design->Items()->Count(); ++i) {
        TMenuItem* item = design->Items()->Items(i);
        // The root's table items are there when the root is; creating and reading a table (tags 1 and 3)
        // when the user may create one.
        if (!item->LinkedAction() && item->Tag != 0) item->SetEnabled(TopFolder && (item->Tag == 4 || MayCreateTable()));
        PopupMenuTV->Items()->Add(CopyMenuItem(item));
    }
    if (folder) {
        // The definition outlives its run-time folder: its callbacks find the node again.
        folder->SetOnChangeCaps([this](CRuleFolder* changed) {
            if (TTreeNode* shown = FindRuleNode(changed, TreeView1->Items()->GetFirstNode()))
                CapInfoListChange(NodeFolder(shown));
        });
        folder->SetOnChange([this](CRuleFolder* changed) { RuleFolderChange(changed); });
    }
}
