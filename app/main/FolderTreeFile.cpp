// The folder tree file step over the root of the definitions.
#include "app/main/FolderTreeFile.h"

#include "folders/defs/TopRuleFolder.h"

// Creates, loads and saves the root of the definitions. The root comes back even when reading
// fails, so callers must check read.
CRuleFolder* ReadTopFolder(const AnsiString& baseIniName, bool& read) {
    auto* root = new CTopRuleFolder();
    root->SetIniFileName(baseIniName, baseIniName);
    read = root->ReadFromFile();
    return root;
}

// A null root, or one that is not a CTopRuleFolder, gives false and nothing is written.
bool WriteTopFolder(CRuleFolder* root) {
    auto* top = dynamic_cast<CTopRuleFolder*>(root);
    return top && top->WriteToFile();
}

void WriteTopFolderCurrent(CRuleFolder* root) {
    if (auto* top = dynamic_cast<CTopRuleFolder*>(root)) top->WriteCurrent();
}

// Without a root there is nothing unsaved, so the count is 0.
int TopFolderModCount(CRuleFolder* root) { return root ? root->GetModCount() : 0; }
void TopFolderModCountPlus(CRuleFolder* root, int delta) {
    if (root) root->ModCountPlus(delta);
}
