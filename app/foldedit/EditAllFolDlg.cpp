// The folder editing window: wiring of the two frames, the questions before a switch and before closing,
// the updated folder and the window memory.
#include "app/foldedit/EditAllFolDlg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/tree/RuleTreeFrame.h"
#include "editors/folders/FolCreateDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "vcl/Clipboard.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/Splitter.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"

namespace {

constexpr int NothingStored = -321;
constexpr int AnswerNo = 7;

// The window memory of the process: the last window's place, size, tree width and tab.
struct TWindowMemory {
    int Left = 0, Top = NothingStored, Width = 0, Height = 0, TreeWidth = 0, Tab = 0;
};
TWindowMemory& Memory() {
    static TWindowMemory memory;
    return memory;
}

CRuleFolder* NodeDef(const TTreeNode* node) { return node ? static_cast<CRuleFolder*>(node->Data) : nullptr; }

// Whether node is shown in its tree (every node above it expanded): nodes dropped while a node collapses are
// no folders that went.
bool NodeShown(const TTreeNode* node) {
    for (const TTreeNode* p = node->Parent(); p; p = p->Parent())
        if (!p->Expanded()) return false;
    return true;
}

int TabIndex(const TPageControl* pages) {
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->Pages(i) == pages->ActivePage()) return i;
    return 0;
}

}  // namespace

TEditAllFolDlg::TEditAllFolDlg(QWidget* owner) : TForm(owner) {
    SetCaption("フォルダ編集");
    setMinimumSize(600, 300);
    resize(900, 560);
    setSizeGripEnabled(true);
    WatchChildLayout(this);

    TreeFrame = new TRuleTreeFrame(this);
    EditFrame = new TFolEditFrame(this);
    Actions = new TActionList;
    ActClose = Actions->Add("ActClose", "閉じる", "閉じる|ウィンドウを閉じます");
    ActClose->OnExecute = [this](TObject*) { Close(); };

    // The tool bar: 閉じる | 上へ | 更新 | 作成 | 切り取り コピー 貼り付け | 削除 | 検索しないで更新.
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->AddButton(ActClose);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(TreeFrame->FolUp);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(EditFrame->ActUpdate);
    EditFrame->ActUpdate->QtAction()->setShortcutContext(Qt::WindowShortcut);
    ToolBar1->AddSeparator();
    CreateButton = new QToolButton(ToolBar1);
    CreateButton->setText(ToQString(AnsiString("作成")));
    CreateButton->setToolTip(ToQString(AnsiString("作成")));
    CreateButton->setStatusTip(ToQString(AnsiString("フォルダを作成します")));
    CreateButton->setPopupMode(QToolButton::InstantPopup);
    auto* createMenu = new QMenu(CreateButton);
    for (TAction* a : TreeFrame->FileCreate) createMenu->addAction(a->QtAction());
    CreateButton->setMenu(createMenu);
    ToolBar1->addWidget(CreateButton);
    ToolBar1->AddSeparator();
    for (TAction* a : {TreeFrame->FolCut, TreeFrame->FolCopy, TreeFrame->FolPaste}) ToolBar1->AddButton(a);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(TreeFrame->FolDelete);
    ToolBar1->AddSeparator();
    NoSearchBox = new TCheckBox(ToolBar1);
    NoSearchBox->SetCaption("検索しないで更新");
    ToolBar1->addWidget(NoSearchBox);
    ToolBar1->SetHeight(ToolBar1->sizeHint().height());

    TreeFrame->SetAlign(alLeft);
    TreeFrame->SetWidth(240);
    Splitter1 = new TSplitter(this);
    Splitter1->SetAlign(alLeft);
    Splitter1->MinSize = 60;
    EditFrame->SetAlign(alClient);
    Actions->BindShortCuts(this);

    // 1. The tree frame's コピー, 切り取り and 削除 run its own handlers first.
    TreeFrame->FolCopy->OnExecute = [this](TObject* s) {
        TreeFrame->FolCopyExecute(s);
        EditFrame->SetRuleFolderCopy(TreeFrame->GetRuleFolderCopy());
        Clipboard()->SetAsText(TreeFrame->GetRuleFolderCopy() ? TreeFrame->GetRuleFolderCopyPath() : AnsiString());
    };
    TreeFrame->FolCut->OnExecute = [this](TObject* s) {
        TreeFrame->FolCutExecute(s);
        EditFrame->SetRuleFolderCopy(TreeFrame->GetRuleFolderCopy());
    };
    TreeFrame->FolDelete->OnExecute = [this](TObject* s) { TreeFrame->FolDeleteExecute(s); };
    // 2. Changes of the tree, and names edited in place.
    TreeFrame->TreeView1->SetReadOnly(false);
    TreeFrame->SetOnUpdate([this](CRuleFolder* folder) { Updated.Record(folder); });
    TreeFrame->SetOnEdited([this](TObject*, TTreeNode* node, AnsiString& text) {
        if (NodeDef(node) && NodeDef(node) == EditFrame->ShownFolder()) EditFrame->EditName->SetText(text);
    });
    // 3. The edit frame saves into the shown folder.
    EditFrame->SetMode(1);
    EditFrame->SetOnUpdate([this](CRuleFolder* folder) {
        if (QWidget* focused = focusWidget()) focused->clearFocus();
        TreeFrame->RuleFolderChange(folder);
        Updated.Record(folder);
        // A save may rename the shown folder (the name box, a name made unique among its siblings): the
        // caption follows.
        if (folder == EditFrame->ShownFolder()) ShowCaption();
    });
    // 4.
    BaseCaption = Caption();
    NoSearchBox->SetChecked(NoSearchRefresh);
    NoSearchBox->OnClick = [this](TObject*) { NoSearchRefresh = NoSearchBox->Checked(); };
    AttachTreeCallbacks(true);
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { FormHide(); };
    OnCloseQuery = [this](TObject*, bool& canClose) { CloseQuery(canClose); };
    OnClose = [this](TObject*, TCloseAction&) { TreeFrame->SetOnDeletion(nullptr); };
    // 5. The place of the last window.
    const TWindowMemory& m = Memory();
    if (m.Top != NothingStored) {
        setGeometry(m.Left, m.Top, std::max(m.Width, 600), std::max(m.Height, 300));
        TreeFrame->SetWidth(m.TreeWidth);
        if (m.Tab >= 0 && m.Tab < EditFrame->Pages->PageCount()) EditFrame->Pages->SetActivePage(EditFrame->Pages->Pages(m.Tab));
    } else {
        CentreOverOwner();
    }
}

