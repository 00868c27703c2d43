// The updated folder of an editing session: the deepest common ancestor of what changed, and deletion.
#include <gtest/gtest.h>

#include "editors/folders/UpdatedFolder.h"
#include "folders/defs/TopRuleFolder.h"

namespace {
// /本社/営業/東京, /本社/営業/大阪, /本社/経理 below the root.
struct UpdatedFolderTree {
    UpdatedFolderTree() {
        head = root.CreateChild();
        sales = head->CreateChild();
        tokyo = sales->CreateChild();
        osaka = sales->CreateChild();
        accounts = head->CreateChild();
    }
    CTopRuleFolder root;
    CRuleFolder *head, *sales, *tokyo, *osaka, *accounts;
};
}  // namespace

TEST(UpdatedFolder, DeepestCommonAncestorOfTheChanges) {
    // Tokyo and accounts meet only at head, while tokyo and sales give sales in either order, as a
    // folder counts as its own ancestor. With no change recorded the result is null.
    UpdatedFolderTree t;
    struct Case {
        std::vector<CRuleFolder*> changes;
        CRuleFolder* expected;
    } cases[] = {
        {{}, nullptr},
        {{t.tokyo}, t.tokyo},
        {{t.tokyo, t.accounts}, t.head},
        {{t.tokyo, t.sales}, t.sales},
        {{t.sales, t.tokyo}, t.sales},
        {{t.tokyo, t.osaka}, t.sales},
        {{t.tokyo, t.tokyo}, t.tokyo},
        {{t.tokyo, &t.root}, &t.root},
    };
    for (const Case& k : cases) {
        CUpdatedFolder updated;
        // Each Record can only move the result upwards, so the order of the changes does not
        // matter.
        for (CRuleFolder* f : k.changes) updated.Record(f);
        EXPECT_EQ(updated.Get(), k.expected) << k.changes.size();
    }
}

TEST(UpdatedFolder, DeletingTheUpdatedFolderRecordsItsParent) {
    UpdatedFolderTree t;
    CUpdatedFolder updated;
    updated.Record(t.tokyo);
    updated.Deleted(t.osaka, t.sales);  // another folder: its parent joins
    EXPECT_EQ(updated.Get(), t.sales);
    CUpdatedFolder other;
    other.Record(t.tokyo);
    // The recorded folder itself goes away, so the result must move to its parent and not keep a
    // pointer to a deleted folder.
    other.Deleted(t.tokyo, t.sales);
    EXPECT_EQ(other.Get(), t.sales);
    // Without a parent there is nothing left to point to, and the session is back to having no
    // updated folder.
    other.Deleted(t.sales, nullptr);
    EXPECT_EQ(other.Get(), nullptr);
}
