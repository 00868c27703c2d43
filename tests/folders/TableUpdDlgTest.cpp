// The table update dialog's model: its rows and mapping from SetParam, the names its getters derive for
// each choice (work suffix, extensions, directory), the OK checks and the windowless default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/workers/TableUpdDlg.h"
#include "rtl/ErrorReport.h"

namespace {

std::vector<std::string> g_tableUpdDlgBoxes;
int TableUpdDlgRecordBox(const AnsiString& text, const AnsiString& caption, int) {
    g_tableUpdDlgBoxes.push_back(caption.str() + ": " + text.str());
    return IDOK;
}

class TableUpd : public ::testing::Test {
protected:
    // Builds a tree in which two of the names the dialog derives from 受注 are already in use, and a
    // mapping with two old names but only one new one.
    void SetUp() override {
        orders = AddTable("受注表", "受注", "/data/売上/受注.oxr");
        // Occupies the first work name, so the derived one has to move on to 受注_WK2.
        AddTable("", "受注_WK1", "/data/x.oxr");
        // Occupies the backup name, so OK is refused for as long as a backup is wanted.
        AddTable("", "旧受注", "/data/y.oxr");
        TStringList olds, news;
        olds.Add("受注.金額");
        olds.Add("受注.品名");
        news.Add("金額");
        // The two lists are locals that end with SetUp, yet the tests read the mapping later, so
        // the dialog must not depend on them after this call.
        dialog.SetParam(orders, &olds, &news);
        g_tableUpdDlgBoxes.clear();
        SetMessageBoxHook(TableUpdDlgRecordBox);
    }
    void TearDown() override { SetMessageBoxHook(nullptr); }

    CRuleFolderTbl* AddTable(const char* name, const char* table, const char* file) {
        auto* folder = new CRuleFolderTbl(nullptr);
        folder->Name = name;
        folder->TableName = table;
        folder->FileName = file;
        root.AddChild(folder);
        return folder;
    }

    // Declared before dialog and so destroyed after it: the dialog was given a table of this tree.
    CTopRuleFolder root;
    CRuleFolderTbl* orders = nullptr;
    TTableUpdDlg dialog;
};

}  // namespace

TEST_F(TableUpd, RowsAndMappingFromTheTable) {
    using D = TTableUpdDlg;
    EXPECT_EQ(dialog.GetName(D::RowSource, D::ItemFolder), "受注表");
    EXPECT_EQ(dialog.GetName(D::RowSource, D::ItemTable), "受注");
    // The row shows the bare file name; the getters put the directory of the source file,
    // /data/売上/, back in front.
    EXPECT_EQ(dialog.GetName(D::RowSource, D::ItemFile), "受注.oxr");
    EXPECT_EQ(dialog.GetName(D::RowCreate, D::ItemTable), "新受注");
    EXPECT_EQ(dialog.GetName(D::RowBackup, D::ItemFile), "旧受注.oxr");
    dialog.SetName(D::RowSource, D::ItemTable, "他");  // the source row cannot be edited
    EXPECT_EQ(dialog.GetName(D::RowSource, D::ItemTable), "受注");
    ASSERT_EQ(dialog.RenameCount(), 2);
    EXPECT_EQ(dialog.RenameOld(1), "受注.品名");
    EXPECT_EQ(dialog.RenameNew(0), "金額");
    // The old names set the number of rows, and a row without a new name reads as empty instead of
    // failing.
    EXPECT_EQ(dialog.RenameNew(1), "");  // the new names ran out

    EXPECT_EQ(dialog.ShowModal(), D::ResultCancel);  // no window: nobody confirms
}

TEST_F(TableUpd, NamesOfEachChoice) {
    // Update with a backup: the work suffix skips the table names of the tree.
    EXPECT_TRUE(dialog.IsUpdate());
    EXPECT_EQ(dialog.GetTableName(), "受注");
    EXPECT_EQ(dialog.GetFolName(), "受注表");
    EXPECT_EQ(dialog.GetFileName(), "/data/売上/受注.oxr");
    // 受注_WK1 is a table of the tree, so the number goes up to 2, and the work file below takes the
    // same suffix.
    EXPECT_EQ(dialog.GetWorkTableName(), "受注_WK2");
    EXPECT_EQ(dialog.GetWorkFileName(), "/data/売上/受注_WK2.oxr");
    EXPECT_EQ(dialog.GetWorkFolName(), "受注表");
    // Unlike the work name, the backup name is not moved to a free one although 旧受注 exists. The
    // clash is left for OkBtnClick to report.
    EXPECT_EQ(dialog.GetBakTableName(), "旧受注");
    EXPECT_EQ(dialog.GetBakFolName(), "旧受注表");
    // The typed extension is replaced: 控え.bak becomes 控え.oxr in the source file's directory.
    dialog.SetName(TTableUpdDlg::RowBackup, TTableUpdDlg::ItemFile, "控え.bak");
    EXPECT_EQ(dialog.GetBakFileName(), "/data/売上/控え.oxr");

    dialog.Backup = false;
    EXPECT_EQ(dialog.GetBakTableName(), "");
    EXPECT_EQ(dialog.GetBakFileName(), "");
    EXPECT_EQ(dialog.GetBakFolName(), "");

    // Create: the created row, its file with ".oxr" beside the source file.
    dialog.Update = false;
    dialog.SetName(TTableUpdDlg::RowCreate, TTableUpdDlg::ItemFile, "新しい.txt");
    EXPECT_EQ(dialog.GetTableName(), "新受注");
    EXPECT_EQ(dialog.GetFolName(), "新受注表");
    EXPECT_EQ(dialog.GetFileName(), "/data/売上/新しい.oxr");
    // When creating, the work names are the final names, without a suffix.
    EXPECT_EQ(dialog.GetWorkTableName(), "新受注");
    EXPECT_EQ(dialog.GetWorkFileName(), "/data/売上/新しい.oxr");
    EXPECT_EQ(dialog.GetBakFileName(), "");
}

TEST_F(TableUpd, OkChecksTheNames) {
    using D = TTableUpdDlg;
    // Update with a backup whose table exists.
    EXPECT_FALSE(dialog.OkBtnClick());
    // Without a backup the taken name 旧受注 no longer matters, so the same dialog passes.
    dialog.Backup = false;
    EXPECT_TRUE(dialog.OkBtnClick());

    dialog.Update = false;
    EXPECT_TRUE(dialog.OkBtnClick());
    dialog.SetName(D::RowCreate, D::ItemTable, "受注_WK1");
    EXPECT_FALSE(dialog.OkBtnClick());
    // The table name is still the taken 受注_WK1, but the message is about the empty file name, so
    // that check comes before the one for an existing table.
    dialog.SetName(D::RowCreate, D::ItemFile, "");
    EXPECT_FALSE(dialog.OkBtnClick());
    // Now both names are empty and the table name is reported, so it is checked first.
    dialog.SetName(D::RowCreate, D::ItemTable, "");
    EXPECT_FALSE(dialog.OkBtnClick());
    // Each refused click shows one message, for the first check that fails, and the two accepted
    // clicks show none.
    EXPECT_EQ(g_tableUpdDlgBoxes, (std::vector<std::string>{
                           "注意: バックアップ表 旧受注 は既に存在します。",
                           "注意: 表 受注_WK1 は既に存在します。",
                           "注意: 作成するファイル名が空です。",
                           "注意: 作成する表名が空です。",
                       }));
}
