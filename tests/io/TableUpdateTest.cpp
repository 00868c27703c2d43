// Restructuring a table from a node over real files, with the import worker's copy: the new table folder
// standing where the old one stood, the backup kept or not, and failures (a copy error, a rename that
// fails at the last step) leaving every original record readable; a user without the rights of a table
// change refused before the dialog shows, and the rebuilt table keeping its header's owners and rights and
// the records' owner columns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/TableCopy.h"
#include "folders/workers/TableUpdDlg.h"
#include "io/TableCopyRun.h"
#include "query/handle/DbHandle.h"
#include "rtl/ErrorReport.h"
#include "rtl/FileSystem.h"
#include "rtl/Files.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/FailingRenames.h"
#include "tests/recfile/OxRecordTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace {

// The user's choices in the dialog window; OK unless cancel.
std::function<void(TTableUpdDlg&)> g_choose;
bool g_cancel = false;
// Counts every ShowModal call, cancelled ones too, so a test can prove that a refusal came before
// the dialog was shown.
int g_shows = 0;

// Stands in for the dialog window. ShowModal lets g_choose fill in the dialog's fields and then
// presses OK through the dialog's own OkBtnClick, so the dialog's checks still run on the choices.
class ChoosingView : public CTableUpdView {
public:
    explicit ChoosingView(TTableUpdDlg* dialog) : dialog_(dialog) {}
    int ShowModal() override {
        ++g_shows;
        // A cancel returns before g_choose runs, so the dialog keeps the values it had when it was
        // shown.
        if (g_cancel) return TTableUpdDlg::ResultCancel;
        g_choose(*dialog_);
        // Choices that OkBtnClick rejects end as a cancel, since there is no user here to correct
        // them and press OK again.
        return dialog_->OkBtnClick() ? TTableUpdDlg::ResultOk : TTableUpdDlg::ResultCancel;
    }

private:
    TTableUpdDlg* dialog_;
};
CTableUpdView* MakeView(TTableUpdDlg* dialog) { return new ChoosingView(dialog); }

// Builds a tree of three folders under root_ with the table T in the middle, backed by a real file
// in a temporary directory. The hooks set here are process-wide, so SetUp installs them afresh and
// TearDown takes them out.
class TableUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        SetMessageBoxHook([](const AnsiString&, const AnsiString&, int) { return IDOK; });
        SetTableUpdViewFactory(MakeView);
        InstallTableCopyRun();
        g_cancel = false;
        g_shows = 0;
        g_choose = [](TTableUpdDlg& d) {
            d.Update = true;
            d.Backup = true;
            d.TargetData = TTableUpdDlg::DataAll;
        };
        // Thirty records: a runs from 0 to 29 and name from n0 to n29. Column and Expected rely on
        // a following the insert order.
        auto t = condtest::MakeTable(file_, {{"a", OxrTypeInt}, {"name", OxrTypeString}});
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 30; ++i) rows.push_back({std::to_string(i), "n" + std::to_string(i)});
        condtest::InsertRows(*t, rows);
        // Lets go of this handle before InitTable opens the same file through the folder.
        t.reset();
        // The empty name marks the table's place. The neighbours on both sides make a new folder
        // inserted at the wrong position visible in ChildNames.
        for (const char* name : {"前", "", "後"}) {
            CRuleFolder* folder;
            if (*name) {
                folder = new CRuleFolder(nullptr);
                folder->Name = name;
            } else {
                table_ = new CRuleFolderTbl(nullptr);
                table_->Name = "T";
                table_->TableName = "T";
                table_->FileName = AnsiString(file_);
                folder = table_;
            }
            root_.AddChild(folder);
        }
        // A failure here ends SetUp, and gtest then skips the test body, so no test runs on a
        // half-built node.
        ASSERT_TRUE(table_->InitTable());
        table_->CapInfoList = std::make_unique<CCapInfoList>();
        table_->UpdateCapInfoList();
        // The node only points at the table folder. A test that replaces the folder and goes on
        // using the node must set this again.
        node_.RuleFolder = table_;
    }
    // Hooks may hold lambdas that capture a test's locals or root_, so none may stay installed
    // once the test is over.
    void TearDown() override {
        FolderHooks().CheckAccess = nullptr;
        SetTableCopyRun(TTableCopyRun());
        SetTableUpdViewFactory(nullptr);
        SetMessageBoxHook(nullptr);
        SilentPrintErr = false;
    }

    std::vector<std::string> ChildNames() {
        std::vector<std::string> names;
        for (int i = 0; i < root_.Children.Count(); ++i) names.push_back(root_.Children.Get(i)->Name.str());
        return names;
    }
    // The values of column a in the table file, in id order.
    static std::vector<std::string> Column(const std::string& file) {
        // Reads the file through a handle of its own, so the result shows what is on disk and not
        // what a folder object remembers. Lost, repeated or reordered records all change the list.
        auto t = oxrtest::OpenTable(file);
        std::vector<std::string> values;
        for (uint32_t id : oxrtest::BodyIds(*t)) values.push_back(oxrtest::Row(*t, id).at(0));
        return values;
    }
    static std::vector<std::string> Expected(int n) {
        std::vector<std::string> values;
        for (int i = 0; i < n; ++i) values.push_back(std::to_string(i));
        return values;
    }
    // Lists the whole temporary directory, so comparing it with an exact list also catches work
    // files left behind.
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const AnsiString& n : FindEntries(AnsiString(dir_.Path()), "*", false)) names.push_back(n.str());
        return names;
    }
    bool Update() { return node_.UpdateTbl(node_.GetCapInfoList(), nullptr); }

    // Member order matters: file_ is built from dir_, and destruction runs backwards, so node_
    // goes before the tree it points into and the tree before the directory.
    oxtest::TempDir dir_;
    std::string file_ = dir_.File("T.oxr");
    CRuleFolder root_{nullptr};
    CRuleFolderTbl* table_ = nullptr;  // owned by root_
    CDbFolder node_{nullptr};
};

