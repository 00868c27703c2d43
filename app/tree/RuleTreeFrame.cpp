// The folder tree frame.
#include "app/tree/RuleTreeFrame.h"

TRuleTreeFrame::TRuleTreeFrame(QWidget* owner) : TPanel(owner) {
    SetBevelOuter(bvNone);
    TreeView1 = new TTreeView(this);
    TreeView1->SetAlign(alClient);
    TreeView1->SetReadOnly(true);
}
