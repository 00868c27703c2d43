// The tree view's events as the folder tree uses them: a refused expansion, collapse or selection change is
// undone without asking again, an in-place edit passes through OnEdited, deleted nodes tell OnDeletion
// children first (clearing included), and a moved node keeps its subtree's expanded state and the selection;
// rows laid out while their window was minimised take their own fonts' sizes once it is restored.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <vector>

#include "vcl/QtText.h"
#include "vcl/controls/TreeView.h"

namespace {
// root (a (a1), b)
struct Tree : ::testing::Test {
    TTreeView view;
    TTreeNode* root = view.Items()->Add(nullptr, "root");
    TTreeNode* a = view.Items()->AddChild(root, "a");
    TTreeNode* a1 = view.Items()->AddChild(a, "a1");
    TTreeNode* b = view.Items()->AddChild(root, "b");
};
}  // namespace

TEST_F(Tree, ARefusedExpansionOrCollapseIsUndoneWithoutAskingAgain) {
    int expanding = 0, expanded = 0, collapsing = 0, collapsed = 0;
    bool allowExpand = false, allowCollapse = false;
    view.OnExpanding = [&](TObject*, TTreeNode*, bool& allow) { ++expanding, allow = allowExpand; };
    view.OnExpanded = [&](TObject*, TTreeNode*) { ++expanded; };
    view.OnCollapsing = [&](TObject*, TTreeNode*, bool& allow) { ++collapsing, allow = allowCollapse; };
    view.OnCollapsed = [&](TObject*, TTreeNode*) { ++collapsed; };
    root->Expand(false);
    EXPECT_FALSE(root->Expanded());
    EXPECT_EQ(expanding, 1);
    EXPECT_EQ(collapsing, 0);  // the undoing asked nobody
    allowExpand = true;
    root->Expand(false);
    EXPECT_TRUE(root->Expanded());
    EXPECT_EQ(expanded, 1);
    root->Collapse(false);
    EXPECT_TRUE(root->Expanded());
    EXPECT_EQ(collapsing, 1);
    EXPECT_EQ(expanding, 2);
    EXPECT_EQ(collapsed, 0);
    allowCollapse = true;
    root->Collapse(false);
    EXPECT_FALSE(root->Expanded());
    EXPECT_EQ(collapsed, 1);
}

TEST_F(Tree, ARefusedSelectionChangeKeepsTheOldNodeWithoutAskingAgain) {
    std::vector<AnsiString> asked, changed;
    bool allow = true;
    view.OnChanging = [&](TObject*, TTreeNode* node, bool& ok) { asked.push_back(node->Text()), ok = allow; };
    view.OnChange = [&](TObject*, TTreeNode* node) { changed.push_back(node ? node->Text() : "-"); };
    view.SetSelected(a);
    allow = false;
    view.SetSelected(b);
    EXPECT_EQ(view.Selected(), a);
    EXPECT_EQ(asked, (std::vector<AnsiString>{"a", "b"}));  // undoing asked nobody
    EXPECT_EQ(changed, std::vector<AnsiString>{"a"});
}

TEST_F(Tree, AnInPlaceEditPassesThroughOnEditedWhichMayChangeTheText) {
    AnsiString seen;
    view.OnEdited = [&](TObject*, TTreeNode*, AnsiString& text) { seen = text, text = text + "!"; };
    QLineEdit editor;
    editor.setText(ToQString("東京"));
    auto* delegate = static_cast<QStyledItemDelegate*>(view.itemDelegate());
    const QModelIndex rootIndex = view.model()->index(0, 0);
    delegate->setModelData(&editor, view.model(), view.model()->index(1, 0, rootIndex));  // b
    EXPECT_EQ(seen, "東京");
    EXPECT_EQ(b->Text(), "東京!");
}

TEST_F(Tree, DeletedNodesTellOnDeletionChildrenFirst) {
    std::vector<AnsiString> deleted;
    view.OnDeletion = [&](TObject* sender, TTreeNode* node) {
        EXPECT_EQ(sender, &view);
        deleted.push_back(node->Text());
    };
    a->Delete();
    EXPECT_EQ(deleted, (std::vector<AnsiString>{"a1", "a"}));
    deleted.clear();
    view.Items()->AddChild(b, "b1");
    view.Items()->Clear();
    EXPECT_EQ(deleted, (std::vector<AnsiString>{"b1", "b", "root"}));
    EXPECT_EQ(view.Items()->Count(), 0);
}

TEST_F(Tree, AMovedNodeKeepsItsSubtreeOpenAndTheSelection) {
    root->Expand(false);
    a->Expand(false);
    view.SetSelected(a1);
    int changes = 0;
    view.OnChange = [&](TObject*, TTreeNode*) { ++changes; };
    a->MoveTo(1);
    EXPECT_EQ(root->Item(0), b);
    EXPECT_EQ(root->Item(1), a);
    EXPECT_TRUE(a->Expanded());
    EXPECT_EQ(view.Selected(), a1);
    EXPECT_EQ(changes, 0);
}

// A node drawn in a big font, laid out while its window is minimised, has the rows a never-minimised window's
// tree has once the window is restored: the big node's height and the places of the rows below it.
TEST(TreeRows, RowsLaidOutWhileMinimisedTakeTheirOwnFontsOnceTheWindowIsRestored) {
    struct Window {
        QWidget top;
        TTreeView* view = new TTreeView(&top);
        TTreeNode* root;
        std::vector<TTreeNode*> nodes;
        explicit Window(bool minimised) {
            view->setGeometry(0, 0, 200, 300);
            view->OnCustomDrawItem = [](TObject* sender, TTreeNode* node, TCustomDrawState, bool&) {
                if (node->Text() == "big") static_cast<TTreeView*>(sender)->Canvas().Font().SetHeight(-40);
            };
            if (minimised) top.showMinimized();
            else top.show();
            root = view->Items()->Add(nullptr, "root");
            for (const char* text : {"a", "big", "b"}) nodes.push_back(view->Items()->AddChild(root, text));
            root->Expand(false);
            view->SetSelected(nodes[1]);
        }
    };
    Window plain(false), minimised(true);
    (void)minimised.view->visualItemRect(minimised.nodes[2]);  // laid out while minimised
    minimised.top.showNormal();
    EXPECT_GE(plain.view->visualItemRect(plain.nodes[1]).height(), 40);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(minimised.view->visualItemRect(minimised.nodes[i]), plain.view->visualItemRect(plain.nodes[i])) << i;
}
