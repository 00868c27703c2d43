// The set of tree nodes listed together: what it ignores, how it marks and unmarks the nodes' icons, the
// change counter, and the folder list it gives.
#include <gtest/gtest.h>

#include "app/tree/TreeNodeData.h"
#include "app/tree/Tv1NodeList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/TreeView.h"

namespace {
// Three folders with their own icons (closed 10 + i, open 20 + i), each shown by a node of a tree.
struct ListedNodes : ::testing::Test {
    CRuleFolder root{nullptr};
    CDbFolder top{nullptr};
    TTreeView view;
    std::vector<TTreeNode*> nodes;

    void SetUp() override {
        top.RuleFolder = &root;
        for (int i = 0; i < 3; ++i) {
            CRuleFolder* definition = root.CreateChild();
            definition->CloseImage = 10 + i;
            definition->OpenImage = 20 + i;
            auto* folder = new CDbFolder(&top);
            folder->RuleFolder = definition;
            top.Children.Add(folder);
            TTreeNode* node = view.Items()->AddChildObject(nullptr, AnsiString("f") + AnsiString(i), folder);
            node->SetImageIndex(folder->GetImageIndex(false));
            nodes.push_back(node);
        }
    }
};
}  // namespace

TEST_F(ListedNodes, AddingMarksTheIconOnceAndIgnoresWhatCannotBeListed) {
    CTv1NodeList list;
    TTreeNode* bare = view.Items()->AddChild(nullptr, "no folder");
    const int32_t start = list.ChangeCount;
    list.check_and_add(nullptr);
    list.check_and_add(bare);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ChangeCount, start);
    list.check_and_add(nodes[2]);
    list.check_and_add(nodes[0]);
    list.check_and_add(nodes[2]);  // already listed: nothing changes
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), nodes[2]);
    EXPECT_EQ(list.Get(1), nodes[0]);
    EXPECT_EQ(list.ChangeCount, start + 2);
    EXPECT_EQ(nodes[2]->ImageIndex(), 22);  // the open icon in the normal place
    EXPECT_EQ(nodes[0]->ImageIndex(), 20);
    EXPECT_EQ(nodes[1]->ImageIndex(), 11);
}

TEST_F(ListedNodes, DeleteAndResetRestoreTheIconsAndRaiseTheCounter) {
    CTv1NodeList list;
    for (TTreeNode* node : nodes) list.check_and_add(node);
    const int32_t afterAdding = list.ChangeCount;
    EXPECT_EQ(list.Delete(nodes[2]), 2);
    EXPECT_EQ(list.Delete(nodes[2]), -1);
    EXPECT_EQ(list.ChangeCount, afterAdding + 1);
    EXPECT_EQ(nodes[2]->ImageIndex(), 12);
    EXPECT_EQ(nodes[0]->ImageIndex(), 20);
    list.reset();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ChangeCount, afterAdding + 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(nodes[i]->ImageIndex(), 10 + i);
    // The counter wraps instead of overflowing.
    list.ChangeCount = INT32_MAX;
    list.reset();
    EXPECT_EQ(list.ChangeCount, INT32_MIN);
}

TEST_F(ListedNodes, TheFolderListFollowsTheNodesAndBorrowsTheFolders) {
    CTv1NodeList list;
    list.check_and_add(nodes[1]);
    list.check_and_add(nodes[0]);
    CDbFolderList* folders = list.GetFolList();
    ASSERT_EQ(folders->Count(), 2);
    EXPECT_EQ(folders->Get(0), NodeFolder(nodes[1]));
    EXPECT_EQ(folders->Get(1), NodeFolder(nodes[0]));
    // Asked again after a change, it is made afresh; the folders stay their parent's.
    list.Delete(nodes[1]);
    EXPECT_EQ(list.GetFolList()->Count(), 1);
    EXPECT_EQ(list.GetFolList(), folders);
}
