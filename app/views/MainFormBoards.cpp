// The main window's side of the board windows: "ボード表示(&B)" opens the board of a folder (a second open
// raises it), BoardForms keeps the open ones by the folder's full name, and a board that closes hands the
// layout lines it saved to the root's change count.
#include "app/frame/QvBoardForm.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/TreeNodeData.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

void TFormMain::OpeMultiFormExecute(TObject*) {
    // The selected folder of the tree, else the folder a pop-up was opened on.
    if (CDbFolder* selected = NodeFolder(TreeView1->Selected())) PopupFolder = selected;
    CDbFolder* folder = PopupFolder;
    if (!folder) return;
    const AnsiString name = folder->GetFullName();
    const int open = BoardForms->IndexOf(name);
    if (open >= 0) {
        auto* board = static_cast<TQvBoardForm*>(BoardForms->Objects(open));
        board->raise();
        board->activateWindow();
        return;
    }
    CDbFolder* resolved = folder->GetDbFolder();
    if (!resolved || resolved == GetTopFolder(this)) return;
    auto* caps = reinterpret_cast<CCapInfoList*>(StringGridEx1->Tag);
    if (caps) caps->ListKind = CurTab == 0 ? CCapInfoList::KindDisplay : CCapInfoList::KindSummary;
    auto* board = new TQvBoardForm(this);
    board->MainTopFolder = [this] { return GetTopFolder(this); };
    board->SetItems(resolved, StringGridEx1, caps, nullptr);
    board->SetOnClose2([this](TObject* s) { MultiFormClose(s); });
    board->Show();
    BoardForms->AddObject(name, board);
}

void TFormMain::MultiFormClose(TObject* Sender) {
    auto* board = dynamic_cast<TQvBoardForm*>(Sender);
    for (int i = BoardForms->Count() - 1; i >= 0; --i)
        if (BoardForms->Objects(i) == board) BoardForms->Delete(i);
    if (!board || board->GetSaveCount() <= 0 || !TopFolder) return;
    TopFolder->ModCountPlus(board->GetSaveCount());
    UpdateFileSaveFol();
    if (FileSaveFol->Enabled()) TopFolder->WriteCurrent();
}
