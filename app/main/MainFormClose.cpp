// The main window's ways out: closing with the save question, the change of user, and the settings
// written at exit.
#include <QApplication>
#include <QPointer>

#include <vector>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/frame/QvBoardForm.h"
#include "app/frame/QvFloatForm.h"
#include "app/import/ReadCsvDlg.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "rtl/IniFile.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/Application.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void TFormMain::UpdateFileSaveFol() {
    FileSaveFol->SetEnabled(TopFolder && QvUserCheckAccess(TopFolder, 64) && TopFolder->GetModCount() > 0);
}

int TFormMain::SaveFolInfo(int buttons) {
    if (!TopFolder || !QvUserCheckAccess(TopFolder, 64)) return mrYes;
    int answer = mrYes;
    int changes = TopFolder->GetModCount();
    if (changes > 0) {
        answer = QvMessageBox(AnsiString("フォルダに変更があります。保存しますか？"), AnsiString("保存の確認"), buttons,
                              this);
        if (answer == mrYes && TopFolder->WriteToFile()) {
            TopFolder->ModCountPlus(-changes);
        } else if (answer == mrYes && TopFolder->ReloadAsked()) {
            // The other copy's tree replaces this one's: read the tree file anew.
            ClearMain();
            DeleteTopFolder();
            InitTopFolder(true);
        }
    }
    UpdateFileSaveFol();
    return answer;
}

bool TFormMain::CheckClose() {
    if (CloseCheckDepth > 0) return false;
    ++CloseCheckDepth;
    for (int i = BoardForms->Count() - 1; i >= 0; --i) {
        if (i >= BoardForms->Count()) continue;
        if (auto* form = static_cast<TForm*>(BoardForms->Objects(i))) {
            form->Close();
            Application->ProcessMessages();
        }
    }
    bool ok = false;
    if (BoardForms->Count() == 0) {
        // After a refused login nobody may save, and a batch run has nobody to ask: the definitions stay as
        // the tree file has them.
        ok = LoginRefused || CommandMode || SaveFolInfo(QvMbYesNoCancel) != mrCancel;
    }
    --CloseCheckDepth;
    return ok;
}

void TFormMain::FormCloseQuery(bool& canClose) {
    canClose = CheckClose();
    if (!canClose) return;
    if (TopFolder && QvUserValid()) {
        QvLog->Logout();
        QvUser->Logout();
    }
    WriteIni();
}

void TFormMain::FormDestroy() {
    destroyed_ = true;
    ClearMain();
    DeleteTopFolder();
}

void TFormMain::FileExitExecute() {
    if (!QvUserValid()) {
        Close();
        return;
    }
    // Change of user: the boards and the floating views show the rows of the user who leaves, which the
    // next one may not be allowed to read; they close first (a board's saved layout counts in the question
    // below). Then the definitions are saved or let go, and read afresh for the next user.
    CloseViewWindows();
    SaveFolInfo(QvMbYesNo);
    QvLog->Logout();
    // The tree's nodes show the root's run-time folders: they go before the root does.
    ClearMain();
    DeleteTopFolder();
    InitTopFolder(false);
    QvUser->Logout();
    // Logged out, the window lists nothing: its title names no folder, the commands on listed rows are
    // off, and the folders visited are no way back for whoever logs in next.
    SetCaption(BaseCaption);
    if (FolHistory) FolHistory->Clear();
    FolHistoryPos = -1;
    // Nor is the file the last user imported.
    ReadCsvDlgFileName = AnsiString();
    FolBack->SetEnabled(false);
    FolForward->SetEnabled(false);
    SetOpeEnabled();
    QvLog->SetRuleFolder(TopFolder);
    if (QvUser->Login() == 1) {
        LoginRefused = false;
        StartTalvenor();
        return;
    }
    LoginRefused = true;
    Close();
}

void TFormMain::CloseViewWindows() {
    std::vector<QPointer<TForm>> windows;
    for (int i = 0; BoardForms && i < BoardForms->Count(); ++i)
        if (auto* board = static_cast<TQvBoardForm*>(BoardForms->Objects(i))) windows.emplace_back(board);
    for (QObject* child : TabControl1->children())
        if (auto* view = dynamic_cast<TQvFloatForm*>(child)) windows.emplace_back(view);
    // A board that is refreshing takes the first close as the order to stop; the second closes it.
    for (const QPointer<TForm>& window : windows)
        for (int i = 0; i < 2 && window && window->isVisible(); ++i) window->Close();
}

void TFormMain::FileSaveFolExecute() { SaveFolInfo(QvMbYesNo); }
