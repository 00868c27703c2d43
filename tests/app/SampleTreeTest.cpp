// The bundled sample: its tables and folder tree, made as the build makes them and read back as the
// program reads them at start-up, give folders that do their job: each enumeration, period and condition
// folder expands over the real tables, and its children's searches share out the records of their parent.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <set>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/Files.h"
#include "sample/Sample.h"

namespace {
struct SampleTree : ::testing::Test {
    QTemporaryDir dir;
    AnsiString cwd = GetCurrentDir();
    CTopRuleFolder* root = nullptr;

    void SetUp() override {
        const AnsiString out = dir.path().toStdString().c_str();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, out));
        // As the program starts on <dir>/talvenor-sample: the folder is the working directory.
        SetCurrentDir(out);
        root = new CTopRuleFolder();
        root->SetIniFileName("talvenor-sample", "talvenor-sample");
        ASSERT_TRUE(root->ReadFromFile());
        ASSERT_FALSE(root->IsLoadIncomplete());
    }
    void TearDown() override {
        delete root;
        SetCurrentDir(cwd);
    }

    static std::vector<AnsiString> Names(CDbFolder* node) {
        std::vector<AnsiString> names;
        for (int i = 0; i < node->Children.Count(); ++i) names.push_back(node->Children.Get(i)->Name);
        return names;
    }
    static CDbFolder* Child(CDbFolder* node, const char* name) {
        for (int i = 0; i < node->Children.Count(); ++i)
            if (node->Children.Get(i)->Name == name) {
                node->Children.Get(i)->UpdateChildren();
                return node->Children.Get(i);
            }
        ADD_FAILURE() << name;
        return node;
    }
    // The records a node's search lists.
    static int Count(CDbFolder* node) {
        CDbHandle* handle = node->RuleFolder->GetDbHandle();
        handle->ListStart(node->GetAndCond(), node->RuleFolder->GetTableName() + ".__REC__ID__");
        int n = 0;
        for (TStringList row; handle->ListNext(&row);) ++n;
        handle->ListEnd();
        return n;
    }
    // Checks that the children's searches split the parent's records without overlap or loss.
    static void SharesOut(CDbFolder* node, int children) {
        ASSERT_EQ(node->Children.Count(), children) << node->Name.c_str();
        int sum = 0;
        for (int i = 0; i < node->Children.Count(); ++i) sum += Count(node->Children.Get(i));
        EXPECT_EQ(sum, Count(node)) << node->Name.c_str();
    }
};
}  // namespace

TEST_F(SampleTree, TableFoldersCarryTheirTablesColumnsAndFolders) {
    CDbFolder* top = root->GetDbFolder();
    top->UpdateChildren();
    EXPECT_EQ(Names(top), (std::vector<AnsiString>{"売上", "得意先", "商品"}));
    CDbFolder* sales = Child(top, "売上");
    EXPECT_EQ(Names(sales), (std::vector<AnsiString>{"担当者別", "得意先別", "商品別", "年月別",
                                                     "大口取引（10万円以上）", "2024年", "2023年",
                                                     "売上15件以上の得意先"}));
    EXPECT_EQ(Count(sales), 120);
    CCapInfoList* caps = sales->GetCapInfoList();
    ASSERT_GE(caps->GetByDbName("売上.金額"), 0);
    // Every column is measured to its heading and values at the first listing; invoice numbers are codes,
    // shown without thousands separators, amounts with them.
    for (int i = 0; i < caps->Count(); ++i) EXPECT_LT(caps->Get(i)->Width, 0) << caps->Get(i)->DbName.c_str();
    EXPECT_EQ(caps->Get(caps->GetByDbName("売上.伝票番号"))->CookedStr("10001"), "10001");
    EXPECT_EQ(caps->Get(caps->GetByDbName("売上.金額"))->CookedStr("128000"), "128,000");
    // Related tables are reached from the sales folder through its relations.
    EXPECT_GT(Count(Child(sales, "大口取引（10万円以上）")), 0);
    EXPECT_LT(Count(Child(sales, "大口取引（10万円以上）")), 120);
}

TEST_F(SampleTree, EnumerationsAndPeriodsShareOutTheirRecords) {
    CDbFolder* top = root->GetDbFolder();
    top->UpdateChildren();
    CDbFolder* sales = Child(top, "売上");
    SharesOut(Child(sales, "担当者別"), 8);
    SharesOut(Child(sales, "得意先別"), 8);
    SharesOut(Child(sales, "商品別"), 8);
    CDbFolder* months = Child(sales, "年月別");
    SharesOut(months, 23);  // no sale in April 2024
    EXPECT_EQ(months->Children.Get(0)->Name.str(), AnsiString("2023/01＊").str());  // a prefix value
    CDbFolder* year = Child(sales, "2024年");
    SharesOut(year, 13);  // thirteen four-week stretches make up the year
    EXPECT_EQ(year->Children.Get(0)->Name.str(), AnsiString("2024/01/01～").str());
    SharesOut(Child(sales, "2023年"), 8);
    SharesOut(Child(Child(top, "得意先"), "地域別"), 7);
    SharesOut(Child(Child(top, "商品"), "分類別"), 5);
}
