// Moving between folders without clicking them: the history of shown folders with back and forward, the
// step up to the parent, the keys Backspace and Delete that navigate and delete outside edit boxes (Delete
// only in the list), and the refresh that folder scripts ask for ("research").
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "app/main/MainForm.h"
#include "app/tree/EventTap.h"
#include "app/tree/FolderPaths.h"
#include "folders/binding/ScriptHooks.h"
#include "rtl/CodePage.h"
#include "vcl/InplaceEdit.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

namespace {
// The most entries the history keeps; the oldest goes first.
constexpr int kHistoryMax = 64;
constexpr const char* kBackKey = "Backspace";
constexpr const char* kDeleteKey = "Del";
}  // namespace

void TFormMain::BindFolderNavigation() {
    FolBack->OnExecute = [this](TObject*) { FolBackExecute(); };
    FolForward->OnExecute = [this](TObject*) { FolForwardExecute(); };
    FolUpward->OnExecute = [this](TObject*) { FolUpwardExecute(); };
    FolBack->SetEnabled(false);
    FolForward->SetEnabled(false);
    // Keys reach FormShortCut before any shortcut of the window is matched.
    auto* keys = new CEventTap(this, [this](QObject*, QEvent* event) {
        if (event->type() == QEvent::ShortcutOverride) {
            // A one-line edit box: an edit control, or the grids' cell editor.
            QWidget* focus = QApplication::focusWidget();
            const bool edit = dynamic_cast<QLineEdit*>(focus) || dynamic_cast<TInplaceEdit*>(focus);
            if (FormShortCut(static_cast<QKeyEvent*>(event)->key(), edit, QApplication::activeWindow() == this))
                event->accept();
        }
        return false;
    });
    keys->Watch(qApp);
    // A script's refresh runs once the script and every modal window over the main window have ended: the
    // tree it rebuilds may hold the folder the script runs for.
    QPointer<TFormMain> self(this);
    ScriptHooks().Research = [self](CRuleMacro*) {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self) self->RefreshAllView2(nullptr);
        }, Qt::QueuedConnection);
    };
}

void TFormMain::AddFolHistory(TTreeNode* Node) {
    if (!FolHistory || !Node) return;
    while (FolHistory->Count() > FolHistoryPos + 1 && FolHistory->Count() > 0)
        FolHistory->Delete(FolHistory->Count() - 1);
    if (FolHistory->Count() >= kHistoryMax) FolHistory->Delete(0);
    FolHistory->Add(Utf16ToCp932(GetTreeNodePath(Node)));
    FolHistoryPos = FolHistory->Count() - 1;
    FolBack->SetEnabled(FolHistoryPos >= 1);
    FolForward->SetEnabled(FolHistoryPos + 1 < FolHistory->Count());
}

namespace {
// Selects the history entry at index with the history detached, so that the selection is not recorded.
void SelectEntry(TFormMain* w, int index) {
    std::unique_ptr<TStringList> history = std::move(w->FolHistory);
    TStringList names;
    FolderPaths::TabNames(history->Strings(index), names);
    w->SelectFolder(&names);
    w->FolHistory = std::move(history);
}
}  // namespace

void TFormMain::FolBackExecute() {
    if (!FolHistory || FolHistoryPos <= 0) return;
    --FolHistoryPos;
    if (FolHistoryPos < FolHistory->Count()) SelectEntry(this, FolHistoryPos);
    FolBack->SetEnabled(FolHistoryPos > 0 && FolHistoryPos < FolHistory->Count() + 1);
    FolForward->SetEnabled(FolHistoryPos >= 0 && FolHistoryPos + 1 < FolHistory->Count());
}

void TFormMain::FolForwardExecute() {
    if (!FolHistory || FolHistoryPos < 0 || FolHistoryPos + 1 >= FolHistory->Count()) return;
    ++FolHistoryPos;
    SelectEntry(this, FolHistoryPos);
    FolBack->SetEnabled(FolHistoryPos > 0 && FolHistoryPos < FolHistory->Count() + 1);
    FolForward->SetEnabled(FolHistoryPos >= 0 && FolHistoryPos + 1 < FolHistory->Count());
}

void TFormMain::FolUpwardExecute() {
    TTreeNode* node = TreeView1->Selected();
    if (node && node->Parent()) TreeView1->SetSelected(node->Parent());
}

bool TFormMain::FormShortCut(int Key, bool EditFocused, bool Active) {
    const bool editKey = Key == Qt::Key_Backspace || Key == Qt::Key_Delete;
    const bool keys = Active && editKey && !EditFocused;
    // Delete deletes records only from the list that has the focus; elsewhere (the folder tree above all)
    // the key belongs to the focused control.
    QWidget* focus = QApplication::focusWidget();
    const bool list = keys && focus && (focus == StringGridEx1 || StringGridEx1->isAncestorOf(focus));
    if (OpeDelete->ShortCut().IsEmpty() == list) OpeDelete->SetShortCut(list ? kDeleteKey : "");
    // Backspace stays the key of 戻る, as the menus show it; in an edit box the box takes it.
    if (FolBack->ShortCut().IsEmpty()) FolBack->SetShortCut(kBackKey);
    return Key == Qt::Key_Backspace && EditFocused;
}

void TFormMain::RefreshAllView2(TObject* Sender) {
    // A modal window (a worker's progress dialog among them) is still up: the refresh waits for its end.
    if (QApplication::activeModalWidget()) {
        QPointer<TFormMain> self(this);
        QTimer::singleShot(50, this, [self, Sender] {
            if (self) self->RefreshAllView2(Sender);
        });
        return;
    }
    // A card window that is showing closes first; its closing runs the refresh.
    if (QueueCardFunc && QueueCardFunc(5)) {
        PendingRefresh = [this](TObject* s) { RefreshAllView2(s); };
        PendingRefreshArg = Sender;
        return;
    }
    RefreshTreeView(nullptr);
    PendingRefresh = nullptr;
}