TEditAllFolDlg::~TEditAllFolDlg() {
    TWindowMemory& m = Memory();
    m.Left = geometry().left();
    m.Top = geometry().top();
    m.Width = width();
    m.Height = height();
    m.TreeWidth = TreeFrame->width();
    m.Tab = TabIndex(EditFrame->Pages);
    TreeFrame->SetOnDeletion(nullptr);
    TreeFrame->SetOnChanging(nullptr);
    TreeFrame->SetOnChange(nullptr);
    TreeFrame->SetOnUpdate(nullptr);
    FormHide();
    delete Actions;
}

void TEditAllFolDlg::AttachTreeCallbacks(bool on) {
    if (!on) {
        TreeFrame->SetOnChanging(nullptr);
        TreeFrame->SetOnChange(nullptr);
        TreeFrame->SetOnDeletion(nullptr);
        return;
    }
    TreeFrame->SetOnChanging([this](TObject*, TTreeNode* node, bool& allow) { TreeChanging(node, allow); });
    TreeFrame->SetOnChange([this](TObject*, TTreeNode* node) { TreeChange(node); });
    TreeFrame->SetOnDeletion([this](TObject*, TTreeNode* node) { TreeDeletion(node); });
}

void TEditAllFolDlg::SetTreeView(TTreeView* view) {
    AttachTreeCallbacks(false);
    TreeFrame->SetTreeView(view);
    EditFrame->SetIconList(view->Images());
    AttachTreeCallbacks(true);
}

void TEditAllFolDlg::SetRuleFolder(CRuleFolder* folder) {
    AttachTreeCallbacks(false);
    TreeFrame->SetRuleFolder(folder);
    TreeFrame->SetEditEnabled();
    CreateButton->setEnabled(TreeFrame->FileCreate[0]->Enabled());
    ShowFolder(folder);
    AttachTreeCallbacks(true);
}

