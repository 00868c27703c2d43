// The updated folder of an editing session: the deepest common ancestor of the changed folders.
#include "editors/folders/UpdatedFolder.h"

#include <vector>

#include "folders/defs/RuleFolder.h"

namespace {
// The folders from the root down to folder.
std::vector<CRuleFolder*> Chain(CRuleFolder* folder) {
    std::vector<CRuleFolder*> chain;
    for (CRuleFolder* f = folder; f; f = f->Parent) chain.insert(chain.begin(), f);
    return chain;
}
}  // namespace

void CUpdatedFolder::Record(CRuleFolder* changed) {
    if (!changed) return;
    if (!Updated) {
        Updated = changed;
        return;
    }
    const std::vector<CRuleFolder*> mine = Chain(changed), theirs = Chain(Updated);
    size_t i = 0;
    while (i < mine.size() && i < theirs.size() && mine[i] == theirs[i]) ++i;
    if (i == mine.size()) {
        Updated = changed;  // the changed folder contains the updated one
    } else if (i == theirs.size()) {
        // the updated folder contains the changed one: it stays
    } else {
        // The last common folder; separate trees (no common root) keep the first.
        Updated = i > 0 ? mine[i - 1] : mine[0];
    }
}

void CUpdatedFolder::Deleted(const CRuleFolder* folder, CRuleFolder* parent) {
    if (folder && folder == Updated) Updated = nullptr;
    Record(parent);
}
