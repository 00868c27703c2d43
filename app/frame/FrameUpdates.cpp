// The boards' shared refresh steps; see FrameUpdates.h.
#include "app/frame/FrameUpdates.h"

#include <algorithm>

#include "app/frame/GridChartFrame.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"

// Shared steps for refreshing a set of result frames: a private rule tree to search against, the
// order in which waiting frames run, and the stopping of running ones. The list holds guarded
// pointers, so a frame destroyed meanwhile reads as null.
std::unique_ptr<CTopRuleFolder> CopyTopRuleFolder(const std::function<CDbFolder*()>& mainTop) {
    std::unique_ptr<CTopRuleFolder> copy;
    CDbFolder* top = mainTop ? mainTop() : nullptr;
    if (CDbFolder* clone = top ? top->Clone2() : nullptr) {
        if (auto* rules = dynamic_cast<CTopRuleFolder*>(clone->RuleFolder)) {
            copy.reset(rules);  // owns its root node
        } else {
            delete clone->RuleFolder;
            delete clone;
        }
    }
    if (!copy) copy = std::make_unique<CTopRuleFolder>();
    return copy;
}

void SortFrameUpdates(TFrameUpdateList& list) {
    // Both pointers are dereferenced, so the list must hold live frames here. Sync counts 0, 1, 1
    // with levels 1, 3, 2 give the order third, second, first.
    std::stable_sort(list.begin(), list.end(),
                     [](const QPointer<TGridChartFrame>& a, const QPointer<TGridChartFrame>& b) {
                         if (a->GetSyncDataCount() != b->GetSyncDataCount())
                             return a->GetSyncDataCount() > b->GetSyncDataCount();
                         return a->GetMinFolLevel() < b->GetMinFolLevel();
                     });
}

void AbortFrameUpdates(TFrameUpdateList& list) {
    for (size_t i = list.size(); i-- > 0;)
        if (!list[i] || !list[i]->IsUpdating()) list.erase(list.begin() + static_cast<long>(i));
    while (!list.empty()) {
        QPointer<TGridChartFrame> f = list.front();
        if (f && f->IsUpdating()) f->Terminate();  // its done callback takes it off the list
        // Guarantees progress when no callback removed the entry; a frame destroyed during the
        // stop leaves two null pointers, which match too.
        if (!list.empty() && list.front() == f) list.erase(list.begin());
    }
}
