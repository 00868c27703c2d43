// The folder creation dialog on the offscreen platform: the 作成 checks, where shortcuts land, sibling-unique
// names, a heading's search limit and closing without creating.
#include <gtest/gtest.h>

#include "BoxRecorder.h"
#include "CondTestData.h"
#include "editors/folders/FolCreateDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"

namespace {
// /root/受注/a/b/c: a table folder with a chain of folders three levels below it.
struct Tree {
    // The fixture is rebuilt for each case, and a starts with one child, b, so a child count of 1
    // later means that nothing was created.
    Tree() {
        table = new CRuleFolderTbl(&root);
        root.AddChild(table);
        table->TableName = "受注";
        table->CapInfoList = MakeCaps({"受注.契約日", "受注.担当", "受注.数量"});
        a = table->CreateChild();
        a->Name = "a";
        b = a->CreateChild();
        b->Name = "b";
        c = b->CreateChild();
        c->Name = "c";
    }
    CTopRuleFolder root;
    CRuleFolderTbl* table;
    CRuleFolder *a, *b, *c;
};
}  // namespace

// Kind 0 fails on its empty name. Kinds 1 and 4 carry the name "x", so the missing column is what
// stops them. A refusal shows one message box and leaves both the counter and the folder's
// children alone.
TEST(FolCreateDlg, ChecksRefuseAnEmptyNameOrColumn) {
    struct Case {
        int kind;
        const char* name;
        const char* message;
    } cases[] = {
        {0, "", "フォルダ名がありません。"},
        {1, "x", "列挙カラムが指定されていません。"},
        {4, "x", "リストカラムが指定されていません。"},
    };
    for (const Case& k : cases) {
        Tree t;
        BoxRecorder boxes;
        TFolCreateDlg dialog;
        dialog.SetType(k.kind);
        dialog.SetItems(t.a);
        // The name is set after SetItems, which fills in a default one; the empty text of the
        // first case has to replace that default.
        dialog.Frame->EditName->SetText(k.name);
        EXPECT_FALSE(dialog.CreateBtnClick()) << k.kind;
        ASSERT_EQ(boxes.Boxes.size(), 1u) << k.kind;
        EXPECT_EQ(boxes.Boxes[0], k.message);
        EXPECT_EQ(boxes.Captions[0], "注意");
        EXPECT_EQ(dialog.GetModCount(), 0);
        EXPECT_EQ(t.a->Children.Count(), 1);
    }
}

TEST(FolCreateDlg, CaptionsAndCreatedKind) {
    Tree t;
    TFolCreateDlg dialog;
    dialog.SetType(2);
    dialog.SetItems(t.a);
    EXPECT_EQ(AnsiString(dialog.Caption()), "期間仕分フォルダの作成");
    // The column is given by its short name, without the table prefix that the column list has.
    dialog.Frame->ComboBox1->SetText("契約日");
    ASSERT_TRUE(dialog.CreateBtnClick());
    EXPECT_EQ(dialog.GetModCount(), 1);
    ASSERT_EQ(dialog.Created()->Parent, t.a);
    EXPECT_EQ(dialog.Created()->Type, CRuleFolder::TypePeriod);
}

// The dialog is opened on c, the deepest folder, yet the shortcut becomes a child of the root: the
// root gains one child and c stays empty.
TEST(FolCreateDlg, ShortcutLandsBelowTheRoot) {
    Tree t;
    const int before = t.root.Children.Count();
    TFolCreateDlg dialog;
    dialog.SetType(3);
    dialog.SetItems(t.c);
    dialog.Frame->Edit50->SetText("/Talvenor/受注/a");
    ASSERT_TRUE(dialog.CreateBtnClick());
    EXPECT_EQ(dialog.Created()->Parent, &t.root);
    EXPECT_EQ(t.root.Children.Count(), before + 1);
    EXPECT_EQ(t.c->Children.Count(), 0);
}

TEST(FolCreateDlg, SecondDefaultNameIsMadeUniqueAndHeadingSearchesNothing) {
    Tree t;
    // The pointer outlives the first dialog because the created folder belongs to the tree. The
    // second dialog then meets a sibling that already has the default name.
    CRuleFolder* first;
    {
        TFolCreateDlg dialog;
        dialog.SetType(-1);
        dialog.SetItems(t.a);
        EXPECT_EQ(dialog.Frame->EditName->Text(), "名前なし");
        ASSERT_TRUE(dialog.CreateBtnClick());
        first = dialog.Created();
        EXPECT_EQ(first->MaxSearch, 0);
    }
    TFolCreateDlg dialog;
    dialog.SetType(0);
    dialog.SetItems(t.a);
    ASSERT_TRUE(dialog.CreateBtnClick());
    EXPECT_EQ(first->Name, "名前なし");
    // Both dialogs start from the same default name under a. The newcomer is renamed and the
    // existing sibling keeps its name.
    EXPECT_NE(dialog.Created()->Name, first->Name);
    EXPECT_EQ(dialog.Created()->MaxSearch, -1);
}

TEST(FolCreateDlg, CloseCreatesNothing) {
    Tree t;
    TFolCreateDlg dialog;
    dialog.SetType(0);
    dialog.SetItems(t.a);
    dialog.Frame->EditName->SetText("新規");
    // The button itself is clicked, so its connection to the closing code is tested too.
    dialog.CloseBtn->click();
    EXPECT_EQ(dialog.GetModCount(), 0);
    EXPECT_EQ(t.a->Children.Count(), 1);
}
