// The main window's start-up: the form's creation with the splash, reading the folder tree file, the
// settings and the login, and entering and leaving the working state.
#include <QMetaObject>
#include <QPointer>

#include "app/batch/BatchGuard.h"
#include "app/boxes/QvMessageBox.h"
#include "app/log/AboutBox.h"
#include "app/log/LogForm.h"
#include "app/main/FolderImages.h"
#include "app/main/MainForm.h"
#include "app/main/StartupFiles.h"
#include "app/main/TreeFileChangedBox.h"
#include "app/main/TreeFileReport.h"
#include "app/main/UserHooks.h"
#include "app/tree/TreeNodeData.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/Tv1NodeList.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "rtl/IniFile.h"
#include "rtl/Tick.h"
#include "users/PasswordInput.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/Application.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/Splitter.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

namespace {
constexpr int kMaxUserIcons = 500;
}

void TFormMain::FormCreate() {
    // 10. In batch mode never on the screen, without a splash; otherwise the about box shows while the tree
    // loads.
    if (CommandMode) {
        setAttribute(Qt::WA_DontShowOnScreen, true);
        showMinimized();
    } else if (!st_abox) {
        st_abox = new TAboutBox(nullptr);
        st_abox->OKButton->Hide();
        st_abox->Show();
        Application->ProcessMessages();
        st_abox_tc1 = TickCount32();
    }
    // 11. The grid fills its tab.
    FormShow_a();
}

void TFormMain::FormShow_a() {
    // 12.
    StatusBar1->SetPanelText(0, "----");
    ReadUserIcon(ImageList1.get());
    if (!FileLog->Visible()) FileLog->SetVisible(HasDebugSwitch(Args));
    DeleteTopFolder();
    TabControl1->SetTabIndex(CurTab);
    StringGridEx1->raise();
    TreeView2->Hide();
    Splitter3->Hide();
    TreeView2->SetHeight(0);
    Splitter3->SetHeight(4);
    TreeView2->Show();
    Splitter3->Show();
    StringGridEx1->SetFixedCenter(true);
    // 13. The tree file, the end of the splash, and the rest of the start-up from the message loop.
    InitTopFolder(false);
    BaseCaption = Caption();
    PostMessage(WM_SHOWED);
}

void TFormMain::Dispatch(int message) {
    if (message == WM_SHOWED) WMShowed();
    else if (message == WM_CARDCLOSED) WMCardClosed();
    else if (message == WM_SELEFOLDER) WMSeleFolder();
}

void TFormMain::PostMessage(int message) {
    QPointer<TFormMain> self(this);
    QMetaObject::invokeMethod(this, [self, message] {
        if (self) self->Dispatch(message);
    }, Qt::QueuedConnection);
}

void TFormMain::WMShowed() {
    // 14. Settings, and what the tree file's reading has to say: in a box, or without a window on
    // standard error, where the start-up cannot go on.
    ReadIni();
    if (!TreeFileProblem.IsEmpty()) {
        const AnsiString problem = TreeFileProblem;
        TreeFileProblem = AnsiString();
        if (CommandMode) {
            BatchLine(problem);
            ExitCode = 1;
            LoginRefused = true;
            Close();
            return;
        }
        QvMessageBox(problem, "注意", 0, this);
    }
    // 15. Login: refused or cancelled closes the window. In batch the command line's user logs in; without
    // -p the password is read from standard input, so that it need not stand in the command line.
    AnsiString password = Command.CmdPassword;
    if (CommandMode && !Command.CmdUser.IsEmpty() && !Command.HasPassword) ReadPasswordLine(stdin, password);
    QvUser->SetCommandMode(CommandMode, Command.CmdUser, password);
    Command.CmdPassword = AnsiString();
    // The log knows the tree (and its table's name from the settings), so that refusals are logged.
    QvLog->SetRuleFolder(TopFolder);
    const int linesBefore = BatchLines();
    int login = QvUser->Login();
    if (login < 0) {
        LoginRefused = true;
        if (CommandMode) {
            // Without -u the run could not have logged in: say what it needs.
            BatchLine(Command.CmdUser.IsEmpty()
                          ? AnsiString("ログインできません。このフォルダツリーはユーザ管理されています。-u でユーザ名を、"
                                       "-p か標準入力でパスワードを指定してください。")
                          : AnsiString("ログインできません。"));
            ExitCode = 2;
        }
        Close();
        return;
    }
    // The user database is there but its user management could not start (said by the users layer): a
    // batch run does not go on without the rights it would have had, and changes nothing.
    if (CommandMode && login == 0 && QvUser->StartRefused()) {
        if (BatchLines() == linesBefore) BatchLine("ユーザ管理を始められません。");
        LoginRefused = true;
        ExitCode = 1;
        Close();
        return;
    }
    LoginRefused = false;
    // 16. Working state; 17. the command sets of the command line.
    StartTalvenor();
    RunCommandSets();
}

