// The main window's answers to the window functions of folder scripts: the message and input boxes,
// documents, printing, the card actions and card window functions, and the functions over the displayed
// folder tree (select, previous, parent, relative path, child list, condition). The folder layer calls
// them on the GUI thread.
#include <QApplication>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/main/DocumentOpener.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/FolderPaths.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "script/functions/FuncArgs.h"
#include "users/QvLog.h"

namespace {

// Ids of the window functions in the folder script function table.
enum {
    FnInputBox = 12, FnMessageBox = 13, FnDocOpen = 14, FnPrint = 17, FnCardSave = 18, FnCardClose = 21,
    FnSeleFol = 39, FnGetFolList = 40, FnGetPreFol = 43, FnGetUpFol = 44, FnGetRelFol = 45,
    FnSetFolCond = 46, FnReadCsv = 47,
};

const char* const kCaption = "Talvenor";

// The first node in the tree's order whose text is text; null when none.
TTreeNode* FindNodeByText(TTreeNode* node, const AnsiString& text) {
    for (; node; node = nullptr) {
        if (node->Text() == text) return node;
        for (int i = 0; i < node->Count(); ++i)
            if (TTreeNode* found = FindNodeByText(node->Item(i), text)) return found;
    }
    return nullptr;
}

AnsiString MessageBoxAnswer(int button) {
    switch (button) {
        case mrCancel: return "キャンセル";
        case mrNo: return "いいえ";
        case mrYes: return "はい";
        default: return "OK";
    }
}

}  // namespace

AnsiString TFormMain::ScriptWindowFunc(CRuleMacro* Macro, int Id, const AnsiString& FuncName, TStringList* Args) {
    const int n = ArgCount(Args);
    // A batch run opens no dialog and no document: the functions that would say so, and answer as a
    // cancelled dialog does (the message and input boxes answer through the boxes' own batch answers).
    if (CommandMode && (Id == FnPrint || Id == FnReadCsv || Id == FnDocOpen)) {
        const AnsiString text = "スクリプトの関数 " + FuncName + " はバッチ処理では使えません（ウィンドウを開く関数です）。";
        if (QvLog) QvLog->PrintErr("%s", text.c_str());
        FailureLine(text);
        return AnsiString();
    }
    switch (Id) {
        case FnInputBox:
            return Utf16ToCp932(QvInputBox(Cp932ToUtf16(ArgStr(Args, 0)), Cp932ToUtf16(kCaption),
                                           Cp932ToUtf16(ArgStr(Args, 1)), Cp932ToUtf16(ArgStr(Args, 2)), this));
        case FnMessageBox: {
            if (n == 0 || (n == 1 && ArgStr(Args, 0).IsEmpty())) return AnsiString();
            const int kind = StrToIntDef(ArgStr(Args, 1), 0);
            const int style = kind == 2 ? QvMbYesNo : kind == 3 ? QvMbYesNoCancel : QvMbOk;
            return MessageBoxAnswer(QvMessageBox(ArgStr(Args, 0), kCaption, style, this));
        }
        case FnDocOpen: {
            if (n == 0) return AnsiString();
            TStringList paths;
            paths.SetText(ArgStr(Args, 0));
            for (int i = 1; i < n; ++i) paths.Add(ArgStr(Args, i));
            OpenDocuments(paths, this);
            return AnsiString();
        }
        case FnPrint:
            // The print command as the menu runs it: the right, a showing card window, the print dialog.
            FilePrintExecute();
            return AnsiString();
        case FnCardSave:
        case FnCardSave + 1:
        case FnCardSave + 2:
            return CardFunc(Id - FnCardSave + 1);
        case FnCardClose: {
            AnsiString answer = CardFunc(4);
            if (n > 0 && !ArgStr(Args, 0).IsEmpty()) QvFuncSeleFol(Macro, Args);
            return answer;
        }
        case FnSeleFol: return QvFuncSeleFol(Macro, Args);
        case FnGetPreFol: return QvFuncGetPreFol(Macro, Args);
        case FnGetUpFol: return QvFuncGetUpFol(Macro, Args);
        case FnGetRelFol: return QvFuncGetRelFol(Macro, Args);
        case FnGetFolList: {
            CDbFolder* folder = ScriptPathFolder(ArgStr(Args, 0));
            if (!folder) return AnsiString();
            if (folder->Children.Count() == 0) folder->UpdateChildren_b();
            AnsiString list;
            for (int i = 0; i < folder->Children.Count(); ++i) list += (i ? "\r\n" : "") + folder->Children.Get(i)->Name;
            return list;
        }
        case FnSetFolCond: {
            // Nothing is searched, refreshed or marked as changed: the next search of the folder uses it.
            CDbFolder* folder = ScriptPathFolder(ArgStr(Args, 0));
            if (!folder) return AnsiString();
            folder->Cond = ArgStr(Args, 1);
            if (folder->RuleFolder) folder->RuleFolder->Cond = folder->Cond;
            return AnsiString();
        }
        case FnReadCsv: {
            // The folder's import dialog with the file filled in; the records imported, "0" when cancelled.
            CDbFolder* folder = ScriptPathFolder(ArgStr(Args, 0));
            int count = 0;
            if (!folder || !folder->ReadCsv(count, ArgStr(Args, 1), nullptr)) return AnsiString();
            return CFormat("%d", count);
        }
        default:
            // The card window functions (getchecked, setchecked, getdroplist, setdroplist, setnoleftclick,
            // cardbutton) answer through the card window bound to the folder, by the function's name.
            return CardWindowFunc(Macro, FuncName, Args);
    }
}

