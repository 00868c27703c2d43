// CUpdatedFolder: the folder an editing session reports as updated: the deepest folder that contains
// every folder changed so far, so the caller refreshes one subtree. A deleted folder stops being it.
#pragma once

class CRuleFolder;

class CUpdatedFolder {
public:
    // Records a changed folder (not owned; null is ignored).
    void Record(CRuleFolder* changed);
    // A folder leaves the tree: when it is the updated folder there is none any more; then parent (may be
    // null) is recorded.
    void Deleted(const CRuleFolder* folder, CRuleFolder* parent);
    // The updated folder, or null.
    CRuleFolder* Get() const { return Updated; }

private:
    CRuleFolder* Updated = nullptr;
};
