// The folder tree file step over the definitions in memory.
#include "app/main/FolderTreeFile.h"

#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"

CRuleFolder* ReadTopFolder(const AnsiString&, bool& read) {
    auto* root = new CRuleFolder(nullptr);
    root->Name = "Talvenor";
    read = false;
    return root;
}

bool WriteTopFolder(CRuleFolder*) {
    PrintErr("フォルダ情報を書き込めません。");
    return false;
}

void WriteTopFolderCurrent(CRuleFolder*) {}

int TopFolderModCount(CRuleFolder* root) { return root ? root->GetModCount() : 0; }
void TopFolderModCountPlus(CRuleFolder* root, int delta) {
    if (root) root->ModCountPlus(delta);
}
