// The condition diagram of the main window: the diagram below the result views, shown and hidden by
// "検索条件図", and its commands (edit the selected comparison, add one by AND or OR, delete the selected
// ones, invert or copy the whole condition). Every change searches the selected folder again with the
// diagram's condition; a plain search shows the listed folders' condition in the diagram.
#include "app/main/MainForm.h"
#include "editors/conditions/CondDlg.h"
#include "editors/diagram/FlowBox.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "app/tree/TreeNodeData.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/Splitter.h"
#include "vcl/controls/TreeView.h"

namespace {
// The diagram's height when it first shows, and the least it keeps.
constexpr int kFlowHeight = 80;
constexpr int kFlowMinHeight = 40;
}  // namespace

void TFormMain::BuildFlowBox() {
    FlowBox = new TFlowBox(this);
    FlowBox->Name = "ScrollBox1FB";
    FlowBox->SetAlign(alBottom);
    FlowBox->SetHeight(kFlowHeight);
    FlowBox->setMinimumHeight(kFlowMinHeight);
    FlowBox->PopupMenu = PopupMenu3.get();
    FlowBox->OnChange = [this](TObject*) { FlowBoxChange(); };
    FlowBox->OnDblClick = [this](TObject* s) { FloxBox1DblClick(s); };
    Splitter2 = new TSplitter(this);
    Splitter2->SetHeight(3);
    Splitter2->SetAlign(alBottom);
    // Hidden until "検索条件図" shows it.
    FlowBox->SetVisible(false);
    Splitter2->SetVisible(false);
    FlipFlowBox->SetChecked(false);
    FlipFlowBox->OnExecute = [this](TObject*) { FlipFlowBoxExecute(); };
    FlowEdit->OnExecute = [this](TObject*) { FlowEditExecute(); };
    FlowAnd->OnExecute = [this](TObject*) { FlowAndExecute(); };
    FlowOr->OnExecute = [this](TObject*) { FlowOrExecute(); };
    FlowDel->OnExecute = [this](TObject*) { FlowDelExecute(); };
    FlowRev->OnExecute = [this](TObject*) { FlowRevExecute(); };
    FlowCopy->OnExecute = [this](TObject*) { FlowCopyExecute(); };
}

void TFormMain::FlipFlowBoxExecute() {
    const bool show = !FlowBox->Visible();
    if (show) {
        // The splitter lies directly above the diagram.
        FlowBox->SetVisible(true);
        Splitter2->SetTop(FlowBox->Top() - Splitter2->Height());
        Splitter2->SetVisible(true);
    } else {
        Splitter2->SetVisible(false);
        FlowBox->SetVisible(false);
    }
    FlipFlowBox->SetChecked(FlowBox->Visible());
}

void TFormMain::FlowBoxChange() { FlowRefresh(); }

void TFormMain::FlowRefresh() {
    if (CDbFolder* listed = ListedFolder()) listed->ListEnd();
    ListedTreeNode = nullptr;
    HitCount = 0;
    RefreshListView(TreeView1->Selected(), true);
}

std::function<AnsiString(const AnsiString&)> TFormMain::DiagramConditions() {
    TFlowBox* box = FlowBox;
    return [box](const AnsiString& id) { return box ? box->GetFolderCond(id) : AnsiString(); };
}

AnsiString TFormMain::DiagramExpression() const { return FlowBox ? FlowBox->GetExpression() : AnsiString(); }

void TFormMain::ShowListedCondition(CDbFolder* folder, CCapInfoList* caps, CDbFolderList* listed) {
    if (!FlowBox) return;
    AnsiString cond, cols;
    if (!folder || !folder->MkCondList_b(caps, listed, cond, cols)) {
        FlowBox->SetExpression(AnsiString());
        return;
    }
    CRuleFolder* def = folder->RuleFolder;
    FlowBox->SetExpression_a(cond, def ? def->GetRelation_c(cond, cols) : AnsiString());
    TStringList tables;
    if (def) def->GetTableNameList(&tables);
    FlowBox->SetDefTableName(tables.Count() > 0 ? tables.Strings(0) : AnsiString());
}

void TFormMain::SetCondColumns(TComboBox* Items, TTreeNode* Node) {
    CDbFolder* folder = NodeFolder(Node);
    folder = folder ? folder->GetDbFolder() : nullptr;
    TCondDlg::FillColumns(Items, folder ? folder->RuleFolder : nullptr);
}

namespace {
// The condition dialog for the listed folder, its columns filled; null without a listed folder.
std::unique_ptr<TCondDlg> MakeCondDlg(TFormMain* w) {
    CDbFolder* folder = w->ListedFolder();
    if (!folder || !w->ListedTreeNode) return nullptr;
    auto dialog = std::make_unique<TCondDlg>(w);
    // The diagram takes the comparison itself: the choice between adding it to the folder and making a
    // new folder is not offered here.
    dialog->Panel2->SetVisible(false);
    w->SetCondColumns(dialog->ComboBox1, w->ListedTreeNode);
    dialog->SetRuleFolder(folder->RuleFolder);
    return dialog;
}

// The dialog's condition when it ends with OK (for an edit, only when it could show the comparison on a
// page); empty otherwise.
AnsiString AskCondition(TCondDlg& dialog, bool needPage) {
    if (needPage && !dialog.PageControl1->ActivePage()) return AnsiString();
    if (dialog.ShowModal() != mrOk) return AnsiString();
    return dialog.GetCondStr();
}
}  // namespace

void TFormMain::FloxBox1DblClick(TObject*) {
    if (FlowEdit->Enabled()) FlowEditExecute();
}

void TFormMain::FlowEditExecute() {
    if (FlowBox->GetSelCount() == 0) return;
    std::unique_ptr<TCondDlg> dialog = MakeCondDlg(this);
    if (!dialog) return;
    CLgNode* node = FlowBox->GetSelNode(0);
    dialog->SetCondStr(FlowBox->GetNodeText(node));
    const AnsiString cond = AskCondition(*dialog, true);
    if (cond.IsEmpty()) return;
    FlowBox->SetNodeText(node, cond);
    FlowRefresh();
}

namespace {
// A comparison from the condition dialog joined to the diagram's selection by AND or OR; true when joined.
bool AddComparison(TFormMain* w, bool And) {
    std::unique_ptr<TCondDlg> dialog = MakeCondDlg(w);
    if (!dialog) return false;
    const AnsiString cond = AskCondition(*dialog, false);
    if (cond.IsEmpty()) return false;
    return And ? w->FlowBox->AddAndNode(cond) : w->FlowBox->AddOrNode(cond);
}
}  // namespace

void TFormMain::FlowAndExecute() {
    if (AddComparison(this, true)) FlowRefresh();
}

void TFormMain::FlowOrExecute() {
    if (AddComparison(this, false)) FlowRefresh();
}

void TFormMain::FlowDelExecute() {
    if (!ListedFolder() || FlowBox->GetSelCount() == 0) return;
    while (FlowBox->GetSelCount() > 0)
        if (!FlowBox->DeleteNode(FlowBox->GetSelNode(0))) break;
    FlowRefresh();
}

void TFormMain::FlowRevExecute() {
    FlowBox->ReverseExpression();
    FlowRefresh();
}

void TFormMain::FlowCopyExecute() { FlowBox->CopyExpression(); }