TEST_F(TableUpdate, WithABackupTheNewFolderTakesThePlaceAndTheOldOneFollowsIt) {
    ASSERT_TRUE(Update());
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"前", "T", "旧T", "後"}));
    // Index 1 is the old place of T. The old folder object lives on as the backup one place later,
    // which is why table_ can still be read below.
    auto* made = static_cast<CRuleFolderTbl*>(root_.Children.Get(1));
    EXPECT_NE(made, table_);
    EXPECT_EQ(made->TableName, "T");
    EXPECT_EQ(made->FileName, AnsiString(file_));
    EXPECT_EQ(table_->TableName, "旧T");
    EXPECT_EQ(table_->FileName, AnsiString(dir_.File("旧T.oxr")));
    EXPECT_EQ(Column(file_), Expected(30));
    EXPECT_EQ(Column(dir_.File("旧T.oxr")), Expected(30));
}

TEST_F(TableUpdate, WithoutABackupTheOldFolderAndFileAreReplaced) {
    g_choose = [](TTableUpdDlg& d) {
        d.Update = true;
        d.Backup = false;
        d.TargetData = TTableUpdDlg::DataAll;
    };
    ASSERT_TRUE(Update());
    // table_ is not read after this update, because the old folder is no longer in the tree.
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"前", "T", "後"}));
    EXPECT_EQ(Column(file_), Expected(30));
    EXPECT_EQ(Files(), (std::vector<std::string>{"T.oxr"}));
}

TEST_F(TableUpdate, AFailedRenameAtTheLastStepKeepsEveryOriginalRecord) {
    // Both passes use the same table, so the second one also depends on the first failure having
    // put everything back.
    for (bool backup : {false, true}) {
        g_choose = [backup](TTableUpdDlg& d) {
            d.Update = true;
            d.Backup = backup;
            d.TargetData = TTableUpdDlg::DataAll;
        };
        FailingRenames failing("_WK1.oxr");
        EXPECT_FALSE(Update()) << backup;
        EXPECT_EQ(ChildNames(), (std::vector<std::string>{"前", "T", "後"})) << backup;
        EXPECT_EQ(table_->TableName, "T");
        EXPECT_EQ(table_->FileName, AnsiString(file_));
        EXPECT_EQ(Column(file_), Expected(30)) << backup;
        // The exact list shows that neither a work file nor a half-made backup 旧T.oxr remains.
        EXPECT_EQ(Files(), (std::vector<std::string>{"T.oxr"})) << backup;
    }
}

TEST_F(TableUpdate, ACopyErrorOrACancelChangesNothingAndNoneCopiesNoRecord) {
    SetTableCopyRun([](const CTableCopyJob&, CTableCopyResult& result) { result.Errors = 2; });
    EXPECT_FALSE(Update());
    g_cancel = true;
    EXPECT_FALSE(Update());
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"前", "T", "後"}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"T.oxr"}));
    EXPECT_EQ(Column(file_), Expected(30));

    g_cancel = false;
    g_choose = [](TTableUpdDlg& d) {
        d.Update = false;
        d.TargetData = TTableUpdDlg::DataNone;
    };
    // Succeeds although the failing copy run is still in place, so DataNone must not depend on the
    // copy's result.
    ASSERT_TRUE(Update());
    // With Update off the new table gets a name of its own, 新T, and stands before the untouched T.
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"前", "新T", "T", "後"}));
    EXPECT_EQ(Column(dir_.File("新T.oxr")), std::vector<std::string>{});
    EXPECT_EQ(Column(file_), Expected(30));
}

