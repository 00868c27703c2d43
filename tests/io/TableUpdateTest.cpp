// Restructuring a table from a node over real files, with the import worker's copy: the new table folder
// standing where the old one stood, the backup kept or not, and failures (a copy error, a rename that
// fails at the last step) leaving every original record readable.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/TableCopy.h"
#include "folders/workers/TableUpdDlg.h"
#include "io/TableCopyRun.h"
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

class ChoosingView : public CTableUpdView {
public:
    explicit ChoosingView(TTableUpdDlg* dialog) : dialog_(dialog) {}
    int ShowModal() override {
        if (g_cancel) return TTableUpdDlg::ResultCancel;
        g_choose(*dialog_);
        return dialog_->OkBtnClick() ? TTableUpdDlg::ResultOk : TTableUpdDlg::ResultCancel;
    }

private:
    TTableUpdDlg* dialog_;
};
CTableUpdView* MakeView(TTableUpdDlg* dialog) { return new ChoosingView(dialog); }

class TableUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        SetMessageBoxHook([](const AnsiString&, const AnsiString&, int) { return IDOK; });
        SetTableUpdViewFactory(MakeView);
        InstallTableCopyRun();
        g_cancel = false;
        g_choose = [](TTableUpdDlg& d) {
            d.Update = true;
            d.Backup = true;
            d.TargetData = TTableUpdDlg::DataAll;
        };
        auto t = condtest::MakeTable(file_, {{"a", OxrTypeInt}, {"name", OxrTypeString}});
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 30; ++i) rows.push_back({std::to_string(i), "n" + std::to_string(i)});
        condtest::InsertRows(*t, rows);
        t.reset();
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
        ASSERT_TRUE(table_->InitTable());
        table_->CapInfoList = std::make_unique<CCapInfoList>();
        table_->UpdateCapInfoList();
        node_.RuleFolder = table_;
    }
    void TearDown() override {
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
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const AnsiString& n : FindEntries(AnsiString(dir_.Path()), "*", false)) names.push_back(n.str());
        return names;
    }
    bool Update() { return node_.UpdateTbl(node_.GetCapInfoList(), nullptr); }

    oxtest::TempDir dir_;
    std::string file_ = dir_.File("T.oxr");
    CRuleFolder root_{nullptr};
    CRuleFolderTbl* table_ = nullptr;  // owned by root_
    CDbFolder node_{nullptr};
};

TEST_F(TableUpdate, WithABackupTheNewFolderTakesThePlaceAndTheOldOneFollowsIt) {
    ASSERT_TRUE(Update());
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"前", "T", "旧T", "後"}));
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
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"前", "T", "後"}));
    EXPECT_EQ(Column(file_), Expected(30));
    EXPECT_EQ(Files(), (std::vector<std::string>{"T.oxr"}));
}

TEST_F(TableUpdate, AFailedRenameAtTheLastStepKeepsEveryOriginalRecord) {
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
    ASSERT_TRUE(Update());
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"前", "新T", "T", "後"}));
    EXPECT_EQ(Column(dir_.File("新T.oxr")), std::vector<std::string>{});
    EXPECT_EQ(Column(file_), Expected(30));
}

}  // namespace