void TFormMain::InitTopFolder(bool fillTree) {
    // 1. The root from the folder tree file.
    if (!TopFolder) {
        TopFolder = new CTopRuleFolder();
        TopFolder->SetIniFileName(BaseIniName, BaseIniName);
        // A file that cannot be read leaves the root without children; the start-up goes on and says so.
        const bool read = TopFolder->ReadFromFile();
        TreeFileProblem = TreeFileReport(*TopFolder, read, ChangeFileExt(BaseIniName, ".fld"));
        TopFolder->OnChange = [this](CRuleFolder* folder) { RuleFolderChange(folder); };
        // Another copy's save of the tree file is not written over unasked (nobody to ask in batch mode).
        TopFolder->OnFileChanged = [this](AnsiString& other) {
            if (CommandMode) return CTopRuleFolder::FileChangedChoice::KeepTheirs;
            return AskTreeFileChanged(this, TopFolder->WriteFileName, other);
        };
        TopFolder->SetTreeView(TreeView1);
        QvUser->SetTopRule(TopFolder);
    }
    // 2.
    ClearMain();
    PopupTreeNode = nullptr;
    SortKeyClear();
    // 3. The splash stays its minimum time (a tick count that wrapped ends the wait), handling messages
    // without spinning.
    if (st_abox) {
        const uint32_t now = TickCount32();
        if (now >= st_abox_tc1 && now - st_abox_tc1 <= SplashMinimumMs)
            Application->ProcessMessagesFor(SplashMinimumMs - (now - st_abox_tc1) + 1);
        delete st_abox;
        st_abox = nullptr;
    }
    if (!fillTree) return;
    // 5. Who works on which tree file.
    AnsiString treeFile = ChangeFileExt(ExtractFileName(BaseIniName), ".fld");
    if (QvUserValid())
        StatusBar1->SetPanelText(0, "ユーザ：" + QvUser->SearchUserName(QvUser->GetUserId()) + "  " + treeFile);
    else StatusBar1->SetPanelText(0, treeFile);
    // 6.
    QvLog->SetRuleFolder(TopFolder);
    // 7. The root's run-time node makes its children; the root and the first level the user may see.
    CDbFolder* top = TopFolder->GetDbFolder();
    top->UpdateChildren();
    TTreeNodes* nodes = TreeView1->Items();
    TTreeNode* root = nullptr;
    {
        // A tree that has the keyboard focus makes the first node added its current one. The nodes are made
        // with the change handler parked and leave no current node, so that selecting the root below is
        // always a change the window handles (its listing, the commands enabled for the user now logged in).
        const TTVChangedEvent change = TreeView1->OnChange;
        TreeView1->OnChange = nullptr;
        nodes->BeginUpdate();
        nodes->Clear();
        root = nodes->AddObject(nullptr, TopFolder->Name, top);
        root->SetImageIndex(top->GetImageIndex(false));
        root->SetSelectedIndex(top->GetImageIndex(true));
        for (int i = 0; i < top->Children.Count(); ++i) AddFolderNode(nodes, root, top->Children.Get(i));
        root->Expand(false);
        TreeView1->SetSelected(nullptr);
        nodes->EndUpdate();
        TreeView1->OnChange = change;
    }
    TreeView1->SetSelected(root);
    SyncTreeView(TreeView1, TreeView2);
}