// Without a right of a table change, or of saving the tree the rebuild changes, nothing is asked and
// nothing changes; the refusal names the right.
TEST_F(TableUpdate, AUserWithoutEveryRightItNeedsIsRefusedBeforeTheDialog) {
    struct Case {
        int mode;
        bool onRoot;
        const char* text;
    } cases[] = {
        {0x40, false, "表 T の定義を変更するアクセス権 (表定義 更新) がありません。"},
        {0x08, false, "表 T のデータを更新するアクセス権 (レコード 更新) がありません。"},
        {0x40, true,
         "表の作り直しはフォルダ情報と共に保存されます。フォルダ情報を保存するアクセス権 (最上位のフォルダの 表定義 更新) がありません。"},
    };
    const std::vector<std::string> files = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FolderHooks().CheckAccess = [&](CRuleFolder* folder, int mode) {
            // Requests without the case's bit pass. With the bit, onRoot picks who is refused: in
            // the third case 0x40 fails on root_ but passes on T, in the first it is the other way
            // round.
            return !(mode & c.mode) || (c.onRoot ? folder != &root_ : folder == &root_);
        };
        // Clears the previous case's message, so the text compared below comes from this refusal.
        ClearPrintErrStr();
        EXPECT_FALSE(Update());
        EXPECT_EQ(g_shows, 0);
        EXPECT_EQ(PrintErrStr(), c.text);
        EXPECT_EQ(ChildNames(), (std::vector<std::string>{"前", "T", "後"}));
        EXPECT_EQ(Files(), files);
    }
    // The counter-check: with every right granted the same call succeeds and shows the dialog
    // once, so the refusals above came from the rights alone.
    FolderHooks().CheckAccess = [](CRuleFolder*, int) { return true; };
    EXPECT_TRUE(Update());
    EXPECT_EQ(g_shows, 1);
}

// The rebuilt table is the old one with new columns: its header keeps the access table, the owner user and
// group and the whole mode text with the extra group rights; the backup keeps them too.
TEST_F(TableUpdate, TheRebuiltTableKeepsItsHeadersRights) {
    CDbHandle* handle = table_->GetDbHandle();
    ASSERT_TRUE(handle->SetAcTableId("T", "DB1"));
    ASSERT_TRUE(handle->SetUserId("T", "3", "7"));
    ASSERT_TRUE(handle->SetAccMode("T", "ff:27:3:7=45:"));
    ASSERT_TRUE(Update());
    // The default choices from SetUp keep a backup, so both files exist and must carry the same
    // header values.
    for (const std::string& file : {file_, dir_.File("旧T.oxr")}) {
        SCOPED_TRACE(file);
        auto t = oxrtest::OpenTable(file);
        AnsiString id, owner, group, mode;
        ASSERT_TRUE(t->GetAcTableId(id));
        ASSERT_TRUE(t->GetUserId(owner, group));
        t->GetAccMode(mode);
        EXPECT_EQ(id + "|" + owner + "|" + group + "|" + mode, "DB1|3|7|ff:27:3:7=45:");
    }
}

// The records keep their owner columns through the rebuild, shown or not.
TEST_F(TableUpdate, TheRebuiltTableKeepsTheRecordsOwnerColumnShownOrNot) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        CDbHandle* handle = table_->GetDbHandle();
        ASSERT_TRUE(handle->AddColumn(table_->TableName, "__PU_OWNER_ID__", "int", 8));
        TStringList five;
        five.Add("5");
        // Only the ten records with a from 0 to 9 get owner 5, so the check can tell kept values
        // from a column filled alike for all records.
        ASSERT_TRUE(handle->Update(table_->TableName + ".__PU_OWNER_ID__", table_->TableName, &five,
                                   table_->TableName + ".a < 10"));
        // Brings the added column into the list. Without this the loop below would find nothing to
        // show or hide, and both passes would test the same thing.
        table_->UpdateCapInfoList();
        for (int i = 0; i < table_->CapInfoList->Count(); ++i)
            if (CCapInfo::ColumnName(table_->CapInfoList->Get(i)->DbName) == "__PU_OWNER_ID__")
                table_->CapInfoList->Get(i)->Visible = shown;
        g_choose = [](TTableUpdDlg& d) {
            d.Update = true;
            d.Backup = false;
            d.TargetData = TTableUpdDlg::DataAll;
        };
        ASSERT_TRUE(Update());
        // The update without a backup replaced the folder, so table_ and the node must move to the
        // new one before the next pass uses them.
        table_ = static_cast<CRuleFolderTbl*>(root_.Children.Get(1));
        node_.RuleFolder = table_;
        // Column a of the records owned by user 5 (the owner column is the third).
        auto t = oxrtest::OpenTable(file_);
        std::vector<std::string> owned;
        for (uint32_t id : oxrtest::BodyIds(*t)) {
            const std::vector<std::string> row = oxrtest::Row(*t, id);
            // If the rebuild dropped the owner column, rows have only two values; the size check
            // then leaves owned empty and the comparison fails instead of reading past the row.
            if (row.size() > 2 && row[2] == "5") owned.push_back(row[0]);
        }
        EXPECT_EQ(owned, Expected(10));
    }
}

}  // namespace