void TEditAllFolDlg::ShowFolder(CRuleFolder* folder) {
    // The tab in front stays in front where the new folder has it (the page control rebuilds its tabs
    // when their set changes).
    TTabSheet* page = EditFrame->Pages->ActivePage();
    EditFrame->SetItems(folder, -1);
    if (page && page->TabVisible()) EditFrame->Pages->SetActivePage(page);
    ShowCaption();
}

void TEditAllFolDlg::ShowCaption() {
    CRuleFolder* folder = EditFrame->ShownFolder();
    SetCaption(folder ? BaseCaption + " - " + folder->GetFullName() : BaseCaption);
}

TEditAllFolDlg::TAskAnswer TEditAllFolDlg::AskBeforeSave(const char* question) {
    if (!Ask) return AskSave;
    bool check = false;
    const int answer = QvMessageBox3(Cp932ToUtf16(question), Cp932ToUtf16("更新の確認"), QvMbYesNoCancel,
                                     Cp932ToUtf16("次はこのメッセージを表示しない"), check, this);
    // Only Yes can switch the question off; No and Cancel ask again next time.
    Ask = answer == IDYES ? !check : true;
    if (answer == IDYES) return AskSave;
    return answer == AnswerNo ? AskSkip : AskStay;
}

void TEditAllFolDlg::TreeChanging(TTreeNode*, bool& allow) {
    if (!EditFrame->UpdateEnabled()) return;
    const TAskAnswer answer = AskBeforeSave("フォルダを更新して別のフォルダに切替えます。よろしいですか？");
    if (answer != AskSave) {
        allow = answer == AskSkip;
    } else {
        EditFrame->ActUpdateExecute();
        // A save refused (a text Shift_JIS cannot hold, a value out of its range) keeps the folder and its
        // changes on screen.
        if (EditFrame->UpdateEnabled()) allow = false;
    }
    if (!allow) KeepShownSelected();
}

void TEditAllFolDlg::KeepShownSelected() {
    // The click that asked goes on selecting its row after the question: once it is done, the tree is put
    // back on the folder the frame still shows.
    QTimer::singleShot(0, this, [this] {
        CRuleFolder* shown = EditFrame->ShownFolder();
        if (!shown) return;
        AttachTreeCallbacks(false);
        TreeFrame->SetRuleFolder(shown);
        AttachTreeCallbacks(true);
    });
}

void TEditAllFolDlg::TreeChange(TTreeNode* node) {
    CreateButton->setEnabled(TreeFrame->FileCreate[0]->Enabled());
    if (CRuleFolder* folder = NodeDef(node)) ShowFolder(folder);
}

void TEditAllFolDlg::TreeDeletion(TTreeNode* node) {
    // Collapsing a node drops its children's nodes; their folders stay.
    if (!NodeShown(node)) return;
    CRuleFolder* folder = NodeDef(node);
    EditFrame->CancelEdit(folder);
    if (EditFrame->ShownFolder() == nullptr) SetCaption(BaseCaption);
    Updated.Deleted(folder, node->Parent() ? NodeDef(node->Parent()) : nullptr);
}

void TEditAllFolDlg::CloseQuery(bool& canClose) {
    if (!EditFrame->UpdateEnabled()) return;
    const TAskAnswer answer = AskBeforeSave("フォルダを更新してウィンドウを閉じます。よろしいですか？");
    if (answer != AskSave) {
        canClose = answer == AskSkip;
        return;
    }
    if (EditFrame->EditName->Text().IsEmpty()) {
        QvMessageBox(AnsiString("フォルダ名がありません。"), AnsiString("注意"), QvMbOk, this);
        canClose = false;
        return;
    }
    EditFrame->ActUpdateExecute();
    if (EditFrame->UpdateEnabled()) canClose = false;
}

void TEditAllFolDlg::FormShow() {
    EditFrame->ActUpdate->SetEnabled(false);
    // The reference grid stays usable above this modal window: it becomes its child window while shown.
    Kept.Take(this, KeepAbove);
}

void TEditAllFolDlg::FormHide() { Kept.Release(); }