void TFormMain::DeleteTopFolder() {
    // A copied folder belongs to the tree (and the user) it came from.
    CopyFolder.reset();
    if (!TopFolder) return;
    QvLog->SetRuleFolder(nullptr);
    QvUser->SetTopRule(nullptr);
    delete TopFolder;
    TopFolder = nullptr;
}

void TFormMain::RuleFolderChange(CRuleFolder* folder) {
    UpdateFileSaveFol();
    if (FileSaveFol->Enabled()) TopFolder->WriteCurrent();
    // The parent's node shows the folder; a chain of enumerations is rebuilt from its top.
    CRuleFolder* parent = folder ? folder->Parent : nullptr;
    while (parent && parent->Type == CRuleFolder::TypeEnum && parent->Parent &&
           parent->Parent->Type == CRuleFolder::TypeEnum)
        parent = parent->Parent;
    if (TTreeNode* node = FindRuleNode(parent, TreeView1->Items()->GetFirstNode());
        node && NodeFolder(node) && node->Parent()) {
        HirRefreshTV(node->Parent(), folder);
        return;
    }
    RefreshTreeView(nullptr);
    TTreeNode* root = TreeView1->Items()->GetFirstNode();
    if (root && root->HasChildren() && !root->Expanded()) root->Expand(false);
}

void TFormMain::StartTalvenor() {
    InitTopFolder(true);
    CurTab = 0;
    TabControl1->SetTabIndex(0);
    BringWorkGridToFront();
    StringGridEx1->SetFixedCenter(true);
    if (!CommandMode && isVisible()) TreeView1->setFocus();
    QvLog->Login();
    UpdateFileSaveFol();
}

void TFormMain::CloseTalvenor() {
    // The result, the listed nodes and the tree refer to run-time folders of the root: they go first.
    ClearMain();
    DeleteTopFolder();
}

void TFormMain::ClearMain() {
    ClearSearchState();
    for (int i = 0; i < StatusBar1->PanelCount(); ++i) StatusBar1->SetPanelText(i, AnsiString());
    if (StringGridEx1->isVisible()) {
        StringGridEx1->SetRowCount(StringGridEx1->FixedRows() + 1);
        for (int r = 0; r < StringGridEx1->RowCount(); ++r)
            for (int c = 0; c < StringGridEx1->ColCount(); ++c) StringGridEx1->SetCells(c, r, AnsiString());
    }
    ResultList->ClearItems();
    SumRowList->ClearItems();
    // The run-time folders may be gone with the definitions: the nodes let go of them first.
    ForgetNodeData(TreeView1);
    Tv1NodeList->reset();
    PluralFol = nullptr;
    PluralFolList.reset();
    PreFolder = nullptr;
    {
        // The nodes go without a selection change: no folder is selected while the tree empties.
        CTreeHandlerPark parked(TreeView1, TreeView2, TreeBusy);
        TreeView1->Items()->Clear();
    }
    SyncTreeView(TreeView1, TreeView2);
    SortKeyClear();
}

void TFormMain::SortKeyClear() {
    if (StatusBar1->PanelCount() > 2) StatusBar1->SetPanelText(2, AnsiString());
    // The keys are borrowed descriptors: only the lists are emptied.
    if (SortCaps) SortCaps->Clear();
    if (SumSortCaps) SumSortCaps->Clear();
}

void TFormMain::ReadUserIcon(TImageList* images) {
    const AnsiString dirs[] = {GetCurrentDir(), ExtractFileDir(ExpandFileName(ProgramPath))};
    int loaded = 0;
    for (const AnsiString& dir : dirs) {
        for (int n = 0; n < kMaxUserIcons && loaded < kMaxUserIcons; ++n) {
            if (images->AddIconFile(CFormat("%s/Icons/%02d.ico", dir.c_str(), n)) < 0) break;
            ++loaded;
        }
        // The program's directory is searched only when the working directory had none.
        if (loaded > 0) break;
    }
}