CDbFolder* TFormMain::ScriptPathFolder(const AnsiString& Path) {
    CDbFolder* top = NodeFolder(TreeView1->Items()->GetFirstNode());
    return top ? top->GetTopFolder()->Path2Folder(Path) : nullptr;
}

TTreeNode* TFormMain::SelectFolder(TStringList* Names, bool select, bool expand) {
    if (!Names || Names->Count() == 0) return nullptr;
    TTreeNode* node = FindNodeByText(TreeView1->Items()->GetFirstNode(), Names->Strings(0));
    for (int i = 1; !node && i < TreeView1->topLevelItemCount(); ++i)
        node = FindNodeByText(static_cast<TTreeNode*>(TreeView1->topLevelItem(i)), Names->Strings(0));
    if (!node) return nullptr;
    for (int k = 1; k < Names->Count(); ++k) {
        if (!node->Expanded()) node->Expand(false);
        TTreeNode* child = nullptr;
        for (int i = 0; i < node->Count() && !child; ++i)
            if (node->Item(i)->Text() == Names->Strings(k)) child = node->Item(i);
        if (!child) {
            if (QvLog) QvLog->PrintErr("フォルダ %s が見つかりません。", Names->Strings(k).c_str());
            return nullptr;
        }
        node = child;
    }
    if (select) TreeView1->SetSelected(node);
    else if (expand && !node->Expanded()) node->Expand(false);
    return node;
}

void TFormMain::WMSeleFolder() {
    if (SeleFolPath.empty() || QApplication::activeModalWidget() || ProcessHolds > 0) return;
    TStringList names;
    CRuleFolder::Path2FolList(Utf16ToCp932(SeleFolPath), &names);
    SeleFolPath.clear();
    SelectFolder(&names);
}

AnsiString TFormMain::QvFuncSeleFol(CRuleMacro*, TStringList* Args) {
    if (ArgCount(Args) == 0) {
        SeleFolPath.clear();
        return AnsiString();
    }
    SeleFolPath = Cp932ToUtf16(ArgStr(Args, 0));
    PostMessage(WM_SELEFOLDER);
    return AnsiString();
}

AnsiString TFormMain::QvFuncGetPreFol(CRuleMacro*, TStringList*) {
    if (!FolHistory || FolHistoryPos - 1 < 0 || FolHistoryPos - 1 >= FolHistory->Count()) return AnsiString();
    TStringList names;
    FolderPaths::TabNames(FolHistory->Strings(FolHistoryPos - 1), names);
    return FolderPaths::ScriptPath(names);
}

AnsiString TFormMain::QvFuncGetUpFol(CRuleMacro*, TStringList*) {
    TTreeNode* node = TreeView1->Selected();
    if (!node || !node->Parent()) return AnsiString();
    TStringList names;
    FolderPaths::NodeNames(node->Parent(), names);
    return FolderPaths::ScriptPath(names);
}

AnsiString TFormMain::QvFuncGetRelFol(CRuleMacro*, TStringList* Args) {
    TStringList names;
    FolderPaths::NodeNames(TreeView1->Selected(), names);
    if (ArgCount(Args) > 0) FolderPaths::WalkRelative(names, ArgStr(Args, 0));
    return FolderPaths::ScriptPath(names);
}
